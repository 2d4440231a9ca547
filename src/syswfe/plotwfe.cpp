// Shaded PNG plots of the system wavefront and the plot-mesh bulk data (see plotwfe.hpp).
#include "syswfe/plotwfe.hpp"

#include <algorithm>
#include <limits>

#include "common/fortran_format.hpp"
#include "platform/plotpage.hpp"
#include "records/rec_syswfe.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/meshaper.hpp"
#include "surface/meshpattern.hpp"
#include "syswfe/wfemesh.hpp"

namespace marvex {

namespace {

// A number with leading zeros to `digits` places, written in full when it is wider.
std::string plotwfe_num(int v, int digits)
{
    // Counts the digits of v. The negation is done in long long because the smallest int has no
    // positive counterpart in int. With two places 7 becomes 07, and 1234 with three places keeps
    // its four digits; a negative number gets one more column for the sign.
    int need = 1;
    for (long long a = v < 0 ? -static_cast<long long>(v) : v; a >= 10; a /= 10) ++need;
    const int m = std::max(digits, need);
    return fmt_i(v, m + (v < 0 ? 1 : 0), m);
}

// Column 1 the title, column 52 on the label: a 200-character text line.
std::string plotwfe_line(std::string_view left, std::string_view from52)
{
    std::string line = padto(left, 51);
    line += from52;
    return padto(line, 200);
}

// The page of one case: points (x, y, z) by node position, triangles by position from 1.
void plotwfe_draw(RunContext& ctx, const std::string& file, const std::string& title, int icase, double rmax,
                  std::span<const double> x, std::span<const double> y, std::span<const double> z, double zmin, double zmax,
                  std::span<const int> i1, std::span<const int> i2, std::span<const int> i3)
{
    plotkit::PlotKit kit;
    openplotpage(kit, file, "X/RMAX", "Y/RMAX");
    // A map with a single value everywhere has no range to shade, so nothing is drawn on the page,
    // though it is still opened and closed.
    if (zmin < zmax) {
        const std::array<std::string, 4> lines = {
            plotwfe_line(title, "System WFE"),
            plotwfe_line("", "Loadcase=" + plotwfe_num(icase, 3)),
            plotwfe_line("", "Units=waves"),
            plotwfe_line("", "RMAX=" + fmt("(1PE10.3)", {rmax})),
        };
        drawplotmap(kit, lines, uptoblank(ctx.jobname), zmin, zmax, x, y, z, i1, i2, i3);
    }
    // A plot that cannot be written gives a warning and the run goes on, unlike the bulk data file
    // below, whose failure to open stops it.
    if (!closeplotpage(kit)) writewarn(ctx, {" **Warning: PNG plot could not be written:", "   " + file});
}

std::string plotwfe_meshtitle(WfeStage stage, int lomno)
{
    const std::string ll = plotwfe_num(lomno, 2);
    switch (stage) {
    case WfeStage::Input: return "Marvex: System WFE on MESH-input      LOM=" + ll;
    case WfeStage::Corrected: return "Marvex: System WFE on MESH-corrected  LOM=" + ll;
    case WfeStage::Combined: return "Marvex: System WFE on MESH-input     COMB LOM";
    default: return "Marvex: System WFE on MESH-corrected COMB LOM";
    }
}

std::string plotwfe_title(WfeStage stage, int lomno, bool act)
{
    // A LOM number above 0 names one model, and 0 stands for the combined result. The Input
    // wording appears just for the Combined stage of an active control run; without active control
    // the same stage of a single LOM is titled Total.
    if (lomno > 0) {
        const std::string ll = plotwfe_num(lomno, 2);
        if (stage == WfeStage::Combined && act) return "Marvex: System WFE - Input          LOM=" + ll;
        if (stage == WfeStage::CombinedCorr) return "Marvex: System WFE - Corrected      LOM=" + ll;
        return "Marvex: System WFE - Total          LOM=" + ll;
    }
    if (stage == WfeStage::Combined && act) return "Marvex: System WFE - Input        COMB LOM";
    if (stage == WfeStage::CombinedCorr) return "Marvex: System WFE - Corrected    COMB LOM";
    return "Marvex: ";
}

void plotwfe_bdf(RunContext& ctx, const WfePlotMesh& mesh)
{
    const int u = ctx.units.wfebdf;
    const std::string name = std::string(uptoblank(ctx.jobname)) + "_wfe.bdf";
    std::string why;
    // The channel is closed first so that it is free for the new file. Each call replaces the file
    // of the same name.
    ctx.io.close(u);
    if (!ctx.io.open(u, name, FileStatus::Replace, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: the WFE plot-mesh file can NOT be opened: " + name, "   " + why});
    // In the small-field CTRIA3 entry the numbers are the element, its property and the three
    // corner nodes, so the corners of a mesh element start at e[4]. The plotting code relies on
    // the same places.
    for (const auto& e : mesh.elems) ctx.io.write(u, "('CTRIA3  ',5I8)", {e[2], e[3], e[4], e[5], e[6]});
    for (std::size_t i = 0; i < mesh.xyz.size(); ++i) {
        const auto& p = mesh.xyz[i];
        // The 0 is the coordinate system field and selects the basic system. A coordinate of -1.0
        // prints as -1.00000 and just fills its field of eight columns.
        ctx.io.write(u, "('GRID    ',I8,I8,3F8.5)", {mesh.nodeid[i], 0, p[0], p[1], p[2]});
    }
    ctx.io.close(u);
}

}  // namespace

std::string wfeplotname(std::string_view job, bool mesh, WfeStage stage, int lomno, int icase)
{
    // Job "a", case 12, LOM 3 and the Corrected stage give a_wfe_c012_mesh_L03_corr.png with the
    // mesh flag and a_wfe_c012_L03_corr.png without it. The flag keeps the two kinds of plot from
    // overwriting each other.
    std::string name = std::string(uptoblank(job)) + "_wfe_c" + plotwfe_num(icase, 3);
    const std::string ll = "_L" + plotwfe_num(lomno, 2);
    if (mesh) {
        name += "_mesh";
        if (stage == WfeStage::Input) name += ll;
        else if (stage == WfeStage::Corrected) name += ll + "_corr";
        else if (stage == WfeStage::Combined) name += "_COMB";
        else name += "_COMB_corr";
    } else if (lomno == 0 && stage == WfeStage::Combined) {
        name += "_COMB";
    } else if (lomno == 0 && stage == WfeStage::CombinedCorr) {
        name += "_COMB_corr";
    } else {
        name += ll;
        if (stage == WfeStage::Corrected) name += "_corr";
    }
    return name + ".png";
}

WfePlotMesh wfeplotmesh(RunContext& ctx)
{
    const int diag = ctx.outopts.diagprt;
    const bool listing = diag > 3 && ctx.reportopen();
    MeshCall call;
    call.slot = 1;
    call.mode = MeshMode::Count;
    call.shape = MeshShape{meshcode::kPolartr, 20, 36, 1.0, 1.0, 0.0};
    call.gid0 = 1;
    call.eid0 = 0;
    call.pid = 1;
    call.soltype = ctx.runcontrol.soltype;
    MeshResult out;
    meshaper(ctx, call, out);
    // These counts come from the counting pass and serve the listings below. The mesh that is
    // returned takes its sizes from the arrays of the second pass.
    const int nn = out.ngrid, ne = out.nelem;
    if (listing) {
        ctx.io.write(ctx.units.report, "(/,' mesh surf count  elem: mgid=',I5,' meid=',I5)", {nn, ne});
        ctx.io.write(ctx.units.report, "(/,' mesh FP create elem: mgid=',I5,' meid=',I5)", {nn, ne});
    }
    call.mode = MeshMode::Elements;
    meshaper(ctx, call, out);
    if (diag > 3) ctx.io.writelist(ctx.units.screen, {"  Number of FP Elements Meshed   =", ne});
    if (listing) ctx.io.write(ctx.units.report, "(/,' mesh FP create grid: mgid=',I5,' meid=',I5)", {nn, ne});
    if (diag > 3) ctx.io.writelist(ctx.units.screen, {"  Number of FP Nodes Meshed      =", nn});
    WfePlotMesh m;
    m.xyz.assign(out.xyz.begin(), out.xyz.end());
    m.nodeid.assign(out.gid.begin(), out.gid.end());
    m.elems.assign(out.elems.begin(), out.elems.end());
    return m;
}

std::vector<double> wfeplotvalues(const WfePlotMesh& mesh, const SysColumns& cols, std::span<const double> coef, int ncols)
{
    // The basis depends on the mesh points and the polynomial but not on the load cases, so it is
    // built once and combined with the coefficients of all ncols cases. The result holds one block
    // of node values per case.
    const std::vector<double> basis = wfebasis(cols, mesh.xyz);
    return wfemaps(basis, static_cast<int>(mesh.xyz.size()), cols.ncol, coef, ncols);
}

void plotwfemesh(RunContext& ctx, WfeStage stage, int lomno, int ncols, const WfeMeshStore& st, std::span<const double> maps,
                 double rmax)
{
    if (ctx.outopts.diagprt > 0) ctx.io.writelist(ctx.units.screen, {"  Begin System WFE MESH Plot "});
    const int nn = st.nn;
    const std::int32_t first = st.nodeid.empty() ? 1 : st.nodeid.front();
    // Turns a node id into its position from 1, which relies on the ids running without gaps in
    // stored order: with first id 1001, node 1005 is position 5.
    auto pos = [&](std::int32_t id) { return static_cast<int>(id - first) + 1; };
    auto clear = [&](std::int32_t id) {
        // An id outside the stored nodes counts as obstructed, so its element is left out and the
        // weight array is not read beyond its ends.
        const int p = pos(id);
        return p >= 1 && p <= nn && st.weight[static_cast<std::size_t>(p - 1)] > 0.0;
    };
    // Triangles of the elements none of whose corners is obstructed.
    std::vector<int> i1, i2, i3;
    for (const auto& e : st.elems) {
        // Elements with more than four nodes are judged by their first four, and those with fewer
        // than three are not drawn.
        const int nc = std::min<int>(e[1], 4);
        bool open = nc >= 3;
        for (int k = 0; k < nc && open; ++k) open = clear(e[static_cast<std::size_t>(4 + k)]);
        if (!open) continue;
        i1.push_back(pos(e[4])), i2.push_back(pos(e[5])), i3.push_back(pos(e[6]));
        // A quadrilateral becomes two triangles that share the diagonal from its first to its
        // third corner: corners 1, 2, 3 above and 1, 3, 4 here.
        if (e[1] == 4 || e[1] == 8) i1.push_back(pos(e[4])), i2.push_back(pos(e[6])), i3.push_back(pos(e[7]));
    }
    // Obstructed nodes keep 0 in all three arrays. They must stay in them because triangles refer
    // to nodes by position, but no triangle uses one as a corner.
    std::vector<double> x(static_cast<std::size_t>(nn), 0.0), y(x), z(x);
    const std::string job(uptoblank(ctx.jobname));
    for (int k = 1; k <= ncols; ++k) {
        double zmin = std::numeric_limits<double>::infinity(), zmax = -zmin;
        // The maps lie one after another with nn values each, so maps must hold at least nn *
        // ncols values. For nn = 500, case 3 starts at element 1000.
        const double* v = maps.data() + static_cast<std::size_t>(nn) * static_cast<std::size_t>(k - 1);
        for (int i = 0; i < nn; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            // Obstructed nodes are kept out of the range as well, so their values do not stretch
            // the colour scale of the visible part.
            if (!(st.weight[ui] > 0.0)) continue;
            x[ui] = st.xyz[ui][0], y[ui] = st.xyz[ui][1], z[ui] = v[i];
            zmin = std::min(zmin, v[i]), zmax = std::max(zmax, v[i]);
        }
        if (zmin > zmax) zmin = -1.0, zmax = 1.0;
        plotwfe_draw(ctx, wfeplotname(job, true, stage, lomno, k), plotwfe_meshtitle(stage, lomno), k, rmax, x, y, z, zmin,
                     zmax, i1, i2, i3);
    }
}

void plotwfe(RunContext& ctx, WfeStage stage, int ncols, const SysColumns& cols, std::span<const double> coef, double rmax,
             int lomno)
{
    if (ctx.outopts.diagprt > 0) ctx.io.writelist(ctx.units.screen, {"  Begin System WFE Plot ", lomno});
    // The bulk data file is written on request and for Nastran runs, as its entries are in that
    // program's format.
    const bool bdf = ctx.iparam[kParamOutfp] == 1 && ctx.runcontrol.feaprog == FeaProg::Nastran;
    const WfePlotMesh mesh = wfeplotmesh(ctx);
    if (bdf) plotwfe_bdf(ctx, mesh);

    const int nn = static_cast<int>(mesh.xyz.size());
    std::vector<int> i1, i2, i3;
    const std::int32_t first = mesh.nodeid.empty() ? 1 : mesh.nodeid.front();
    for (const auto& e : mesh.elems) {
        // Converts node ids to positions from 1, the numbering the plot page expects. No element
        // is left out here, because this mesh carries no obstruction weights.
        i1.push_back(e[4] - first + 1), i2.push_back(e[5] - first + 1), i3.push_back(e[6] - first + 1);
    }
    std::vector<double> x(static_cast<std::size_t>(nn)), y(x);
    for (std::size_t i = 0; i < mesh.xyz.size(); ++i) x[i] = mesh.xyz[i][0], y[i] = mesh.xyz[i][1];
    const std::vector<double> values = wfeplotvalues(mesh, cols, coef, ncols);
    const bool act = ctx.runcontrol.soltype == SolType::Act;
    const std::string job(uptoblank(ctx.jobname));
    for (int k = 1; k <= ncols; ++k) {
        // A view into values, which has to stay alive and unchanged until the page is drawn.
        const std::span<const double> z(values.data() + static_cast<std::size_t>(nn) * static_cast<std::size_t>(k - 1),
                                        static_cast<std::size_t>(nn));
        double zmin = -1.0, zmax = 1.0;
        // On an empty mesh minmax_element would return the end position, which must not be read;
        // the range then stays at -1 to 1.
        if (nn > 0) {
            const auto [lo, hi] = std::minmax_element(z.begin(), z.end());
            zmin = *lo, zmax = *hi;
        }
        plotwfe_draw(ctx, wfeplotname(job, false, stage, lomno, k), plotwfe_title(stage, lomno, act), k, rmax, x, y, z, zmin,
                     zmax, i1, i2, i3);
    }
}

}  // namespace marvex
