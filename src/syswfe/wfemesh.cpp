// The evaluation mesh of the system wavefront (see wfemesh.hpp): the settings of slot 999,
// the build of the mesh and its clear-area weights, the basis of the system polynomial at
// the nodes, and the RMS of every coefficient column over the clear pupil.
#include "syswfe/wfemesh.hpp"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "common/geometry.hpp"
#include "model/slotshape.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/aperture.hpp"
#include "shapes/polybasis.hpp"
#include "surface/meshaper.hpp"
#include "surface/meshgeom.hpp"
#include "syswfe/plotwfe.hpp"

namespace marvex {

namespace {

constexpr int kWfemeshSlot = 999;
// The limit is the single-precision 1e-4 widened to double, so it differs from the double literal
// 1e-4 in its late digits.
constexpr double kWfemeshWeightTol = static_cast<double>(1e-4f);
constexpr double kWfemeshCentre = static_cast<double>(1e-10f);

const std::string kWfemeshDashRule = "  " + std::string(78, '-');

// The mesh settings of slot 999: the defaults without a WFEMESH pattern, the first node
// number 1, and extents that stay inside the unit pupil. An extent the pattern uses as a
// size that is not above 0 takes 1.0 (a mesh of no size has no area to weight by); the
// second extent of HEX is a rotation and stands as given.
MeshShape wfemesh_settings(RunContext& ctx)
{
    // The reference points into the shared surface tables, so the defaults and the limited extents
    // stay in slot 999 after the mesh is built.
    SurfTab& t = ctx.surftab;
    const auto s = static_cast<std::size_t>(kWfemeshSlot);
    if (t.meshshape[s] == meshcode::kNone) {
        t.meshshape[s] = meshcode::kElli;
        t.meshn[s] = 20;
        t.meshgsize[s] = 1.0;
        t.meshesize[s] = 1.0;
    }
    t.meshid0[s] = 1;
    const bool hex = t.meshshape[s] == meshcode::kHex;
    auto fix = [&ctx](double& v, const char* which) {
        // Written as a negated test so that NaN is replaced as well. An extent of 0 is reported
        // and becomes 1.0, 0.8 stands, and 1.3 is cut to 1.0 below without a warning.
        if (!(v > 0.0)) {
            writewarn(ctx, {" ", std::string(" **Warning: WFEMESH ") + which + " is not above 0; the WFE mesh takes 1.0",
                            listdirected({"   value given =", v})});
            v = 1.0;
        }
        v = std::min(1.0, v);
    };
    fix(t.meshgsize[s], "field 7 (first extent)");
    if (!hex) fix(t.meshesize[s], "field 8 (second extent)");
    return MeshShape{t.meshshape[s], t.meshn[s], t.meshm[s], t.meshgsize[s], t.meshesize[s], 0.0};
}

// Fills the store in a fixed order: settings, nodes and elements, area shares, blocked nodes, then
// division by the clear area. The shares must be complete before the apertures are applied,
// because a blocked node takes its whole share out of the clear area. On return the weights sum to
// 1 within the tolerance; otherwise the run stops.
void wfemesh_build(RunContext& ctx, WfeMeshStore& st)
{
    const UnitTable& u = ctx.units;
    const auto slot = static_cast<std::size_t>(kWfemeshSlot);
    if (ctx.outopts.diagprt > 0) ctx.io.writelist(u.screen, {"  Begin System WFE MESH calc "});

    MeshCall call;
    call.slot = kWfemeshSlot;
    call.mode = MeshMode::Elements;
    call.shape = wfemesh_settings(ctx);
    call.gid0 = 1;
    call.eid0 = 0;
    call.pid = 1;
    call.soltype = ctx.runcontrol.soltype;
    call.nseg = ctx.runcontrol.nseg;
    call.symmtype = ctx.runcontrol.symmtype;
    MeshResult mesh;
    meshaper(ctx, call, mesh);

    st.nn = static_cast<int>(mesh.xyz.size());
    st.ne = static_cast<int>(mesh.elems.size());
    st.xyz.assign(mesh.xyz.begin(), mesh.xyz.end());
    st.nodeid.assign(mesh.gid.begin(), mesh.gid.end());
    st.elems.assign(mesh.elems.begin(), mesh.elems.end());
    st.weight.assign(static_cast<std::size_t>(st.nn), 0.0);
    // Basis values belong to the node positions they were evaluated at, so they are dropped
    // together with the old mesh and wfemesh_basis makes them anew.
    st.basistype = -1;
    st.basis.clear();

    // The point record of every node: (x, y, z, r, theta) in both coordinate sets.
    std::vector<std::array<double, 10>> points(static_cast<std::size_t>(st.nn));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = st.xyz[i];
        const double r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
        // The angle is in degrees. At the centre it has no meaning, so it is set to 0 there
        // instead of following the rounding noise in x and y.
        const double th = r > kWfemeshCentre ? atan2z(p[1], p[0]) * kRadToDeg : 0.0;
        points[i] = {p[0], p[1], p[2], r, th, p[0], p[1], p[2], r, th};
    }

    const int naper = ctx.surftab.naper[slot], nobst = ctx.surftab.nobst[slot];
    const int rep = u.report;
    if (ctx.reportopen()) {
        for (const std::string& line : {std::string(), std::string(), kWfemeshDashRule, std::string("  MESH created for WFE analysis")})
            ctx.io.write(rep, line);
    }
    const std::pair<const char*, int> counts[] = {
        {"     Number Nodes =", st.nn}, {"     Number Elems =", st.ne}, {"     Number Apers =", naper}, {"     Number Obsts =", nobst}};
    ctx.io.write(u.screen, "     MESH created for WFE analysis");
    for (const auto& [label, v] : counts) {
        if (ctx.reportopen()) ctx.io.write(rep, "(A,I8)", {label, v});
        ctx.io.write(u.screen, "(A,I8)", {label, v});
    }

    // Area weights: each corner's share of its element's area projected on the pupil.
    const std::int32_t first = st.nodeid.empty() ? 1 : st.nodeid.front();
    double area = 0.0;
    ElemShares sh;
    for (const auto& e : st.elems) {
        ElemRec rec;
        rec.v[0] = e[0];
        rec.v[1] = e[1];
        rec.v[2] = e[2];
        rec.v[3] = e[3];
        // Corner node numbers become 1-based positions by subtracting the first node's number,
        // which relies on the mesh numbering its nodes consecutively. With a first number of 1,
        // node 7 is position 7 and its weight sits at index 6. A three-corner element fills three
        // entries.
        for (int k = 1; k <= std::min(e[1], 4); ++k) rec.grid(k) = e[static_cast<std::size_t>(3 + k)] - first + 1;
        meshgeom(ElemView(rec), ctx.surftab.geomtype[slot], points, 0, sh);
        for (int k = 1; k <= std::min(e[1], 4); ++k) {
            const int pos = rec.grid(k);
            // A corner outside the node list adds to neither the weight nor the total, so area
            // stays equal to the sum of the node weights.
            if (pos < 1 || pos > st.nn) continue;
            st.weight[static_cast<std::size_t>(pos - 1)] += sh.b[static_cast<std::size_t>(k - 1)];
            area += sh.b[static_cast<std::size_t>(k - 1)];
        }
    }

    // Apertures and obstructions.
    double clear = area;
    if (naper > 0 || nobst > 0) {
        const ApertureTables tabs = aperturetables(ctx);
        const double tol = ctx.rparam[kParamApertol];
        for (std::size_t i = 0; i < points.size(); ++i) {
            AperPoint p;
            p.vcid = {points[i][0], points[i][1], points[i][2]};
            p.fcid = p.vcid;
            // A node is kept or dropped whole, so the clear area shrinks in steps of one node's
            // share and a finer mesh follows an aperture edge more closely.
            if (inaper(kWfemeshSlot, p, tol, tabs.aper, naper > 0, tabs.obst, nobst > 0) < kInClear) {
                clear -= st.weight[i];
                st.weight[i] = 0.0;
            }
        }
    }
    const bool open = clear > 0.0;
    double sum = 0.0;
    for (double& w : st.weight) {
        // With a total area of 3.0 and 0.5 of it blocked, clear is 2.5 and a node share of 0.05
        // becomes a weight of 0.02. When nothing is clear the weights are set to 0 to avoid
        // dividing by zero.
        w = open ? w / clear : 0.0;
        sum += w;
    }
    st.area = area;
    st.areaclear = open ? clear : 0.0;
    // The areas go to the report before the two stops below, so a run that ends here still shows
    // the figures behind it.
    if (ctx.reportopen()) {
        ctx.io.write(rep, "(A,1P,E12.4)", {"     Area UNobstrctd =", area});
        ctx.io.write(rep, "(A,1P,E12.4)", {"     Area Obstructed =", st.areaclear});
        ctx.io.write(rep, "(A,1P,E12.4)", {"     Normalized wt   =", sum});
    }
    if (!open) {
        stoprun(ctx, {"", "", "  **Error in WFE mesh. Normalized wt NOT 1.0",
                      "   no node of the WFE mesh lies in the clear pupil: every node is outside the WFEAPER",
                      "   apertures or inside the WFEOBST obstructions",
                      fmt("(A,I8,A,I8)", {"   Number Apers =", naper, "   Number Obsts =", nobst})});
    }
    // The divisor was reached by subtracting blocked shares from the total, while sum adds up the
    // remaining ones. The two can drift apart by cancellation when nearly the whole pupil is
    // blocked.
    if (std::fabs(sum - 1.0) > kWfemeshWeightTol) {
        stoprun(ctx, {"", "", "  **Error in WFE mesh. Normalized wt NOT 1.0"});
    }
}

// The basis for this polynomial, made once while the polynomial stays the same.
void wfemesh_basis(WfeMeshStore& st, const SysColumns& cols)
{
    // The (n, m) pairs in term order are the key of the stored basis; terms (0,0) and (1,1) give
    // 0, 0, 1, 1.
    std::vector<int> orders;
    orders.reserve(static_cast<std::size_t>(cols.nzpsys) * 2);
    for (int k = 1; k <= cols.nzpsys; ++k) {
        orders.push_back(cols.n(k));
        orders.push_back(cols.m(k));
    }
    // The size test also catches an emptied basis and a changed column count, which the type and
    // the orders alone would miss.
    if (st.basistype == cols.type && st.basisorders == orders &&
        st.basis.size() == static_cast<std::size_t>(st.nn) * static_cast<std::size_t>(cols.ncol))
        return;
    st.basis = wfebasis(cols, st.xyz);
    st.basistype = cols.type;
    st.basisorders = std::move(orders);
}

}  // namespace

std::vector<double> wfebasis(const SysColumns& cols, std::span<const std::array<double, 3>> xyz)
{
    const std::size_t np = xyz.size();
    const int ncol = cols.ncol;
    std::vector<double> b(np * static_cast<std::size_t>(std::max(ncol, 0)), 0.0);
    for (int j = 1; j <= ncol; ++j) {
        // Columns come in pairs per term, the odd one cosine and the even one sine: columns 3 and
        // 4 both belong to term 2. A column past the last term keeps its zeros.
        const int k = (j + 1) / 2;
        if (k > cols.nzpsys) continue;
        const int n = cols.n(k), m = cols.m(k);
        const bool cosine = j % 2 == 1;
        double* col = b.data() + np * static_cast<std::size_t>(j - 1);
        for (std::size_t i = 0; i < np; ++i) {
            double r = 0.0, len = 1.0;
            ShapeDerivs d;
            // A unit coefficient goes into one member of the pair and zero into the other, so the
            // returned height is that column's own shape.
            polybasis(cols.type, n, m, cosine ? 1.0 : 0.0, cosine ? 0.0 : 1.0, xyz[i][0], xyz[i][1], r, len, 1.0, 0.0, d);
            col[i] = d.z;
        }
    }
    return b;
}

std::vector<double> wfemaps(std::span<const double> basis, int npoints, int ncol, std::span<const double> coef, int ncols)
{
    std::vector<double> v(static_cast<std::size_t>(std::max(npoints, 0)) * static_cast<std::size_t>(std::max(ncols, 0)), 0.0);
    // Empty dimensions return before the maps are formed, and ncol below 1 gives maps of zeros.
    // Otherwise basis must hold npoints * ncol values and coef ncol * ncols.
    if (npoints < 1 || ncols < 1 || ncol < 1) return v;
    const Eigen::Map<const Eigen::MatrixXd> b(basis.data(), npoints, ncol);
    const Eigen::Map<const Eigen::MatrixXd> c(coef.data(), ncol, ncols);
    Eigen::Map<Eigen::MatrixXd> out(v.data(), npoints, ncols);
    // The output is freshly allocated and overlaps neither factor, which is what lets Eigen write
    // the product without a temporary.
    out.noalias() = b * c;
    return v;
}

void wfemesh(RunContext& ctx, WfeStage stage, int ncols, const SysColumns& cols, std::span<const double> coef, double rmax,
             int lomno, std::span<double> rms)
{
    if (ctx.sysopt.wfemesh != 1) return;
    SysWfeState& sw = ctx.syswfe;
    WfeMeshStore& st = sw.wfemesh;
    // The mesh is built at the first call that gets this far, even one with no columns to
    // evaluate; later calls reuse it, so changes to slot 999 after that have no effect.
    if (++sw.wfemeshcalls == 1) wfemesh_build(ctx, st);
    if (ncols < 1) return;
    wfemesh_basis(st, cols);

    const int nn = st.nn, ncol = cols.ncol;
    const std::vector<double> v = wfemaps(st.basis, nn, ncol, coef, ncols);
    // The same columns without piston, tilt and power.
    std::vector<double> c2(coef.begin(), coef.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(ncol) * static_cast<std::size_t>(ncols)));
    for (int k = 1; k <= cols.nzpsys; ++k) {
        const int n = cols.n(k), m = cols.m(k);
        // Terms are recognised by their orders, not their position, so the term list may come in
        // any order. Term 3 clears columns 5 and 6 of the copy, while the given coefficients stay
        // whole for the first RMS.
        if (!((n == 0 && m == 0) || (n == 1 && m == 1) || (n == 2 && m == 0))) continue;
        for (int c = 0; c < ncols; ++c)
            for (int j = 2 * k - 1; j <= std::min(2 * k, ncol); ++j)
                c2[static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(ncol) * static_cast<std::size_t>(c)] = 0.0;
    }
    const std::vector<double> v2 = wfemaps(st.basis, nn, ncol, c2, ncols);

    // Weighted RMS about each map's own weighted mean (the weights sum to 1).
    const Eigen::Map<const Eigen::VectorXd> w(st.weight.data(), nn);
    // Two nodes of weight 0.5 with values 1 and 3 have mean 2, variance 1 and RMS 1. Blocked nodes
    // have weight 0 and do not count. The floor at 0 keeps the square root real if the variance
    // comes out slightly negative.
    auto rmsof = [&](const std::vector<double>& maps, int c) {
        const Eigen::Map<const Eigen::VectorXd> col(maps.data() + static_cast<std::size_t>(nn) * static_cast<std::size_t>(c), nn);
        const double mean = w.dot(col);
        const double var = w.dot((col.array() - mean).square().matrix());
        return std::sqrt(std::max(var, 0.0));
    };
    // Both results of a column must fit: with three columns, rms needs six values, and a span of
    // four receives just the pair of the first column.
    for (int c = 0; c < ncols && static_cast<std::size_t>(ncols + c) < rms.size(); ++c) {
        rms[static_cast<std::size_t>(c)] = rmsof(v, c);
        rms[static_cast<std::size_t>(ncols + c)] = rmsof(v2, c);
    }
    // The plots show the full maps, with piston, tilt and power still in them.
    plotwfemesh(ctx, stage, lomno, ncols, st, v, rmax);
}

}  // namespace marvex
