// CODE V diffractive driver and diffractive optical element.
#include "optics/covdoe.hpp"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/geometry.hpp"
#include "optics/covint.hpp"
#include "optics/covintgrid.hpp"
#include "optics/covlines.hpp"
#include "optics/covopen.hpp"
#include "optics/opticsnames.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Writes the diffractive surfaces of a linear FIT run. covdoe goes over the cases in two passes,
// one led by the phase fits and one by the grid requests, opens a file for each case and hands its
// diffractive slots to CovDoeWriter. That sends a ZRN or ZFR fit to covint as an interferogram,
// another supported fit to covhco as a diffractive element, and requested grids to covintgrid.
// covhco combines the fitted phase with the nominal phase or the plain grating before it writes.
// Both passes share one output channel and one set of name notes.
const char* covhco_word(int t)
{
    switch (t) {
    case polytype::ASPH: return "AR";
    case polytype::ASPHE: return "R";
    case polytype::XY: return "XY";
    case polytype::AXY: return "AXY";
    case polytype::XAY: return "XAY";
    case polytype::AXAY: return "XYA";
    default: return nullptr;
    }
}

bool covhco_family(int t) { return t == polytype::ASPH || t == polytype::ASPHE || (t >= polytype::XY && t <= polytype::AXAY); }

// Refusal lines: to the warnings file, and as comments into the sequence file.
void covhco_refuse(RunContext& ctx, const std::vector<std::string>& lines)
{
    for (const std::string& l : lines) writewarn(ctx, l);
    const int unit = covunit(ctx);
    for (const std::string& l : lines) ctx.io.write(unit, "!" + l);
}

double covdoe_runwavelength(const RunContext& ctx)
{
    return ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
}

double covdoe_construction(const RunContext& ctx, int slot)
{
    const double w = ctx.surftab.difwave[static_cast<std::size_t>(slot)];
    return w > 0.0 ? w : covdoe_runwavelength(ctx);
}

// Adding 0.0 turns a negative zero into a positive one, which keeps a minus sign off a printed
// zero.
std::string covdoe_e4(double v) { return fmt_e(v + 0.0, 12, 4, 0, 1); }

// One instance serves both passes of covdoe, so notes carries over from call to call and from case
// to case. ctx and run are references and must outlive it.
struct CovDoeWriter {
    RunContext& ctx;
    const CovRun& run;
    int wvl;
    std::map<int, std::vector<int>> difreqs;  // DIFOPD HITOUT requests per surface id
    CovNameNotes notes;

    // The phase fit of grating slot k: interferogram file or diffractive element.
    void phasefit(OptFileKind kind, std::int64_t lc, int k, int v)
    {
        // k is the grating's slot and v the slot that holds its phase fit: the id, order and
        // wavelength are read from k, the coefficients and their terms from v.
        const auto sk = static_cast<std::size_t>(k), sv = static_cast<std::size_t>(v);
        const FitSlotResult* fit = zmxfit(run, v);
        std::vector<double> c = zmxcoef(run, v, lc);
        const int type = ctx.fitopts.fittype[sv];
        if (type == polytype::ZRN || type == polytype::ZFR) {
            const double order = ctx.surftab.diforder[sk];
            // covint gets the phase times the order with its sign reversed: with order 1 a
            // coefficient of 0.2 becomes -0.2, with order -1 it stays 0.2.
            for (double& x : c) x = -(order * x);
            CovIntCall i;
            i.kind = kind, i.lc = static_cast<int>(lc), i.slot = k, i.wvl = wvl;
            i.terms = fit != nullptr ? &fit->terms : nullptr;
            i.coef = c;
            i.diffractive = 1;
            i.fitslot = v;
            i.wavelength = covdoe_construction(ctx, k);
            i.frame = &run.frame;
            i.names = &notes;
            covint(ctx, i);
            writewarn(ctx, {"", "  **Warning: INT files for SID=" + widenint(ctx.surftab.id[sk], 8),
                            "    ONLY apply for wavelength =" + covdoe_e4(covdoe_runwavelength(ctx)) + " " +
                                std::string(rtrim(ctx.unitnames[0]))});
        } else if (covhco_family(ctx.fitopts.phatype[sk])) {
            const double lambda = covdoe_construction(ctx, k);
            // covhco works in lengths: 0.5 waves at a wavelength of 0.001 become 0.0005.
            for (double& x : c) x *= lambda;
            CovHcoCall h;
            h.kind = kind, h.lc = static_cast<int>(lc), h.slot = k, h.phaseslot = v;
            h.terms = fit != nullptr ? &fit->terms : nullptr;
            h.coef = c;
            covhco(ctx, h);
        }
    }

    void grids(std::int64_t lc, int k)
    {
        const auto it = difreqs.find(ctx.surftab.id[static_cast<std::size_t>(k)]);
        if (it == difreqs.end()) return;
        for (std::size_t r = 0; r < it->second.size(); ++r) covintgrid(ctx, static_cast<int>(lc), k, wvl, 1, &notes);
    }
};

OpticsTitles covdoe_titles(const CovRun& run, std::int64_t lc)
{
    if (lc >= 1 && static_cast<std::size_t>(lc) <= run.titles.size()) return run.titles[static_cast<std::size_t>(lc - 1)];
    return {std::string(60, ' '), std::string(60, ' '), std::string(60, ' ')};
}

}  // namespace

// Returns 0 when the element is written or the call has nothing to do, and 1 when it is refused.
// The steps add the other phase, scale to optics units, test the limits and normalise. The element
// is written only after the last test, so a refusal leaves no half-written element.
int covhco(RunContext& ctx, const CovHcoCall& c)
{
    // 1. Guards and the type word.
    if (ctx.paramcopy.omacwrt == Omacwrt::SubOnly) return 0;
    if (c.slot < 1 || c.slot > static_cast<int>(kMaxSlots)) return 0;
    const auto sk = static_cast<std::size_t>(c.slot);
    const SurfTab& st = ctx.surftab;
    // ch is the fitted phase family and nominal the prescribed one, where 0 means a plain grating
    // without phase polynomials.
    const int ch = ctx.fitopts.phatype[sk], nominal = st.phasetype[sk], sid = st.id[sk];
    const char* word = covhco_word(ch);
    if (word == nullptr) return 1;

    // 2. A nominal phase of another family cannot be combined.
    if (nominal != 0 && nominal != ch) {
        covhco_refuse(ctx, {" ", " **Error: Input Phase poly are NOT same type", "   as the Phase fitted polynomials",
                            covtextint("   NO polynomials written for SID=", sid)});
        return 1;
    }
    // The smallest of the three counts bounds the loops, and coef holds two numbers per term: 22
    // coefficients allow 11 terms. Without terms rows is 0 and no HCO line is written.
    const int rows = c.terms == nullptr
                         ? 0
                         : std::max(0, std::min({c.terms->nzc, static_cast<int>(c.terms->rows.size()),
                                                 static_cast<int>(c.coef.size() / 2)}));
    std::vector<double> value(static_cast<std::size_t>(rows));
    std::vector<int> degree(static_cast<std::size_t>(rows));
    for (int j = 0; j < rows; ++j) {
        const TermRow& t = c.terms->rows[static_cast<std::size_t>(j)];
        value[static_cast<std::size_t>(j)] = c.coef[static_cast<std::size_t>(2 * j)];
        degree[static_cast<std::size_t>(j)] = t.n + t.m;
    }
    // f converts lengths to optics units. It multiplies the values and also R, so step 7 divides
    // by R * f to the power of the degree: R = 10, f = 2 and degree 2 give a factor of 1/400.
    const double f = ctx.optunitfactor;
    const double R = ctx.fitopts.phanormrad[sk];
    // u is a divisor in steps 3 and 5, so 0 is taken as 1.
    const double u = st.gratfactor[sk] != 0.0 ? st.gratfactor[sk] : 1.0;
    // Only the Diffractive kind reports, so a fit written again in the second pass of covdoe is
    // not printed twice.
    const bool report = ctx.outopts.diagprt > 0 && c.kind == OptFileKind::Diffractive && ctx.reportopen();
    const std::string sidcase = "  SID =" + widenint(sid, 8) + "  Loadcase=" + widenint(c.lc, 8);

    if (nominal != 0) {
        // 3. The nominal phase added, rescaled to the fit's radius when the two differ.
        const double h = st.phasenorm[sk];
        double scale = 1.0;
        // Radii within 0.1 percent count as equal. With R = 50, h = 50.04 is left alone, while h =
        // 40 gives a scale of 1.25. A nominal radius near 0 cannot be divided by and leaves the
        // scale at 1.
        const bool rescale = std::fabs(h - R) > static_cast<double>(0.001f) * R;
        if (rescale && h > 1e-20) scale = R / h;
        std::map<std::pair<int, int>, double> sums;
        const int nent = std::clamp(ctx.cardcounts.sphapol, 0, static_cast<int>(kMaxBigList));
        for (int e = 1; e <= nent; ++e) {
            const auto se = static_cast<std::size_t>(e);
            if (ctx.phasepoly.sid[se] == sid) sums[{ctx.phasepoly.n[se], ctx.phasepoly.m[se]}] += ctx.phasepoly.coef[se];
        }
        for (int j = 0; j < rows; ++j) {
            const TermRow& t = c.terms->rows[static_cast<std::size_t>(j)];
            const auto it = sums.find({t.n, t.m});
            if (it == sums.end()) continue;
            // A term a * (r/h)^d equals a * (R/h)^d * (r/R)^d, hence the power of the degree:
            // scale 1.25 and degree 2 give 1.5625.
            const double g = rescale ? std::pow(scale, degree[static_cast<std::size_t>(j)]) : 1.0;
            value[static_cast<std::size_t>(j)] += g * it->second / u;
        }
        for (double& x : value) x *= f;
    } else if (ch != polytype::XY) {
        // 4. A plain grating takes only an XY fit.
        covhco_refuse(ctx, {" ", " **Error: Can only write DOE surface for", "   gratings if fit with Phase XY polynomials",
                            covtextint("   NO polynomials written for SID=", sid), "   Switch to ZRN and use WFR int files"});
        return 1;
    } else {
        // 5. A plain grating: its linear phase goes into the two tilt terms.
        std::array<double, 3> g = st.grnormal[sk];
        unitvec(g);
        std::array<double, 3> a{-g[1], g[0], 0.0};
        unitvec(a);
        std::array<double, 3> p{a[1], -a[0], 0.0};
        unitvec(p);
        const double q = g[0] * p[0] + g[1] * p[1] + g[2] * p[2];
        // The spacing measured in the x-y plane is longer than along the normal: 0.003 with q =
        // 0.6 and u = 1 gives 0.005. A zero product gives d = 0, for which the tilt below adds
        // nothing.
        const double d = std::fabs(u * q) > 0.0 ? st.grspacing[sk] / q / u : 0.0;
        const double lambda = covdoe_runwavelength(ctx);
        for (int j = 0; j < rows; ++j) {
            const TermRow& t = c.terms->rows[static_cast<std::size_t>(j)];
            const bool xtilt = t.n == 1 && t.m == 0, ytilt = t.n == 0 && t.m == 1;
            if (!xtilt && !ytilt) continue;
            // The phase grows by one wavelength per d, and a tilt coefficient is its value at
            // radius R: lambda 0.0005, d 0.005, R 20 and p (1, 0, 0) add 2 to the x tilt and 0 to
            // the y tilt.
            const double add = (std::fabs(d) > 1e-20 ? lambda / d * (xtilt ? p[0] : p[1]) : 0.0) * R;
            value[static_cast<std::size_t>(j)] += add;
            if (report) {
                if (xtilt) reportlines(ctx, {"", "", "  " + std::string(78, '-'), "", ""});
                else reportlines(ctx, {"", ""});
                reportlines(ctx, {"  Linear grating effect added to above tilt", "  term before being sent to seq file"});
                if (xtilt) reportlines(ctx, {sidcase});
                reportlines(ctx, {"  d effective   (waves)=" + covdoe_e4(d / lambda),
                                  std::string(xtilt ? "  Grating tiltX (waves)=" : "  Grating tiltY (waves)=") +
                                      covdoe_e4(add / lambda)});
            }
        }
        for (double& x : value) x *= f;
    }

    // 6. CODE V's term limits.
    const char* limit = nullptr;
    if (ch == polytype::ASPHE && rows > 11) limit = "***CodeV only allows even aspheres to R^10";
    if (ch == polytype::ASPH && rows > 66) limit = "***CodeV only allows odd aspheres to R^65";
    // The powers of x and y up to degree 10 make 1 + 2 + ... + 11 = 66 terms, the bias included.
    if (ch >= 40 && ch <= 44 && rows > 66) limit = "***CodeV only allows X^10 and Y^10";
    // A radius of 0 leaves the unit normalisation undefined.
    if (limit == nullptr && !(R * f > 0.0)) limit = "***CodeV DOE needs a phase fit normalization radius above 0";
    if (limit != nullptr) {
        covhco_refuse(ctx, {limit, "   Polynomials NOT written."});
        return 1;
    }

    // 7-8. Unit normalisation radius; construction wavelength in nanometres.
    for (int j = 0; j < rows; ++j)
        value[static_cast<std::size_t>(j)] *= std::pow(1.0 / (R * f), degree[static_cast<std::size_t>(j)]);
    const double lambdac = nominal != 0 ? covdoe_construction(ctx, c.slot) : covdoe_runwavelength(ctx);
    // Micrometres per length unit times 1000 gives nanometres: 0.0006328 in millimetres becomes
    // 632.8.
    const double hwl = lambdac * (1000.0 * lenunitsize(ctx.runcontrol.lenunit).micrometres);

    // 9. The element.
    const int unit = covunit(ctx);
    const std::string nnn = "S" + numfield(st.opticid[sk], 3);
    const std::string optunit(rtrim(ctx.unitnames[1]));
    ctx.io.write(unit, "!");
    ctx.io.write(unit, "! HCO poly have radial normalization=1.0" + optunit);
    ctx.io.write(unit, "!");
    ctx.io.write(unit, "DEL DIF   " + nnn);
    ctx.io.write(unit, "DIF " + nnn + "  DOE");
    ctx.io.write(unit, "HWL " + nnn + " " + covvalue(hwl));
    ctx.io.write(unit, "HCT " + nnn + "  " + padto(word, 8));
    ctx.io.write(unit, "HOR " + nnn + " " + widenint(st.diforder[sk], 12));
    // Row 1 is the bias, which HCO leaves out, so row j becomes C(j-1) and row 2 is C1. Six blanks
    // after a one-digit number and five after a longer one keep the values of C9 and C10 in line.
    for (int j = 2; j <= rows; ++j) {
        const std::string k = std::to_string(j - 1);
        ctx.io.write(unit, "HCO " + nnn + "  C" + k + std::string(j - 1 < 10 ? 6 : 5, ' ') +
                               covvalue(value[static_cast<std::size_t>(j - 1)]));
    }

    // 10. The report.
    if (report) {
        reportlines(ctx, {"", "  Diffractive Delta-OPD added to Nominal phase poly",
                          "  or combined with linear grating effect before", "  being sent to seq file",
                          "  HCO poly have radial normalization=1.0" + optunit,
                          "  Poly coef are converted to construction wavelength",
                          "  lamda-c  =" + covdoe_e4(covdoe_construction(ctx, c.slot)), sidcase, "",
                          "  Combined and scaled Poly coefficients", "  in HCO order and in optics units=" + optunit,
                          "  Bias term not used in HCO", "     K    Coeff"});
        // K is the row number, one above the HCO index: K = 2 is C1.
        for (int j = 2; j <= rows; ++j)
            reportlines(ctx, {"   " + widenint(j, 3) + "  " + fmt_e(value[static_cast<std::size_t>(j - 1)] + 0.0, 13, 6, 0, 1)});
    }
    return 0;
}

void covdoe(RunContext& ctx, const CovRun& run, int wvl)
{
    // 1. Linear FIT runs with gratings only.
    if (nonlinearradcor(ctx.runcontrol.radcor) || ctx.cardcounts.grating < 1 || ctx.runcontrol.soltype != SolType::Fit) return;
    CovDoeWriter w{ctx, run, wvl, {}, {}};
    const int nhit = std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut));
    for (int e = 1; e <= nhit; ++e) {
        const auto se = static_cast<std::size_t>(e);
        // Keyed by surface id, since the requests name surfaces and not slots.
        if (ctx.hitreq.kind[se] == datakind::kDiffractive) w.difreqs[ctx.hitreq.sid[se]].push_back(e);
    }
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kMaxSlots));
    const SurfTab& st = ctx.surftab;
    const int unit = covunit(ctx);
    auto phaseslot = [&](int k) {
        const int v = st.gratslot[static_cast<std::size_t>(k)];
        return v >= 1 && v <= static_cast<int>(kMaxSlots) ? v : 0;
    };
    auto fitted = [&](int v) { return v != 0 && st.fitflag[static_cast<std::size_t>(v)] == 1; };

    // 2. Pass A: the phase fits.
    if (ctx.outopts.gratfitany == 1) {
        for (std::int64_t lc = 1; lc <= run.ncase; ++lc) {
            if (ctx.outopts.diagprt > 0 && ctx.reportopen()) reportlines(ctx, {"", "", "  " + std::string(78, '-')});
            covopen(ctx, run.frame, OptFileKind::Diffractive, static_cast<int>(lc), wvl, covdoe_titles(run, lc));
            for (int k = 1; k <= nslot; ++k) {
                if (st.diforder[static_cast<std::size_t>(k)] == 0) continue;
                const int v = phaseslot(k);
                // In this pass a fit comes before grids, and the second pass asks in the opposite
                // order. When both passes run, a slot that has both is written once as a fit and
                // once as grids.
                if (fitted(v)) w.phasefit(OptFileKind::Diffractive, lc, k, v);
                else if (st.hitdiff[static_cast<std::size_t>(k)] == 1) w.grids(lc, k);
            }
            ctx.io.close(unit);
        }
    }
    // 3. Pass B: the diffractive grid files.
    if (ctx.outopts.hitdiffany == 1) {
        for (std::int64_t lc = 1; lc <= run.ncase; ++lc) {
            covopen(ctx, run.frame, OptFileKind::DiffractiveGrid, static_cast<int>(lc), wvl, covdoe_titles(run, lc));
            for (int k = 1; k <= nslot; ++k) {
                if (st.diforder[static_cast<std::size_t>(k)] == 0) continue;
                const int v = phaseslot(k);
                if (st.hitdiff[static_cast<std::size_t>(k)] == 1) w.grids(lc, k);
                else if (fitted(v)) w.phasefit(OptFileKind::DiffractiveGrid, lc, k, v);
            }
            // The next covopen reuses this channel, so the file of the case is closed first.
            ctx.io.close(unit);
        }
    }
}

}  // namespace marvex
