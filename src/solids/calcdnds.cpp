// The stress-optic and birefringence integrator (see calcdnds.hpp): the frame's kernel of
// DNDS and BIRE. Per path the ray-system matrix Q_r and the stress rotation TXS_l are folded
// into the three rows that give dB11, dB22 and dB12 from the VCID stress, so a step costs
// eighteen products per point and case besides the principal values and the Jones step.
#include "solids/calcdnds.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "records/cordtab.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "solids/jones.hpp"
#include "solids/pathframe.hpp"
#include "solids/xfmatrix.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Integrates the stress-induced index change along lens paths and follows the polarisation state
// with a Jones matrix. calcdnds gives the path frame a DndsKernel, whose state is built in layers:
// lensstart fixes the E vector, lensmaterial puts the material matrices into basic, and pathstart
// combines both with the path direction into one DndsPath. segment then only reads that state,
// calling dndsstep for each step and summing the results into a flat array of kDvCount doubles.
// segmentdone and reportrows read the same array, so the positions in DndsValue bind them all. A
// later layer is valid only after the earlier ones have run for the same lens.
constexpr double kDndsFail = -1e20;
// Compared with the squared length, so an E vector counts as given once it is longer than 1e-3.
constexpr double kDndsEvecTol = 1e-6;
// Relative to the radius of the principal value circle, not an absolute impermeability.
constexpr double kDndsShearTol = 1e-6;
constexpr double kDndsParallelTol = 1e-6;  // |unit(D) x y_VCID| below this: no frame from y_VCID

// Values of one segment and case: the stored twelve (components 7 to 18; 3 to 5 are not
// stored and hold BIR and ELP for the report), then Dif and the Jones matrix.
enum DndsValue : int {
    // Position 5 has no name and is written as zero. The Jones matrix takes four complex entries,
    // eight doubles from 13 to 20, which makes kDvCount 21; a value added before it must move
    // both.
    kDvOpd = 0, kDvDopd = 1, kDvOpdBir = 2, kDvBir = 3, kDvElp = 4, kDvBirElp = 6, kDvCao = 7, kDvDb1 = 8,
    kDvDb2 = 9, kDvRet = 10, kDvLen = 11, kDvDif = 12, kDvJones = 13, kDvCount = 21
};

// Everything a step needs from its path, worked out once in pathstart so that the inner loop does
// not multiply 6 by 6 matrices.
struct DndsPath {
    double g[3][6] = {};  // rows dB11, dB22, dB12 of Q_r TXS_l: the VCID stress to dB in the ray system
    double b1 = 0, b2 = 0, b4 = 0;  // the unstressed B_r (xx, yy, xy)
    double beta = 0;
    // Filled only when diagprt is above kDiagHigh, the same condition that steptraces reports; at
    // lower levels they stay zero and integrate must not be given trace lines.
    Mat6 txsl{}, qr{};    // TXS_l and Q_r themselves, for the step traces
};

// (2X,A,I8,6E10.3): one step trace line of n values.
std::string dnds_stepline(const char* label, int gid, std::initializer_list<double> v)
{
    std::vector<FArg> args{label, gid};
    for (double x : v) args.emplace_back(x);
    return fmt("(2X,A,I8,1P6E10.3)", std::span<const FArg>(args));
}

std::string dnds_row(const double* v, int n)
{
    std::vector<FArg> args;
    for (int k = 0; k < n; ++k) args.emplace_back(v[k]);
    return fmt("(5X,6E12.4)", std::span<const FArg>(args));
}

std::string dnds_row3(const double* v, int n)
{
    std::vector<FArg> args;
    for (int k = 0; k < n; ++k) args.emplace_back(v[k]);
    return fmt("(2X,3E13.4)", std::span<const FArg>(args));
}

// The ray axes of a path with vector dv: z_r along the path, x_r = unit(u x z_r) with u the
// VCID y axis (its x axis when the path runs along y), y_r = z_r x x_r. Columns x_r, y_r, z_r.
Mat3 dnds_rayaxes(const Vec3& dv)
{
    // The code works with b = -x_r, which is why b is negated in the result. For a path along z, b
    // = (-1,0,0) and a = b x z = (0,1,0), so the returned axes are the identity.
    Vec3 z = dv;
    unitvec(z);
    auto cross = [](const Vec3& a, const Vec3& b) {
        return Vec3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    Vec3 b = cross(z, Vec3{0, 1, 0});
    // A path along y would give a zero cross product and no direction to normalise. With the x
    // axis instead, such a path gets x_r = z, y_r = x and z_r = y, still a right-handed set.
    if (std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]) < kDndsParallelTol) b = cross(z, Vec3{1, 0, 0});
    unitvec(b);
    Vec3 a = cross(b, z);
    unitvec(a);
    return Mat3{-b[0], -b[1], -b[2], a[0], a[1], a[2], z[0], z[1], z[2]};
}

// The frame's callbacks for both solution types; bire_ changes only which results go into two
// stored positions and whether Jones matrices are written. Lens data is overwritten at each new
// lens, path data is collected until batchclear, and the const integration methods change no
// member.
class DndsKernel final : public PathKernel {
public:
    explicit DndsKernel(bool bire) : bire_(bire) {}

    int nvalues() const override { return kDvCount; }

    // Picks the polarisation direction: the lens's own vector first, then the default from the
    // options. When neither is long enough hase_ stays false, and dndsstep uses the mean of the
    // two principal index changes.
    void lensstart(RunContext& ctx, int lens) override
    {
        const auto sl = static_cast<std::size_t>(lens);
        Vec<2>& ev = ctx.lenstab.evec[sl];
        hase_ = false;
        for (const Vec<2>& cand : {ev, ctx.opdopt.evecdef}) {
            const double s = cand[0] * cand[0] + cand[1] * cand[1];
            if (s > kDndsEvecTol) {
                // Only two components are given, so the vector lies in the VCID xy plane. For (3,
                // 4), s is 25 and the unit vector is (0.6, 0.8, 0).
                e_ = {cand[0] / std::sqrt(s), cand[1] / std::sqrt(s), 0.0};
                hase_ = true;
                break;
            }
        }
        if (!hase_) return;
        // The unit vector replaces the lens's table entry, so later readers of the table see the
        // direction actually used, even when it came from the default.
        ev = {e_[0], e_[1]};
        if (ctx.outopts.diagprt > kDiagNone)
            reportlines(ctx, {fmt("(2X,\"E vector in VCID  = \",1PE11.4,2X,E11.4)", {e_[0], e_[1]})});
    }

    // Prepares the stress-optic matrix and the unstressed impermeability of the lens in basic
    // axes, leaving only the rotation into the ray system for each path. It must run before
    // pathstart, which reads qb_, bb_ and vcid_.
    void lensmaterial(RunContext& ctx, int lens, int matpos) override
    {
        const int diag = ctx.outopts.diagprt;
        const auto sl = static_cast<std::size_t>(lens);
        const auto sa = static_cast<std::size_t>(ctx.lenstab.sid1[sl]);
        const auto k = static_cast<std::size_t>(matpos);
        const int mid = ctx.matprop.matid[k];
        const auto& n = ctx.matprop.matn[k];
        std::array<double, 6> bm{};
        // The principal indices become impermeabilities, 1.5 giving 1 / 2.25 = 0.4444; the shear
        // entries stay zero because these are the material's own axes. The negated comparison also
        // stops the run on a NaN index.
        for (std::size_t i = 0; i < 3; ++i) {
            if (!(n[i][i] > 0.0))
                stoprun(ctx, {" **Error: refractive index of the lens material not above 0",
                              fmt("(A,I8,A,I8)", {"   LenID=", ctx.lenstab.id[sl], "   MID=", mid})});
            bm[i] = 1.0 / (n[i][i] * n[i][i]);
        }
        Mat6 q{};
        // Mat6 is stored by columns, element (i, j) at 6 * j + i, while socoef is indexed by row
        // and then column.
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                q[static_cast<std::size_t>(6 * j + i)] = ctx.matprop.socoef[k][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        // Trace lines are collected instead of written at once, so that an error below can call
        // warnbeforestop first and still put out the lines that led up to it.
        std::vector<std::string> tr;
        if (diag > kDiagHigh) {
            tr.push_back(listdirected({" Q matrix in material coord sys"}));
            mat6lines(q, tr);
            tr.push_back(listdirected({" B vector in material coord sys"}));
            tr.push_back(dnds_row(bm.data(), 6));
        }
        // The material system: the last entry with its id.
        const int mcid = ctx.surftab.matcid[sa];
        const auto& ents = ctx.cordtab.entries;
        int pos = -1;
        // The loop has no early exit because a later entry with the same id must replace an
        // earlier one.
        for (std::size_t e = 0; e < ents.size(); ++e)
            if (ents[e].id == mcid) pos = static_cast<int>(e);
        if (pos < 0) {
            warnbeforestop(ctx);
            for (const std::string& l : tr) reportlines(ctx, {l});
            stoprun(ctx, {listdirected({"***material coord sys NOT found", mcid})});
        }
        const Mat3 xrk = ents[static_cast<std::size_t>(pos)].m;
        if (diag > kDiagHigh) {
            tr.push_back(listdirected({" XRK coord transformation matrix: mat to basic"}));
            for (int i = 0; i < 3; ++i) {
                const double row[3] = {xrk[static_cast<std::size_t>(i)], xrk[static_cast<std::size_t>(3 + i)], xrk[static_cast<std::size_t>(6 + i)]};
                tr.push_back(dnds_row(row, 3));
            }
        }
        XfMatrices xm;
        const int st = xfmatrix(XfAxes::Columns, xrk, xm, xfstate_, true, diag > kDiagHigh ? &tr : nullptr);
        if (st != 0) {
            warnbeforestop(ctx);
            for (const std::string& l : tr) reportlines(ctx, {l});
            stoprun(ctx, {listdirected({"***material matrix transform singular"})});
        }
        // Q maps one 6-vector to another, so a change of axes needs a matrix on both sides of it,
        // whereas B is a single vector and needs txs alone.
        qb_ = mat6mult(mat6mul(xm.txs, q), xm.txm);
        bb_ = mat6vec(xm.txs, bm);
        if (diag > kDiagHigh) {
            tr.push_back(listdirected({" Q matrix in Basic coord sys"}));
            mat6lines(qb_, tr);
            tr.push_back(listdirected({" B vector in Basic coord sys"}));
            tr.push_back(dnds_row(bb_.data(), 6));
        }
        for (const std::string& l : tr) reportlines(ctx, {l});
        // Kept for pathstart, which needs the lens's coordinate system to carry the ray axes into
        // basic.
        vcid_ = ctx.surftab.vcid[sa];
    }

    // Restarts the path numbering: the path argument of segment is the position in paths_, that
    // is, the order of the pathstart calls since this clear.
    void batchclear() override { paths_.clear(); }

    // Builds the path's ray axes twice, in VCID for the stress and the E vector and in basic for
    // the material, then reduces the whole chain from VCID stress to dB to three rows. Exactly one
    // DndsPath must be appended per call, or the path numbers used by segment would shift.
    void pathstart(RunContext& ctx, int, const Vec3& e, const Vec3& dv, int, std::vector<std::string>& report) override
    {
        const int diag = ctx.outopts.diagprt;
        std::vector<std::string>* tr = diag > kDiagHigh ? &report : nullptr;
        const Mat3 xrkl = dnds_rayaxes(dv);
        XfMatrices xl, xr;
        xfmatrix(XfAxes::Rows, xrkl, xl, xfstate_, false, tr);
        // The same axes in basic, through the points P1, P1 + x_r, P1 + y_r, P1 + z_r.
        Mat3 xrkb{};
        Vec3 p0{}, nat{};
        transpt(ctx, vcid_, 0, e, p0, nat);
        // Transforming two points and taking their difference cancels the origin of the coordinate
        // system, which leaves just the direction of the axis. unitvec then removes the small
        // length error of the subtraction.
        for (int c = 0; c < 3; ++c) {
            Vec3 pc{}, qc{};
            for (int i = 0; i < 3; ++i) pc[static_cast<std::size_t>(i)] = e[static_cast<std::size_t>(i)] + xrkl[static_cast<std::size_t>(3 * c + i)];
            transpt(ctx, vcid_, 0, pc, qc, nat);
            Vec3 col{qc[0] - p0[0], qc[1] - p0[1], qc[2] - p0[2]};
            unitvec(col);
            for (int i = 0; i < 3; ++i) xrkb[static_cast<std::size_t>(3 * c + i)] = col[static_cast<std::size_t>(i)];
        }
        DndsPath pp;
        double er[2] = {0.0, 0.0};
        if (hase_) {
            // The E vector is projected on x_r and y_r, and its part along the path is dropped.
            // For a path along z and E = (0, 1), er is (0, 1) and beta is 90 degrees. Without an E
            // vector beta stays 0 and is not used in the index change.
            for (int c = 0; c < 2; ++c)
                er[c] = xrkl[static_cast<std::size_t>(3 * c)] * e_[0] + xrkl[static_cast<std::size_t>(3 * c + 1)] * e_[1] +
                        xrkl[static_cast<std::size_t>(3 * c + 2)] * e_[2];
            pp.beta = atan2z(er[1], er[0]);
        }
        if (tr) {
            tr->push_back("  xrkl:  lens to ray");
            for (int i = 0; i < 3; ++i) {
                const double row[3] = {xrkl[static_cast<std::size_t>(i)], xrkl[static_cast<std::size_t>(3 + i)], xrkl[static_cast<std::size_t>(6 + i)]};
                tr->push_back(dnds_row3(row, 3));
            }
            tr->push_back("  Evec in VCID");
            tr->push_back(dnds_row3(e_.data(), 2));
            tr->push_back("  Evec in ray sys");
            tr->push_back(dnds_row3(er, 2));
            tr->push_back("  beta = angle Ray x to E");
            tr->push_back(dnds_row3(&pp.beta, 1));
        }
        xfmatrix(XfAxes::Rows, xrkb, xr, xfstate_, false, tr);
        // The material data in basic is turned into the ray system with the same pair of matrices
        // for Q and the single one for B as in lensmaterial, now taken from the ray axes.
        const Mat6 qr = mat6mult(mat6mul(xr.txs, qb_), xr.txm);
        const std::array<double, 6> br = mat6vec(xr.txs, bb_);
        if (tr) {
            tr->push_back(listdirected({"Q matrix in Ray coord sys"}));
            mat6lines(qr, *tr);
            tr->push_back(listdirected({"B vector in Ray coord sys"}));
            tr->push_back(dnds_row(br.data(), 6));
        }
        // The order of the product matters: txs of the VCID axes first brings the stress into the
        // ray system, and Q_r then acts on it there.
        const Mat6 g = mat6mul(qr, xl.txs);
        // Positions 0, 1 and 3 are the xx, yy and xy components, the ones that lie across the
        // path; dndsstep needs no others.
        const int rows[3] = {0, 1, 3};
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 6; ++j) pp.g[r][j] = g[static_cast<std::size_t>(6 * j + rows[r])];
        pp.b1 = br[0];
        pp.b2 = br[1];
        pp.b4 = br[3];
        if (diag > kDiagHigh) {
            pp.txsl = xl.txs;
            pp.qr = qr;
        }
        paths_.push_back(pp);
    }

    // Returns false at the first step without a real index and leaves out unwritten, so the values
    // must then come from elsewhere, such as failed. The gid of 0 has no effect because it is used
    // only in trace lines.
    bool segment(std::size_t path, const double* f, int npt, int ns, double ds, double len, double lambda,
                 double* out) const override
    {
        return integrate(path, 0, f, npt, ns, ds, len, lambda, out, nullptr);
    }

    bool steptraces(const RunContext& ctx) const override { return ctx.outopts.diagprt > kDiagHigh; }

    // Repeats the integration of segment with trace lines switched on. A null out means that only
    // the lines are wanted, and the results then go to a scratch array. After a failed step the
    // lines gathered so far remain.
    void segmenttrace(std::size_t path, int gid, const double* f, int npt, int ns, double ds, double len, double lambda,
                      double* out, std::vector<std::vector<std::string>>& lines) const override
    {
        std::vector<double> scratch(kDvCount);
        integrate(path, gid, f, npt, ns, ds, len, lambda, out ? out : scratch.data(), &lines);
    }

private:
    // C5, C6: the steps of one segment and case; with lines the step traces of each point.
    bool integrate(std::size_t path, int gid, const double* f, int npt, int ns, double ds, double len, double lambda,
                   double* out, std::vector<std::vector<std::string>>* lines) const
    {
        const DndsPath& pp = paths_[path];
        std::array<double, 6> prev6{};
        double opd1 = 0, opd2 = 0, opd = 0, db1 = 0, db2 = 0, dif = 0;
        JonesMat j = kJonesIdentity;
        double prev[3] = {0, 0, 0};
        // npt points make npt - 1 steps; the first point only fills prev. A path with fewer than
        // two points therefore leaves the sums at zero and the Jones matrix at the identity.
        for (int k = 0; k < npt; ++k) {
            const double* s = f + 6 * k;
            double cur[3];
            // The field holds six stress components per point, and each row of g gives one
            // component of dB in the ray system.
            for (int r = 0; r < 3; ++r)
                cur[r] = pp.g[r][0] * s[0] + pp.g[r][1] * s[1] + pp.g[r][2] * s[2] + pp.g[r][3] * s[3] + pp.g[r][4] * s[4] +
                         pp.g[r][5] * s[5];
            if (k > 0) {
                // The step uses the mean of its two end values, for example dB11 of 0.001 and
                // 0.003 gives 0.002. Since g is linear, this equals dB of the mean stress, and the
                // nonlinear step from dB to index is taken once per step.
                DndsStep st;
                const bool real = dndsstep((prev[0] + cur[0]) / 2.0, (prev[1] + cur[1]) / 2.0, (prev[2] + cur[2]) / 2.0,
                                           pp.b1, pp.b2, pp.b4, hase_, pp.beta, st);
                // A failing step is traced before the return so that its principal values can be
                // seen. The null Jones pointer makes steptrace stop ahead of the index changes,
                // which were not computed. lines needs an entry for every point index up to npt -
                // 1.
                if (lines && !real) steptrace(pp, gid, s, prev6, st, nullptr, 0, 0, (*lines)[static_cast<std::size_t>(k)]);
                if (!real) return false;
                // Dividing by ns makes these path means when the points cover all ns steps, while
                // the optical paths below are sums of index change times step length.
                db1 += st.dbmax / ns;
                db2 += st.dbmin / ns;
                dif += (st.dbmax - st.dbmin) / ns;
                opd1 += st.dn1 * ds;
                opd2 += st.dn2 * ds;
                opd += st.dne * ds;
                double p1 = 0, p2 = 0;
                // The matrix j carries the polarisation from step to step. Matrix products do not
                // commute, so the steps have to be taken in path order and cannot be summed
                // separately like the optical paths.
                jonesstep(st.theta, st.dn1, st.dn2, ds, lambda, j, p1, p2);
                if (lines) steptrace(pp, gid, s, prev6, st, &j, p1, p2, (*lines)[static_cast<std::size_t>(k)]);
            }
            for (int r = 0; r < 3; ++r) prev[r] = cur[r];
            // Full ray-system stress of this point, wanted by the next step's trace only; it
            // relies on txsl, which is filled under the trace condition.
            if (lines) prev6 = mat6vec(pp.txsl, std::array<double, 6>{s[0], s[1], s[2], s[3], s[4], s[5]});
        }
        const JonesAnalysis a = jonesanalysis(j);
        // The phase difference in degrees becomes waves and then waves per unit length: 90 degrees
        // is 0.25, and over a length of 10 the birefringence is 0.025. A length of zero gives 0
        // instead of a division by zero.
        const double ret = a.delta / 360.0;
        const double bir = len > 0.0 ? ret / len : 0.0;
        // The sums are lengths up to here and become waves, so lambda must be in the length unit
        // of ds.
        opd1 /= lambda;
        opd2 /= lambda;
        opd /= lambda;
        out[kDvOpd] = opd;
        out[kDvDopd] = opd1 - opd2;
        // This position and kDvBirElp depend on the solution type: a BIRE run stores birefringence
        // and ellipticity, the other stores the path difference and birefringence.
        out[kDvOpdBir] = bire_ ? bir : opd;
        out[kDvBir] = bir;
        out[kDvElp] = a.elp;
        out[5] = 0.0;
        out[kDvBirElp] = bire_ ? a.elp : bir;
        out[kDvCao] = a.cao;
        out[kDvDb1] = db1;
        out[kDvDb2] = db2;
        out[kDvRet] = ret;
        out[kDvLen] = len;
        out[kDvDif] = dif;
        // Complex entry q goes to positions 13 + 2q and 14 + 2q, real part first; segmentdone
        // rebuilds the matrix from the same layout.
        for (int q = 0; q < 4; ++q) {
            out[kDvJones + 2 * q] = j[static_cast<std::size_t>(q)].real();
            out[kDvJones + 2 * q + 1] = j[static_cast<std::size_t>(q)].imag();
        }
        return true;
    }

    // The trace of step k (C5, DIAGPRT above 3): the step's ray-system stress and dB, the
    // angle, the principal values, the index changes and, for a real step, the Jones trace.
    void steptrace(const DndsPath& pp, int gid, const double* stress, const std::array<double, 6>& prev6, const DndsStep& st,
                   const JonesMat* j, double phi1, double phi2, std::vector<std::string>& out) const
    {
        // Works through the full six components, where integrate uses three rows. Components xx,
        // yy and xy of db match the dB of the step up to rounding, which makes the trace a check
        // on g.
        const std::array<double, 6> cur6 = mat6vec(pp.txsl, std::array<double, 6>{stress[0], stress[1], stress[2], stress[3],
                                                                                   stress[4], stress[5]});
        std::array<double, 6> sm{};
        for (std::size_t q = 0; q < 6; ++q) sm[q] = (prev6[q] + cur6[q]) / 2.0;
        const std::array<double, 6> db = mat6vec(pp.qr, sm);
        out.push_back(dnds_stepline("Gid,sigm=", gid, {sm[0], sm[1], sm[2], sm[3], sm[4], sm[5]}));
        out.push_back(dnds_stepline("Gid,delb=", gid, {db[0], db[1], db[2], db[3], db[4], db[5]}));
        out.push_back(dnds_stepline("Gid,angl=", gid, {st.t, st.h, st.theta}));
        out.push_back(dnds_stepline("Gid,prin=", gid, {st.dbmax, st.dbmin, st.theta, st.b0a, st.b0b}));
        if (!j) return;
        // Without an E vector st.dne holds the mean of dn1 and dn2, so zeros are printed for the
        // three values that refer to E.
        const double beta = hase_ ? pp.beta : 0.0, rel = hase_ ? pp.beta - st.theta : 0.0;
        out.push_back(dnds_stepline("Gid,dn  =", gid, {st.dn1, st.dn2, hase_ ? st.dne : 0.0, beta, rel}));
        jonestrace(gid, st.theta, phi1, phi2, *j, out);
    }

public:
    // The fill comes first, so anything not marked is 0, including the Jones matrix, which is not
    // the identity here. The length is kept so that the path can still be reported.
    void failed(double len, double* out) const override
    {
        std::fill(out, out + kDvCount, 0.0);
        out[kDvOpd] = out[kDvDopd] = out[kDvOpdBir] = out[kDvBir] = kDndsFail;
        out[kDvLen] = len;
    }

    // Writes one line per segment with the Jones matrices of its first cases, at most
    // kJonesFileCases of them. The open file acts as the switch, since calcdnds opens it only when
    // the option asks for it.
    void segmentdone(RunContext& ctx, int lens, int gid, const Vec3& start, const Vec3& exit, const double* values,
                     long ndt) override
    {
        if (!bire_ || !ctx.io.isopen(ctx.units.jones)) return;
        const long n = std::min<long>(ndt, kJonesFileCases);
        std::vector<JonesMat> js(static_cast<std::size_t>(n));
        for (long c = 0; c < n; ++c) {
            // The cases follow one another in blocks of kDvCount values, so case c has its matrix
            // at 21c + 13.
            const double* v = values + c * kDvCount + kDvJones;
            for (int q = 0; q < 4; ++q) js[static_cast<std::size_t>(c)][static_cast<std::size_t>(q)] = {v[2 * q], v[2 * q + 1]};
        }
        ctx.io.write(ctx.units.jones, jonesline(ctx.lenstab.id[static_cast<std::size_t>(lens)], gid, start, exit, js));
    }

    // Below the needed print level rows is left untouched. The nine values fall on two records,
    // five and four, in the order of the legend set in calcdnds.
    void reportrows(RunContext& ctx, int gid, long c, int j, const double* v, std::vector<std::string>& rows) const override
    {
        if (ctx.outopts.diagprt <= kDiagMed) return;
        rows = fmtrecords("(2X,I8,I4,I4,5E11.3,/,18X,5E11.3)", {gid, c, j, v[kDvDopd], v[kDvOpd], v[kDvBir], v[kDvCao],
                                                                v[kDvElp], v[kDvDb1], v[kDvDb2], v[kDvDif], v[kDvLen]});
    }

    bool plotsteps(const RunContext& ctx) const override { return ctx.paramcopy.omitpth == 1; }

    void endlenses(RunContext& ctx, const PathFrameData& data, const std::vector<int>& failedlenses,
                   const std::vector<std::vector<std::size_t>>& lensentries) override
    {
        pathomitend(ctx, data, failedlenses, lensentries);
    }

private:
    bool bire_ = false;
    bool hase_ = false;
    Vec3 e_{};
    int vcid_ = 0;
    // Stress-optic matrix and unstressed impermeability of the current lens, in basic axes.
    Mat6 qb_{};
    std::array<double, 6> bb_{};
    XfState xfstate_;
    std::vector<DndsPath> paths_;
};

}  // namespace

// Finds the principal values of the 2 by 2 dB tensor as on Mohr's circle, with centre m and radius
// r. For dB of 0.004, -0.002 and shear 0.004, h is 0.003, r is 0.005 and m is 0.001, so the values
// are 0.006 and -0.004 and theta is half of 53.13 degrees.
bool dndsstep(double db1, double db2, double db4, double b1, double b2, double b4, bool has_e, double beta, DndsStep& out)
{
    const double h = (db1 - db2) / 2.0, r = std::sqrt(db4 * db4 + h * h), m = (db1 + db2) / 2.0;
    // Shear at rounding level is set to zero before the angle is taken. With a negative h, a tiny
    // shear of changing sign would otherwise throw the double angle between nearly +180 and -180
    // degrees.
    const double t = r * kDndsShearTol > std::abs(db4) ? 0.0 : db4;
    const double twotheta = atan2z(t, h);
    out.t = t;
    out.h = h;
    out.theta = twotheta / 2.0;
    // r is not negative, so the larger value belongs to the direction theta and the smaller one to
    // the direction at right angles to it.
    out.dbmax = m + r;
    out.dbmin = m - r;
    const double c2 = std::cos(twotheta), s2 = std::sin(twotheta);
    // The unstressed B is resolved along the principal directions of dB, which need not be its own
    // when the material is anisotropic. The two results still add up to b1 + b2.
    const double b0a = (b1 + b2) / 2.0 + ((b1 - b2) / 2.0) * c2 + b4 * s2;
    const double b0b = (b1 + b2) / 2.0 - ((b1 - b2) / 2.0) * c2 - b4 * s2;
    out.b0a = b0a;
    out.b0b = b0b;
    // Checked ahead of the square roots; NaN fails as well. The angle and the principal values are
    // already in out for the failure trace, while the index changes keep their former values.
    if (!(b0a > 0.0 && b0b > 0.0 && b0a + out.dbmax > 0.0 && b0b + out.dbmin > 0.0)) return false;
    // The index is 1 / sqrt(B), taken exactly and not by a linear formula. With B = 0.4444 (index
    // 1.5) and dB = 0.001 the change is about -0.00168, so a positive dB lowers the index.
    out.dn1 = 1.0 / std::sqrt(b0a + out.dbmax) - 1.0 / std::sqrt(b0a);
    out.dn2 = 1.0 / std::sqrt(b0b + out.dbmin) - 1.0 / std::sqrt(b0b);
    if (has_e) {
        // Light polarised along e sees e^T B e: the weights are the squares of the cosine
        // and sine, so e and -e give the same index.
        const double a = beta - out.theta;
        const double ca = std::cos(a), sa = std::sin(a);
        out.dne = ca * ca * out.dn1 + sa * sa * out.dn2;
    } else {
        out.dne = (out.dn1 + out.dn2) / 2.0;
    }
    return true;
}

void calcdnds(RunContext& ctx, const PathFrameData& data)
{
    const bool bire = ctx.runcontrol.soltype == SolType::Bire;
    // The file has to be open before the frame runs, because segmentdone skips its output when it
    // finds it closed. Absent results count as zero cases.
    if (bire && ctx.outopts.jones == 1) jonesopen(ctx, static_cast<long>(data.results ? data.results->ndt : 0));
    DndsKernel kernel(bire);
    PathIntegrand ig;
    ig.progress = "  Begin dnds integration solid#  =";
    ig.title = "Begin dnds integration of 3D Solid";
    ig.legend = fmtrecords(
        "(/,5X,\"LID = Loadcase #\",/,5X,\"xo  = extra output layer\",/,5X,\"DOPD= max-min Optical Path Difference "
        "(waves)\",/,5X,\"OPD = average Optical Path Difference (waves)\",/,5X,\"BIR = Birefringence magnitude "
        "(waves/FElength)\",/,5X,\"CAO = Crystal Axis Orientation rel to +Y (deg)\",/,5X,\"ELP = Ellipticity\",/,5X,\"DB1 = "
        "Avg dB11\",/,5X,\"DB2 = Avg dB22\",/,5X,\"Dif = Avg Difference dB11-dB22\",/,5X,\"Len = Integration thickness (FE "
        "units)\",/,/,7X,\"Gid\",1X,\"Lid\",2X,\"xo\",4X,\"DOPD\",7X,\"OPD\",8X,\"BIR\",8X,\"CAO\",8X,\"ELP\",/,22X,\"/DB1\",7X,"
        "\"/DB2\",7X,\"/Dif\",7X,\"/Len\")",
        {});
    ig.avgn = false;
    // Only a pointer is handed over; the kernel is a local object and stays alive until
    // lenspathframe has returned.
    ig.kernel = &kernel;
    lenspathframe(ctx, data, ig);
}

}  // namespace marvex
