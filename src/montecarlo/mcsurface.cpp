// Surface trial results of the Monte Carlo analysis (see mcsurface.hpp).
#include "montecarlo/mcsurface.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "cases/resultsarray.hpp"
#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "los/loscoeftab.hpp"
#include "montecarlo/mctrialsets.hpp"
#include "montecarlo/mcvariables.hpp"
#include "poly/fitsensitivity.hpp"
#include "records/polytype.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

using McMat = Eigen::MatrixXd;
using McMap = Eigen::Map<const Eigen::MatrixXd>;
using McVecMap = Eigen::Map<const Eigen::VectorXd>;

// Turns the load cases matched to each variable into a linear model of one surface slot and
// evaluates trials with it. mcmeasured reduces case displacements to one measured value per
// weighted node and scales them to a unit change of the variable; mcslotfit carries those columns
// on to coefficients, and mcslotrigidbody builds the matching six-component motions. mcslottrials
// multiplies these matrices by each trial's departure from the nominal values, so the measured
// set, rbinf and rb0 must be filled first. mctrialcoefficients forms the same sums for a single
// trial but keeps the coefficient parts instead of amplitudes.
bool mcsurf_radial(const RunContext& ctx, int slot)
{
    const int geom = ctx.surftab.geomtype[static_cast<std::size_t>(slot)];
    return ctx.runcontrol.dispcomp == DispComp::Sag && isgrazing(geom);
}

// The displacement component decides first: a NORM run takes the stored node normal even if radial
// is set. A radial slot uses the unit vector pointing at the axis, built from the node angle in
// degrees: 0 gives (-1, 0, 0) and 90 gives (0, -1, 0), so inward motion counts as positive.
std::array<double, 3> mcsurf_direction(const RunContext& ctx, const GridArrays& g, bool radial, std::int64_t e)
{
    const auto se = static_cast<std::size_t>(e);
    if (ctx.runcontrol.dispcomp == DispComp::Norm) return g.gridnorm[se];
    if (radial) {
        const double a = g.gridxyz[se][kNodeTheta] * kDegToRad;
        return {-std::cos(a), -std::sin(a), 0.0};
    }
    return {0.0, 0.0, 1.0};
}

// The measured value of a translation triple at position `row` (component 0) of the array.
double mcsurf_along(const ResultsArray& ra, std::int64_t row, const std::array<double, 3>& d)
{
    return d[0] * ra.get(row + 1) + d[1] * ra.get(row + 2) + d[2] * ra.get(row + 3);
}

}  // namespace

// Column j sums (case value - sub * nominal value) * unit[j] over the cases matched to variable j.
// With a case value of 5, a nominal of 2, sub 1 and unit 0.5, one case adds 1.5. `first` is a
// 1-based position, and the rows of m, m0, w and entry share one order, which is what pairs each
// value with its weight later.
McMeasured mcmeasured(RunContext& ctx, const McRunData& d, const McVarList& v, const McCaseMatch& match,
                      const std::vector<double>& unit, int slot, std::int64_t first, std::int64_t count, bool statesize)
{
    const GridArrays& g = *d.grids;
    const ResultsArray& ra = *d.results;
    McMeasured out;
    for (std::int64_t q = 0; q < count; ++q) {
        const std::int64_t e = first - 1 + q;
        const double w = g.gridwt[static_cast<std::size_t>(e)][0];
        // The negated test drops a NaN weight along with zero and negative ones.
        if (!(w > 0.0)) continue;
        out.entry.push_back(e);
        out.w.push_back(w);
    }
    out.nw = static_cast<std::int64_t>(out.entry.size());
    const std::size_t nvar = v.size();
    const std::uint64_t bytes = static_cast<std::uint64_t>(out.nw) * nvar * sizeof(double);
    const std::uint64_t avail = availablebytes(ctx, bytes);
    // An avail of 0 turns the comparison off instead of stopping the run.
    if (avail > 0 && bytes > avail)
        stoprun(ctx, {" **Error: Monte Carlo influences of surface slot " + fmt_i(slot, 0) + " need " + std::to_string(bytes) + " bytes",
                      "   (" + std::to_string(out.nw) + " nodes x " + std::to_string(nvar) + " variables); " + std::to_string(avail) +
                          " bytes are available"});
    if (statesize && ctx.outopts.diagprt > kDiagStd && ctx.reportopen())
        reportlines(ctx, {"     Influences of slot " + fmt_i(slot, 0) + ": " + std::to_string(out.nw) + " nodes x " + std::to_string(nvar) +
                          " variables, " + std::to_string(bytes) + " bytes"});
    out.m.assign(static_cast<std::size_t>(out.nw) * nvar, 0.0);
    out.m0.assign(static_cast<std::size_t>(out.nw), 0.0);
    const bool radial = mcsurf_radial(ctx, slot);
    std::vector<std::array<double, 3>> dir(static_cast<std::size_t>(out.nw));
    for (std::int64_t r = 0; r < out.nw; ++r)
        dir[static_cast<std::size_t>(r)] = mcsurf_direction(ctx, g, radial, out.entry[static_cast<std::size_t>(r)]);
    // m0 has to be complete before the variable loop, which subtracts it. Without a nominal case
    // it stays zero and the case values count in full.
    if (match.nominal > 0)
        for (std::int64_t r = 0; r < out.nw; ++r) {
            const auto sr = static_cast<std::size_t>(r);
            out.m0[sr] = mcsurf_along(ra, ra.row(ctx, RowGroup::DistFirst, match.nominal, out.entry[sr] + 1, 0), dir[sr]);
        }
    for (std::size_t j = 0; j < nvar; ++j) {
        // A zero factor leaves the column at zero, so the variable moves no node in any trial.
        if (unit[j] == 0.0) continue;
        const double sub = mcnominalshare(v.kind2[j]);
        double* col = out.m.data() + j * static_cast<std::size_t>(out.nw);
        for (RowGroup kind : {RowGroup::DistFirst, RowGroup::Act}) {
            const std::vector<std::int64_t>& cases = kind == RowGroup::DistFirst ? match.dist[j] : match.act[j];
            // Several cases can match one variable. They are superposed, and the nominal share
            // comes off each of them, not once off their sum.
            for (std::int64_t c : cases)
                for (std::int64_t r = 0; r < out.nw; ++r) {
                    const auto sr = static_cast<std::size_t>(r);
                    const double val = mcsurf_along(ra, ra.row(ctx, kind, c, out.entry[sr] + 1, 0), dir[sr]) - sub * out.m0[sr];
                    col[sr] += val * unit[j];
                }
        }
    }
    return out;
}

// Lists the raw x, y, z components of every entry in the range, whatever its weight, so its rows
// do not line up with those of mcmeasured. The sums follow the same rule: nominal subtracted per
// case for ABS variables only, then scaled by the unit factor.
void mclistinfluences(RunContext& ctx, const McRunData& d, const McVarList& v, const McCaseMatch& match,
                      const std::vector<double>& unit, std::int64_t first, std::int64_t count)
{
    if (!ctx.reportopen()) return;
    const ResultsArray& ra = *d.results;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "       knt      Nominal       dudy-1       dudy-2       dudy-3");
    std::vector<double> vals(v.size() + 1);
    for (std::int64_t q = 0; q < count; ++q) {
        const std::int64_t e = first + q;  // 1-based entry
        for (int comp = 1; comp <= 3; ++comp) {
            const double u0 = match.nominal > 0 ? ra.get(ra.row(ctx, RowGroup::DistFirst, match.nominal, e, 0) + comp) : 0.0;
            vals[0] = u0;
            for (std::size_t j = 0; j < v.size(); ++j) {
                double g = 0.0;
                for (RowGroup kind : {RowGroup::DistFirst, RowGroup::Act})
                    for (std::int64_t c : kind == RowGroup::DistFirst ? match.dist[j] : match.act[j])
                        g += (ra.get(ra.row(ctx, kind, c, e, 0) + comp) - (v.kind2[j] == McVarRef::Abs ? u0 : 0.0)) * unit[j];
                vals[j + 1] = g;
            }
            // The label numbers components consecutively over the nodes: the third node (q = 2)
            // starts at 7.
            std::string line = "     " + fmt_i(3 * q + comp, 5);
            for (std::size_t i = 0; i < vals.size(); ++i) {
                line += fmt_e(vals[i], 13, 4, 0, 1);
                // Lines hold four values. Six variables plus the nominal make seven, printed as
                // four and three; the ten blanks equal the width of the label, which keeps the
                // columns aligned.
                if ((i + 1) % 4 == 0 || i + 1 == vals.size()) {
                    ctx.io.write(rep, line);
                    line = std::string(10, ' ');
                }
            }
        }
    }
}

McSlotFit mcslotfit(RunContext& ctx, const McRunData& d, const McVarList& v, const McCaseMatch& match,
                    const std::vector<double>& unit, const McSettings& set, const FitSensitivity& sens, const TermTab& terms)
{
    McSlotFit fit;
    fit.fitted = true;
    fit.terms = terms;
    // Two parts per term row are read later, so there must be at least that many even if the map
    // yields fewer. A map of 5 rows with 3 terms gives 6 rows, the last left at zero.
    fit.nzc = std::max(sens.nzc, 2 * terms.nzc);
    const std::size_t nvar = v.size();
    fit.fg.assign(static_cast<std::size_t>(fit.nzc) * nvar, 0.0);
    fit.fu0.assign(static_cast<std::size_t>(fit.nzc), 0.0);
    const McMeasured meas = mcmeasured(ctx, d, v, match, unit, sens.slot, sens.first + 1, sens.npts);
    // The fit returned here is still marked as fitted and holds zero arrays of full size, so the
    // slot keeps its term columns and they come out as zero.
    if (meas.nw == 0 || sens.nzc == 0) return fit;
    const int geom = ctx.surftab.geomtype[static_cast<std::size_t>(sens.slot)];
    const bool radialmap = ctx.runcontrol.dispcomp == DispComp::Sag && isgrazing(geom);
    // The map's weights per measured value of each weighted node.
    McMat x = McMat::Zero(sens.nzc, meas.nw);
    for (std::int64_t r = 0; r < meas.nw; ++r) {
        // Both positions are 0-based. With first = 100, entry 104 gives q = 4, whose three map
        // columns are 12 to 14.
        const std::int64_t q = meas.entry[static_cast<std::size_t>(r)] - sens.first;
        if (q < 0 || q >= sens.npts) continue;
        const double a = d.grids->gridxyz[static_cast<std::size_t>(meas.entry[static_cast<std::size_t>(r)])][4] * kDegToRad;
        for (int p = 0; p < sens.nzc; ++p) {
            const auto at = [&](std::int64_t col) {
                return sens.coefsens[static_cast<std::size_t>(p) + static_cast<std::size_t>(sens.nzc) * static_cast<std::size_t>(col)];
            };
            // The map is given per displacement component, the measured values per node, so the
            // columns fold into one weight. A radial value u stands for the displacement (-u cos
            // a, -u sin a, 0), hence the minus sign: at a = 0 the weight is -at(3q). Other slots
            // take the third column as it is.
            x(p, r) = radialmap ? -(std::cos(a) * at(3 * q) + std::sin(a) * at(3 * q + 1)) : at(3 * q + 2);
        }
    }
    const McMap m(meas.m.data(), meas.nw, static_cast<Eigen::Index>(nvar));
    const McVecMap m0(meas.m0.data(), meas.nw);
    // The wavelength is divided out here, so users of fg and fu0 must not divide again.
    const McMat fg = x * m / set.wavelength;
    const Eigen::VectorXd fu0 = x * m0 / set.wavelength;
    // The copy goes element by element because the row strides can differ: sens.nzc in the
    // product, fit.nzc in the stored array.
    for (std::size_t j = 0; j < nvar; ++j)
        for (int p = 0; p < sens.nzc; ++p) fit.fg[static_cast<std::size_t>(p) + static_cast<std::size_t>(fit.nzc) * j] = fg(p, static_cast<Eigen::Index>(j));
    for (int p = 0; p < sens.nzc; ++p) fit.fu0[static_cast<std::size_t>(p)] = fu0(p);
    return fit;
}

// Fills only rb0 and rbinf of `lin`. rb0 comes first because the influences subtract it: a nominal
// of 0.2, a case of 0.5, sub 1 and unit 2 give 0.6.
void mcslotrigidbody(const McRunData& d, const McVarList& v, const McCaseMatch& match, const std::vector<double>& unit,
                     int slot, McSlotLinear& lin)
{
    const RbRes& rb = *d.rbres;
    const std::size_t nvar = v.size();
    lin.rb0.assign(6, 0.0);
    lin.rbinf.assign(6 * nvar, 0.0);
    // Slots or case numbers beyond the stored set are passed over silently and contribute nothing;
    // case numbers are 1-based.
    auto held = [slot](const RbSet& set, std::int64_t c) { return slot <= set.nslot && c >= 1 && c <= set.ncase; };
    if (match.nominal > 0 && held(rb.dist, match.nominal)) {
        const std::array<double, 6>& r0 = rb.dist.at(slot, match.nominal);
        std::copy(r0.begin(), r0.end(), lin.rb0.begin());
    }
    for (std::size_t j = 0; j < nvar; ++j) {
        if (unit[j] == 0.0) continue;
        const double sub = mcnominalshare(v.kind2[j]);
        for (RowGroup kind : {RowGroup::DistFirst, RowGroup::Act}) {
            const RbSet& set = kind == RowGroup::DistFirst ? rb.dist : rb.act;
            for (std::int64_t c : kind == RowGroup::DistFirst ? match.dist[j] : match.act[j]) {
                if (!held(set, c)) continue;
                const std::array<double, 6>& r = set.at(slot, c);
                for (std::size_t k = 0; k < 6; ++k) lin.rbinf[k + 6 * j] += (r[k] - sub * lin.rb0[k]) * unit[j];
            }
        }
    }
}

namespace {

// RMS about zero and peak-to-valley of measured values (divided by the wavelength).
void mcsurf_errors(const double* e, const double* w, std::int64_t n, double wvl, double& rms, double& pv)
{
    // This return also protects the reads of e[0] below, which need at least one node.
    if (n == 0) {
        rms = pv = 0.0;
        return;
    }
    double s = 0.0, lo = e[0], hi = e[0];
    for (std::int64_t r = 0; r < n; ++r) {
        // The sum is not divided by the total weight, and no mean is removed. Weights 0.5 and 0.5
        // with values 1 and 7 give s = 25; at a wavelength of 2 the RMS is 2.5 and the
        // peak-to-valley 3.
        s += w[r] * e[r] * e[r];
        lo = std::min(lo, e[r]);
        hi = std::max(hi, e[r]);
    }
    rms = std::sqrt(s) / wvl;
    pv = (hi - lo) / wvl;
}

// Combines the cosine and sine part of each term, counting a part only if its flag is 1. Parts 3
// and 4 give 5 with both flags set, but 3 if the sine flag is off. `c` must hold two values per
// term row.
void mcsurf_amplitudes(const McSlotFit& fit, const double* c, double* out)
{
    for (int k = 0; k < fit.terms.nzc; ++k) {
        const TermRow& t = fit.terms.rows[static_cast<std::size_t>(k)];
        const double cc = t.a == 1 ? c[2 * k] : 0.0, ss = t.b == 1 ? c[2 * k + 1] : 0.0;
        out[k] = std::sqrt(cc * cc + ss * ss);
    }
}

}  // namespace

// Row layout is six rigid-body components, RMS, peak-to-valley, then one amplitude per term.
// Line-of-sight shares are added to losq and losq0, so the caller must size and clear them before
// the first slot.
McSlotColumns mcslottrials(const McSettings& set, const McTrials& t, const McVarList& v, const McSlotLinear& lin,
                           const McMeasured& meas, const double* loscoef, std::vector<double>* losq, double* losq0)
{
    const auto nvar = static_cast<Eigen::Index>(v.size());
    const McSlotFit& fit = lin.fit;
    const int nterm = fit.fitted ? fit.terms.nzc : 0;
    McSlotColumns out;
    out.ncol = 8 + nterm;
    const std::size_t ncol = static_cast<std::size_t>(out.ncol);
    const double wvl = set.wavelength;
    const bool addnom = set.addnom == 1;

    // The nominal line.
    out.nominal.assign(ncol, 0.0);
    std::copy(lin.rb0.begin(), lin.rb0.end(), out.nominal.begin());
    // The nominal line is filled whether or not addnom is set; that setting affects only the
    // trials.
    mcsurf_errors(meas.m0.data(), meas.w.data(), meas.nw, wvl, out.nominal[6], out.nominal[7]);
    if (nterm > 0) mcsurf_amplitudes(fit, fit.fu0.data(), out.nominal.data() + 8);
    if (loscoef != nullptr && losq0 != nullptr)
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 6; ++j) losq0[i] += loscoef[j + 6 * i] * lin.rb0[static_cast<std::size_t>(j)];

    const std::int64_t n = t.n;
    out.values.assign(static_cast<std::size_t>(n) * ncol, 0.0);
    if (n == 0) return out;
    const McMap m(meas.m.data(), meas.nw, nvar);
    const McVecMap m0(meas.m0.data(), meas.nw);
    const McMap rbi(lin.rbinf.data(), 6, nvar);
    // An unfitted slot has an empty fg, so the map gets zero columns to match.
    const McMap fg(fit.fg.data(), fit.nzc, fit.fitted ? nvar : 0);
    // Rounds up: 70 trials make three blocks of 32, 32 and 6.
    const std::int64_t nblocks = (n + kMcTrialBlock - 1) / kMcTrialBlock;
    // Each block writes only the rows of its own trials in out.values and losq and keeps its
    // matrices local, so blocks need no locking between them.
    foreachblock(static_cast<std::size_t>(nblocks), [&](std::size_t ub) {
        const auto b = static_cast<std::int64_t>(ub);
        const std::int64_t i0 = b * kMcTrialBlock, i1 = std::min(n, i0 + kMcTrialBlock);
        const auto nb = static_cast<Eigen::Index>(i1 - i0);
        McMat dx(nvar, nb);
        for (Eigen::Index k = 0; k < nb; ++k)
            for (Eigen::Index j = 0; j < nvar; ++j)
                dx(j, k) = t.at(i0 + k, static_cast<std::size_t>(j)) - v.nom[static_cast<std::size_t>(j)];
        McMat e = m * dx;
        McMat rb = rbi * dx;
        McMat c;
        if (nterm > 0) c = fg * dx;
        for (Eigen::Index k = 0; k < nb; ++k) {
            // The nominal state must go in before the reductions, since RMS, peak-to-valley and
            // amplitudes are not linear and cannot be corrected afterwards.
            if (addnom) {
                e.col(k) += m0;
                for (int i = 0; i < 6; ++i) rb(i, k) += lin.rb0[static_cast<std::size_t>(i)];
                if (nterm > 0)
                    for (int p = 0; p < fit.nzc; ++p) c(p, k) += fit.fu0[static_cast<std::size_t>(p)];
            }
            double* row = out.values.data() + static_cast<std::size_t>(i0 + k) * ncol;
            for (int i = 0; i < 6; ++i) row[i] = rb(i, k);
            mcsurf_errors(e.col(k).data(), meas.w.data(), meas.nw, wvl, row[6], row[7]);
            if (nterm > 0) mcsurf_amplitudes(fit, c.col(k).data(), row + 8);
            if (loscoef != nullptr && losq != nullptr) {
                double* q = losq->data() + static_cast<std::size_t>(i0 + k) * 8;
                for (int i = 0; i < 8; ++i)
                    for (int j = 0; j < 6; ++j) q[i] += loscoef[j + 6 * i] * rb(j, k);
            }
        }
    });
    return out;
}

// `trial` is 1-based. The start values and sums mirror mcslottrials, so a change to the model
// there has to be made here too.
void mctrialcoefficients(const McSettings& set, const McTrials& t, std::int64_t trial, const McVarList& v,
                         const McSlotLinear& lin, std::vector<double>& coef, double rb[6])
{
    const std::size_t nvar = v.size();
    const bool addnom = set.addnom == 1;
    for (std::size_t i = 0; i < 6; ++i) rb[i] = addnom ? lin.rb0[i] : 0.0;
    const McSlotFit& fit = lin.fit;
    coef.assign(static_cast<std::size_t>(fit.fitted ? fit.nzc : 0), 0.0);
    for (std::size_t p = 0; p < coef.size(); ++p) coef[p] = addnom ? fit.fu0[p] : 0.0;
    for (std::size_t j = 0; j < nvar; ++j) {
        const double dx = t.at(trial - 1, j) - v.nom[j];
        for (std::size_t i = 0; i < 6; ++i) rb[i] += lin.rbinf[i + 6 * j] * dx;
        for (std::size_t p = 0; p < coef.size(); ++p) coef[p] += fit.fg[p + static_cast<std::size_t>(fit.nzc) * j] * dx;
    }
    // Parts whose flag is off are cleared, in agreement with the amplitudes, which ignore them.
    // The size test ends the loop at once for an unfitted slot, whose coef is empty.
    for (int k = 0; k < fit.terms.nzc && 2 * k + 1 < static_cast<int>(coef.size()); ++k) {
        const TermRow& r = fit.terms.rows[static_cast<std::size_t>(k)];
        if (r.a != 1) coef[static_cast<std::size_t>(2 * k)] = 0.0;
        if (r.b != 1) coef[static_cast<std::size_t>(2 * k + 1)] = 0.0;
    }
}

}  // namespace marvex
