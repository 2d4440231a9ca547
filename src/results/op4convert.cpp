// OP4 displacement matrices to punch text (see op4convert.hpp).
//
// The OP2 tables are read twice: a first pass counts the grid points and finds the kind of
// analysis, a second one takes the grid numbers and the case texts. One matrix column is
// held at a time. A column is taken as the case its column number names; a column that
// the file does not hold (OUTPUT4 leaves null columns out) is a case of zeros. The counts
// the files give size only what their records hold: the grid points come from the length
// of the grid-list record, the cases from the records of the case table (a matrix with
// more columns stops), and a column holds the rows of the grid points only, whatever row
// count the matrix header gives.
#include "results/op4convert.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "results/punchfield.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "results/pchlines.hpp"

namespace marvex {

namespace {

// Ceiling for type times rows in readop4bin; with two-word values it admits up to 120000000 rows.
constexpr std::int64_t kMaxColumnWords = 240000000;
constexpr double kOp4TwoPi = 6.283185307179586;

// substr stops at the end of s, so a text shorter than the prefix compares unequal and nothing is
// thrown.
bool op4_startswith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Streams one logical record of the current block in chunks; returns its word count, or
// -1 when the block ended instead.
std::int64_t streamlogical(RunContext& ctx, Op2Stream& s,
                           const std::function<void(const Op2Word*, std::int64_t n, std::int64_t at)>& words)
{
    std::vector<Op2Word> chunk(65536);
    std::int64_t total = 0;
    while (true) {
        std::int64_t delivered = 0;
        int st = IREAD(ctx, s, chunk, static_cast<std::int64_t>(chunk.size()), 0, delivered);
        if (st == 2) return total == 0 ? -1 : total;
        // Status 0 means a full chunk, status 1 the last part. A record of 70000 words arrives as
        // 65536 words with at 0, then 4464 words with at 65536. A record of exactly 65536 words
        // ends in a second call that delivers 0, for which the callback is not run.
        std::int64_t n = st == 1 ? delivered : static_cast<std::int64_t>(chunk.size());
        if (words && n > 0) words(chunk.data(), n, total);
        total += n;
        if (st == 1) return total;
    }
}

// No words are wanted and each logical record is skipped whole, so an empty span is enough as
// destination. Status 2 leaves the stream just behind the key 0 of the block.
void passblock(RunContext& ctx, Op2Stream& s)
{
    std::int64_t delivered = 0;
    while (IREAD(ctx, s, {}, 0, 1, delivered) != 2) {
    }
}

// The OP4 matrix type of a column record whose values are doubles (two words each); the
// other real type, 1, holds one word a value.
constexpr std::int64_t kOp4RealDouble = 2;

// The cases the case table describes, read through to its end: one per logical record of
// the case control table (Statics), or one per seven words of logical record 2 of the
// eigenvalue table (Modes, a mode each). The matrix may not have more columns.
std::int64_t tablecases(RunContext& ctx, Op2Stream& s, Op4Kind type)
{
    std::int64_t records = 0, modes = 0, delivered = 0;
    while (true) {
        // records holds the logical records already passed, so 1 means that the second comes next.
        // Only its length matters and no callback is given: 21 words make 3 modes.
        if (type == Op4Kind::Modes && records == 1) {
            const std::int64_t words = streamlogical(ctx, s, nullptr);
            if (words < 0) break;
            modes = words / 7;
        } else if (IREAD(ctx, s, {}, 0, 1, delivered) == 2) {
            break;
        }
        ++records;
    }
    return type == Op4Kind::Modes ? modes : records;
}

// Any status but 0 stops the run, because the conversion cannot go on without the table it asks
// for.
void op4_header(RunContext& ctx, Op2Stream& s, std::string& name, std::array<std::int32_t, 7>& trailer,
            const char* what)
{
    if (IHEADR(ctx, s, name, trailer) != 0)
        op2fail(ctx, s, std::string("the file ends before the ") + what + " of the OP4 conversion");
}

// The grid list (block A): the number of grid points from logical record 2 and, when
// wanted, their grid numbers (word 7 + 5j of grid point j).
std::int64_t gridlist(RunContext& ctx, Op2Stream& s, std::vector<std::int64_t>* ids, std::int64_t nwanted)
{
    std::string name;
    std::array<std::int32_t, 7> trailer{};
    op4_header(ctx, s, name, trailer, "grid list");
    std::int64_t count = 0;
    // The loop goes on after record 2, since only the end of the block leaves the stream at the
    // next header.
    for (std::int64_t rec = 1;; ++rec) {
        // Left empty, it makes streamlogical count the words and store none. That is the case for
        // the other records and for the first pass, where ids is null.
        std::function<void(const Op2Word*, std::int64_t, std::int64_t)> take;
        if (rec == 2 && ids) {
            take = [&](const Op2Word* w, std::int64_t n, std::int64_t at) {
                for (std::int64_t i = 0; i < n; ++i) {
                    // at carries the numbering across chunks. Word 12 is the number of grid point
                    // 1, word 17 that of grid point 2.
                    std::int64_t word = at + i + 1;  // 1-based word number
                    if (word < 12 || (word - 7) % 5 != 0) continue;
                    std::int64_t j = (word - 7) / 5;
                    // ids was sized by the first pass, so points beyond nwanted are dropped; a
                    // slot that no word reaches keeps its initial value.
                    if (j <= nwanted) (*ids)[static_cast<std::size_t>(j - 1)] = op2int(s, w[i]);
                }
            };
        }
        std::int64_t total = streamlogical(ctx, s, take);
        if (total < 0) break;
        // A record of 25 words gives 25 / 5 - 2 = 3 grid points, with their numbers in words 12,
        // 17 and 22. The maximum turns the negative result of a very short record into 0.
        if (rec == 2) count = std::max<std::int64_t>(0, total / 5 - 2);
    }
    return count;
}

// As long as the 15 words of four characters that op2chars delivers for a title.
std::string blank60() { return std::string(60, ' '); }

// Besides answering whether the case is wanted, this sets the punch and case kinds in ctx.casecnt.
// For Statics the number is a subcase with mode 1, for Modes it is a mode of subcase 1.
bool selectcase(RunContext& ctx, Op4Kind type, std::int64_t number)
{
    std::int64_t subcase = 1, mode = 1;
    if (type == Op4Kind::Statics) {
        ctx.casecnt.pchkind = PchKind::Disp;
        ctx.casecnt.casekind = CaseKind::Static;
        subcase = number;
    } else {
        ctx.casecnt.pchkind = PchKind::Eigvec;
        ctx.casecnt.casekind = CaseKind::Eigen;
        mode = number;
    }
    if (ctx.outopts.diagprt > kDiagHigh && ctx.reportopen()) {
        ctx.io.write(ctx.units.report, "");
        ctx.io.write(ctx.units.report, "  Nastran: subcase=" + fmt_i(subcase, 8) + " mode=" + fmt_i(mode, 8) +
                                           " idfmt=" + fmt_i(codeof(ctx.casecnt.casekind), 8));
    }
    if (ctx.distsel.fea == FeaSel::All) return true;
    if (ctx.distsel.fea != FeaSel::Ranges) return false;
    const std::int64_t v = type == Op4Kind::Modes ? mode : subcase;
    // The lists are used from index 1, and kMaxList bounds the index should the card count be
    // larger. Both ends of a range are included.
    for (int i = 1; i <= ctx.cardcounts.dfcase && i <= static_cast<int>(kMaxList); ++i) {
        auto e = static_cast<std::size_t>(i);
        if (v >= ctx.dfcase.lo[e] && v <= ctx.dfcase.hi[e]) return true;
    }
    for (int i = 1; i <= ctx.cardcounts.dfcase1 && i <= static_cast<int>(kMaxList); ++i) {
        auto e = static_cast<std::size_t>(i);
        // Here the range is one of subcases even for Modes. As the subcase is then 1, a range that
        // contains 1 with step rule All or Last selects every mode.
        if (subcase >= ctx.dfcase1.lo[e] && subcase <= ctx.dfcase1.hi[e] &&
            (type == Op4Kind::Statics || ctx.dfcase1.step[e] == StepRule::All || ctx.dfcase1.step[e] == StepRule::Last))
            return true;
    }
    return false;
}

// The case block of case k (0-based) from a column of values (null: a column of zeros).
void writecase(RunContext& ctx, int out, const Op4Grids& grids, const Op4Cases& cases, std::size_t k,
               const double* column)
{
    // Callers may pass any column: one without a case entry, or with a deselected case, writes
    // nothing.
    if (k >= cases.number.size() || !cases.selected[k]) return;
    pchtitles(ctx.io, out, cases.title[k], cases.subtitle[k], cases.label[k]);
    if (cases.type == Op4Kind::Modes) {
        pchresult(ctx.io, out, "$EIGENVECTOR    ", 1);
        // The eigenvalue is the square of the angular frequency: a frequency of 10 gives 62.83 and
        // then about 3947.84.
        double omega = kOp4TwoPi * cases.freq[k];
        pcheigen(ctx.io, out, omega * omega, cases.number[k]);
    } else {
        pchresult(ctx.io, out, "$DISPLACEMENTS  ", cases.number[k]);
    }
    std::array<double, 6> v{};
    for (std::size_t j = 0; j < grids.id.size(); ++j) {
        if (!grids.selected[j]) continue;
        // Each grid point owns six consecutive rows in the order of the grid list, so j = 2 takes
        // column[12] to column[17]. j counts deselected points too, which keeps the rows in step.
        for (std::size_t c = 0; c < 6; ++c) v[c] = column ? column[6 * j + c] : 0.0;
        pchdataline(ctx.io, out, grids.id[j], v, 22);
    }
}

// Columns first..last (1-based) that the matrix leaves out: cases of zeros.
void zerocases(RunContext& ctx, int out, const Op4Grids& grids, const Op4Cases& cases, std::int64_t first,
               std::int64_t last)
{
    // With first greater than last, as when two columns follow each other without a gap, nothing
    // is written.
    for (std::int64_t c = first; c <= last; ++c) writecase(ctx, out, grids, cases, static_cast<std::size_t>(c - 1), nullptr);
}

[[noreturn]] void textfail(RunContext& ctx, int unit, const std::string& what)
{
    std::vector<std::string> lines{" **Error: OP4 file cannot be read: " + ctx.io.name(unit),
                                   "   line " + std::to_string(ctx.io.lineno(unit)) + ": " + what};
    stoprun(ctx, std::span<const std::string>(lines));
}

// A binary matrix the reader cannot take: more columns than cases, or columns too long.
[[noreturn]] void toolarge(RunContext& ctx, const Op2Stream& s, const std::string& why)
{
    std::vector<std::string> lines{" MSC.Nastran matrix too large.", " **Error: OP4 file: " + s.name, "   " + why};
    stoprun(ctx, std::span<const std::string>(lines), StopTo::Screen);
}

std::string morecolumns(std::int64_t ncol, std::int64_t cases)
{
    return "the matrix has " + std::to_string(ncol) + " columns, more than the " + std::to_string(cases) +
           " cases of its OP2 tables";
}

// Used by both matrix readers before they take a column; without it, grid points beyond the last
// row would be punched as zeros.
[[noreturn]] void fewrows(RunContext& ctx, const std::string& file, std::int64_t rows, std::size_t ngrids)
{
    std::vector<std::string> lines{" **Error: OP4 file cannot be read: " + file,
                                   "   the matrix has " + std::to_string(rows) + " rows, fewer than 6 for each of the " +
                                       std::to_string(ngrids) + " grids of the OP2 grid list"};
    stoprun(ctx, std::span<const std::string>(lines));
}

struct TextHeader {
    int ncol = 0, nrow = 0, form = 0, type = 0;
    std::string name, format;
};

// Consumes the first line of the file. readop4 calls it for the column count and readop4txt calls
// it again, so the unit has to be rewound in between.
TextHeader textheader(RunContext& ctx, int unit)
{
    std::string line;
    if (!ctx.io.read(unit, line)) textfail(ctx, unit, "the file ends before the matrix header");
    TextHeader h;
    if (!readfmt(line, "(4I8,A8,A10)", {h.ncol, h.nrow, h.form, h.type, h.name, h.format}))
        textfail(ctx, unit, "the matrix header cannot be read");
    h.name = padto(h.name, 8);
    // readop4txt takes substr(5, 5) of this field, which would throw on a text shorter than five
    // characters.
    h.format = padto(h.format, 10);
    return h;
}

}  // namespace

void readop4bin(RunContext& ctx, Op2Stream& s, int out, const Op4Grids& grids, const Op4Cases& cases)
{
    // Messages from here on should not name the last OP2 table as the place of the error.
    s.block.clear();
    op2beginrecord(ctx, s, false);
    if (s.recbytes < 16) op2fail(ctx, s, "the OP4 matrix header is shorter than 4 words");
    std::int32_t h[4];
    op2bytes(ctx, s, h, 16);
    op2enddata(ctx, s);
    const std::int64_t ncol = h[0], nrow = h[1], type = h[3];
    // nrow is already 64 bits wide, so the negation holds even for -2147483648.
    const std::int64_t rows = nrow < 0 ? -nrow : nrow;
    const bool twoword = nrow < 0;  // sparse strings opened by two words (length, row)
    const auto ncases = static_cast<std::int64_t>(cases.number.size());
    if (ncol > ncases) toolarge(ctx, s, morecolumns(ncol, ncases));
    // The maximum keeps a type of 0 or less from hiding a large row count. Both factors come from
    // 32-bit words, so the product fits in 64 bits.
    if (std::max<std::int64_t>(type, 1) * rows > kMaxColumnWords)
        toolarge(ctx, s, "a column of " + std::to_string(rows) + " rows of type " + std::to_string(type) +
                             " takes more than " + std::to_string(kMaxColumnWords) + " words");
    if (rows < 6 * static_cast<std::int64_t>(grids.id.size())) fewrows(ctx, s.name, rows, grids.id.size());
    // Only the rows of the listed grid points are held; the header's row count sizes nothing.
    const std::size_t used = 6 * grids.id.size();
    std::vector<double> column(used);
    std::vector<std::uint32_t> words;
    // Number of the last column written, 0 before the first; the gap up to the next one is filled
    // with zero cases.
    std::int64_t last = 0;
    while (true) {
        op2beginrecord(ctx, s, false);
        if (s.recbytes < 12) op2fail(ctx, s, "an OP4 column record shorter than 3 words");
        std::int32_t c[3];
        op2bytes(ctx, s, c, 12);
        const std::int64_t col = c[0], row = c[1], nw = c[2];
        // A column number above ncol marks the closing record, whose contents are passed over.
        if (col > ncol) {
            op2enddata(ctx, s);
            break;
        }
        // Column numbers must rise, because cases are written as they are read and an earlier one
        // could no longer be put in its place.
        if (col < 1 || col <= last)
            op2fail(ctx, s, "OP4 column " + std::to_string(col) + " follows column " + std::to_string(last));
        // Checked before words is sized, so nw cannot ask for more memory than the record has
        // bytes. The 12 are the three leading words: nw = 20 needs 92 bytes.
        if (nw < 0 || row < 0 || s.recbytes < 12 + 4 * nw)
            op2fail(ctx, s, "OP4 column " + std::to_string(col) + " is shorter than it claims");
        words.resize(static_cast<std::size_t>(nw));
        op2bytes(ctx, s, words.data(), 4 * nw);
        op2enddata(ctx, s);
        // Sparse strings set only the rows they name; the others would keep the values of the
        // previous column.
        std::fill(column.begin(), column.end(), 0.0);
        // Values from row r on, taken from words [p, p + n).
        auto fill = [&](std::int64_t r, std::size_t p, std::int64_t n) {
            // n counts words, so 12 words of doubles fill 6 rows.
            std::int64_t nv = type == kOp4RealDouble ? n / 2 : n;
            if (r < 1 || r + nv - 1 > rows)
                op2fail(ctx, s, "OP4 column " + std::to_string(col) + " holds rows beyond the " + std::to_string(rows) +
                                    " of the matrix");
            for (std::int64_t i = 0; i < nv; ++i) {
                double v;
                if (type == kOp4RealDouble) {
                    // The low half of a double comes first in the record.
                    std::uint64_t bits = words[p + 2 * static_cast<std::size_t>(i)] |
                                         static_cast<std::uint64_t>(words[p + 2 * static_cast<std::size_t>(i) + 1]) << 32;
                    v = std::bit_cast<double>(bits);
                } else {
                    v = static_cast<double>(std::bit_cast<float>(words[p + static_cast<std::size_t>(i)]));
                }
                // Rows of the matrix behind the listed grid points are valid but are not kept.
                if (const auto at = static_cast<std::size_t>(r - 1 + i); at < used) column[at] = v;
            }
        };
        // A positive row opens one unbroken run of values; row 0 means strings, each with its own
        // header.
        if (row > 0) {
            fill(row, 0, nw);
        } else {
            std::size_t p = 0;
            const auto n = static_cast<std::size_t>(nw);
            while (p < n) {
                std::int64_t len = 0, r = 0;
                if (twoword) {
                    if (p + 2 > n) op2fail(ctx, s, "an OP4 string header cut short in column " + std::to_string(col));
                    len = static_cast<std::int32_t>(words[p]);
                    r = static_cast<std::int32_t>(words[p + 1]);
                    p += 2;
                } else {
                    // The length is in the upper half and the row in the lower: 458765 = 7 * 65536
                    // + 13 gives length 7 and row 13. The length is one more than the data words,
                    // so 6 words follow, which as doubles fill rows 13 to 15.
                    std::int64_t hw = static_cast<std::int32_t>(words[p]);
                    len = hw / 65536;
                    r = hw % 65536;
                    p += 1;
                }
                // A length of 1 is an empty string and is accepted; p has already moved past the
                // header, so the loop still advances.
                if (len < 1 || p + static_cast<std::size_t>(len - 1) > n)
                    op2fail(ctx, s, "an OP4 string longer than its column " + std::to_string(col));
                fill(r, p, len - 1);
                p += static_cast<std::size_t>(len - 1);
            }
        }
        // The missing columns go out before this one, so the cases keep their column order.
        zerocases(ctx, out, grids, cases, last + 1, col - 1);
        writecase(ctx, out, grids, cases, static_cast<std::size_t>(col - 1), column.data());
        last = col;
    }
    // Covers null columns at the end, and all columns if the matrix holds none.
    zerocases(ctx, out, grids, cases, last + 1, ncol);
}

void readop4txt(RunContext& ctx, int unit, int out, const Op4Grids& grids, const Op4Cases& cases)
{
    TextHeader h = textheader(ctx, unit);
    if (ctx.reportopen()) {
        const int r = ctx.units.report;
        ctx.io.write(r, "");
        ctx.io.write(r, "  Read OP4X file:");
        ctx.io.write(r, "    ncol=" + fmt_i(h.ncol, 8));
        ctx.io.write(r, "    nrow=" + fmt_i(h.nrow, 8));
        ctx.io.write(r, "    name=" + h.name);
        ctx.io.write(r, "    frmt=" + h.format);
    }
    // Only a negative row count is accepted here; its magnitude is taken as the number of rows
    // below.
    if (h.nrow >= 0) stoprun(ctx, {"", "", "  **OP4 format is NOT FORMATTED. Cannot continue"});
    // In a format such as 1P,3E23.16 the characters from index 5 on are 23.16.
    if (h.format.substr(5, 5) != "23.16") stoprun(ctx, {"", "", "  **OP4 format is NOT E23.16. Cannot continue"});
    if (!op4_startswith(h.name, "UG")) stoprun(ctx, {"", "", "  **OP4 does not contain UG, Cannot continue"});
    if (h.ncol > static_cast<std::int64_t>(cases.number.size()))
        textfail(ctx, unit, morecolumns(h.ncol, static_cast<std::int64_t>(cases.number.size())));
    const std::int64_t rows = -static_cast<std::int64_t>(h.nrow);
    const std::int64_t ncol = std::min<std::int64_t>(h.ncol, static_cast<std::int64_t>(cases.number.size()));
    if (rows < 6 * static_cast<std::int64_t>(grids.id.size())) fewrows(ctx, ctx.io.name(unit), rows, grids.id.size());
    const std::size_t used = 6 * grids.id.size();
    std::vector<double> column(used);
    std::int64_t current = 0;
    std::string line;
    while (true) {
        if (!ctx.io.read(unit, line)) textfail(ctx, unit, "the file ends before the end of the matrix");
        int a = 0, b = 0, c = 0;
        if (!readfmt(line, "(3I8)", {a, b, c})) textfail(ctx, unit, "a column, string or end line cannot be read");
        // Three numbers tell the lines apart: b = 0 opens column a; a above ncol with b and c
        // positive ends the matrix; b positive with c = 0 opens a string of a - 1 values from row
        // b.
        if (b == 0) {
            if (a < 1 || a <= current || a > h.ncol)
                textfail(ctx, unit, "column " + std::to_string(a) + " follows column " + std::to_string(current));
            // A column is complete only when the next column line or the end line arrives, so it
            // is written then; current is 0 while there is none.
            if (current > 0) writecase(ctx, out, grids, cases, static_cast<std::size_t>(current - 1), column.data());
            zerocases(ctx, out, grids, cases, current + 1, std::min<std::int64_t>(a - 1, ncol));
            current = a;
            std::fill(column.begin(), column.end(), 0.0);
        } else if (a > h.ncol && b > 0 && c > 0) {
            if (current > 0) writecase(ctx, out, grids, cases, static_cast<std::size_t>(current - 1), column.data());
            zerocases(ctx, out, grids, cases, current + 1, ncol);
            return;
        } else if (b > 0 && c == 0) {
            if (current == 0) textfail(ctx, unit, "a string before the first column");
            // a = 7 and b = 13 mean six values for rows 13 to 18, on two lines. With a = 1 there
            // are no values and no line is read.
            const std::int64_t nv = static_cast<std::int64_t>(a) - 1;
            if (nv < 0 || b + nv - 1 > rows)
                textfail(ctx, unit, "a string of rows beyond the " + std::to_string(rows) + " of the matrix");
            for (std::int64_t i = 0; i < nv; ++i) {
                if (i % 3 == 0 && !ctx.io.read(unit, line)) textfail(ctx, unit, "the file ends inside a string");
                double v = 0.0;
                // The fields start at columns 1, 24 and 47. The qualified name is needed because
                // the local vector column hides the function.
                std::string_view field = marvex::column(line, 1 + 23 * static_cast<std::size_t>(i % 3), 23);
                if (!punchreal(field, 0, v) || !std::isfinite(v)) textfail(ctx, unit, "a value cannot be read");
                if (const auto at = static_cast<std::size_t>(b - 1 + i); at < used) column[at] = v;
            }
        } else {
            textfail(ctx, unit, "not a column, string or end line of a sparse OP4 matrix");
        }
    }
}

void readop4(RunContext& ctx, ResultForm form, Op4Select selmode, Op2Stream& s, int textunit, int out, std::span<const int> ids)
{
    pchopen(ctx, out);
    op2skiplabel(ctx, s);
    if (form == ResultForm::Op4Text) ctx.io.rewind(textunit);

    // First pass: the number of grid points, the kind of analysis, the number of cases.
    Op4Cases cases;
    const std::int64_t ngrid = gridlist(ctx, s, nullptr, 0);
    std::string name;
    std::array<std::int32_t, 7> trailer{};
    op4_header(ctx, s, name, trailer, "case table");
    // With any other name the type stays as Op4Cases initialises it.
    if (op4_startswith(name, "LAMA")) cases.type = Op4Kind::Modes;
    const std::int64_t described = tablecases(ctx, s, cases.type);
    if (cases.type == Op4Kind::Modes) {
        // For Modes one more block stands between the eigenvalue table and the matrix; both passes
        // have to step over it.
        op4_header(ctx, s, name, trailer, "block after the eigenvalue table");
        passblock(ctx, s);
    }
    std::int64_t ncases = 0;
    if (form == ResultForm::Op4Text) {
        ncases = textheader(ctx, textunit).ncol;
    } else {
        s.block.clear();
        // The binary matrix follows the tables in the same file, so its header is the next record
        // once every block has been read to its end.
        op2beginrecord(ctx, s, false);
        if (s.recbytes < 4) op2fail(ctx, s, "the OP4 matrix header is shorter than 4 words");
        std::int32_t ncol = 0;
        op2bytes(ctx, s, &ncol, 4);
        op2enddata(ctx, s);
        ncases = ncol;
    }
    // A negative count would become a huge size in the conversion to size_t below.
    ncases = std::max<std::int64_t>(ncases, 0);
    // The second pass starts again at the grid list. The text unit is rewound as well, because its
    // header line has been consumed and readop4txt reads it anew.
    op2skiplabel(ctx, s);
    if (form == ResultForm::Op4Text) ctx.io.rewind(textunit);

    if (ctx.outopts.diagprt > kDiagNone && ctx.reportopen()) {
        const int r = ctx.units.report;
        ctx.io.write(r, "");
        ctx.io.write(r, "  Begin read of OP4 file");
        ctx.io.write(r, "  Number grids  in OP4 =" + fmt_i(ngrid, 8) + "  limit = 10,000,000");
        ctx.io.write(r, "  Number cases  in OP4 =" + fmt_i(ncases, 8) + "  no limit");
        ctx.io.write(r, "  Analysis type in OP4 =" + fmt_i(codeof(cases.type), 8) + "  1=statics, 3=modes");
    }

    // Per-case data for the cases the OP2 tables describe at most: a matrix with more
    // columns than that stops in the matrix reader, before any column is read.
    const auto nc = static_cast<std::size_t>(std::min(ncases, described));
    cases.number.resize(nc);
    // Modes keep these running numbers; for Statics the first word of the case record replaces
    // them.
    for (std::size_t k = 0; k < nc; ++k) cases.number[k] = static_cast<std::int64_t>(k + 1);
    cases.selected.assign(nc, 0);
    cases.freq.assign(nc, 0.0);
    cases.title.assign(nc, blank60());
    cases.subtitle.assign(nc, blank60());
    cases.label.assign(nc, blank60());

    // Second pass: grid numbers, then the case texts or the mode frequencies.
    Op4Grids grids;
    grids.id.assign(static_cast<std::size_t>(ngrid), 0);
    const std::int64_t again = gridlist(ctx, s, &grids.id, ngrid);
    // A differing count is only reported; the grid arrays keep the size found in the first pass.
    if (again != ngrid && ctx.reportopen()) {
        ctx.io.write(ctx.units.report, "");
        ctx.io.write(ctx.units.report,
                     "****Warning: #grids found=" + fmt_i(again, 8) + "  NOT equal to size=" + fmt_i(ngrid, 8));
    }
    const IdSet wanted = makeidset(ids);
    grids.selected.resize(grids.id.size());
    for (std::size_t j = 0; j < grids.id.size(); ++j) grids.selected[j] = wanted.has(grids.id[j]) ? 1 : 0;

    op4_header(ctx, s, name, trailer, "case table");
    if (cases.type == Op4Kind::Statics) {
        // The label is the last text needed and ends with word 102 + 15 = 117.
        std::vector<Op2Word> rec(117);
        for (std::size_t k = 0;; ++k) {
            std::int64_t delivered = 117;
            // The skip flag passes over the rest of a longer record, so each call begins at the
            // next one.
            int st = IREAD(ctx, s, rec, 117, 1, delivered);
            if (st == 2) break;
            // The loop may not break here: the block has to be read to its end for the matrix to
            // be found behind it.
            if (k >= nc) continue;  // more case records than matrix columns
            // Behind the delivered words rec still holds those of the previous record. The span
            // hides them, and op2chars gives blanks instead.
            std::span<const Op2Word> got(rec.data(), static_cast<std::size_t>(delivered));
            if (delivered >= 1) cases.number[k] = op2int(s, rec[0]);
            cases.title[k] = op2chars(s, got, 38, 15);
            cases.subtitle[k] = op2chars(s, got, 70, 15);
            cases.label[k] = op2chars(s, got, 102, 15);
        }
    } else {
        const std::int64_t modes = std::min<std::int64_t>(std::max(trailer[1], 0), ncases);
        for (std::int64_t rec = 1;; ++rec) {
            std::function<void(const Op2Word*, std::int64_t, std::int64_t)> take;
            if (rec == 2) {
                take = [&](const Op2Word* w, std::int64_t n, std::int64_t at) {
                    for (std::int64_t i = 0; i < n; ++i) {
                        std::int64_t word = at + i;  // 0-based
                        if (word % 7 != 4 || word / 7 >= modes) continue;
                        cases.freq[static_cast<std::size_t>(word / 7)] = op2real(s, w[i]);
                    }
                };
            }
            if (streamlogical(ctx, s, take) < 0) break;
        }
        op4_header(ctx, s, name, trailer, "block after the eigenvalue table");
        passblock(ctx, s);
    }

    // With Op4Select::All selectcase is not called at all, so ctx.casecnt stays unchanged and no
    // diagnostic lines are written.
    for (std::size_t k = 0; k < nc; ++k)
        cases.selected[k] = selmode == Op4Select::All || selectcase(ctx, cases.type, cases.number[k]) ? 1 : 0;

    if (form == ResultForm::Op4Text) {
        readop4txt(ctx, textunit, out, grids, cases);
    } else {
        // s stands directly behind the last table here, which is where readop4bin expects the
        // matrix header.
        readop4bin(ctx, s, out, grids, cases);
    }
}

}  // namespace marvex
