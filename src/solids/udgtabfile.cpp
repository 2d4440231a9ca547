// Table-file load and table checks of the gradient-index databases.
#include "solids/udgtabfile.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Columns of a table line that are read. Text beyond column 150 is cut before parsing, so a value
// that starts later counts as missing, and one that straddles the limit is shortened.
constexpr std::size_t kUdgTabLineCols = 150;

// Ends the run and shows the offending line, already cut to the columns that were parsed. It does
// not return, so the caller can use x, y and the id after its check without a further test.
[[noreturn]] void udgtab_formaterror(RunContext& ctx, const std::string& line)
{
    stoprun(ctx, {" **Format Error while reading table file     ", " **The following line cannot be read", listdirected({line})},
            StopTo::Screen);
}

// Scans table id in list order: 0 increasing (equal abscissae pass), 1 decreasing, 2 no points.
int udgtab_scan(const RunContext& ctx, int id)
{
    // Points of different tables may be interleaved in the list, so only neighbours with the same
    // id are compared. Abscissae 20, 20, 40 give 0, while 20, 40, 30 give 1 at the third point.
    const int n = std::min<int>(ctx.cardcounts.table, static_cast<int>(kMaxBigList));
    bool any = false;
    double prev = 0.0;
    for (int e = 1; e <= n; ++e) {
        const auto k = static_cast<std::size_t>(e);
        if (ctx.tabdata.id[k] != id) continue;
        // The any flag keeps the first point from being compared with the initial 0.0, so a table
        // may start at a negative abscissa.
        if (any && ctx.tabdata.x[k] < prev) return 1;
        prev = ctx.tabdata.x[k];
        any = true;
    }
    return any ? 0 : 2;
}

}  // namespace

bool udgloadtabfile(RunContext& ctx)
{
    const int unit = ctx.units.tab;
    // Having no table file is not a failure: nothing is appended and the result is true.
    if (ctx.cardcounts.tabfile != 1 || !ctx.io.isopen(unit)) return true;
    ctx.io.rewind(unit);
    bool whole = true;
    std::string raw;
    while (ctx.io.read(unit, raw)) {
        const std::string line = raw.substr(0, std::min(raw.size(), kUdgTabLineCols));
        if (isblankfield(line) || line[0] == '$' || line[0] == '!') continue;
        const std::vector<std::string> vals = listvalues(line);
        int id = 0;
        double x = 0.0, y = 0.0;
        // The size test comes first because the later ones index vals. A value left empty between
        // separators also counts as unreadable, so it doesn't slip through as zero.
        if (vals.size() < 3 || isblankfield(vals[0]) || isblankfield(vals[1]) || isblankfield(vals[2]) || !readint(vals[0], id) ||
            !readreal(vals[1], 0, x) || !readreal(vals[2], 0, y))
            udgtab_formaterror(ctx, line);
        if (ctx.cardcounts.table >= static_cast<int>(kMaxBigList)) {
            if (ctx.reportopen())
                ctx.io.write(ctx.units.report, "(/,2X,\"**Exceeded limit on # of \",A,\" per run =\",I8)",
                             {"TABLE   ", static_cast<int>(kMaxBigList)});
            // Reading continues after the list is full, so later excess points are reported too
            // and a malformed line further on still stops the run.
            whole = false;
            continue;
        }
        // The count is raised before it is used, since the list is filled from element 1.
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.table);
        ctx.tabdata.id[e] = id;
        ctx.tabdata.x[e] = x;
        ctx.tabdata.y[e] = y;
    }
    return whole;
}

bool udgchecktables(RunContext& ctx)
{
    bool ok = true;
    auto say = [&](const char* format, int id) {
        if (ctx.reportopen()) ctx.io.write(ctx.units.report, format, {id});
    };
    constexpr const char* kDecreasing = "(/,2X,\"**Table data NOT increasing order Table=\",I8)";
    constexpr const char* kMissing = "(/,2X,\"**Table data NOT Found Table=\",I8)";
    const MatProp& m = ctx.matprop;
    // A missing medium table is reported but leaves the result true; only decreasing abscissae
    // fail the check here. For the materials below, both conditions fail it.
    if (m.medtid > 0) {
        const int r = udgtab_scan(ctx, m.medtid);
        if (r == 1) say(kDecreasing, m.medtid), ok = false;
        if (r == 2) say(kMissing, m.medtid);
    }
    const int nmat = std::clamp(ctx.cardcounts.nmat, 0, static_cast<int>(kMaxMat));
    for (int e = 1; e <= nmat; ++e) {
        const auto k = static_cast<std::size_t>(e);
        // Materials without a table and those in Sellm form are skipped, so no ordering check is
        // applied to them.
        if (m.totabid[k] <= 0 || m.totabty[k] == TableForm::Sellm) continue;
        const int r = udgtab_scan(ctx, m.totabid[k]);
        if (r == 1) say(kDecreasing, m.totabid[k]), ok = false;
        if (r == 2) say(kMissing, m.totabid[k]), ok = false;
    }
    return ok;
}

}  // namespace marvex
