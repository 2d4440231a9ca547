// The modal-force matrix reader (see readmfm.hpp).
//
// The sparse OUTPUT4 text form: a header (4I8,A8,A10), then per stored column a column
// record (3I8: column, 0, words) followed by string records (3I8: values + 1, first row,
// 0) each with its values three to a line (3E23.16), and a trailer record whose column
// number exceeds NCOL. Every record is checked against the matrix before it is used, so a
// damaged or foreign file stops with the file and line instead of writing outside a table.
#include "dynamics/readmfm.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The largest full matrix the reader builds (values); a real modal-force matrix holds a few
// thousand modes by a few hundred load cases.
constexpr std::int64_t kMfmMaxValues = std::int64_t{1} << 31;

struct MfmPass {
    RunContext& ctx;
    int unit;
    std::string line;
};

[[noreturn]] void readmfm_stop(MfmPass& p, const std::string& what)
{
    const std::string lines[] = {" **Error: modal force matrix file " + what,
                                 "   File: " + p.ctx.io.name(p.unit) + "  line " + std::to_string(p.ctx.io.lineno(p.unit))};
    stoprun(p.ctx, lines);
}

// The file's form stops: report only, as the run's input checks write them.
[[noreturn]] void readmfm_formstop(MfmPass& p, const char* text)
{
    const std::string lines[] = {"", "", std::string("  ") + text};
    stoprun(p.ctx, lines, StopTo::Report);
}

bool readmfm_next(MfmPass& p) { return p.ctx.io.read(p.unit, p.line); }

void readmfm_ints(MfmPass& p, int& a, int& b, int& c)
{
    a = b = c = 0;
    if (!readfmt(p.line, "(3I8)", {a, b, c})) readmfm_stop(p, "has a record that is not three I8 integers:");
}

struct MfmHeader {
    int ncol = 0, nrow = 0, nf = 0, ntype = 0;
    std::string name, form;
};

MfmHeader readmfm_header(MfmPass& p)
{
    MfmHeader h;
    if (!readmfm_next(p)) readmfm_stop(p, "is empty");
    if (!readfmt(p.line, "(4I8,A8,A10)", {h.ncol, h.nrow, h.nf, h.ntype, h.name, h.form}))
        readmfm_stop(p, "has a header that is not 4I8,A8,A10:");
    h.name = padto(h.name, 8);
    h.form = padto(h.form, 10);
    return h;
}

// The values of one string: count values for rows first.. of column col, three a line.
void readmfm_string(MfmPass& p, MfmMatrix& m, int col, int first, int count)
{
    if (col < 1) readmfm_stop(p, "has a string record before the first column record");
    if (first < 1 || static_cast<std::int64_t>(first) + count - 1 > m.nrow)
        readmfm_stop(p, "has a string beyond the last row " + std::to_string(m.nrow) + " of the matrix");
    double* colbase = m.full.data() + static_cast<std::size_t>(m.nrow) * static_cast<std::size_t>(col - 1);
    int row = first;
    for (int left = count; left > 0; left -= 3) {
        if (!readmfm_next(p)) readmfm_stop(p, "ends inside the values of a string");
        double v[3] = {0.0, 0.0, 0.0};
        const int n = std::min(left, 3);
        const ReadStatus st = readfmt(p.line, "(3E23.16)", {v[0], v[1], v[2]});
        if (!st && st.item <= n) readmfm_stop(p, "has a value that is not a number: " + std::string(rtrim(st.text)));
        for (int k = 0; k < n; ++k) colbase[static_cast<std::size_t>(row - 1 + k)] = v[k];
        row += n;
    }
}

void readmfm_dumprows(RunContext& ctx, const std::vector<double>& mat, int nrow, int ncol)
{
    const int rep = ctx.units.report;
    std::vector<FArg> vals;
    for (int k = 1; k <= nrow; ++k) {
        ctx.io.write(rep, "");
        int c = 1;
        vals.clear();
        vals.emplace_back(k);
        for (; c <= ncol && c <= 6; ++c)
            vals.emplace_back(mat[static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(nrow) * static_cast<std::size_t>(c - 1)]);
        ctx.io.write(rep, "(2X,I4,1P,6E12.4)", vals);
        while (c <= ncol) {
            vals.clear();
            for (int j = 0; j < 6 && c <= ncol; ++j, ++c)
                vals.emplace_back(mat[static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(nrow) * static_cast<std::size_t>(c - 1)]);
            ctx.io.write(rep, "(6X,1P,6E12.4)", vals);
        }
    }
}

}  // namespace

MfmMatrix readmfm(RunContext& ctx, const std::string& filename, std::span<const int> modeno, int diagprt)
{
    const int unit = ctx.units.ssout;
    const bool rep = ctx.reportopen();
    const std::string name(rtrim(filename));
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Old, FileForm::Formatted, &why)) {
        stopinputfail(ctx, " **Error: Modal Force matrix file NOT found:", " **Error: Modal Force matrix file NOT found:",
                      name, why);
    }
    MfmPass p{ctx, unit, {}};

    // The header and the first column record give the sizes.
    ctx.io.rewind(unit);
    MfmHeader h = readmfm_header(p);
    if (!readmfm_next(p)) readmfm_stop(p, "ends before its first column record");
    int a = 0, b = 0, c = 0;
    readmfm_ints(p, a, b, c);
    MfmMatrix m;
    m.name = h.name;
    m.ncol = h.ncol;
    m.nrow = std::abs(h.nrow);
    m.firstcol = a;
    if (rep) {
        const int r = ctx.units.report;
        ctx.io.write(r, "(/,/,2X,'Begin read of modal force matrix=',A8)", {m.name});
        ctx.io.write(r, "(4X,'Input size (col,row)=',2I5)", {m.ncol, m.nrow});
        ctx.io.write(r, "(4X,'First nonzero col   =',I5)", {m.firstcol});
    }

    // The form checks.
    ctx.io.rewind(unit);
    h = readmfm_header(p);
    if (h.nrow > 0) readmfm_formstop(p, "**OP4 format is NOT FORMATTED. Cannot continue");
    if (h.form.substr(5, 5) != "23.16") readmfm_formstop(p, "**OP4 format is NOT E23.16. Cannot continue");
    if (h.name.substr(0, 5) != "MVXPF") readmfm_formstop(p, "**OP4 does not contain MVXPF, Cannot continue");

    // A first column beyond NCOL is the trailer itself: no ResVec columns.
    if (m.firstcol < 1) readmfm_stop(p, "has a first column number below 1");
    m.ncolres = std::max(m.ncol - m.firstcol + 1, 0);
    if (static_cast<std::int64_t>(m.nrow) * m.ncolres > kMfmMaxValues ||
        static_cast<std::int64_t>(modeno.size()) * m.ncolres > kMfmMaxValues)
        readmfm_stop(p, "holds more values than this build reads (" + std::to_string(m.nrow) + " rows by " +
                            std::to_string(m.ncolres) + " columns)");
    m.full.assign(static_cast<std::size_t>(m.nrow) * static_cast<std::size_t>(m.ncolres), 0.0);
    m.reduced.assign(modeno.size() * static_cast<std::size_t>(m.ncolres), 0.0);

    int col = 0;  // current column of the full matrix, 0 before the first column record
    for (;;) {
        if (!readmfm_next(p)) readmfm_stop(p, "ends before the trailer record");
        readmfm_ints(p, a, b, c);
        if (a > m.ncol && b > 0 && c > 0) break;
        if (b > 0 && c == 0) {
            readmfm_string(p, m, col, b, std::max(a - 1, 0));
            continue;
        }
        if (a < m.firstcol || a > m.ncol)
            readmfm_stop(p, "has column number " + std::to_string(a) + " outside " + std::to_string(m.firstcol) + " .. " +
                                std::to_string(m.ncol));
        col = a - m.firstcol + 1;
    }

    const int ndt = static_cast<int>(modeno.size());
    for (int i = 1; i <= ndt; ++i) {
        const int k = modeno[static_cast<std::size_t>(i - 1)];
        if (k < 1 || k > m.nrow) {
            const std::string lines[] = {" **Error: mode number " + std::to_string(k) + " of the run has no row in the modal force matrix",
                                         "   File: " + name + "  rows 1 .. " + std::to_string(m.nrow)};
            stoprun(ctx, lines);
        }
        for (int j = 1; j <= m.ncolres; ++j)
            m.reduced[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(ndt) * static_cast<std::size_t>(j - 1)] = m.fullat(k, j);
    }

    if (rep) {
        const int r = ctx.units.report;
        if (diagprt > kDiagMed) {
            ctx.io.write(r, "(/,/,2X,'Full Modal Force Matrix')", {});
            readmfm_dumprows(ctx, m.full, m.nrow, m.ncolres);
            ctx.io.write(r, "(/,/,2X,'Reduced Modal Force Matrix')", {});
            readmfm_dumprows(ctx, m.reduced, ndt, m.ncolres);
        }
        ctx.io.write(r, "(/,/,4X,'ResVec forced DOF are the modal force calculated from applied ResVec load')", {});
        ctx.io.write(r, "(4X,'The state space magnitude scales the applied load')", {});
    }
    return m;
}

}  // namespace marvex
