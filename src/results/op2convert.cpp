// OP2 result tables to punch text (see op2convert.hpp).
//
// Every converted table is a sequence of pairs of logical records: an identification
// record of 146 words (approach and device code, element type, subcase, mode or load
// factor, eigenvalue, words per entry, title texts) and a data record of entries. Data
// records are streamed entry by entry, also when an entry is split between two physical
// records, so memory stays that of one entry whatever the size of the table.
#include "results/op2convert.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "results/nassolids.hpp"
#include "results/pchlines.hpp"

namespace marvex {

namespace {

constexpr std::int64_t kIdentWords = 146;
constexpr std::size_t kStreamChunk = 65536;

// A converted value that is not a finite number would reach the results as NaN.
[[noreturn]] void notanumber(RunContext& ctx, const Op2Stream& s, const char* what, std::int64_t id)
{
    op2fail(ctx, s, std::string(what) + " " + std::to_string(id) + " holds a value that is not a finite number");
}

// The opening pair of a logical record: the key 1 and a one-word record holding 0.
void openpair(RunContext& ctx, Op2Stream& s)
{
    auto bad = [&](std::int64_t value) {
        op2fail(ctx, s, "a logical record that does not open with the key 1 and the word 0",
                {"", "     *** Bad key read in Iread...key = " + fmt_i(value, 8)});
    };
    std::int64_t k = op2key(ctx, s);
    if (k != 1) bad(k);
    op2begindata(ctx, s, 1);
    Op2Word w = 0;
    op2words(ctx, s, &w, 1);
    op2enddata(ctx, s);
    if (op2int(s, w) != 0) bad(op2int(s, w));
    ++s.logical;
}

// The rest of a logical record after the records read: keys up to its negative end key,
// data records passed over. Returns the end key.
std::int64_t skiprest(RunContext& ctx, Op2Stream& s)
{
    while (true) {
        std::int64_t k = op2key(ctx, s);
        if (k < 0) return k;
        if (k == 0) op2fail(ctx, s, "the data block ends inside a logical record");
        op2skipdata(ctx, s, k);
    }
}

// The identification record, announced by a key of n words: its first 146 words (zero
// beyond a shorter record), then the rest of its logical record.
std::array<Op2Word, kIdentWords> readident(RunContext& ctx, Op2Stream& s, std::int64_t n)
{
    std::array<Op2Word, kIdentWords> id{};
    op2begindata(ctx, s, n);
    op2words(ctx, s, id.data(), std::min(n, kIdentWords));
    op2enddata(ctx, s);
    skiprest(ctx, s);
    return id;
}

// Streams the data records of the current logical record entry by entry, entries of nwpe
// words (word 10 of the identification record). Returns the negative end key. The words
// per entry size nothing: an entry split between chunks or records is gathered in a buffer
// that grows only with the words read, so a count the records do not hold cannot claim
// memory. The records must hold whole entries; otherwise the count does not fit the data
// and the run stops naming the file, the table and the record.
template <class Entry>
std::int64_t streamentries(RunContext& ctx, Op2Stream& s, std::int64_t nwpe, Entry&& entry)
{
    std::vector<Op2Word> buf;
    std::vector<Op2Word> chunk;
    const auto per = static_cast<std::size_t>(nwpe);
    std::int64_t total = 0;
    while (true) {
        std::int64_t k = op2key(ctx, s);
        if (k < 0) {
            if (total % nwpe != 0)
                op2fail(ctx, s,
                        "the identification record gives " + std::to_string(nwpe) + " words per entry; the " +
                            std::to_string(total) + " words of the data record are not a whole number of entries");
            return k;
        }
        if (k == 0) op2fail(ctx, s, "the data block ends inside a logical record");
        op2begindata(ctx, s, k);
        total += k;
        std::int64_t left = k;
        while (left > 0) {
            auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, kStreamChunk));
            if (chunk.size() < n) chunk.resize(n);
            op2words(ctx, s, chunk.data(), static_cast<std::int64_t>(n));
            left -= static_cast<std::int64_t>(n);
            std::size_t i = 0;
            // Complete an entry begun in the previous chunk or record.
            while (!buf.empty() && i < n) {
                buf.push_back(chunk[i++]);
                if (buf.size() == per) {
                    entry(buf.data());
                    buf.clear();
                }
            }
            // Whole entries straight from the chunk.
            for (; per <= n - i; i += per) entry(chunk.data() + i);
            // The start of an entry that goes on in the next chunk or record.
            buf.insert(buf.end(), chunk.begin() + static_cast<std::ptrdiff_t>(i),
                       chunk.begin() + static_cast<std::ptrdiff_t>(n));
        }
        op2enddata(ctx, s);
    }
}

// The solution approach of an identification record (word 1 over 10): statics, real
// eigenvalues, differential stiffness (written as eigenvectors too) and nonlinear statics
// by load factor; any other number is taken as it stands.
enum class Op2Approach : std::int64_t { None = 0, Statics = 1, Eigen = 2, DiffStiffness = 3, LoadFactor = 10 };

// The approaches whose results are written as eigenvectors, with their eigenvalue.
constexpr bool eigenapproach(Op2Approach a) { return a == Op2Approach::Eigen || a == Op2Approach::DiffStiffness; }

// The fields of an identification record that the conversion uses.
struct Ident {
    Op2Approach approach = Op2Approach::None;
    std::int64_t device = 0, etype = 0, subcase = 0, modeno = 0, nwpe = 0;
    double loadfactor = 0.0, eigenvalue = 0.0;
    std::string title, subtitle, label;
};

Ident parseident(const Op2Stream& s, const std::array<Op2Word, kIdentWords>& id)
{
    Ident r;
    std::int64_t w1 = op2int(s, id[0]);
    r.approach = static_cast<Op2Approach>(w1 / 10);
    r.device = w1 % 10;
    r.etype = op2int(s, id[2]);
    r.subcase = op2int(s, id[3]);
    r.modeno = op2int(s, id[4]);
    r.loadfactor = op2real(s, id[4]);
    r.eigenvalue = op2real(s, id[5]);
    r.nwpe = op2int(s, id[9]);
    r.title = op2chars(s, id, 50, 15);
    r.subtitle = op2chars(s, id, 82, 15);
    r.label = op2chars(s, id, 114, 15);
    return r;
}

// Result table (displacements, eigenvectors, temperatures): pairs of logical records up
// to the end of the block.
void resulttable(RunContext& ctx, int mode, Op2Stream& s, int out, bool basic, int& pchbasic, const IdSet& ids)
{
    while (true) {
        if (basic) pchbasic = 1;
        openpair(ctx, s);
        std::int64_t n = op2key(ctx, s);
        if (n < 0) continue;
        if (n == 0) return;
        Ident id = parseident(s, readident(ctx, s, n));
        pchtitles(ctx.io, out, id.title, id.subtitle, id.label);
        const bool eigen = eigenapproach(id.approach);
        if (mode == kOp2Temp) {
            pchresult(ctx.io, out, "$TEMPERATURE    ", id.subcase);
        } else if (eigen) {
            pchresult(ctx.io, out, basic ? "$EIGE-BASIC     " : "$EIGENVECTOR    ", id.subcase);
            pcheigen(ctx.io, out, id.eigenvalue, id.modeno);
        } else {
            pchresult(ctx.io, out, basic ? "$DISP-BASIC     " : "$DISPLACEMENTS  ", id.subcase);
        }
        if (id.approach == Op2Approach::LoadFactor) pchloadfactor(ctx.io, out, id.loadfactor);
        openpair(ctx, s);
        if (id.nwpe < 8)
            op2fail(ctx, s,
                    "the identification record gives " + std::to_string(id.nwpe) +
                        " words per entry; a result entry needs at least 8");
        std::array<double, 6> v{};
        streamentries(ctx, s, id.nwpe, [&](const Op2Word* e) {
            // Word 1 is 10 times the grid plus the device code (0 to 9).
            std::int64_t grid = op2int(s, e[0]) / 10;
            if (!ids.has(grid)) return;
            for (int c = 0; c < 6; ++c) v[static_cast<std::size_t>(c)] = op2real(s, e[2 + c]);
            for (double x : v)
                if (!std::isfinite(x)) notanumber(ctx, s, "grid", grid);
            pchdataline(ctx.io, out, grid, v, 14);
        });
    }
}

// The solid element types converted (the NASTRAN types of results/nassolids.hpp), their
// grid blocks and the value words of a block.
struct SolidLayout {
    int blocks = 0, blocklen = 0;
    std::array<int, 6> words{};  // 1-based word numbers within a block, in output order
};

bool solidlayout(std::int64_t etype, SolidLayout& out)
{
    static constexpr std::array<int, 6> linear{2, 10, 16, 3, 11, 17};
    static constexpr std::array<int, 6> nonlinear{2, 3, 4, 5, 6, 7};
    switch (etype) {
    case kNasTetra: out = {5, 21, linear}; return true;
    case kNasPenta: out = {7, 21, linear}; return true;
    case kNasHexa: out = {9, 21, linear}; return true;
    case kNasTetraNl: out = {5, 16, nonlinear}; return true;
    case kNasPentaNl: out = {7, 16, nonlinear}; return true;
    case kNasHexaNl: out = {9, 16, nonlinear}; return true;
    default: return false;
    }
}

}  // namespace

Op2IdentEnd readop2ident(RunContext& ctx, int mode, Op2Stream& s, int out, const IdSet& ids, std::int64_t idwords)
{
    Ident id = parseident(s, readident(ctx, s, idwords));
    SolidLayout lay;
    if (!solidlayout(id.etype, lay)) {
        openpair(ctx, s);
        return {skiprest(ctx, s), id.subcase};
    }
    pchtitles(ctx.io, out, id.title, id.subtitle, id.label);
    const char* kind = mode == kOp2Strain ? "$ELEMENT STRAINS" : "$ELEMENT STRESSES";
    if (id.approach == Op2Approach::Statics || id.approach == Op2Approach::LoadFactor || id.approach == Op2Approach::Eigen) {
        pchresult(ctx.io, out, kind, id.subcase);
        ctx.io.write(out, "$ELEMENT TYPE =  " + fmt_i(id.etype, 10));
        if (id.approach == Op2Approach::LoadFactor) pchloadfactor(ctx.io, out, id.loadfactor);
        if (id.approach == Op2Approach::Eigen) pcheigen(ctx.io, out, id.eigenvalue, id.modeno);
    }
    openpair(ctx, s);
    const std::int64_t need = 4 + static_cast<std::int64_t>(lay.blocks) * lay.blocklen;
    if (id.nwpe < need)
        op2fail(ctx, s,
                "the identification record gives " + std::to_string(id.nwpe) + " words per entry; element type " +
                    std::to_string(id.etype) + " needs " + std::to_string(need));
    const std::int64_t device = id.device;
    std::string line;
    std::int64_t endkey = streamentries(ctx, s, id.nwpe, [&](const Op2Word* e) {
        std::int64_t elem = (op2int(s, e[0]) - device) / 10;
        if (!ids.has(elem)) return;
        ctx.io.write(out, "EID=" + fmt_i(elem, 8) + "  CID=" + fmt_i(op2int(s, e[1]), 8) + "  ETYP=" +
                              fmt_i(id.etype, 8));
        for (int b = 0; b < lay.blocks; ++b) {
            const Op2Word* blk = e + 4 + static_cast<std::ptrdiff_t>(b) * lay.blocklen;
            line = "GID=" + fmt_i(op2int(s, blk[0]), 8);
            for (int w : lay.words) {
                double x = op2real(s, blk[w - 1]);
                if (!std::isfinite(x)) notanumber(ctx, s, "element", elem);
                line += fmt_e(x, 14, 6, 0, 1);
            }
            ctx.io.write(out, line);
        }
    });
    return {endkey, id.subcase};
}

void readop2(RunContext& ctx, int mode, Op2Stream& s, int out, int& pchbasic, std::span<const int> ids)
{
    readop2(ctx, mode, s, out, pchbasic, makeidset(ids));
}

void readop2(RunContext& ctx, int mode, Op2Stream& s, int out, int& pchbasic, const IdSet& ids)
{
    pchopen(ctx, out);
    op2skiplabel(ctx, s);

    std::string name;
    std::array<std::int32_t, 7> trailer{};
    while (IHEADR(ctx, s, name, trailer) == 0) {
        const std::string_view head = std::string_view(name).substr(0, 4);
        const bool result = mode >= kOp2Disp && mode <= kOp2Temp &&
                            (head == "OUGV" || head == "OUG1" || head == "BOUG" || head == "TOUG" || head == "BOPH");
        const bool element = (mode == kOp2Stress && (head == "OES1" || head == "OESN")) ||
                             (mode == kOp2Strain && head == "OSTR");
        if (result) {
            const bool basic = head == "BOUG" || head == "BOPH" || std::string_view(name).substr(4, 4) == "1PAT";
            resulttable(ctx, mode, s, out, basic, pchbasic, ids);
        } else if (element) {
            while (true) {
                openpair(ctx, s);
                std::int64_t n = op2key(ctx, s);
                if (n < 0) continue;
                if (n == 0) break;
                readop2ident(ctx, mode, s, out, ids, n);
            }
        } else {
            std::int64_t delivered = 0;
            while (IREAD(ctx, s, {}, 0, 1, delivered) != 2) {
            }
        }
    }
    op2dataend(ctx, s);
}

}  // namespace marvex
