// The system wavefront polynomials of one linear optics model (see syspoly.hpp).
#include "syswfe/syspoly.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Turns one optics model's sensitivities and the stage's surface results into the system wavefront
// polynomials and their RMS figures. The term table fixes the columns, two per term, and the RMS
// weight of each one. For each model, the coefficients are summed over surfaces and cases first;
// magnitudes, RMS values, residuals and surface shares are then derived from them, so the order of
// these two steps matters. An error estimate for the residual RMS comes separately from a scratch
// channel, and the table rows print results that must already be in place.
const std::string kSyspolyDashRule = "  " + std::string(78, '-');

// sysrms below this counts as zero (the single-precision 1.0e-10).
const double kSyspolyTinyRms = static_cast<double>(1.0e-10f);

}  // namespace

// Arrays per surface and case hold surfs × cases entries, while the rule and count arrays have one
// extra entry because they are indexed directly by the 1-based slot, leaving index 0 unused.
// Negative sizes are taken as zero. Every slot starts with rbsub 1, powsub 0 and no polynomial
// columns.
void SysStageData::create(int surfs, int cases, int planes)
{
    nsurf = surfs;
    ncase = cases;
    mxz = planes;
    const auto n = static_cast<std::size_t>(std::max(surfs, 0)) * static_cast<std::size_t>(std::max(cases, 0));
    rb.assign(n, std::array<double, 6>{});
    droc1.assign(n, 0.0);
    droc3.assign(n, 0.0);
    fitstat1.assign(n, 0.0);
    fitstat5.assign(n, 0.0);
    coef.assign(n * static_cast<std::size_t>(std::max(planes, 0)), 0.0);
    rbsub.assign(static_cast<std::size_t>(std::max(surfs, 0)) + 1, 1);
    powsub.assign(static_cast<std::size_t>(std::max(surfs, 0)) + 1, 0);
    npolycols.assign(static_cast<std::size_t>(std::max(surfs, 0)) + 1, 0);
}

// Sizes are used as given, so they must not be negative. surfcontrib holds one complete cols ×
// cases plane per surface, and sysmeshrms holds two values per case.
void SysResults::create(int cols, int cases, int surfs)
{
    ncol = cols;
    ncase = cases;
    nsurf = surfs;
    const auto jc = static_cast<std::size_t>(cols) * static_cast<std::size_t>(cases);
    syscoef.assign(jc, 0.0);
    sysmagphi.assign(jc, 0.0);
    sysresrms.assign(jc, 0.0);
    sysrms.assign(static_cast<std::size_t>(cases), 0.0);
    sysmeshrms.assign(static_cast<std::size_t>(cases) * 2, 0.0);
    surfcontrib.assign(jc * static_cast<std::size_t>(surfs), 0.0);
    surfrmsfrac.assign(static_cast<std::size_t>(surfs) * static_cast<std::size_t>(cases), 0.0);
}

// Column 2k-1 carries the a part of term k and column 2k its b part. A part the term lacks keeps
// weight 0, so whatever stands in that column adds nothing to an RMS. For n = 2 the weight is
// 1/sqrt(3) = 0.577 with m = 0 and 1/sqrt(6) = 0.408 with any other m.
std::vector<double> zwtcolumns(const TermTab& terms, int nzpsys, int type)
{
    std::vector<double> zwt(static_cast<std::size_t>(2 * nzpsys), 0.0);
    for (int k = 1; k <= nzpsys; ++k) {
        const TermRow& r = terms.rows[static_cast<std::size_t>(k - 1)];
        double w = r.m == 0 ? 1.0 / std::sqrt(static_cast<double>(r.n + 1)) : 1.0 / std::sqrt(2.0 * (r.n + 1));
        if (type == polytype::ZRN1) w = 1.0;
        if (r.a == 1) zwt[static_cast<std::size_t>(2 * k - 2)] = w;
        if (r.b == 1) zwt[static_cast<std::size_t>(2 * k - 1)] = w;
    }
    return zwt;
}

SysColumns syscolumns(RunContext& ctx, int type, int nmax, int mmax)
{
    SysColumns sc;
    sc.type = type;
    sc.nmax = nmax;
    sc.mmax = mmax;
    TermRequest rq;
    rq.mxz = 1000;
    rq.a = nmax;
    rq.b = mmax;
    rq.nseg = 1;
    rq.symmtype = SymmType::SS;
    rq.t = type;
    rq.listing = ctx.outopts.diagprt;
    // When no term table can be made, the term count is forced to zero, which leaves zero columns
    // and empty arrays.
    if (!maketermtab(ctx, rq, sc.terms)) sc.terms.nzc = 0;
    sc.nzpsys = sc.terms.nzc;
    sc.ncol = 2 * sc.nzpsys;
    sc.cols.assign(static_cast<std::size_t>(sc.ncol), 0);
    // The numbers of the columns in use are packed at the front of cols; the entries behind them
    // stay 0. A first term with only an a part, followed by one with both, gives 1, 3, 4.
    std::size_t n = 0;
    for (int k = 1; k <= sc.nzpsys; ++k) {
        const TermRow& r = sc.terms.rows[static_cast<std::size_t>(k - 1)];
        if (r.a == 1) sc.cols[n++] = 2 * k - 1;
        if (r.b == 1) sc.cols[n++] = 2 * k;
    }
    sc.zwt = zwtcolumns(sc.terms, sc.nzpsys, type);
    if (ctx.outopts.diagprt > 2 && ctx.reportopen()) {
        const int rep = ctx.units.report;
        ctx.io.writelist(rep, {"   j    n    m    zwt"});
        for (int k = 1; k <= sc.nzpsys; ++k)
            for (int j : {2 * k - 1, 2 * k})
                ctx.io.write(rep, "(3I5,F10.5,3I5)", {j, sc.n(k), sc.m(k), sc.zwt[static_cast<std::size_t>(j - 1)]});
    }
    return sc;
}

void syscoefs(const LomModel& lom, const std::vector<int>& lomnrb, const std::vector<int>& lomnpol,
              const SysStageData& data, int planes, SysResults& res)
{
    const int ncol = res.ncol, ncase = res.ncase;
    // The same results object serves model after model, and the loops below only add, so the
    // previous model's sums must be cleared here.
    std::fill(res.syscoef.begin(), res.syscoef.end(), 0.0);
    std::fill(res.surfcontrib.begin(), res.surfcontrib.end(), 0.0);
    // Only planes that the caller, the model and the surface data all have may be read.
    const int w = std::min(planes, std::min(lom.mxz, data.mxz));
    const auto plane = static_cast<std::size_t>(ncol) * static_cast<std::size_t>(ncase);
    for (int c = 1; c <= ncase; ++c) {
        for (int s = 1; s <= std::min(data.nsurf, lom.nsurf); ++s) {
            const auto ss = static_cast<std::size_t>(s);
            double* contrib = res.surfcontrib.data() + plane * (ss - 1);
            const std::size_t sci = data.sc(s, c);
            const int rbsub = data.rbsub[ss];
            if (ss < lomnrb.size() && lomnrb[ss] > 0 && rbsub != kRbsubNone) {
                // Under the DEC rule only the first two rigid-body motions enter the sum; the
                // other rules reaching this point use all six.
                const int nq = rbsub == kRbsubDec ? 2 : 6;
                const int pow = data.powsub[ss];
                const double droc = pow == kPowsubRoc1d ? data.droc1[sci] : pow == kPowsubRoc3d ? data.droc3[sci] : 0.0;
                for (int j = 1; j <= ncol; ++j) {
                    double d = 0.0;
                    for (int q = 1; q <= nq; ++q) d += lom.rbat(s, j, q) * data.rb[sci][static_cast<std::size_t>(q - 1)];
                    // The curvature change uses the seventh sensitivity, and it counts only when
                    // the slot's powsub names one of the two curvature sources.
                    if (pow == kPowsubRoc1d || pow == kPowsubRoc3d) d += lom.rbat(s, j, 7) * droc;
                    res.syscoef[res.jc(j, c)] += d;
                    contrib[res.jc(j, c)] += d;
                }
            }
            // This test stands outside the rigid-body one, so a slot whose rule is NONE still
            // contributes its polynomial terms.
            if (ss < lomnpol.size() && lomnpol[ss] > 0) {
                for (int j = 1; j <= ncol; ++j) {
                    double d = 0.0;
                    for (int t = 1; t <= w; ++t) d += lom.znat(s, j, t) * data.coefat(s, t, c);
                    res.syscoef[res.jc(j, c)] += d;
                    contrib[res.jc(j, c)] += d;
                }
            }
        }
    }
}

// Needs syscoef and surfcontrib from syscoefs for the same model, and a zwt with an entry for each
// result column.
void sysderived(const SysColumns& cols, SysResults& res)
{
    const int ncol = res.ncol;
    const auto plane = static_cast<std::size_t>(ncol) * static_cast<std::size_t>(res.ncase);
    for (int c = 1; c <= res.ncase; ++c) {
        const auto cc = static_cast<std::size_t>(c - 1);
        for (int k = 1; k <= ncol / 2; ++k) {
            const double a = res.syscoef[res.jc(2 * k - 1, c)], b = res.syscoef[res.jc(2 * k, c)];
            const int m = cols.m(k);
            double& mag = res.sysmagphi[res.jc(2 * k - 1, c)];
            double& phi = res.sysmagphi[res.jc(2 * k, c)];
            if (m == 0) {
                // A term with m = 0 has no orientation, so its magnitude keeps the sign of the
                // coefficient.
                mag = a;
                phi = 0.0;
            } else {
                mag = std::sqrt(a * a + b * b);
                // Dividing by m turns the phase of the term into a rotation of its pattern, in
                // degrees. With a = b = 1 and m = 2 the magnitude is 1.414 and the angle 45 / 2 =
                // 22.5. A zero magnitude gets angle 0.
                phi = mag > 0.0 ? kRadToDeg * std::atan2(b, a) / m : 0.0;
            }
        }
        double sum = 0.0;
        for (int j = 1; j <= ncol; ++j) {
            const double v = cols.zwt[static_cast<std::size_t>(j - 1)] * res.syscoef[res.jc(j, c)];
            sum += v * v;
        }
        res.sysrms[cc] = std::sqrt(sum);
        // Residual after each column; a rounding step below zero leaves zero.
        double r = res.sysrms[cc] * res.sysrms[cc];
        std::vector<double> after(static_cast<std::size_t>(ncol) + 1, 0.0);
        for (int j = 1; j <= ncol; ++j) {
            const double v = cols.zwt[static_cast<std::size_t>(j - 1)] * res.syscoef[res.jc(j, c)];
            r -= v * v;
            if (r < 0.0) r = 0.0;
            after[static_cast<std::size_t>(j)] = std::sqrt(r);
        }
        for (int k = 1; k <= ncol / 2; ++k) {
            // The residual is taken after both columns of term k are removed and stored in the
            // term's first column; the second holds 0.
            res.sysresrms[res.jc(2 * k - 1, c)] = after[static_cast<std::size_t>(2 * k)];
            res.sysresrms[res.jc(2 * k, c)] = 0.0;
        }
        for (int s = 1; s <= res.nsurf; ++s) {
            double f = 0.0;
            // With practically no system wavefront the share would be a division by almost zero,
            // so it is reported as 0.
            if (res.sysrms[cc] > kSyspolyTinyRms) {
                double q = 0.0;
                for (int j = 1; j <= ncol; ++j) {
                    const double v = cols.zwt[static_cast<std::size_t>(j - 1)] *
                                     res.surfcontrib[res.jc(j, c) + plane * static_cast<std::size_t>(s - 1)];
                    q += v * v;
                }
                // The shares need not add up to 1, since surfaces can cancel each other:
                // contributions of 3 and -2 in a single column leave 1 and give shares of 3 and 2.
                f = std::sqrt(q) / res.sysrms[cc];
            }
            res.surfrmsfrac[static_cast<std::size_t>((s - 1) + res.nsurf * (c - 1))] = f;
        }
    }
}

// Returns one percentage per case: the root sum square over the surfaces of fitstat5 divided by
// the input RMS. Ratios of 0.03 and 0.04 give 5. A closed channel or an empty stage gives zeros.
std::vector<double> resrmserr(RunContext& ctx, const SysStageData& data, double lambdafe)
{
    const int u = ctx.units.statscr;
    std::vector<double> err(static_cast<std::size_t>(std::max(data.ncase, 0)), 0.0);
    if (!ctx.io.isopen(u) || data.nsurf <= 0 || data.ncase <= 0) return err;
    const std::int64_t need = static_cast<std::int64_t>(data.nsurf) * data.ncase;
    std::vector<double> v(static_cast<std::size_t>(need), 0.0);
    ctx.io.rewind(u);
    std::string line;
    std::int64_t got = 0;
    while (got < need && ctx.io.read(u, line)) {
        const std::vector<std::string> items = listvalues(line);
        double x = 0.0;
        if (items.size() < 3 || !readreal(items[2], 0, x) || !std::isfinite(x))
            stoprun(ctx, {" **Error: the input displacement RMS on scratch channel 88 cannot be read",
                          "   line " + std::to_string(got + 1) + ": " + line});
        // Lines are expected surface by surface with the case running fastest, which is the order
        // the lookup below relies on. A zero wavelength leaves the value unscaled.
        v[static_cast<std::size_t>(got++)] = x / (lambdafe != 0.0 ? lambdafe : 1.0);
    }
    // An empty channel yields zeros silently, whereas a partly filled one also warns.
    if (got == 0) return err;
    if (got < need) {
        writewarn(ctx, {" ", " **Warning: the input displacement RMS is missing for some surfaces and cases",
                        "   the estimate of the error in the residual RMS is set to 0"});
        return err;
    }
    for (int c = 1; c <= data.ncase; ++c) {
        double sum = 0.0;
        for (int s = 1; s <= data.nsurf; ++s) {
            const std::size_t sci = data.sc(s, c);
            if (data.fitstat1[sci] <= 1e-20) continue;
            const double rmsin = v[static_cast<std::size_t>((s - 1) * data.ncase + (c - 1))];
            if (rmsin == 0.0) continue;  // no input motion: nothing to compare with
            const double q = data.fitstat5[sci] / rmsin;
            sum += q * q;
        }
        err[static_cast<std::size_t>(c - 1)] = 100.0 * std::sqrt(sum);
    }
    return err;
}

// Model 1 writes the headings, so it has to come first. The rows read sysrms and sysresrms from
// sysderived, and the mesh values must be filled in beforehand.
void rmstablerows(RunContext& ctx, int lomno, int fld, int wvl, const SysResults& res)
{
    const int u = ctx.units.scr2;
    if (lomno == 1) {
        ctx.io.write(u, "");
        ctx.io.write(u, "");
        ctx.io.write(u, kSyspolyDashRule);
        ctx.io.write(u, kSyspolyDashRule);
        ctx.io.write(u, "(/,/,2X,'SYSTEM WFE RMS calculated from WFEMESH ','with LOM applied (units=waves)',/,2X,"
                        "'This includes obstruction effects of WFEAPER & WFEOBST',/,2X,'UNobstructed = from RSS of "
                        "polynomials',/,2X,'Obstructed = from RMS of WFE mesh')",
                     std::span<const FArg>());
        ctx.io.write(u, "(/,23X,'UNobstructed from poly    Obstructed on mesh',/,4X,'LOM FLD WVL LID',4X,'RMS-tot',6X,"
                        "'RMS-pow',6X,'RMS-tot',6X,'RMS-pow')",
                     std::span<const FArg>());
    }
    for (int c = 1; c <= res.ncase; ++c) {
        const auto cc = static_cast<std::size_t>(c - 1);
        // Column 5 is the first column of term 3, so this is the residual after the first three
        // terms; with fewer columns it is printed as 0.
        const double pow = res.ncol >= 5 ? res.sysresrms[res.jc(5, c)] : 0.0;
        ctx.io.write(u, "(3X,4I4,5(1P,E13.4))",
                     {lomno, fld, wvl, c, res.sysrms[cc], pow, res.sysmeshrms[cc],
                      res.sysmeshrms[cc + static_cast<std::size_t>(res.ncase)]});
    }
}

}  // namespace marvex
