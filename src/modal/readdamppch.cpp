// The damping punch readers (see readdamppch.hpp).
//
// The file is read once per pass into memory (lines cut at column 132); every matrix search
// then starts from the top of that copy, so the order of the matrices in the file does not
// matter. Rows of the file are carried to the run's rows through one row map per matrix:
// the identity, the modes matched by frequency, or the modes of the step ranges.
#include "modal/readdamppch.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "results/punchfield.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Finds the damping matrices in punched DMI text and copies the rows that match the run's modes
// into the BHH and K4HH arrays of a DampPunch. Both entry points take a pass number: pass 1 checks
// the generalized mass and records each matrix's form and row count. Any other pass expects the
// row and column counts and the coupling to be set in the DampPunch by then, and fills the arrays.
// Each pass loads the file afresh, so no file text is kept between passes. A filled matrix goes
// from its entry lines into a work array shaped like the file, then through a row map into the
// run's array. The two entry points differ in the mass matrix they check and in how they build
// that map.
constexpr std::size_t kDmpLineLen = 132;
constexpr double kDmpPi = 3.141592653589793;

// The position of a line in `lines` is its file line number less one; the name and unit say where
// the lines came from.
struct DmpFile {
    std::vector<std::string> lines;
    std::string name;
    int unit = 24;
};

// Stops the run when the punch channel is not open. The channel is rewound before and after
// reading, so the copy starts at the first line whatever was read earlier and the next pass finds
// the channel at its top.
DmpFile dmp_load(RunContext& ctx)
{
    DmpFile f;
    f.unit = ctx.units.dmp;
    if (!ctx.io.isopen(f.unit))
        stoprun(ctx, {" **Error: DMPTYP1 NASTDMI needs the damping punch file of a DMPFILE% card",
                      "   Run terminated"});
    f.name = ctx.io.name(f.unit);
    ctx.io.rewind(f.unit);
    std::string line;
    while (ctx.io.read(f.unit, line)) {
        if (line.size() > kDmpLineLen) line.resize(kDmpLineLen);
        f.lines.push_back(line);
    }
    ctx.io.rewind(f.unit);
    return f;
}

std::string dmp_where(const DmpFile& f, std::size_t at)
{
    return inthefile(f.name, static_cast<std::int64_t>(at) + 1);
}

[[noreturn]] void dmp_formaterror(RunContext& ctx, const DmpFile& f, std::size_t at)
{
    formaterrorstop(ctx, "damping pch", f.lines[at], dmp_where(f, at));
}

// "DMI     " or "DMI*    " and the name, padded to 5 characters (6-letter names are whole).
std::string dmp_text(bool entry, std::string_view name)
{
    // The padding stops a short name from matching a longer one that starts alike: "BHH" is
    // searched as "BHH" and two blanks. The width grows with the name, so the six letters of
    // VMDIAG are all compared.
    return std::string(entry ? "DMI*    " : "DMI     ") + padto(name, std::max<std::size_t>(5, name.size()));
}

// The first line from `from` on that begins with `text`; -1 when none does.
long dmp_find(const DmpFile& f, std::string_view text, std::size_t from)
{
    // A line shorter than the text compares unequal, so blank and short lines need no test of
    // their own.
    for (std::size_t i = from; i < f.lines.size(); ++i)
        if (f.lines[i].compare(0, text.size(), text) == 0) return static_cast<long>(i);
    return -1;
}

// The row count M stands in columns 57 to 64 of the header line; a field that cannot be read stops
// the run.
int dmp_headerrows(RunContext& ctx, const DmpFile& f, std::size_t at)
{
    int m = 0;
    if (!resultint(column(f.lines[at], 57, 8), m)) dmp_formaterror(ctx, f, at);
    return m;
}

struct DmpEntry {
    int j = 0, i = 0;
    double a = 0.0;
};

// Reads the matrix column j, the row i of the first value and that value. The two integers are
// taken from the right half of their 16-wide fields, columns 33 to 40 and 49 to 56, and the value
// from columns 57 to 72.
DmpEntry dmp_entry(RunContext& ctx, const DmpFile& f, std::size_t at)
{
    DmpEntry e;
    const std::string& l = f.lines[at];
    if (!resultint(column(l, 33, 8), e.j) || !resultint(column(l, 49, 8), e.i) || !resultreal(column(l, 57, 16), 6, e.a))
        dmp_formaterror(ctx, f, at);
    return e;
}

// The four values start at columns 9, 25, 41 and 57, each 16 wide. All four fields are read even
// when the column needs fewer, so callers must drop those past the last row.
std::array<double, 4> dmp_continuation(RunContext& ctx, const DmpFile& f, std::size_t at)
{
    std::array<double, 4> v{};
    for (std::size_t q = 0; q < 4; ++q)
        if (!resultreal(column(f.lines[at], 9 + 16 * q, 16), 6, v[q])) dmp_formaterror(ctx, f, at);
    return v;
}

// The entry line holds the first value of a column and each continuation line four more, rounded
// up: 6 rows leave 5 values, (5 + 3) / 4 = 2 lines. One row needs none.
int dmp_ncont(int m)
{
    return m > 1 ? (m - 1 + 3) / 4 : 0;
}

// The message goes to the report when that is open and to the screen otherwise.
[[noreturn]] void dmp_massfatal(RunContext& ctx, const DmpFile& f, std::size_t at, int row, double value)
{
    const std::string lines[] = {"", "", fmt("(2X,'Fatal Error: generalized mass is NOT 1,0 for ','row=',I6)", {row}),
                                 fmt("(2X,'gen mass=',1P,E12.4)", {value}), dmp_where(f, at)};
    stoprun(ctx, lines, ctx.reportopen() ? StopTo::Report : StopTo::Screen);
}

// The VMDIAG column must hold 1.0 in every row.
void dmp_vmdiag(RunContext& ctx, const DmpFile& f)
{
    const long h = dmp_find(f, dmp_text(false, "VMDIAG"), 0);
    // A file without VMDIAG, or with a header but no entry line, passes without a check.
    if (h < 0) return;
    const int m = dmp_headerrows(ctx, f, static_cast<std::size_t>(h));
    const long e = dmp_find(f, dmp_text(true, "VMDIAG"), static_cast<std::size_t>(h) + 1);
    if (e < 0) return;
    const auto ue = static_cast<std::size_t>(e);
    const DmpEntry first = dmp_entry(ctx, f, ue);
    // The comparison is exact, with no tolerance, here and for the continuation values.
    if (first.a != 1.0) dmp_massfatal(ctx, f, ue, first.i, first.a);
    // Row number of the next value, counted from 1; the entry line has already supplied the first.
    int p = 2;
    for (int c = 1; c <= dmp_ncont(m); ++c) {
        const std::size_t at = ue + static_cast<std::size_t>(c);
        if (at >= f.lines.size()) return;
        const std::array<double, 4> v = dmp_continuation(ctx, f, at);
        // The test on p leaves out the fields after row M: with 6 rows the second continuation
        // line is checked for row 6 only.
        for (std::size_t q = 0; q < 4 && p <= m; ++q, ++p)
            if (v[q] != 1.0) dmp_massfatal(ctx, f, at, p, v[q]);
    }
}

// Every MHH entry line must hold 1.0.
void dmp_mhh(RunContext& ctx, const DmpFile& f)
{
    const std::string text = dmp_text(true, "MHH");
    // The search goes on one line after each hit, so the entries are checked in file order. No
    // header is needed, and only the value on the entry line itself is tested.
    for (long e = dmp_find(f, text, 0); e >= 0; e = dmp_find(f, text, static_cast<std::size_t>(e) + 1)) {
        const DmpEntry d = dmp_entry(ctx, f, static_cast<std::size_t>(e));
        if (d.a != 1.0) dmp_massfatal(ctx, f, static_cast<std::size_t>(e), d.i, d.a);
    }
}

// One damping matrix of the file: its header line, name and rows.
struct DmpMatrix {
    // Position of the header line, -1 when the file has no such matrix; the row count then stays
    // 0.
    long header = -1;
    std::string name;
    int m = 0;
    std::string other;  // the structural matrix's second name, when its header is ignored
};

DmpMatrix dmp_bhh(RunContext& ctx, const DmpFile& f)
{
    DmpMatrix mx;
    mx.name = "BHH";
    mx.header = dmp_find(f, dmp_text(false, "BHH"), 0);
    if (mx.header >= 0) mx.m = dmp_headerrows(ctx, f, static_cast<std::size_t>(mx.header));
    return mx;
}

// K4HH or RSK4S, whichever header comes first; the other is ignored.
DmpMatrix dmp_k4hh(RunContext& ctx, const DmpFile& f)
{
    const long k = dmp_find(f, dmp_text(false, "K4HH"), 0);
    const long r = dmp_find(f, dmp_text(false, "RSK4S"), 0);
    DmpMatrix mx;
    if (k < 0 && r < 0) return mx;
    // An absent header is -1 and must not win as the smaller position, hence the tests on the
    // sign. With K4HH at 40 and RSK4S at 10, RSK4S is taken; with RSK4S at -1, K4HH is.
    const bool usek = r < 0 || (k >= 0 && k < r);
    mx.header = usek ? k : r;
    mx.name = usek ? "K4HH" : "RSK4S";
    if (k >= 0 && r >= 0) mx.other = usek ? "RSK4S" : "K4HH";
    mx.m = dmp_headerrows(ctx, f, static_cast<std::size_t>(mx.header));
    return mx;
}

// The entry lines of a matrix after its header.
template <class Visit>
void dmp_entries(const DmpFile& f, const DmpMatrix& mx, Visit&& visit)
{
    // An absent matrix gives no visits. The visitor receives the position of each entry line and
    // must read the continuation lines itself, since they do not begin with the search text.
    if (mx.header < 0) return;
    const std::string text = dmp_text(true, mx.name);
    for (long e = dmp_find(f, text, static_cast<std::size_t>(mx.header) + 1); e >= 0;
         e = dmp_find(f, text, static_cast<std::size_t>(e) + 1))
        visit(static_cast<std::size_t>(e));
}

// The form of a matrix; an entry outside its M rows or columns is a format error.
DampForm dmp_form(RunContext& ctx, const DmpFile& f, const DmpMatrix& mx)
{
    if (mx.header < 0) return DampForm::Absent;
    // Diagonal holds until some entry line starts off the diagonal, so a header without entries
    // also counts as Diagonal.
    DampForm form = DampForm::Diagonal;
    dmp_entries(f, mx, [&](std::size_t at) {
        const DmpEntry d = dmp_entry(ctx, f, at);
        // The later reading turns i and j into array positions without testing them again, so this
        // check keeps those positions inside the work array.
        if (d.i < 1 || d.i > mx.m || d.j < 1 || d.j > mx.m) dmp_formaterror(ctx, f, at);
        if (d.j != d.i) form = DampForm::Square;
    });
    return form;
}

// The matrix as punched: M values (diagonal storage) or M x M (square storage).
std::vector<double> dmp_work(RunContext& ctx, const DmpFile& f, const DmpMatrix& mx, DampForm form, bool square)
{
    const auto m = static_cast<std::size_t>(mx.m);
    // Square storage is column-major, row + column * M. Values the file leaves out stay 0.
    std::vector<double> work(square ? m * m : m, 0.0);
    int count = 0;
    dmp_entries(f, mx, [&](std::size_t at) {
        const DmpEntry d = dmp_entry(ctx, f, at);
        const auto ui = static_cast<std::size_t>(d.i - 1), uj = static_cast<std::size_t>(d.j - 1);
        // In the diagonal form each entry line carries one value, stored by its row, and no
        // continuation line is read. More than M entries are a format error.
        if (form == DampForm::Diagonal) {
            if (++count > mx.m) dmp_formaterror(ctx, f, at);
            work[ui] = d.a;
            return;
        }
        // With diagonal storage of a square matrix, the entry line counts only when its column
        // starts on the diagonal; otherwise the diagonal value is looked for in the continuation
        // lines.
        if (square) work[ui + uj * m] = d.a;
        else if (d.j == d.i) work[uj] = d.a;
        // The first continuation value belongs to the row after the entry's own, here counted from
        // 0.
        std::size_t row = ui + 1;
        for (int c = 1; c <= dmp_ncont(mx.m); ++c) {
            const std::size_t cl = at + static_cast<std::size_t>(c);
            // This leaves the visitor only; the rest of the column keeps its zeros.
            if (cl >= f.lines.size()) return;
            const std::array<double, 4> v = dmp_continuation(ctx, f, cl);
            for (std::size_t q = 0; q < 4; ++q, ++row) {
                if (row >= m) continue;
                // Example for diagonal storage: column 3 starting at row 1 has uj = 2, and its
                // first continuation line covers rows 1 to 4 counted from 0, so the second field
                // is kept.
                if (square) work[row + uj * m] = v[q];
                else if (row == uj) work[uj] = v[q];
            }
        }
    });
    return work;
}

// Copies the work into the caller's array through the row map (file row per run row, -1
// for none); returns the rows taken.
void dmp_transfer(const std::vector<double>& work, int m, bool square, std::span<const int> rowmap,
                  std::vector<double>& out, int nrow, int ncol)
{
    const auto um = static_cast<std::size_t>(m), un = static_cast<std::size_t>(nrow);
    // Clearing first means a run row with no file row, or one beyond the matrix, ends with zero
    // damping.
    std::fill(out.begin(), out.end(), 0.0);
    for (int r = 0; r < nrow; ++r) {
        const int k = rowmap[static_cast<std::size_t>(r)];
        if (k < 0 || k >= m) continue;
        const auto uk = static_cast<std::size_t>(k), ur = static_cast<std::size_t>(r);
        // One output column means the run wants a vector of diagonal terms, so a square work array
        // gives only its diagonal.
        if (ncol == 1) {
            out[ur] = square ? work[uk + uk * um] : work[uk];
            continue;
        }
        for (int c = 0; c < ncol && c < nrow; ++c) {
            // Columns go through the same map as rows, which keeps the coupling between the same
            // two modes. If run rows 0 and 1 map to file rows 2 and 0, output (0,1) is file value
            // (2,0).
            const int k2 = rowmap[static_cast<std::size_t>(c)];
            if (k2 < 0 || k2 >= m) continue;
            const auto uk2 = static_cast<std::size_t>(k2);
            // A diagonal work array has no coupling terms, so in a square output it fills only the
            // places where both indices name the same file row.
            out[ur + static_cast<std::size_t>(c) * un] = square ? work[uk + uk2 * um] : (uk == uk2 ? work[uk] : 0.0);
        }
    }
}

// The map may run past the rows of a short matrix; the transfer skips those rows, which keep zero
// damping.
std::vector<int> dmp_identity(int nrow)
{
    std::vector<int> map(static_cast<std::size_t>(nrow));
    for (int r = 0; r < nrow; ++r) map[static_cast<std::size_t>(r)] = r;
    return map;
}

// The file's rows beyond the run's modes are not used; say so.
void dmp_surplus(RunContext& ctx, const std::string& name, int m, int nrow)
{
    if (m <= nrow) return;
    writewarn(ctx, "");
    writewarn(ctx, "  **Warning: damping matrix " + name + " has" + fmt_i(m, 6) + " rows, the run" + fmt_i(nrow, 6) +
                       " modes;");
    writewarn(ctx, "    only its first" + fmt_i(nrow, 6) + " rows are used");
}

// One matrix: the work, then its rows through the map. Returns the rows used.
struct DmpOne {
    DampForm form = DampForm::Absent;
    int ncol = 1;
    // Not owned; it must already hold nrow * ncol values, because the transfer writes in place and
    // never resizes.
    std::vector<double>* out = nullptr;
};

int dmp_read(RunContext& ctx, const DmpFile& f, const DmpMatrix& mx, const DmpOne& one, Coupling couple, int nrow,
             std::span<const int> rowmap)
{
    // Off-diagonal terms are kept only when the matrix has some and the run couples its modes.
    // Otherwise M values are enough.
    const bool square = one.form == DampForm::Square && couple != Coupling::Uncoupled;
    const std::vector<double> work = dmp_work(ctx, f, mx, one.form, square);
    dmp_transfer(work, mx.m, square, rowmap, *one.out, nrow, one.ncol);
    // Counts the map entries that point inside the matrix, the same test the transfer uses.
    int used = 0;
    for (int k : rowmap)
        if (k >= 0 && k < mx.m) ++used;
    return used;
}

// Records what pass 1 leaves for the caller: the form and row count of both matrices, with Absent
// and 0 for one the file lacks.
void dmp_scan(RunContext& ctx, const DmpFile& f, DampPunch& p)
{
    const DmpMatrix b = dmp_bhh(ctx, f), k = dmp_k4hh(ctx, f);
    p.ibhh = dmp_form(ctx, f, b);
    p.nbi = b.header >= 0 ? b.m : 0;
    p.ik4hh = dmp_form(ctx, f, k);
    p.nk4i = k.header >= 0 ? k.m : 0;
}

[[noreturn]] void dmp_nodamping(RunContext& ctx)
{
    // The screen always gets this message; the report gets it as well when diagnostic printing is
    // on.
    const std::string lines[] = {listdirected({"  **ERROR: No damping found Nastran pch"})};
    stoprun(ctx, lines, ctx.outopts.diagprt > kDiagNone ? StopTo::ScreenAndReport : StopTo::Screen);
}

void dmp_summary(RunContext& ctx, const DampPunch& p, int usedb, int usedk)
{
    // Without diagnostic printing nothing below is written, and that includes the warnings about
    // mode order and unused off-diagonal terms.
    if (ctx.outopts.diagprt <= kDiagNone) return;
    ctx.io.writelist(ctx.units.screen, {"  Number BHH  rows in Punch      =", p.nbi});
    ctx.io.writelist(ctx.units.screen, {"  Number K4HH rows in Punch      =", p.nk4i});
    // A value of -1 marks a line of plain text, printed without a number.
    const std::pair<const char*, int> rows[] = {{"Form of BHH (1=Diag,2=Square)   =", codeof(p.ibhh)},
                                                {"Number of BHH  rows  in pch     =", p.nbi},
                                                {"Number of BHH  rows  used       =", usedb},
                                                {"Form of K4HH (1=Diag,2=Square)  =", codeof(p.ik4hh)},
                                                {"Number of K4HH rows  in pch     =", p.nk4i},
                                                {"Number of K4HH  rows  used      =", usedk},
                                                {"This should = # modes sol 103 run", -1},
                                                {"Number of SOL 103 modes used    =", p.nrow}};
    auto text = [](const char* t, int v) { return std::string(t) + (v < 0 ? std::string() : fmt_i(v, 5)); };
    if (ctx.reportopen()) {
        ctx.io.write(ctx.units.report, "");
        for (const auto& [t, v] : rows) ctx.io.write(ctx.units.report, "  " + text(t, v));
    }
    writewarn(ctx, "");
    writewarn(ctx, "  **Warning: When using damping thru pch file,");
    writewarn(ctx, "    modes in Sol 103 MUST match order in sol 111");
    for (std::size_t r = 0; r < 8; ++r) {
        const char* t = r == 5 ? "Number of K4HH rows  used       =" : rows[r].first;
        writewarn(ctx, "    " + text(t, rows[r].second));
    }
    // The off-diagonal terms of a square matrix are dropped only for an uncoupled run, so the two
    // warnings below apply to that case alone.
    if (p.couple != Coupling::Uncoupled) return;
    auto both = [&](const std::string& line) {
        if (ctx.reportopen()) {
            ctx.io.write(ctx.units.report, "");
            ctx.io.write(ctx.units.report, line);
        }
        writewarn(ctx, "");
        writewarn(ctx, line);
    };
    if (p.ibhh == DampForm::Square) both("  **Warning: only diagonal is used of square BHH");
    if (p.ik4hh == DampForm::Square) both("  **Warning: only diagonal is used of square K4HH");
}

void dmp_freqlist(RunContext& ctx, std::span<const double> freq)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  The following nat freq used from damping file");
    std::string line;
    for (std::size_t i = 0; i < freq.size(); ++i) {
        line += fmt_f(freq[i], 8, 2);
        // Ten frequencies fill a line and each full line is followed by a blank one: 25 values
        // give lines of 10, 10 and 5. The last, partly filled line is written after the loop.
        if ((i + 1) % 10 != 0) continue;
        ctx.io.write(rep, line);
        ctx.io.write(rep, "");
        line.clear();
    }
    if (!line.empty()) ctx.io.write(rep, line);
}

void dmp_otherwarning(RunContext& ctx, const DmpMatrix& k)
{
    if (k.other.empty()) return;
    writewarn(ctx, "");
    writewarn(ctx, "  **Warning: damping file holds " + k.name + " and " + k.other + ": " + k.other + " is ignored");
}

// Must run before the matrices are read, since it gives both arrays their size. An absent matrix
// keeps the zeros set here.
void dmp_prepare(DampPunch& p)
{
    p.bhh.assign(static_cast<std::size_t>(p.nrow) * static_cast<std::size_t>(p.ncolb), 0.0);
    p.k4hh.assign(static_cast<std::size_t>(p.nrow) * static_cast<std::size_t>(p.ncolk), 0.0);
}

// Natural frequency (Hz) of a generalised stiffness k = w^2; a negative stiffness gives the
// frequency of |k|, as the eigenvalues of the mode shapes do.
double dmp_freq(double k)
{
    // For k = 400 the root is 20 rad/s, and 20 / 2 / pi is about 3.183 Hz. The result is never
    // negative, which lets the matching use -1 as a mark for an empty row.
    return std::sqrt(std::fabs(k)) / 2.0 / kDmpPi;
}

// readdamppch: the VKDIAG frequencies tie the file's modes to the run's. Returns the file
// row per run row (empty when the rows are taken in order) and the matched frequencies.
std::vector<int> dmp_match(RunContext& ctx, const DmpFile& f, int ndt, std::span<const double> modefreq,
                           std::vector<double>& matched)
{
    const long h = dmp_find(f, dmp_text(false, "VKDIAG"), 0);
    const int cnt = h >= 0 ? dmp_headerrows(ctx, f, static_cast<std::size_t>(h)) : 0;
    // A missing VKDIAG and one with 0 rows are treated alike: the empty map tells the caller to
    // take the rows in order.
    if (cnt == 0) {
        if (ctx.reportopen())
            for (const char* l : {"", "", "  **NO KHH matrix found in damping file", "    Assume ALL damping modes used in analysis"})
                ctx.io.write(ctx.units.report, l);
        return {};
    }
    // Each run mode needs a file row of its own, so a file with fewer modes than the run cannot be
    // matched.
    if (ndt > cnt) {
        const std::string lines[] = {"", "", "  **Error: using more modes than in damping file",
                                     "    Number modes using now=" + fmt_i(ndt, 4), "    Number modes damp file=" + fmt_i(cnt, 4)};
        stoprun(ctx, lines, StopTo::ScreenAndReport);
    }
    // With equal counts the rows are taken in order and no frequencies are compared.
    if (ndt == cnt) return {};
    // The column of VKDIAG: rows a short column leaves out match nothing.
    std::vector<double> fk(static_cast<std::size_t>(cnt), -1.0);
    const long e = dmp_find(f, dmp_text(true, "VKDIAG"), static_cast<std::size_t>(h) + 1);
    if (e >= 0) {
        const auto ue = static_cast<std::size_t>(e);
        fk[0] = dmp_freq(dmp_entry(ctx, f, ue).a);
        std::size_t k = 1;
        for (int c = 1; c <= dmp_ncont(cnt); ++c) {
            const std::size_t at = ue + static_cast<std::size_t>(c);
            if (at >= f.lines.size()) break;
            const std::array<double, 4> v = dmp_continuation(ctx, f, at);
            for (std::size_t q = 0; q < 4 && k < fk.size(); ++q, ++k) fk[k] = dmp_freq(v[q]);
        }
    }
    // The single-precision 0.001, in Hz, widened to double; a difference must be strictly smaller
    // to match.
    const double tol = static_cast<double>(0.001f);
    // Marks file rows already taken, so that two run modes never share one.
    std::vector<char> flag(fk.size(), 0);
    std::vector<int> map(static_cast<std::size_t>(ndt), -1);
    int u = 0;
    for (int m = 0; m < ndt; ++m) {
        for (std::size_t k = 0; k < fk.size(); ++k) {
            // Takes the first free file row within the tolerance, not the nearest. Repeated
            // frequencies therefore pair in file order: run modes at 5.0 and 5.0 against file rows
            // at 3.0, 5.0 and 5.0 take rows 1 and 2, counted from 0.
            if (flag[k] != 0 || fk[k] < 0.0 || !(std::fabs(fk[k] - modefreq[static_cast<std::size_t>(m)]) < tol)) continue;
            flag[k] = 1;
            map[static_cast<std::size_t>(m)] = static_cast<int>(k);
            matched.push_back(fk[k]);
            ++u;
            break;
        }
    }
    // A partial match stops the run, so a map returned from here has no -1 in it.
    if (u < ndt) {
        const std::string lines[] = {"", "", "  **Error: did NOT find matched modes in damp file",
                                     "    Number modes using now=" + fmt_i(ndt, 4), "    Number modes matched  =" + fmt_i(u, 4)};
        stoprun(ctx, lines, StopTo::ScreenAndReport);
    }
    return map;
}

// A matched run mode whose file row lies beyond the matrix's rows gets no damping.
void dmp_beyond(RunContext& ctx, const std::string& name, int m, std::span<const int> map)
{
    for (std::size_t r = 0; r < map.size(); ++r) {
        // Rows count from 0: with 6 matrix rows, a map value of 7 is reported as row 8, while 5 is
        // the last row accepted.
        if (map[r] < m) continue;
        writewarn(ctx, "");
        writewarn(ctx, "  **Warning: mode" + fmt_i(static_cast<long long>(r + 1), 6) + " matched damping file row" +
                           fmt_i(map[r] + 1, 6) + " beyond the" + fmt_i(m, 6) + " rows of " + name + ": damping 0");
    }
}

// readdamppch2: the DFCASE1 step codes.
struct DmpSel {
    // The flags gather the codes of all DFCASE1 cards, so both can be set at once. A Default code
    // counts as ranges.
    int ncard = 0;
    bool all = false, ranges = false;
};

DmpSel dmp_sel(const RunContext& ctx)
{
    DmpSel s;
    s.ncard = ctx.cardcounts.dfcase1;
    // Cards are stored from index 1, so the loop runs up to and including the count.
    for (int c = 1; c <= s.ncard; ++c) {
        const StepRule code = ctx.dfcase1.step[static_cast<std::size_t>(c)];
        s.all = s.all || code == StepRule::All;
        s.ranges = s.ranges || code == StepRule::Ranges || code == StepRule::Default;
    }
    return s;
}

// The file rows (0-based, ascending, each once) that the ranges of the DFCASE1 cards take.
std::vector<int> dmp_rangerows(const RunContext& ctx, int m)
{
    std::vector<int> rows;
    // Looping over the modes outside and the ranges inside gives the order and removes duplicates:
    // ranges holding modes 3 to 5 and 4 to 6 yield rows 2, 3, 4 and 5 once each.
    for (int k = 1; k <= m; ++k) {
        bool held = false;
        for (int j = 1; j <= ctx.cardcounts.dfrange && !held; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            const int owner = ctx.dfrange.owner[uj];
            if (owner < 1 || owner > ctx.cardcounts.dfcase1) continue;
            const StepRule code = ctx.dfcase1.step[static_cast<std::size_t>(owner)];
            // A range counts only when the card that owns it selects by ranges.
            if (code != StepRule::Ranges && code != StepRule::Default) continue;
            held = steprangeholds(ctx, ctx.dfrange.lo[uj], ctx.dfrange.hi[uj], static_cast<double>(k));
        }
        if (held) rows.push_back(k - 1);
    }
    return rows;
}

// The row map of one matrix of readdamppch2 and the rows it uses.
std::vector<int> dmp_selmap(RunContext& ctx, const DmpSel& s, const std::string& name, int m, int nrow, int& used)
{
    std::vector<int> map(static_cast<std::size_t>(nrow), -1);
    used = 0;
    // Without DFCASE1 cards each entry stays -1, so the matrix is transferred as zeros.
    if (s.ncard == 0) return map;
    // When the matrix has as many rows as the run has modes, there is nothing to choose and the
    // rows are taken in order, even if ranges are given.
    if (s.all || m == nrow) {
        map = dmp_identity(nrow);
        dmp_surplus(ctx, name, m, nrow);
        used = std::min(m, nrow);
    }
    // With more file rows than modes, ranges replace the identity map that an All card may have
    // set. For 3 modes, 8 file rows and selected rows 2, 3 and 5, the map becomes 2, 3, 5; missing
    // selections leave -1.
    if (s.ranges && m > nrow) {
        const std::vector<int> rows = dmp_rangerows(ctx, m);
        std::fill(map.begin(), map.end(), -1);
        for (std::size_t r = 0; r < rows.size() && r < map.size(); ++r) map[r] = rows[r];
        used = static_cast<int>(rows.size());
    }
    return map;
}

}  // namespace

void readdamppch(RunContext& ctx, int kpass, DampPunch& p, std::span<const double> modefreq)
{
    const DmpFile f = dmp_load(ctx);
    // Pass 1 only checks and measures; it needs no frequencies and leaves the damping arrays
    // alone.
    if (kpass == 1) {
        dmp_vmdiag(ctx, f);
        dmp_scan(ctx, f, p);
        return;
    }
    const int ndt = static_cast<int>(modefreq.size());
    std::vector<double> matched;
    // The map has one entry per frequency in `modefreq`, while the transfer reads p.nrow entries,
    // so `modefreq` must hold at least that many when a map is returned.
    const std::vector<int> match = dmp_match(ctx, f, ndt, modefreq, matched);
    dmp_prepare(p);
    const DmpMatrix b = dmp_bhh(ctx, f), k = dmp_k4hh(ctx, f);
    dmp_otherwarning(ctx, k);
    int usedb = 0, usedk = 0;
    auto one = [&](const DmpMatrix& mx, DampForm form, int ncol, std::vector<double>& out) {
        if (form == DampForm::Absent) return 0;
        std::vector<int> map = match;
        // The frequency match applies only to a matrix whose row count differs from the run's. One
        // with p.nrow rows is taken in order even when a match was found.
        if (match.empty() || mx.m == p.nrow) {
            map = dmp_identity(p.nrow);
            dmp_surplus(ctx, mx.name, mx.m, p.nrow);
        } else {
            dmp_beyond(ctx, mx.name, mx.m, map);
        }
        return dmp_read(ctx, f, mx, {form, ncol, &out}, p.couple, p.nrow, map);
    };
    usedb = one(b, p.ibhh, p.ncolb, p.bhh);
    usedk = one(k, p.ik4hh, p.ncolk, p.k4hh);
    // Decided by the forms recorded in pass 1: one matrix is enough to go on, and its absent
    // partner stays zero.
    if (p.ibhh == DampForm::Absent && p.ik4hh == DampForm::Absent) dmp_nodamping(ctx);
    dmp_summary(ctx, p, usedb, usedk);
    if (!matched.empty()) dmp_freqlist(ctx, matched);
}

void readdamppch2(RunContext& ctx, int kpass, DampPunch& p)
{
    const DmpFile f = dmp_load(ctx);
    // Here the mass check is on the MHH entries instead of the VMDIAG column.
    if (kpass == 1) {
        dmp_mhh(ctx, f);
        dmp_scan(ctx, f, p);
        return;
    }
    dmp_prepare(p);
    const DmpSel s = dmp_sel(ctx);
    const DmpMatrix b = dmp_bhh(ctx, f), k = dmp_k4hh(ctx, f);
    dmp_otherwarning(ctx, k);
    auto one = [&](const DmpMatrix& mx, DampForm form, int ncol, std::vector<double>& out) {
        if (form == DampForm::Absent) return 0;
        int used = 0;
        const std::vector<int> map = dmp_selmap(ctx, s, mx.name, mx.m, p.nrow, used);
        dmp_read(ctx, f, mx, {form, ncol, &out}, p.couple, p.nrow, map);
        // The count comes from the selection and not from the transfer, whose own count is
        // dropped.
        return used;
    };
    const int usedb = one(b, p.ibhh, p.ncolb, p.bhh);
    const int usedk = one(k, p.ik4hh, p.ncolk, p.k4hh);

    // The natural frequencies of the KHH entries, for the report.
    std::vector<double> w;
    int mk = 0;
    const long h = dmp_find(f, dmp_text(false, "KHH"), 0);
    if (h >= 0) {
        mk = dmp_headerrows(ctx, f, static_cast<std::size_t>(h));
        // Wrapped as a matrix so that the same entry search serves KHH; the second name does not
        // apply and stays empty.
        const DmpMatrix khh{h, "KHH", mk, {}};
        dmp_entries(f, khh, [&](std::size_t at) {
            // One frequency per entry line, from its first value, and no more than the header's
            // row count.
            if (static_cast<int>(w.size()) < mk) w.push_back(dmp_freq(dmp_entry(ctx, f, at).a));
        });
    }
    std::vector<double> list;
    if (s.all)
        for (std::size_t n = 0; n < w.size() && static_cast<int>(n) < p.nrow; ++n) list.push_back(w[n]);
    // Ranges take precedence over All, so the list is started again.
    if (s.ranges) {
        list.clear();
        // The rows are selected among the frequencies found, so each one is a valid position in w;
        // the list stops at the run's mode count.
        for (int r : dmp_rangerows(ctx, static_cast<int>(w.size())))
            if (static_cast<int>(list.size()) < p.nrow) list.push_back(w[static_cast<std::size_t>(r)]);
    }
    if (p.ibhh == DampForm::Absent && p.ik4hh == DampForm::Absent) dmp_nodamping(ctx);
    dmp_summary(ctx, p, usedb, usedk);
    dmp_freqlist(ctx, list);
}

}  // namespace marvex
