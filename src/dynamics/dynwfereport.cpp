// Outputs of the system wavefront error of harmonic and random runs (see dynwfereport.hpp).
#include "dynamics/dynwfereport.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/fortran_format.hpp"
#include "dynamics/dyncsv.hpp"
#include "poly/polyname.hpp"
#include "records/polytype.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/openoutput.hpp"

namespace marvex {

namespace {

// Writes the system wavefront error results of a dynamics run as fixed-column report text and as
// comma-separated records. dynwfeoutputs settles which destinations are active, and dynwfebegin
// and dynwfeinputpsd obey those flags. The functions that fill the response files, the check file
// and the two large tables do not look at the flags, so the caller must test them first. A block
// of a response file is built by dynwfefilehead, then dynwfefilerow once per step, then
// dynwfefilemax, with labels and coefficients in the same order throughout. Nothing is remembered
// between calls except the position of the output channels in the run context.
const std::string kDynwfeDashRule = "  " + std::string(78, '-');
const std::string kDynwfeEqualRule = "  " + std::string(78, '=');

// Names by azimuthal order M (rows) and (N - M) / 2 (columns).
constexpr std::array<std::array<std::string_view, 7>, 9> kDynwfeTermNames = {{
    {"Bias", "Power (Defocus)", "Pri Spherical", "Sec Spherical", "Ter Spherical", "Qua Spherical", "Qin Spherical"},
    {"Tilt", "Pri Coma", "Sec Coma", "Ter Coma", "Qua Coma", "", ""},
    {"Pri Astigmatism", "Sec Astigmatism", "Ter Astigmatism", "Qua Astigmatism", "", "", ""},
    {"Pri Trefoil", "Sec Trefoil", "Ter Trefoil", "", "", "", ""},
    {"Pri Tetrafoil", "Sec Tetrafoil", "Ter Tetrafoil", "", "", "", ""},
    {"Pri Pentafoil", "Sec Pentafoil", "", "", "", "", ""},
    {"Pri Hexafoil", "Sec Hexafoil", "", "", "", "", ""},
    {"Pri Septefoil", "", "", "", "", "", ""},
    {"Pri Octafoil", "", "", "", "", "", ""},
}};

std::string dynwfe_jobfile(const RunContext& ctx, const char* suffix)
{
    return std::string(uptoblank(ctx.jobname)) + suffix;
}

}  // namespace

// The name is looked up by row m and column (n - m) / 2: n = 3, m = 1 gives column 1 of row 1,
// "Pri Coma", and n = 4, m = 0 gives "Pri Spherical". A pair outside the table, one with n - m
// odd, or an empty entry leaves the name empty, and the padding turns it into 15 blanks so that
// the table columns after it do not shift.
std::string wfetermname(int n, int m)
{
    std::string_view name;
    // The tests on m and on n >= m come before the indexing because both values are cast to an
    // unsigned type there. The column limit keeps n at 20 or below, reached at m = 8 with n - m =
    // 12.
    if (n >= 0 && n < 31 && m >= 0 && m < static_cast<int>(kDynwfeTermNames.size()) && n >= m && (n - m) % 2 == 0 &&
        (n - m) / 2 < 7)
        name = kDynwfeTermNames[static_cast<std::size_t>(m)][static_cast<std::size_t>((n - m) / 2)];
    return padto(std::string(name), 15);
}

// The five leading characters, two I2 numbers, one blank between them and two trailing blanks add
// up to 12, the width of the values that dynwfefilerow writes below the label.
std::string wfecoeflabel(int n, int m) { return " WFE " + fmt_i(n, 2) + " " + fmt_i(m, 2) + "  "; }

// A file flag needs both the option and an open channel, so a selected file that was not opened is
// skipped without a message. The random and mode files also need rand, which the caller supplies.
DynWfeOutputs dynwfeoutputs(const RunContext& ctx, bool rand)
{
    DynWfeOutputs o;
    const OutOpts& oo = ctx.outopts;
    o.rand = rand;
    o.reportopen = ctx.reportopen();
    // This is narrower than reportopen: the report can be open while DIAGPRT holds back the
    // detailed sections. dynwfenotes and dynwfeend look only at whether the report is open.
    o.report = o.reportopen && oo.diagprt > kDiagNone;
    o.harmfile = dynselsys(oo.dynmaxtf) && ctx.io.isopen(ctx.units.dyntran);
    o.randfile = rand && dynselsys(oo.outdyn) && ctx.io.isopen(ctx.units.dynrand);
    o.modefile = rand && dynselsys(oo.dynnsig) && ctx.io.isopen(ctx.units.dynmode);
    o.check = ctx.iparam[kParam94] == 94;
    return o;
}

void dynwfebegin(RunContext& ctx, DynWfeOutputs& o)
{
    ctx.io.writelist(ctx.units.screen, {"  Begin Sys Harmonic/Random"});
    if (o.report)
        for (const char* l : {"  ", " Begin Sys Harmonic/Random", "  "}) ctx.io.writelist(ctx.units.report, {l});
    if (!o.check) return;
    const std::string name = dynwfe_jobfile(ctx, "_wfe_chk.csv");
    // The check file has a fixed channel number, so anything still attached to it is closed before
    // the new file is opened there.
    ctx.io.close(kDynWfeCheckUnit);
    openoutput(ctx, kDynWfeCheckUnit, name);
    ctx.io.rewind(kDynWfeCheckUnit);
}

void dynwfeinputpsd(RunContext& ctx, const DynWfeOutputs& o, double rms)
{
    if (!o.report) return;
    ctx.io.write(ctx.units.report, "");
    ctx.io.write(ctx.units.report, "(2X,A,1P,E13.4)", {"RMS of Input PSD  =  ", rms});
}

// The factors are stored step by step, nm values for each step, which is the layout
// readmodalfactors fills. With nm = 3 the first mode of the second step is q[3]. The rows go to
// the fixed check channel, which dynwfebegin opens only when the check flag is set.
void dynwfecheckfactors(RunContext& ctx, std::span<const double> f, std::span<const std::complex<float>> q, int nm)
{
    const int u = kDynWfeCheckUnit;
    ctx.io.write(u, "$ inside rand3 syswfe");
    ctx.io.write(u, "$ freq,real-imag mode factors");
    // A negative mode count is taken as 0, and each row then holds just the step number and the
    // frequency.
    const auto m = static_cast<std::size_t>(std::max(nm, 0));
    for (std::size_t s = 0; s < f.size(); ++s) {
        std::string line = fmt_i(static_cast<std::int64_t>(s + 1), 8) + "," + fmt_e(f[s], 12, 4, 0, 1) + ",";
        // The second condition ends a row early when q is shorter than steps times modes, instead
        // of reading past its end.
        for (std::size_t k = 0; k < m && s * m + k < q.size(); ++k) {
            const std::complex<float> v = q[s * m + k];
            line += fmt_e(v.real(), 12, 4, 0, 1) + "," + fmt_e(v.imag(), 12, 4, 0, 1) + ",";
        }
        ctx.io.write(u, line);
    }
}

void dynwfelomorder(RunContext& ctx, int got, int want)
{
    warnbeforestop(ctx);
    // These lines have to be written before stoprun, because control does not come back from it.
    if (ctx.reportopen()) {
        ctx.io.writelist(ctx.units.report, {"  ###klom=", got});
        ctx.io.writelist(ctx.units.report, {"  ###jlom=", want});
        ctx.io.writelist(ctx.units.report, {"  ###Error in reading LOM"});
    }
    stoprun(ctx, {" **Error: the LOM scratch records are out of order: LOM " + std::to_string(got) + " read where LOM " +
                  std::to_string(want) + " was expected"});
}

void dynwfefilehead(RunContext& ctx, int unit, int lom, const char* title2, std::span<const std::string> labels)
{
    ctx.io.write(unit, "");
    ctx.io.write(unit, "$ System Analysis results using LOM#" + fmt_i(lom, 3));
    ctx.io.write(unit, title2);
    ctx.io.write(unit, "$ Polynomial WFE RMS with wave numbers N & M");
    // The text before the first comma is 10 characters wide and the text after it 12, matching the
    // F10.4 frequency and the 12-wide total of dynwfefilerow.
    std::string line = "      Freq, Sys-WFE    ";
    for (const std::string& l : labels) line += "," + l;
    ctx.io.write(unit, line);
}

void dynwfefilerow(RunContext& ctx, int unit, double f, double total, std::span<const double> coef)
{
    std::string line = fmt_f(f, 10, 4) + "," + dyncsvreal(total, 12, 5);
    // Each coefficient adds a comma and 12 characters, hence 13 per value; reserving them avoids
    // repeated growth of a long line.
    line.reserve(line.size() + 13 * coef.size());
    for (double v : coef) line += "," + dyncsvreal(v, 12, 5);
    ctx.io.write(unit, line);
}

// peakc and freqc must follow the order of labels, so that each peak stands above the frequency at
// which it occurred. The leading cell of both lines is a word, and the total's peak and its
// frequency therefore fall under Sys-WFE.
void dynwfefilemax(RunContext& ctx, int unit, std::span<const std::string> labels, double peak, std::span<const double> peakc,
                   double freq, std::span<const double> freqc)
{
    ctx.io.write(unit, "");
    std::string head = "   Maximum, Sys-WFE    ";
    for (const std::string& l : labels) head += "," + l;
    ctx.io.write(unit, head);
    std::string p = "      Peak," + dyncsvreal(peak, 12, 5), q = "      Freq," + dyncsvreal(freq, 12, 5);
    for (double v : peakc) p += "," + dyncsvreal(v, 12, 5);
    for (double v : freqc) q += "," + dyncsvreal(v, 12, 5);
    ctx.io.write(unit, p);
    ctx.io.write(unit, q);
}

// The three percentages arrive already computed; the legend only explains them. By its rule a mode
// with Contrib 50 and ModeErr 4 has a SysErr of 2 percent.
void dynwfesharetable(RunContext& ctx, int lom, const DynWfeShares& s)
{
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    ctx.io.write(rep, "");
    ctx.io.write(rep, kDynwfeDashRule);
    ctx.io.write(rep, "");
    ctx.io.write(rep, "");
    ctx.io.write(rep, "(2X,A,I3)", {"Each modes contribution to System WFE PSD for LOM#", lom});
    ctx.io.write(rep, "  Contrib = % of sys WFE from this mode ");
    ctx.io.write(rep, "  ModeErr = % fitting error in each mode = summed over all surfaces");
    ctx.io.write(rep, "          = sum(ErrNet * Surf_Contribution_to_Mode_WFE)");
    ctx.io.write(rep, "  SysErr  = Contrib * ModErr = % Error in Sys WFE due to mode fitting");
    ctx.io.write(rep, "");
    ctx.io.write(rep, "   Lid  Mode     Freq     Contrib     ModeErr      SysErr");
    // contrib sets the number of rows, and modeerr and syserr must be at least as long. Short
    // modeno or modefreq lists are tolerated and print 0.
    for (std::size_t m = 0; m < s.contrib.size(); ++m)
        ctx.io.write(rep, "(I6,1X,I5,F9.2,5X,F7.3,5X,F7.3,5X,F7.3)",
                     {static_cast<long long>(m + 1), m < s.modeno.size() ? s.modeno[m] : 0,
                      m < s.modefreq.size() ? s.modefreq[m] : 0.0, s.contrib[m], s.modeerr[m], s.syserr[m]});
}

// The table has three parts: the heading of the LOM, the total (repeated in the summary files),
// and one line per coefficient that takes part. sigma, zx and w must hold nc values and terms six
// times nc.
void dynwfesigmatable(RunContext& ctx, const DynWfeSigma& s)
{
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    ctx.io.write(rep, kDynwfeEqualRule);
    if (s.banner)
        ctx.io.write(rep, "(2X,A15,6X,A8,1X,A20,T60,A9,2X,A8)",
                     {s.banner->maker, s.banner->product, s.banner->version, headerdate(s.banner->date), s.banner->time});
    else
        ctx.io.write(rep, "");
    ctx.io.write(rep, kDynwfeDashRule);
    for (const char* l : {"System WFE Random Analysis results from Linear Optics Model",
                          "System WFE RMS Total = RSS WFE RMS due to polynomials",
                          "WFE RMS = N-sigma temporal RMS of WFE spatial RMS"})
        ctx.io.write(rep, std::string("  ") + l);
    ctx.io.write(rep, kDynwfeDashRule);
    ctx.io.write(rep, "");
    ctx.io.write(rep, "(T5,A,1X,I8,T26,A,I8,T52,A,1X,I8)", {"LOM#     =", s.lom, "Field #     = ", s.field, "WVL#       =", s.wvl});
    ctx.io.write(rep, "(T5,A,1X,F8.4,T26,A,1X,F8.4,T52,A,1P,E11.4,A)",
                 {"X val    =", s.x, "Y val       =", s.y, "Wavelength =", s.wavelength, "nm"});
    std::string type7 = "       ";
    polyname7(s.type, type7);
    ctx.io.write(rep, "(T5,A,1X,F8.3,T52,A,A7)", {"N-sigma  =", s.nsigma, "Poly Type  = ", type7});
    ctx.io.write(rep, "");
    ctx.io.write(rep, "(T40,A,T55,A)", {"  N-sigma", "  N-sigma"});
    ctx.io.write(rep, "(5X,A,T40,A,T55,A,T68,A)", {" Order    Aberration", "  PolyMag", "  PolyRMS", "  Zero-Xs"});
    ctx.io.write(rep, "(5X,A,T40,A,T55,A,9X,A)", {"K  N  M ", "  (Waves)", "  (Waves)", "(Hz)"});
    // F13.6 spends seven places on the point and decimals, leaving six for sign and digits, so
    // larger totals switch to E13.6. The 0P after it is needed because a 1P scale factor stays in
    // force for later fields: without it the F11.2 crossing rate 12.50 would print as 125.00.
    const bool bigtotal = s.total > 99999.0 || s.total < -9999.0;
    ctx.io.write(rep, bigtotal ? "(15X,A,T51,1P,E13.6,0P,T66,F11.2)" : "(15X,A,T51,F13.6,T66,F11.2)",
                 {"System WFE Total", s.total, s.totalzx});
    const std::string sumline = "WFE RMS ," + dyncsvreal(s.total, 13, 6);
    // Each summary file is handled alone, so one that is switched off or not open does not hold
    // back the other.
    for (const auto& [on, unit] : {std::pair{ctx.outopts.sum1 > 0, ctx.units.sum1}, std::pair{ctx.outopts.sum2 > 0, ctx.units.sum2}}) {
        if (!on || !ctx.io.isopen(unit)) continue;
        ctx.io.write(unit, "$ ");
        ctx.io.write(unit, "$ System WFE RMS (waves) N-sigma response");
        ctx.io.write(unit, sumline);
    }
    const auto rows = static_cast<std::size_t>(std::max(s.nc, 0));
    // Both arguments are 0-based and the table is column-major: with nc = 10, column 2 of the
    // second term is at index 1 + 10 * 2 = 21.
    auto term = [&](std::size_t t, std::size_t col) { return s.terms[t + rows * col]; };
    int k = 0;
    for (std::size_t c = 0; c < rows; ++c) {
        const std::size_t t = c / 2;  // the term of coefficients 2t-1 and 2t (1-based)
        // Coefficients come in pairs sharing one term: c = 4 and c = 5 both use t = 2, the first
        // printed as A and the second as B.
        const bool sine = c % 2 == 1;
        const int n = term(t, 1), m = term(t, 2);
        // A coefficient is passed over when column 3 of its term is 0, or when columns 4 and 5 are
        // both 0.
        if (term(t, 3) == 0 || (term(t, 4) == 0 && term(t, 5) == 0)) continue;
        // A term with m = 0 has no sine part, since sin(0) is 0 everywhere.
        if (sine && m == 0) continue;
        // k counts after both skips, so the printed numbers run without gaps and can differ from
        // the coefficient index. With terms (0,0), (1,1) and (2,0) all active, coefficient c = 2
        // prints as 2 and c = 4 as 4.
        ++k;
        // The weight relates a polynomial's magnitude to its RMS, so dividing recovers the
        // magnitude: an RMS of 0.2 with weight 0.5 gives 0.4. A zero weight gives 0 instead of a
        // division by zero.
        const double rms = s.sigma[c], mag = s.w[c] != 0.0 ? s.sigma[c] / s.w[c] : 0.0;
        const bool big = rms > 99999.0 || rms < -9999.0;
        ctx.io.write(rep, big ? "(3X,3I3,3X,A1,1X,A15,T36,1P,E13.6,0P,T51,F13.6,T66,F11.2)"
                              : "(3X,3I3,3X,A1,1X,A15,T36,F13.6,T51,F13.6,T66,F11.2)",
                     {k, n, m, sine ? "B" : "A", wfetermname(n, m), mag, rms, s.zx[c]});
    }
}

void dynwfenotes(RunContext& ctx, int type)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    // The comparison relies on the numeric order of the type codes: a new code placed at or below
    // XY would also get this line.
    if (type <= polytype::XY) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, "(2X,A,1P,E12.4)", {"Rmax: Normalizing Radius (FE units) =", 1.0});
    }
    if (type == polytype::ZRN || type == polytype::ZFR) ctx.io.write(rep, "  Polynomials normalized to have unity magnitude at Rmax");
    if (type == polytype::ZRN1) ctx.io.write(rep, "  Polynomials normalized to have unit RMS");
    ctx.io.write(rep, "  To see full dyn response use PARAM,OUTDYN,YES");
    // Any value other than 1 counts as ignored. The notes only repeat the parameter settings and
    // do not check what went into the total.
    if (ctx.paramcopy.wfebias != 1) ctx.io.write(rep, "  WFE due to Bias poly was ignored.To add use PARAM,WFEBIAS,YES");
    if (ctx.paramcopy.wfetilt != 1) ctx.io.write(rep, "  WFE due to Tilt poly was ignored.To add use PARAM,WFETILT,YES");
    ctx.io.write(rep, "  NOTE: This table is WFE due to disturbance only");
    ctx.io.write(rep, "  ****  Nominal unperturbed WFE is NOT included");
}

// contrib is stored mode by mode with nlom values each: with nlom = 3 the first LOM of the second
// mode is contrib[3]. The caller must have checked the modefile flag, as nothing is tested here.
void dynwfemodefile(RunContext& ctx, int nlom, std::span<const int> modeno, std::span<const double> modefreq,
                    std::span<const double> contrib)
{
    const int u = ctx.units.dynmode;
    const auto nl = static_cast<std::size_t>(std::max(nlom, 0));
    ctx.io.write(u, "$ Each modes % contribution to WFE per LOM");
    std::string head = "$ Mode,    Freq ";
    for (std::size_t l = 1; l <= nl; ++l) head += ",LOM=" + fmt_i(static_cast<std::int64_t>(l), 3);
    ctx.io.write(u, head);
    // Without LOMs there is nothing to divide by, so the mode list sets the row count and the rows
    // carry number and frequency only. Otherwise the division drops an incomplete last mode: 7
    // values for 3 LOMs give 2 rows.
    const std::size_t nm = nl == 0 ? modeno.size() : contrib.size() / nl;
    for (std::size_t m = 0; m < nm; ++m) {
        std::string line = fmt_i(m < modeno.size() ? modeno[m] : 0, 6) + "," + fmt_f(m < modefreq.size() ? modefreq[m] : 0.0, 9, 2) + ",";
        for (std::size_t l = 0; l < nl; ++l) line += fmt_f(contrib[m * nl + l], 7, 3) + ",";
        ctx.io.write(u, line);
    }
}

// Only an open report is required here, not the DIAGPRT level that the opening report lines of
// dynwfebegin need.
void dynwfeend(RunContext& ctx)
{
    if (!ctx.reportopen()) return;
    ctx.io.writelist(ctx.units.report, {"  "});
    ctx.io.writelist(ctx.units.report, {" End Sys Harmonic/Random"});
}

}  // namespace marvex
