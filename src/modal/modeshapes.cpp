// Force vectors, mode shapes, modal forces and the state-space rows (see modeshapes.hpp).
#include "modal/modeshapes.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "cases/pchfilelines.hpp"
#include "cases/resulttext.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "model/idtable.hpp"
#include "model/readinst.hpp"
#include "modal/readoload.hpp"
#include "results/opendffile.hpp"
#include "results/punchfield.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

constexpr double kShapePi = 3.141592653589793;
constexpr char kShapeWord[] = "dynamics input ";

std::uint64_t shape_key(int grid, int inst)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(grid)) << 32) | static_cast<std::uint32_t>(inst);
}

// What a data line of one grid feeds: a force entry, a forced node or an output node of
// the state-space rows.
enum class ShapeTargetKind { Force, ForcedNode, OutputNode };

// The target kind and its entry or node (0-based).
struct ModeShapeTarget {
    ShapeTargetKind kind = ShapeTargetKind::Force;
    int index = 0;
};

// The targets of each (grid, instance), built once: targets[first..last) of range r. The
// grids of instance 0 (every NASTRAN and ANSYS grid) find their range through an array
// indexed by the grid id, the other instances through a hash; both hold r + 1.
struct ModeShapeIndex {
    std::vector<ModeShapeTarget> targets;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    IdTable<std::uint32_t> plain;
    std::unordered_map<std::uint64_t, std::uint32_t> other;

    // The range of (grid, inst), or null when nothing reads that grid.
    const std::pair<std::uint32_t, std::uint32_t>* find(int grid, int inst) const
    {
        std::uint32_t r = 0;
        if (inst == 0) {
            r = plain.get(grid);
        } else if (!other.empty()) {
            auto it = other.find(shape_key(grid, inst));
            if (it != other.end()) r = it->second;
        }
        return r == 0 ? nullptr : &ranges[r - 1];
    }
};

ModeShapeIndex shape_buildindex(const RunContext& ctx, std::span<const ForceEntry> forces, const SsRows& ss)
{
    std::vector<std::pair<std::uint64_t, ModeShapeTarget>> all;
    all.reserve(forces.size() + static_cast<std::size_t>(ss.nforce + ss.nout));
    for (std::size_t e = 0; e < forces.size(); ++e)
        all.push_back({shape_key(forces[e].grid, forces[e].inst), {ShapeTargetKind::Force, static_cast<int>(e)}});
    const SsOpts& so = ctx.ssopts;
    for (int j = 1; j <= ss.nforce; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        all.push_back({shape_key(so.xforce.id[uj], so.xforce.asmset[uj]), {ShapeTargetKind::ForcedNode, j - 1}});
    }
    for (int j = 1; j <= ss.nout; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        all.push_back({shape_key(so.xnode.id[uj], so.xnode.asmset[uj]), {ShapeTargetKind::OutputNode, j - 1}});
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ModeShapeIndex ix;
    ix.targets.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        ix.targets.push_back(all[i].second);
        if (i > 0 && all[i].first == all[i - 1].first) {
            ix.ranges.back().second = static_cast<std::uint32_t>(i + 1);
            continue;
        }
        ix.ranges.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1));
        const auto r = static_cast<std::uint32_t>(ix.ranges.size());
        const auto grid = static_cast<std::int32_t>(all[i].first >> 32);
        const auto inst = static_cast<std::int32_t>(all[i].first & 0xffffffffU);
        if (inst == 0) {
            ix.plain.at(grid) = r;
        } else {
            ix.other.emplace(all[i].first, r);
        }
    }
    return ix;
}

// The case of each (subcase, mode): the last of the cases that carry it.
std::unordered_map<std::uint64_t, int> shape_casemap(std::span<const std::array<int, 2>> casemode)
{
    std::unordered_map<std::uint64_t, int> m;
    for (std::size_t i = 0; i < casemode.size(); ++i) m[shape_key(casemode[i][0], casemode[i][1])] = static_cast<int>(i);
    return m;
}

// Columns first..first+len-1 of the line hold `word`.
bool shape_at(std::string_view line, std::size_t first, std::string_view word)
{
    return line.size() >= first - 1 + word.size() && line.compare(first - 1, word.size(), word) == 0;
}

// `word` starts in column 1, 2 or 3.
bool shape_startsnear(std::string_view line, std::string_view word)
{
    return shape_at(line, 1, word) || shape_at(line, 2, word) || shape_at(line, 3, word);
}

// A '$' in columns 1-20; a line of 24 characters or more is looked at eight bytes at a
// time (bytes 0-7, 8-15 and 12-19).
bool shape_dollar20(std::string_view line)
{
    if (std::endian::native != std::endian::little || line.size() < 24)
        return std::memchr(line.data(), '$', std::min<std::size_t>(line.size(), 20)) != nullptr;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL, kDollars = 0x2424242424242424ULL;
    auto has = [&](std::size_t at) {
        std::uint64_t w = 0;
        std::memcpy(&w, line.data() + at, 8);
        w ^= kDollars;
        return ((w - kOnes) & ~w & kHigh) != 0;
    };
    return has(0) | has(8) | has(12);
}

// "$$--" starting in one of columns 1-20.
bool shape_separator(std::string_view line)
{
    const std::size_t p = line.find("$$--");
    return p != std::string_view::npos && p < 20;
}

// Eight bytes that are all digits.
inline bool shape_digits8(std::uint64_t w)
{
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL, kZeros = 0x3030303030303030ULL, kSix = 0x0606060606060606ULL;
    return ((w & kHigh) == kZeros) & (((w + kSix) & kHigh) == kZeros);
}

// The grid id of a fixed punch line in its usual form: columns 1-10 holding blanks and
// then digits only, at least the first two blank (at most eight digits). Columns 3-10 are
// read as one word: the blanks must come before every digit, and stand in for zeros in
// the conversion, so the id is found without a branch per column. False for any other
// form, which the field reader then reads or refuses.
inline bool shape_gridid(std::string_view line, int& out)
{
    if (std::endian::native != std::endian::little || line.size() < 10) return false;
    const char* p = line.data();
    if (p[0] != ' ' || p[1] != ' ') return false;
    std::uint64_t w = 0;
    std::memcpy(&w, p + 2, 8);
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kHigh = 0x8080808080808080ULL, kBlanks = 0x2020202020202020ULL;
    const std::uint64_t x = w ^ kBlanks;
    const std::uint64_t blank = ~(((x & kLow7) + kLow7) | x) & kHigh;  // 0x80 in each blank byte
    // The blank bytes lead: their low bits times 255 fill the low bytes, plus one a power of 2.
    const std::uint64_t fill = (blank >> 7) * 255;
    if (blank == kHigh || ((fill + 1) & fill) != 0) return false;
    const std::uint64_t digits = w + (blank >> 3);  // a blank 0x20 becomes '0', 0x30
    if (!shape_digits8(digits)) return false;
    std::uint64_t v = digits & 0x0F0F0F0F0F0F0F0FULL;
    v = (v * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    v = ((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
    out = static_cast<int>(v);
    return true;
}

// Whether the 13 characters at f have the E13.6 form as written, " d.ddddddE+dd" or
// "-d.ddddddE-dd": the point, the E and the signs on their own, the ten digits eight
// bytes at a time (bytes 1-8 and 5-12 with the point, the E and the sign stood in for by
// zeros).
inline bool shape_e13(const char* f)
{
    if constexpr (std::endian::native != std::endian::little) return false;
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, f + 1, 8);
    std::memcpy(&b, f + 5, 8);
    a = (a & ~(0xFFULL << 8)) | (0x30ULL << 8);
    b = (b & ~(0xFFFFULL << 32)) | (0x3030ULL << 32);
    const bool marks = ((f[0] == ' ') | (f[0] == '-')) & (f[2] == '.') & (f[9] == 'E') & ((f[10] == '+') | (f[10] == '-'));
    return marks & shape_digits8(a) & shape_digits8(b);
}

// Whether the five columns at f are blank: the columns of an 18-column value field before
// NASTRAN's 13.
inline bool shape_blank5(const char* f)
{
    std::uint32_t w = 0;
    std::memcpy(&w, f, 4);
    return (w == 0x20202020U) & (f[4] == ' ');
}

// The three 18-column value fields (columns 19-36, 37-54 and 55-72) of a fixed punch line,
// all as NASTRAN writes them, five blanks and an E13.6 value: values punchreadable
// accepts, checked without a call per field.
inline bool shape_e13three(std::string_view line)
{
    if (line.size() < 72) return false;
    const char* p = line.data();
    return shape_blank5(p + 18) & shape_e13(p + 23) & shape_blank5(p + 36) & shape_e13(p + 41) & shape_blank5(p + 54) &
           shape_e13(p + 59);
}

std::string shape_progname(FeaProg p)
{
    switch (p) {
    case FeaProg::Cosmos: return "COSMOS";
    case FeaProg::Marc: return "MARC";
    case FeaProg::Cgns: return "CGNS";
    case FeaProg::Oflow: return "OFLOW";
    case FeaProg::Swsimul: return "SWSIMUL";
    default: return "NONE";
    }
}

// The reading of one result file.
struct ModeShapeReader {
    RunContext& ctx;
    std::span<const std::array<int, 2>> casemode;
    std::span<const double> modefreq;
    std::span<const ForceEntry> forces;
    std::span<double> modeforce;
    SsRows& ss;
    const ModeShapeIndex& index;
    const std::unordered_map<std::uint64_t, int>& cases;
    int nmode = 0;
    int unit = 13;
    int offset = 0;
    bool fixed = false;
    int inst = 0;
    std::string raw{};  // the continuation line of a fixed punch grid
    std::optional<ChannelLines> lines{};  // the channel of the file being read
    PchFeed* feed = nullptr;  // or the file a window at a time, its lines read ahead
    // What a (grid, instance) range has fed in each case: bit r * nmode + i. A grid given
    // twice for a mode keeps the values of its first appearance, as in the cases the punch
    // reader makes of the same blocks.
    std::vector<std::uint64_t> fed{};
    // The first block taken, whose coming again starts the reading over (a file holding
    // two runs), as it starts the punch reader's cases over.
    bool havefirst = false;
    std::uint64_t firstblock = 0;

    // Lines are taken whole: the converted text's lines of 22-column values run to column
    // 146, and a cut at column 132 would leave the sixth value without its exponent.
    bool next(std::string& line)
    {
        if (feed == nullptr) return lines->read(line);
        const PchLine* l = feednext(*feed);
        if (l == nullptr) return false;
        line.assign(feedtext(*feed, *l));
        return true;
    }

    // The number of the line last read.
    std::int64_t lineno() const { return feed != nullptr ? feed->lineno : ctx.io.lineno(unit); }

    [[noreturn]] void bad(std::string_view line) { textformaterror(ctx, ctx.io.name(unit), lineno(), kShapeWord, line); }

    // Everything read so far is discarded.
    void restart()
    {
        std::fill(modeforce.begin(), modeforce.end(), 0.0);
        std::fill(ss.forcerows.begin(), ss.forcerows.end(), 0.0);
        std::fill(ss.outrows.begin(), ss.outrows.end(), 0.0);
        std::fill(ss.forcefound.begin(), ss.forcefound.end(), 0);
        std::fill(ss.outfound.begin(), ss.outfound.end(), 0);
        std::fill(fed.begin(), fed.end(), 0);
    }

    // The case of a block, or -1; warns when the frequencies differ. With `restarts` the
    // run's first block met again starts the reading over.
    int takeblock(int subcase, int mode, double f, bool restarts = false)
    {
        const std::uint64_t key = shape_key(subcase + offset, mode);
        auto it = cases.find(key);
        if (it == cases.end()) return -1;
        const int i = it->second;
        if (restarts) {
            if (!havefirst) {
                havefirst = true;
                firstblock = key;
            } else if (key == firstblock) {
                restart();
            }
        }
        const double fi = modefreq[static_cast<std::size_t>(i)];
        if (std::fabs(fi - f) > static_cast<double>(0.001f) * fi) {
            writewarn(ctx, "");
            writewarn(ctx, fmt("(2X,'**Warning: mode#=',I5,' freq disp=',F8.3,' does not match freq of force=',F8.3)",
                               {i + 1, fi, f}));
        }
        if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Read of Eigenvector      =", mode});
        return i;
    }

    // True when some mode's block gave the grid of `range` (null: a grid nothing reads).
    bool fedany(const std::pair<std::uint32_t, std::uint32_t>* range) const
    {
        if (range == nullptr || nmode <= 0) return nmode <= 0;
        const std::size_t first = static_cast<std::size_t>(range - index.ranges.data()) * static_cast<std::size_t>(nmode);
        for (std::size_t bit = first; bit < first + static_cast<std::size_t>(nmode); ++bit)
            if (bit / 64 < fed.size() && (fed[bit / 64] & (std::uint64_t{1} << (bit % 64))) != 0) return true;
        return false;
    }

    void apply(int i, const std::pair<std::uint32_t, std::uint32_t>& range, const std::array<double, 6>& s)
    {
        const auto col = static_cast<std::size_t>(i);
        const std::size_t bit = static_cast<std::size_t>(&range - index.ranges.data()) * static_cast<std::size_t>(nmode) + col;
        if (bit / 64 >= fed.size()) fed.resize(bit / 64 + 1, 0);
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        if ((fed[bit / 64] & mask) != 0) return;
        fed[bit / 64] |= mask;
        for (std::uint32_t t = range.first; t < range.second; ++t) {
            const ModeShapeTarget& tg = index.targets[t];
            if (tg.kind == ShapeTargetKind::Force) {
                const ForceEntry& e = forces[static_cast<std::size_t>(tg.index)];
                double sum = 0.0;
                for (std::size_t c = 0; c < 6; ++c) sum += s[c] * e.v[c];
                modeforce[col + static_cast<std::size_t>(e.table) * static_cast<std::size_t>(nmode)] += sum;
                continue;
            }
            const bool forced = tg.kind == ShapeTargetKind::ForcedNode;
            std::vector<double>& rows = forced ? ss.forcerows : ss.outrows;
            std::vector<char>& found = forced ? ss.forcefound : ss.outfound;
            const int nnode = forced ? ss.nforce : ss.nout;
            found[static_cast<std::size_t>(tg.index)] = 1;
            const std::size_t at = col * static_cast<std::size_t>(6 * nnode) + static_cast<std::size_t>(6 * tg.index);
            for (std::size_t c = 0; c < 6; ++c) rows[at + c] = s[c];
        }
    }

    // The three values of a fixed punch line, each from its whole 18-column field (columns
    // 19-36, 37-54 and 55-72, NASTRAN's E13.6 in the last 13 of each), into s[first..]:
    // converted when the grid is read, only checked when it is not. A line whose three
    // fields have the form NASTRAN writes is checked in one pass; any other form goes
    // through the punch field reader.
    bool fixedvalues(const std::string& text, bool wanted, double* s) const
    {
        if (!wanted && shape_e13three(text)) return true;
        for (int k = 0; k < 3; ++k) {
            const std::string_view field = punchvaluefield(text, k);
            if (!(wanted ? punchreal(field, 6, s[k]) : punchreadable(field, 6))) return false;
        }
        return true;
    }

    // A blank line where a grid line or its continuation is due: blank lines that run to
    // the end of the file end it (false); any other line after them stops the run naming
    // the first blank line.
    bool blanklines(std::string& line)
    {
        const std::int64_t first = lineno();
        while (next(line)) {
            if (onlyblanks(line)) continue;
            blanklinestop(ctx, "eigenvector", inthefile(ctx.io.name(unit), first));
        }
        return false;
    }

    // One data line (and, in the fixed punch layout, its continuation); false at the end
    // of the file. Every line is checked whole; the values of grids nothing reads are
    // not converted.
    bool dataline(int i, std::string& line)
    {
        std::array<double, 6> s{};
        if (fixed) {
            int grid = 0;
            if (!shape_gridid(line, grid)) {
                // Not the usual form, which a blank line is not either.
                if (onlyblanks(line)) return blanklines(line);
                if (!resultint(column(line, 1, 10), grid)) bad(line);
            }
            const auto* range = index.find(grid, inst);
            if (!fixedvalues(line, range != nullptr, &s[0])) bad(line);
            if (!next(raw)) return false;
            if ((raw.empty() || raw[0] != '-') && onlyblanks(raw)) return blanklines(raw);
            if (!fixedvalues(raw, range != nullptr, &s[3])) bad(raw);
            if (range) apply(i, *range, s);
            return true;
        }
        // Free-format lines: the converted text, which holds no tab, and the listings,
        // whose value lines hold none either.
        if (hastab(line)) bad(line);
        std::int32_t gid = 0;
        Vec6 v{};
        if (readidvalues(line, gid, v, 6) != 7) bad(line);
        std::copy(v.begin(), v.end(), s.begin());
        if (const auto* range = index.find(gid, inst)) apply(i, *range, s);
        return true;
    }

    // NASTRAN punch text: "$EIGENVEC" blocks. Returns false when reading has to end.
    void nastran()
    {
        std::string line;
        while (next(line)) {
            if (!shape_at(line, 1, "$EIGENVEC")) continue;
            if (!next(line) || !next(line)) return;
            int subcase = 0, mode = 0;
            double ev = 0.0;
            if (!resultint(column(line, 15, 11), subcase)) bad(line);
            if (!next(line)) return;
            if (!resultreal(column(line, 15, 14), 7, ev) || !resultint(column(line, 38, 5), mode)) bad(line);
            const int i = takeblock(subcase, mode, 0.5 * std::sqrt(std::fabs(ev)) / kShapePi, true);
            if (i < 0) continue;
            while (true) {
                if (feed != nullptr) takelines(i);
                if (!next(line) || shape_dollar20(line)) break;
                if (!dataline(i, line)) return;
            }
        }
    }

    // The grids of the fixed punch layout that stand whole in the feed's window, taken from
    // the fields the feed read ahead: a grid line and the line after it, as dataline takes
    // them. Returns at the first line it cannot take that way (a line with a "$" in
    // columns 1-20, a blank line, a line that does not read, a grid whose second line lies
    // in the next window), leaving it to dataline, which gives the same values and stops.
    void takelines(int i)
    {
        PchFeed& f = *feed;
        while (feedleft(f) >= 2) {
            const PchLine& a = f.lines[f.at];
            const PchLine& c = f.lines[f.at + 1];
            const std::string_view at = feedtext(f, a), ct = feedtext(f, c);
            if (shape_dollar20(at) || onlyblanks(at) || !a.idok || !a.valok || onlyblanks(ct) || !c.valok) return;
            f.at += 2;
            f.lineno += 2;
            if (const auto* range = index.find(a.id, inst))
                apply(i, *range, {a.v[0], a.v[1], a.v[2], c.v[0], c.v[1], c.v[2]});
        }
    }

    // ANSYS and ABAQUS listings: "$$--" MODE / REAL blocks after "NODAL DISP". Returns false
    // at an END line, which ends the reading of every file.
    bool listing(bool abaqus)
    {
        std::string line;
        bool seen = false, inhand = false;
        while (inhand || next(line)) {
            inhand = false;
            if (!seen) {
                seen = shape_startsnear(line, "NODAL DISP");
                continue;
            }
            if (shape_startsnear(line, "END")) return false;
            if (!shape_separator(line)) continue;
            if (!next(line)) return true;
            if (!shape_at(line, 2, "MODE")) continue;
            if (!next(line)) return true;
            if (!shape_at(line, 2, "REAL")) continue;
            if (!next(line)) return true;
            int subcase = 0, mode = 0;
            double freq = 0.0;
            if (hastab(line) || !readlist(line, {subcase, mode, freq})) bad(line);
            const int i = takeblock(subcase, mode, std::fabs(freq));
            if (i < 0) continue;
            while (next(line)) {
                if (abaqus && shape_at(line, 2, "$INS:")) {
                    inst = lineinst(ctx, line);
                    continue;
                }
                if (shape_dollar20(line)) {
                    // A separator that ends one block starts the next.
                    inhand = shape_separator(line);
                    break;
                }
                if (shape_startsnear(line, "END")) return false;
                if (!dataline(i, line)) return true;
            }
        }
        return true;
    }
};

}  // namespace

std::vector<ForceEntry> gatherforces(RunContext& ctx, std::span<const VecSource> source, std::span<const int> loadid,
                                     const CompNodeIndex& comps)
{
    std::vector<ForceEntry> forces;
    std::vector<GridLoad> loads;
    for (std::size_t k = 0; k < source.size(); ++k) {
        loads.clear();
        readoload(ctx, source[k], loadid[k], comps, loads);
        for (const GridLoad& g : loads) forces.push_back({g.grid, static_cast<int>(k), g.inst, g.v});
    }
    const int diag = ctx.outopts.diagprt;
    if (diag > kDiagNone) {
        const auto count = static_cast<long long>(forces.size());
        ctx.io.writelist(ctx.units.screen, {"  Number of grids found in FORCE =", count});
        if (ctx.reportopen()) ctx.io.write(ctx.units.report, "(/,2X,'Number of grids found in FORCE  =',I5)", {count});
    }
    if (diag > kDiagStd && !forces.empty() && ctx.reportopen()) {
        ctx.io.write(ctx.units.report, "(/,2X,'Static FORCE vector')", {});
        for (const ForceEntry& e : forces)
            ctx.io.write(ctx.units.report, "(I4,2X,I8,6(1P,E11.3))",
                         {e.table + 1, e.grid, e.v[0], e.v[1], e.v[2], e.v[3], e.v[4], e.v[5]});
    }
    return forces;
}

SsRows makessrows(const RunContext& ctx, int nmode)
{
    SsRows ss;
    const SsOpts& so = ctx.ssopts;
    if (so.ssgen != 1) return ss;
    const auto n = static_cast<std::size_t>(std::max(nmode, 0));
    if (so.forcein != SsNodeSel::None && so.nxforce >= 1) {
        ss.nforce = so.nxforce;
        ss.forcerows.assign(6 * static_cast<std::size_t>(ss.nforce) * n, 0.0);
        ss.forcefound.assign(static_cast<std::size_t>(ss.nforce), 0);
    }
    if (so.nodeout != SsNodeSel::None && so.nxnode >= 1) {
        ss.nout = so.nxnode;
        ss.outrows.assign(6 * static_cast<std::size_t>(ss.nout) * n, 0.0);
        ss.outfound.assign(static_cast<std::size_t>(ss.nout), 0);
    }
    return ss;
}

std::vector<int> shapenodes(const RunContext& ctx, std::span<const ForceEntry> forces)
{
    std::vector<int> nodes;
    nodes.reserve(forces.size() + static_cast<std::size_t>(ctx.ssopts.nxforce + ctx.ssopts.nxnode));
    for (const ForceEntry& e : forces) nodes.push_back(e.grid);
    for (int j = 1; j <= ctx.ssopts.nxforce; ++j) nodes.push_back(ctx.ssopts.xforce.id[static_cast<std::size_t>(j)]);
    for (int j = 1; j <= ctx.ssopts.nxnode; ++j) nodes.push_back(ctx.ssopts.xnode.id[static_cast<std::size_t>(j)]);
    return nodes;
}

namespace {

void shape_checkprog(RunContext& ctx)
{
    const FeaProg prog = ctx.runcontrol.feaprog;
    if (prog != FeaProg::Nastran && prog != FeaProg::Ansys && prog != FeaProg::Abaqus)
        stoprun(ctx, {" **Error: mode shapes of " + shape_progname(prog) + " results cannot be read in a dynamics run",
                      "   (NASTRAN, ANSYS and ABAQUS results only)"});
}

// One file through the reader; false after an END line. NASTRAN punch text of a file
// with a name is read a window at a time, its lines read ahead on the cores.
bool shape_readone(ModeShapeReader& rd, int unit, int offset, ResultForm layout, TextBlocks sizes)
{
    const FeaProg prog = rd.ctx.runcontrol.feaprog;
    rd.unit = unit;
    rd.offset = offset;
    rd.fixed = prog == FeaProg::Nastran && layout == ResultForm::Punch;
    rd.inst = 0;
    rd.ctx.io.rewind(unit);
    rd.lines.emplace(rd.ctx.io, unit);
    PchFeed feed;
    rd.feed = rd.fixed && sizes.window > 0 && !rd.ctx.io.isscratch(unit) &&
                      feedopen(rd.ctx, feed, rd.ctx.io.name(unit), sizes, SIZE_MAX)
                  ? &feed
                  : nullptr;
    if (prog == FeaProg::Nastran) {
        rd.nastran();
        rd.feed = nullptr;
        return true;
    }
    return rd.listing(prog == FeaProg::Abaqus);
}

}  // namespace

std::vector<std::size_t> readmodeshapes(RunContext& ctx, std::span<const std::array<int, 2>> casemode,
                                        std::span<const double> modefreq, std::span<const ForceEntry> forces,
                                        int nload, std::span<double> modeforce, SsRows& ss, TextBlocks sizes)
{
    (void)nload;
    shape_checkprog(ctx);
    std::fill(modeforce.begin(), modeforce.end(), 0.0);
    const ModeShapeIndex index = shape_buildindex(ctx, forces, ss);
    const auto cases = shape_casemap(casemode);
    const std::vector<int> nodes = shapenodes(ctx, forces);
    const bool nastran = ctx.runcontrol.feaprog == FeaProg::Nastran;
    const int nfile = nastran ? ctx.dffile.count + 1 : 1;
    ModeShapeReader rd{ctx, casemode, modefreq, forces, modeforce, ss, index, cases};
    rd.nmode = static_cast<int>(casemode.size());
    for (int r = 1; r <= nfile; ++r) {
        const DfFileOpen f = opendffile(ctx, r, 1, nodes);
        if (!shape_readone(rd, f.unit, f.offset, f.dfformat, sizes)) break;
    }
    std::vector<std::size_t> unfed;
    for (std::size_t e = 0; e < forces.size(); ++e)
        if (!rd.fedany(index.find(forces[e].grid, forces[e].inst))) unfed.push_back(e);
    return unfed;
}

bool readmodeshapetext(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq,
                       std::span<const ForceEntry> forces, std::span<double> modeforce, SsRows& ss, int unit, ResultForm layout,
                       TextBlocks sizes)
{
    shape_checkprog(ctx);
    const ModeShapeIndex index = shape_buildindex(ctx, forces, ss);
    const auto cases = shape_casemap(casemode);
    ModeShapeReader rd{ctx, casemode, modefreq, forces, modeforce, ss, index, cases};
    rd.nmode = static_cast<int>(casemode.size());
    return shape_readone(rd, unit, 0, layout, sizes);
}

void reportmodeforces(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq,
                      std::span<const int> tableid, std::span<const double> modeforce)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "(/,5X,'Mode#     Nat-Freq           Id        Force','           Id        Force')", {});
    const std::size_t nload = tableid.size();
    if (nload == 0) return;
    const std::size_t n = casemode.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<FArg> args{casemode[i][1], modefreq[i], tableid[0], modeforce[i]};
        if (nload >= 2) {
            args.emplace_back(tableid[1]);
            args.emplace_back(modeforce[i + n]);
        }
        ctx.io.write(rep, "(2X,I8,1P,E13.4,2(5X,I8,1P,E13.4))", args);
        if (nload < 3) continue;
        std::vector<FArg> more;
        for (std::size_t k = 2; k < nload; ++k) {
            more.emplace_back(tableid[k]);
            more.emplace_back(modeforce[i + k * n]);
        }
        ctx.io.write(rep, "(23X,2(5X,I8,1P,E13.4),/)", more);
    }
}

void writessscr(RunContext& ctx, const SsRows& ss, std::span<const double> damptotal)
{
    const int unit = ctx.units.dynscr2;
    ctx.io.close(unit);
    if (!ctx.io.open(unit, "", FileStatus::Scratch, FileForm::Unformatted))
        stoprun(ctx, {" **Error: the state-space scratch file cannot be created"});
    ctx.io.setrecordmarker(unit, 4);
    ctx.io.rewind(unit);
    const std::size_t n = damptotal.size();
    const std::size_t bytes = n * sizeof(double);
    std::vector<double> rec(n);
    auto rows = [&](const std::vector<double>& m, int nrow) {
        for (int r = 0; r < nrow; ++r) {
            for (std::size_t i = 0; i < n; ++i) rec[i] = m[i * static_cast<std::size_t>(nrow) + static_cast<std::size_t>(r)];
            ctx.io.writerec(unit, rec.data(), bytes);
        }
    };
    rows(ss.forcerows, ctx.sscount[0] > 0 ? std::min(ctx.sscount[0], 6 * ss.nforce) : 0);
    if (ss.nout >= 1) rows(ss.outrows, 6 * ss.nout);
    ctx.io.writerec(unit, damptotal.data(), bytes);

    int missing = 0;
    for (int j = 0; j < ss.nout; ++j) {
        if (ss.outfound[static_cast<std::size_t>(j)] != 0) continue;
        ++missing;
        writewarn(ctx, fmt("(2X,'**Warning: state space output node not found: Id=',I8)",
                           {ctx.ssopts.xnode.id[static_cast<std::size_t>(j + 1)]}));
    }
    for (int j = 0; j < ss.nforce; ++j) {
        if (ss.forcefound[static_cast<std::size_t>(j)] != 0) continue;
        ++missing;
        writewarn(ctx, fmt("(2X,'**Warning: state space forced node not found: Id=',I8)",
                           {ctx.ssopts.xforce.id[static_cast<std::size_t>(j + 1)]}));
    }
    ctx.sscount[2] = missing;
}

}  // namespace marvex
