// Prescription polynomial conversion: the paths by family pair, the messages, and the
// cache that keeps each slot's result for the rest of the run.
#include "optics/surpolyconv.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <Eigen/Dense>

#include "common/fortran_format.hpp"
#include "common/geometry.hpp"
#include "common/linsolve.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/aspherepoly.hpp"
#include "shapes/polyidx.hpp"
#include "records/polytype.hpp"
#include "shapes/radialpoly.hpp"
#include "records/surfshape.hpp"
#include "surface/meshaper.hpp"

namespace marvex {

namespace {

// The single-precision 1e-10 below which a node radius counts as the centre.
const double kSurpolyCentre = static_cast<double>(1e-10f);

// Everything the conversion reads of the slot, gathered once.
struct SurpolyData {
    int slot = 0, sid = 0, optid = 0;
    int p = 0, f = 0;  // prescription and fit families
    int ns = 0;        // prescription positions 1..ns
    // Points into the surface table and is not owned. Positions count from 1 and c[0] is not used.
    const double* c = nullptr;  // c[1..ns]
    // Normalising radii of the prescription in x and y; rf and rfy are the fit's.
    double rs = 0.0, rsy = 0.0;
    // Highest order of the asphere prescription. surpoly_aspzrn takes the number of its radial
    // terms from it, and 0 means there is nothing to size the system with.
    int qs = 0;
    int nmax = 0, mmax = 0;
    double rf = 0.0, rfy = 0.0, rmax = 0.0;
    // The prescription is in length units and the fit in waves, so each path divides by this. It
    // is 1 when the run has no wavelength.
    double lambda = 1.0;
    const TermTab* terms = nullptr;
    int nterms = 0;
};

// A prescription radius of 0 counts as the fit's radius.
double surpoly_ratio(double rf, double rs)
{
    // Factor from the prescription's normalised radius to the fit's: rf = 50 and rs = 100 give
    // 0.5, since r/rs = 0.5 · r/rf.
    return rs == 0.0 ? 1.0 : rf / rs;
}

// The prescription's normalising radius, the fit's where it is 0.
double surpoly_rs(const SurpolyData& d)
{
    return d.rs == 0.0 ? d.rf : d.rs;
}

// A position outside 1..ns reads as 0, so a fitted term that the prescription lacks adds nothing
// and the callers need no test of their own.
double surpoly_coef(const SurpolyData& d, int pos)
{
    return pos >= 1 && pos <= d.ns ? d.c[pos] : 0.0;
}

// Rows count from 0, unlike prescription positions. Row j owns places 2j (cosine) and 2j + 1
// (sine) of the coefficients.
const TermRow& surpoly_row(const SurpolyData& d, int j)
{
    return d.terms->rows[static_cast<std::size_t>(j)];
}

// n and m are the orders of the term that does not fit. The same lines go to report, optics file
// and warnings, and are kept in the entry so that a cached result can repeat them.
void surpoly_msga(const SurpolyData& d, SurpolyEntry& e, int n, int m)
{
    const std::string lines[] = {
        "", "",
        fmt("(2X,A,I5,I5,A,A,I5,I5)",
            {"**Error: Surface poly n,m=", n, m, " are higher ", "order than Fit poly n,m=", d.nmax, d.mmax}),
        fmt("(2X,A,I8,A,I8)", {"  Can NOT write to optics file for surface SID=", d.sid, " optic id=", d.optid}),
        "    Increase order of fitted poly"};
    for (const std::string& l : lines) e.report.push_back(l), e.optics.push_back(l), e.warn.push_back(l);
}

void surpoly_msgc(const SurpolyData& d, SurpolyEntry& e)
{
    const std::string lines[] = {
        "", "",
        fmt("(2X,A,A,I8,A,I8)", {"**Error: Conversion of Surface poly to Fit poly", " for SID=", d.sid, " Optic Id=", d.optid}),
        "    No Poly written to optics file"};
    for (const std::string& l : lines) e.report.push_back(l), e.optics.push_back(l), e.warn.push_back(l);
}

// Step 3: prescription terms above the fit orders.
void surpoly_ordercheck(const SurpolyData& d, SurpolyEntry& e)
{
    // A coefficient of 0 above the fit orders does no harm and is let through. With nmax = 8, a
    // nonzero term of n = 10 sets NotCarried. The loop then goes on, so that each such term is
    // named.
    for (int i = 1; i <= d.ns; ++i) {
        int n = 0, m = 0, pos = i;
        if (!polyidx(PolyIdx::Orders, d.p, n, m, pos)) continue;
        if ((n > d.nmax || m > d.mmax) && d.c[i] != 0.0) {
            e.status = SurpolyStatus::NotCarried;
            surpoly_msga(d, e, n, m);
        }
    }
}

void surpoly_asphere(const SurpolyData& d, SurpolyEntry& e)
{
    const double q = surpoly_ratio(d.rf, d.rs);
    for (int j = 0; j < d.nterms; ++j) {
        const int n = surpoly_row(d, j).n;
        e.add[static_cast<std::size_t>(2 * j)] += std::pow(q, n) * surpoly_coef(d, polypos(d.p, n, 0)) / d.lambda;
    }
}

// Here n and m are the powers of x and y, so the scale takes their sum: with q = 0.5 the term x²y
// is multiplied by 0.125. One ratio serves both axes; the second radii are not used.
void surpoly_xy(const SurpolyData& d, SurpolyEntry& e)
{
    const double q = surpoly_ratio(d.rf, d.rs);
    for (int j = 0; j < d.nterms; ++j) {
        const TermRow& t = surpoly_row(d, j);
        e.add[static_cast<std::size_t>(2 * j)] += std::pow(q, t.n + t.m) * surpoly_coef(d, polypos(d.p, t.n, t.m)) / d.lambda;
    }
}

void surpoly_chebyshev(const SurpolyData& d, SurpolyEntry& e)
{
    // A change of radius mixes Chebyshev orders: T2(qx) = 2q²x² - 1 is no multiple of T2(x). Terms
    // can therefore be added one to one only at equal radii, here within 1e-6 relative. A
    // prescription radius of 0 passes as equal.
    if (std::fabs(surpoly_ratio(d.rf, d.rs) - 1.0) > 1e-6 || std::fabs(surpoly_ratio(d.rfy, d.rsy) - 1.0) > 1e-6) {
        for (const char* l : {"", "", " **can NOT add CHBY surf poly to fit poly", " **Both poly must have same normalizing radius"})
            e.screen.emplace_back(l), e.warn.emplace_back(l);
        e.status = SurpolyStatus::NotCarried;  // the surface is not written without its prescription
        return;
    }
    // The two families differ by the product of the radii. With rf = 10 and rfy = 20, going from
    // CHBY to CHBY1 multiplies by 1/200, so 4 becomes 0.02 before the division by the wavelength;
    // the other direction multiplies by 200.
    double k = 1.0;
    if (d.p == polytype::CHBY && d.f == polytype::CHBY1) k = 1.0 / (d.rf * d.rfy);
    if (d.p == polytype::CHBY1 && d.f == polytype::CHBY) k = d.rf * d.rfy;
    for (int j = 0; j < d.nterms; ++j) {
        const TermRow& t = surpoly_row(d, j);
        e.add[static_cast<std::size_t>(2 * j)] += k * surpoly_coef(d, polypos(d.p, t.n, t.m)) / d.lambda;
    }
}

// Solves the n x n system (column-major) in place; false when it is singular.
bool surpoly_solve(std::vector<double>& a, std::vector<double>& g, int n)
{
    if (n <= 0) return false;
    std::vector<int> indx(static_cast<std::size_t>(n));
    std::vector<double> vv(static_cast<std::size_t>(n));
    int ierr = 0;
    // On success g holds the solution and a is overwritten, so neither can be used again as the
    // original system.
    solvescaled(a.data(), n, n, g.data(), 1, n, ierr, indx.data(), vv.data());
    return ierr == 0;
}

// Radial asphere under a Zernike fit: collocation at K + 1 radii, centre to edge.
void surpoly_aspzrn(const SurpolyData& d, SurpolyEntry& e, std::vector<std::string>& dmsg)
{
    // Returns without a message of its own; the caller learns of it from the status.
    if (d.qs == 0) {
        e.status = SurpolyStatus::NotCarried;
        return;
    }
    // The unknowns are the rotationally symmetric terms of order 0, 2, ..., 2K. With qs = 10, K is
    // 5, which gives six unknowns and six radii from 0 to rmax in steps of rmax/5.
    const int kk = d.qs / 2, n = kk + 1;
    const int flag = d.f == polytype::ZRN1 ? 1 : 0;
    std::vector<double> a(static_cast<std::size_t>(n) * static_cast<std::size_t>(n)), g(static_cast<std::size_t>(n));
    std::vector<double> b(static_cast<std::size_t>(n));
    for (int k = 0; k <= kk; ++k) {
        const double r = k * d.rmax / kk;
        for (int j = 0; j <= kk; ++j) b[static_cast<std::size_t>(j)] = zernrad(flag, 2 * j, 0, r / d.rf).v;
        // The prescription's sag at this radius, in waves. It is evaluated over its own
        // normalising radius, while the Zernike terms above use the fit's. Asphere terms count
        // from 0, hence i - 1.
        double f = 0.0;
        const double rho = r / surpoly_rs(d);
        for (int i = 1; i <= d.ns; ++i) {
            double u = rho;
            f += d.c[i] * asphterm(0, i - 1, u).v / d.lambda;
        }
        // Adds this radius to the normal equations. With as many radii as unknowns their solution
        // reproduces the samples themselves, apart from rounding. The division by n is on both
        // sides and drops out.
        for (int jc = 0; jc < n; ++jc) {
            g[static_cast<std::size_t>(jc)] += b[static_cast<std::size_t>(jc)] * f / n;
            for (int jr = 0; jr < n; ++jr)
                a[static_cast<std::size_t>(jr + n * jc)] += b[static_cast<std::size_t>(jr)] * b[static_cast<std::size_t>(jc)] / n;
        }
    }
    if (!surpoly_solve(a, g, n)) {
        e.status = SurpolyStatus::Singular;
        surpoly_msgc(d, e);
        return;
    }
    for (int k = 0; k <= kk; ++k) {
        bool found = false;
        for (int j = 0; j < d.nterms; ++j) {
            const TermRow& t = surpoly_row(d, j);
            if (t.n != 2 * k || t.m != 0) continue;
            e.add[static_cast<std::size_t>(2 * j)] += g[static_cast<std::size_t>(k)];
            found = true;
        }
        // The order was solved for but the fit has no row to hold it. Its coefficient is not
        // added, the status stays as it is, and the report names slot, order and value.
        if (!found) {
            dmsg.insert(dmsg.end(), {"", "  ##Surpoly asph higer order than Zrn fit",
                                     fmt("(2X,A,I5,A,I5,A,1PE12.4)", {"  S#=", d.slot, "  N=", 2 * k, "  p=", g[static_cast<std::size_t>(k)]})});
        }
    }
}

// Between Zernike families: least squares on the nodes of a polar mesh of the aperture.
void surpoly_zrnzrn(RunContext& ctx, const SurpolyData& d, SurpolyEntry& e)
{
    // Without an aperture there is no mesh to sample, and rf divides the node radii below. Both
    // cases leave as Singular, with the message.
    if (d.rmax <= 0.0 || d.rf == 0.0) {
        e.status = SurpolyStatus::Singular;
        surpoly_msgc(d, e);
        return;
    }
    // Rings N + 1; points per ring enough for the sine terms of the highest azimuthal
    // order (2M + 1), the mesher's least (3), and M² as the pattern was sized before.
    const int mm = d.mmax;
    // For nmax = 8 and mmax = 4 this asks for 9 rings of max(16, 9, 3) = 16 points. At mmax = 2
    // the sine rule decides, max(4, 5, 3) = 5.
    MeshCall call;
    call.slot = d.slot;
    call.mode = MeshMode::Grids;
    call.shape = MeshShape{meshcode::kPolarqr, d.nmax + 1, std::max({mm * mm, 2 * mm + 1, 3}), d.rmax, d.rmax, 0.0};
    call.soltype = ctx.runcontrol.soltype;
    call.nseg = ctx.runcontrol.nseg;
    call.symmtype = ctx.runcontrol.symmtype;
    MeshResult mesh;
    meshaper(ctx, call, mesh);

    // The places the fit solves for (a fitted part of a term); the others stay 0.
    std::vector<int> places;
    // Row 3 with both parts fitted gives places 6 and 7. A sine part at m = 0 has to stay out:
    // sin(0) is 0 at every node, and its column of zeros would make the matrix singular.
    for (int j = 0; j < d.nterms; ++j) {
        const TermRow& t = surpoly_row(d, j);
        if (t.a == 1) places.push_back(2 * j);
        if (t.b == 1 && t.m > 0) places.push_back(2 * j + 1);
    }
    const auto np = static_cast<Eigen::Index>(mesh.xyz.size());
    const auto nu = static_cast<Eigen::Index>(places.size());
    // No fitted part means nothing to solve; the additions stay 0 and the status of the order
    // check stands.
    if (nu == 0) return;
    const int flagf = d.f == polytype::ZRN1 ? 1 : 0;
    const int flagp = normflag(d.p);
    Eigen::MatrixXd basis(np, nu);
    Eigen::VectorXd target(np);
    for (Eigen::Index k = 0; k < np; ++k) {
        const Vec3& x = mesh.xyz[static_cast<std::size_t>(k)];
        const double r = std::hypot(x[0], x[1]);
        // The angle has no meaning at the centre, so it is set to 0 there rather than taken from
        // rounding noise in x and y.
        const double th = r > kSurpolyCentre ? atan2z(x[1], x[0]) : 0.0;
        // The same node in two scales: rhof for the fitted terms, rhos for the prescription's.
        const double rhof = r / d.rf, rhos = r / surpoly_rs(d);
        for (Eigen::Index u = 0; u < nu; ++u) {
            // Undoes the packing of places: 7 / 2 is row 3, and the odd remainder picks the sine.
            const int place = places[static_cast<std::size_t>(u)];
            const TermRow& t = surpoly_row(d, place / 2);
            const double rad = zernrad(flagf, t.n, t.m, rhof).v;
            basis(k, u) = rad * (place % 2 == 0 ? std::cos(t.m * th) : std::sin(t.m * th));
        }
        double f = 0.0;
        // The sine coefficient of a term with m >= 1 follows its cosine, and the inner ++i uses it
        // up. If position 2 has m = 1, c[2] goes with the cosine and c[3] with the sine, and the
        // loop continues at 4. Without that step the sine would be counted again as a term of its
        // own. A list that ends on a cosine has no sine part to add.
        for (int i = 1; i <= d.ns; ++i) {
            int n = 0, m = 0, pos = i;
            if (!polyidx(PolyIdx::Orders, d.p, n, m, pos)) continue;
            const double rad = zernrad(flagp, n, m, rhos).v;
            f += d.c[i] * rad * std::cos(m * th) / d.lambda;
            if (m >= 1 && i + 1 <= d.ns) f += d.c[++i] * rad * std::sin(m * th) / d.lambda;
        }
        target(k) = f;
    }
    // Averages over the nodes, which keeps the matrix entries independent of the mesh size; the
    // factor cancels in the solution.
    const double w = np > 0 ? 1.0 / static_cast<double>(np) : 0.0;
    Eigen::MatrixXd amat = (basis.transpose() * basis) * w;
    Eigen::VectorXd gvec = (basis.transpose() * target) * w;
    // Eigen stores a MatrixXd by columns unless told otherwise, which is the layout surpoly_solve
    // expects, so the data can be copied straight across.
    std::vector<double> a(amat.data(), amat.data() + amat.size());
    std::vector<double> g(gvec.data(), gvec.data() + gvec.size());
    if (!surpoly_solve(a, g, static_cast<int>(nu))) {
        e.status = SurpolyStatus::Singular;
        surpoly_msgc(d, e);
        return;
    }
    for (Eigen::Index u = 0; u < nu; ++u)
        e.add[static_cast<std::size_t>(places[static_cast<std::size_t>(u)])] += g[static_cast<std::size_t>(u)];
}

bool surpoly_in(int t, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), t) != codes.end();
}

// Rebuilds the whole entry. The order check runs first and the chosen path may worsen its status
// but does not reset it to Converted. A pair of families that matches no branch adds nothing and
// keeps the status of the order check. After Singular the additions are all 0.
void surpoly_compute(RunContext& ctx, const SurpolyData& d, SurpolyEntry& e)
{
    using namespace polytype;
    e.status = SurpolyStatus::Converted;
    e.add.assign(static_cast<std::size_t>(2 * d.nterms), 0.0);
    e.report.clear(), e.optics.clear(), e.warn.clear(), e.screen.clear();
    surpoly_ordercheck(d, e);
    std::vector<std::string> dmsg;
    const int p = d.p, f = d.f;
    if (surpoly_in(p, {ASPH, ASPHE}) && surpoly_in(f, {ASPH, ASPHE})) {
        surpoly_asphere(d, e);
    } else if (p == XY && f == XY) {
        surpoly_xy(d, e);
    } else if (surpoly_in(p, {CHBY, CHBY1}) && surpoly_in(f, {CHBY, CHBY1})) {
        surpoly_chebyshev(d, e);
    } else if (surpoly_in(p, {ASPH, ASPHE}) && surpoly_in(f, {ZRN, ZRN1, ZFR})) {
        // Keeps the result of the order check across the asphere path.
        const SurpolyStatus before = e.status;
        surpoly_aspzrn(d, e, dmsg);
        if (e.status == SurpolyStatus::Singular) e.add.assign(e.add.size(), 0.0);
        if (e.status == SurpolyStatus::Converted) e.status = before;
    } else if (surpoly_in(p, {ZRN, ZRN1, ZFR, ZFE}) && surpoly_in(f, {ZRN, ZRN1, ZFR, ZFE})) {
        surpoly_zrnzrn(ctx, d, e);
        if (e.status == SurpolyStatus::Singular) e.add.assign(e.add.size(), 0.0);
    }
    // Kept apart until now so that the notes on dropped orders follow the error messages in the
    // report.
    e.report.insert(e.report.end(), dmsg.begin(), dmsg.end());
}

}  // namespace

void surpolyconv(RunContext& ctx, SurpolyCache& cache, const SurpolyCall& call, std::span<double> coef, SurpolyStatus& status)
{
    // Leaves both coef and status untouched, so the caller must have given status a value
    // beforehand.
    if (ctx.paramcopy.omacwrt == Omacwrt::SubOnly) return;
    const int s = call.slot;
    if (s < 1 || s > static_cast<int>(kMaxSlots) || call.terms == nullptr) {
        status = SurpolyStatus::Converted;
        return;
    }
    const auto ss = static_cast<std::size_t>(s);
    const SurfTab& st = ctx.surftab;
    SurpolyData d;
    d.slot = s;
    d.sid = st.id[ss];
    d.optid = st.opticid[ss];
    d.p = st.geomtype[ss];
    // The clamp keeps positions 1..ns inside the coefficient table, whatever count the surface
    // table holds.
    d.ns = std::clamp(st.npolycoef[ss], 0, kMaxPolyCoef);
    d.c = st.polycoef[ss].data();
    d.rs = st.normlen[ss];
    d.rsy = st.normlen2[ss];
    d.qs = st.aspmaxn[ss];
    d.f = ctx.fitopts.fittype[ss];
    d.nmax = ctx.fitopts.maxn[ss];
    d.mmax = ctx.fitopts.maxm[ss];
    d.rf = ctx.fitopts.normrad[ss];
    d.rfy = ctx.fitopts.norm2[ss];
    d.rmax = call.rmax;
    d.lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    d.terms = call.terms;
    // Three limits apply: the stated number of terms, the rows present, and half the length of
    // coef. Ten rows with 18 coefficients give 9 terms, so no place runs past the caller's array.
    d.nterms = std::min(call.terms->nzc, static_cast<int>(call.terms->rows.size()));
    d.nterms = std::min(d.nterms, static_cast<int>(coef.size() / 2));

    // The resize has to come before the reference is taken, since growing the vector later would
    // leave e dangling.
    if (cache.slots.size() <= ss) cache.slots.resize(ss + 1);
    SurpolyEntry& e = cache.slots[ss];
    // The values are copies of the same table entries, so exact comparison is right. The
    // wavelength counts because the additions are in waves. Prescription coefficients, fit orders,
    // aperture radius and second radii are not compared, so they must stay the same for as long as
    // the cache lives.
    const bool same = e.computed && e.wavelength == d.lambda && e.geomtype == d.p && e.fittype == d.f &&
                      e.npoly == d.ns && e.nterms == d.nterms && e.rs == d.rs && e.rf == d.rf;
    if (!same) {
        surpoly_compute(ctx, d, e);
        e.computed = true;
        e.wavelength = d.lambda, e.geomtype = d.p, e.fittype = d.f, e.npoly = d.ns, e.nterms = d.nterms;
        e.rs = d.rs, e.rf = d.rf;
    }

    // The messages of the conversion, at every call.
    if (ctx.reportopen())
        for (const std::string& l : e.report) ctx.io.write(ctx.units.report, l);
    // The caller's prefix goes before each line, so that the messages can stand as comments in the
    // command language of the file.
    if (call.opticsunit > 0 && ctx.io.isopen(call.opticsunit))
        for (const std::string& l : e.optics) ctx.io.write(call.opticsunit, std::string(call.opticsprefix) + l);
    for (const std::string& l : e.warn) writewarn(ctx, l);
    for (const std::string& l : e.screen) ctx.io.write(ctx.units.screen, l);

    status = e.status;
    // Adds to what is there, so a second call with the same array would count the prescription
    // twice. The sum is made whatever the status: after NotCarried the array may hold part of the
    // prescription, and the caller has to look at status before using it.
    for (std::size_t k = 0; k < e.add.size() && k < coef.size(); ++k) coef[k] += e.add[k];
}

}  // namespace marvex
