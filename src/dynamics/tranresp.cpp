// The transient response of the surfaces and the line of sight (see tranresp.hpp).
#include "dynamics/tranresp.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <string>

#include "cases/resultsarray.hpp"
#include "common/fortran_read.hpp"
#include "common/parallel.hpp"
#include "dynamics/freqresp.hpp"
#include "dynamics/losblockmat.hpp"
#include "dynamics/surfmodal.hpp"
#include "los/loscoeftab.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Turns the modal time history of a dynamics run into surface and line-of-sight histories, and
// hands rows and peaks to the report writers as they form. tranresp drives the order: the steps
// are read first because the output options need their times, then each slot is headed, computed,
// written and closed before the next, then the line-of-sight blocks and the closing lines follow.
// All slots and blocks share the one set of steps, while the surface history buffer is refilled
// for each slot. Both arrays run step by step: step j starts at j times the mode count in q and at
// j times kTranSurfQty in the history.
TranSteps readtransteps(RunContext& ctx, int ndt)
{
    TranSteps st;
    // The remainder and the division by ndt further down rely on this exit for a run without
    // modes.
    if (ndt <= 0) return st;
    const int scr = ctx.units.modalscr;
    const std::string what = "modal-factor scratch file (channel " + std::to_string(scr) + ")";
    if (!ctx.io.isopen(scr)) stoprun(ctx, {" **Error: the " + what + " is not open"});
    ctx.io.rewind(scr);
    const auto nm = static_cast<std::size_t>(ndt);
    std::string line;
    std::int64_t nrec = 0;
    while (ctx.io.read(scr, line)) {
        ++nrec;
        double v[2] = {0.0, 0.0};
        // The two fields are 17 columns wide and start at columns 1 and 18. A value that parses as
        // infinity or NaN stops the run too, since one such coordinate would spoil every sum of
        // its step.
        for (std::size_t k = 0; k < 2; ++k)
            if (!readreal(column(line, 17 * k + 1, 17), 0, v[k]) || !std::isfinite(v[k]))
                stoprun(ctx, {" **Error: " + what + ", line " + std::to_string(nrec) + ": a number cannot be read"});
        // The first record of each group of ndt opens a step: with 3 modes these are records 1, 4
        // and 7. Record 1 always does, so back() below has an element to refer to.
        if ((static_cast<std::size_t>(nrec) - 1) % nm == 0) st.time.push_back(v[0]);
        st.time.back() = v[0];  // every record of a step repeats its time; the last one read holds
        st.q.push_back(v[1]);
    }
    // With 3 modes, 8 records leave a remainder of 2 and the message names step 3. A partial last
    // step must not pass, because the superposition reads ndt coordinates for every entry of time.
    if (nrec % ndt != 0)
        stoprun(ctx, {" **Error: the " + what + " holds " + std::to_string(nrec) + " records, not a whole number of steps of " +
                          std::to_string(ndt) + " modes: it ends inside step " + std::to_string(nrec / ndt + 1)});
    st.nstep = static_cast<int>(st.time.size());
    return st;
}

// Each row holds six rigid-body sums (0 to 5), two in-plane lengths (6 and 7), two curvature sums
// (8 and 9) and the surface RMS (10). A table with fewer rows than modes counts as absent, and its
// columns stay 0.
void transurfhistory(const TranSteps& st, int ndt, std::span<const std::array<double, 6>> rb,
                     std::span<const std::array<double, 2>> curv, const SlotModalField& field, double lambda,
                     std::vector<double>& out)
{
    const auto ns = static_cast<std::size_t>(st.nstep);
    const auto nm = static_cast<std::size_t>(std::max(ndt, 0));
    out.assign(ns * kTranSurfQty, 0.0);
    const bool hasrb = rb.size() >= nm, hascurv = curv.size() >= nm;
    // Rigid-body motion and curvature: eight sums of q times the modal values, mode by mode.
    for (std::size_t j = 0; j < ns; ++j) {
        double* v = &out[j * kTranSurfQty];
        const double* q = &st.q[j * nm];
        for (std::size_t m = 0; m < nm; ++m) {
            const double qm = q[m];
            if (hasrb)
                for (std::size_t k = 0; k < 6; ++k) v[k] += qm * rb[m][k];
            if (hascurv) {
                v[8] += qm * curv[m][0];
                v[9] += qm * curv[m][1];
            }
        }
        // The lengths come after the sum over the modes because they do not superpose:
        // contributions of 3 and -3 cancel to 0, and totals of 3 and 4 give 5.
        v[6] = std::sqrt(v[0] * v[0] + v[1] * v[1]);
        v[7] = std::sqrt(v[3] * v[3] + v[4] * v[4]);
    }
    // Surface RMS: Σ a·u² of the step's node field u = U·q, as qᵀGq (a negative rounding
    // residue is 0) or over the nodes.
    if (field.nmode != ndt || nm == 0 || ns == 0) return;
    const double inv = 1.0 / lambda;
    if (field.gram) {
        const Eigen::Map<const Eigen::MatrixXd> g(field.g.data(), static_cast<Eigen::Index>(nm), static_cast<Eigen::Index>(nm));
        forrowblocks(ns, [&](std::size_t j0, std::size_t j1) {
            const auto cols = static_cast<Eigen::Index>(j1 - j0);
            // Eigen maps are column-major by default, so the coordinates of each step form one
            // column without a copy. A block writes only the rows of its own steps j0 to j1 - 1,
            // so blocks do not touch each other's results.
            const Eigen::Map<const Eigen::MatrixXd> q(&st.q[j0 * nm], static_cast<Eigen::Index>(nm), cols);
            const Eigen::MatrixXd gq = g * q;
            for (Eigen::Index c = 0; c < cols; ++c) {
                const double s = q.col(c).dot(gq.col(c));
                out[(j0 + static_cast<std::size_t>(c)) * kTranSurfQty + 10] = s > 0.0 ? std::sqrt(s) * inv : 0.0;
            }
        });
        return;
    }
    const std::size_t ng = field.a.size();
    if (ng == 0) return;
    const Eigen::Map<const Eigen::MatrixXd> u(field.u.data(), static_cast<Eigen::Index>(ng), static_cast<Eigen::Index>(nm));
    const Eigen::Map<const Eigen::VectorXd> a(field.a.data(), static_cast<Eigen::Index>(ng));
    forrowblocks(ns, [&](std::size_t j0, std::size_t j1) {
        const auto cols = static_cast<Eigen::Index>(j1 - j0);
        const Eigen::Map<const Eigen::MatrixXd> q(&st.q[j0 * nm], static_cast<Eigen::Index>(nm), cols);
        const Eigen::MatrixXd un = u * q;
        for (Eigen::Index c = 0; c < cols; ++c) {
            // With weights 0.25 and 0.75 and displacements 2 and 0 the sum is 1; at a wavelength
            // of 0.5 the RMS is 2 waves.
            const double s = a.dot(un.col(c).cwiseAbs2());
            out[(j0 + static_cast<std::size_t>(c)) * kTranSurfQty + 10] = s > 0.0 ? std::sqrt(s) * inv : 0.0;
        }
    });
}

// The result holds views and a pointer, not copies, so rbres, loscoef and the tables behind the
// input must outlive it. The rigid-body table is taken only when it has one case per mode;
// otherwise that span stays empty.
TranRespIn traninput(const FreqRespIn& in, const RbSet& rbres, const LosCoefTab& loscoef)
{
    TranRespIn t;
    t.results = in.results;
    t.slotofgrid = in.slotofgrid;
    t.areawt = in.areawt;
    t.nslot = in.nslot;
    t.ndt = in.ndt;
    t.modalrb = in.modalrb;
    t.curv = in.curv;
    if (rbres.ncase == in.ndt) t.rbres = rbres.v;
    t.loscoef = &loscoef;
    return t;
}

// in.results must be set even for a run without modes, as it is dereferenced untested; a null
// loscoef merely skips the line of sight.
TranRespResult tranresp(RunContext& ctx, const TranRespIn& in)
{
    TranRespResult res;
    const int ndt = std::max(in.ndt, 0);
    const auto nm = static_cast<std::size_t>(ndt);
    res.steps = readtransteps(ctx, ndt);
    const TranSteps& st = res.steps;
    const auto ns = static_cast<std::size_t>(st.nstep);

    const TranOut o = tranoutopts(ctx, st.time);
    if (o.segfile) tranopensegfile(ctx);
    tranreportheading(ctx, o);

    const int nsurf = ctx.cardcounts.nsurf, nseg = ctx.cardcounts.nseg;
    // The wavelength turns surface RMS values into waves; a run always has one above 0.
    const double lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const ResultsArray& ra = *in.results;
    const auto index = slotgridindex(in.slotofgrid, ra.ngt, in.nslot);
    if (ra.ngt > 0 && ndt > 0) ra.row(ctx, RowGroup::DistSecond, ndt, ra.ngt, 3);  // the last position read stays within the array
    // The slots processed: surfaces and segments; the datum slots follow them.
    const int lastslot = std::min(in.nslot, nsurf + nseg);

    std::vector<double> hist;
    for (int w = 1; w <= lastslot; ++w) {
        const auto ws = static_cast<std::size_t>(w);
        transurfhead(ctx, o, w);
        // Slot 3 of a run with 10 modes starts at row 20 and uses rows 20 to 29. A table too short
        // for that leaves its span empty, which transurfhistory treats as absent.
        const std::size_t base = (ws - 1) * nm;
        std::span<const std::array<double, 6>> rb;
        std::span<const std::array<double, 2>> curv;
        if (in.modalrb.size() >= base + nm) rb = in.modalrb.subspan(base, nm);
        if (in.curv.size() >= base + nm) curv = in.curv.subspan(base, nm);
        const SlotModalField field = slotmodalfield(ra, index[ws], in.areawt, ndt);
        transurfhistory(st, ndt, rb, curv, field, lambda, hist);
        TranSurfPeaks p;
        for (std::size_t j = 0; j < ns; ++j) {
            const std::span<const double> v(&hist[j * kTranSurfQty], kTranSurfQty);
            if (o.surffile) transurfrow(ctx, o, st.time[j], v);
            // Peaks are gathered whether or not the rows are written, since transurfend and the
            // result need them. Without steps they keep their starting values.
            p.update(v, st.time[j]);
        }
        transurfend(ctx, o, w, p);
        res.slots.push_back(p);
    }

    if (ctx.sysopt.losflag == 1 && in.loscoef != nullptr) {
        std::vector<int> parentof(static_cast<std::size_t>(std::max(nseg, 0)));
        // The parent table counts segments from 1, parentof from 0: the parent of segment 1 goes
        // to parentof[0].
        for (int k = 1; k <= nseg; ++k) parentof[static_cast<std::size_t>(k - 1)] = ctx.segtab.parent[static_cast<std::size_t>(k)];
        // The curvature change that multiplies the dRoC coefficients (3DROC): the motion slot's.
        std::vector<double> rho(in.curv.size());
        for (std::size_t i = 0; i < rho.size(); ++i) rho[i] = in.curv[i][0];
        const bool roc3d = ctx.sysopt.roc3d == 1;
        for (int b = 0; b <= nseg; ++b) {
            const int segslot = b > 0 ? nsurf + b : 0;
            tranloshead(ctx, o, b, segslot);
            const LosBlockMat bm = losblockmat(*in.loscoef, in.rbres, rho, ndt, losblockterms(nsurf, parentof, b), roc3d);
            TranLosPeaks p;
            for (std::size_t j = 0; j < ns; ++j) {
                const std::array<double, 9> v = losblockstep(bm, std::span<const double>(&st.q[j * nm], nm));
                if (o.losfile) tranlosrow(ctx, o, st.time[j], v);
                p.update(v, st.time[j]);
            }
            tranlosend(ctx, o, b, segslot, p);
            res.blocks.push_back(p);
        }
    }
    tranclosing(ctx, o);
    return res;
}

}  // namespace marvex
