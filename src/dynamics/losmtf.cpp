// Jitter MTF of the dynamic line of sight (see losmtf.hpp). The curve arithmetic lives in
// jittermtf, the comma-separated files in mtffiles; this file reads the nominal curve and
// the units and writes the report, check-file and summary lines.
#include "dynamics/losmtf.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "dynamics/bessel.hpp"
#include "dynamics/dyncsv.hpp"
#include "dynamics/jittermtf.hpp"
#include "dynamics/mtffiles.hpp"
#include "dynamics/psdinput.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/tables.hpp"

namespace marvex {

namespace {

// Labels of the line-of-sight components by code (0 unused).
constexpr std::array<const char*, 10> kLosMtfLabel = {"LI-TV", "LI-TX", "LI-TY", "LI-TV", "LI-RX",
                                                      "LI-RY", "LI-RV", "LO-RX", "LO-RY", "LO-RV"};

// Length factors between the units IN, MM, CM, M: row = MTF unit, column = FE unit.
constexpr double kLosMtfLen[4][4] = {{1.0, 0.03937007874015748, 0.39370078740157477, 39.37007874015748},
                                     {25.4, 1.0, 10.0, 1000.0},
                                     {2.54, 0.1, 1.0, 100.0},
                                     {0.0254, 0.001, 0.01, 1.0}};

// Fills the motion scale factor, the abbreviation and the name used by the report. The curve
// arithmetic takes its motion through m.u, so this must run before harmmtf or randmtf.
void losmtf_units(const RunContext& ctx, MtfUnit code, LosMtf& m)
{
    // An unrecognised model length unit is taken as metres, which keeps the column index within
    // the table.
    const int fe = knownunit(ctx.runcontrol.lenunit) ? codeof(ctx.runcontrol.lenunit) : codeof(LenUnit::M);
    std::string name;
    switch (code) {
    case MtfUnit::Fe:
        m.u = 1.0;
        name = padto(ctx.unitnames[0], 2);
        m.unitabbr = name;
        break;
    case MtfUnit::In:
    case MtfUnit::Mm:
    case MtfUnit::Cm:
    case MtfUnit::M: {
        // The MTF length units are numbered as the length units.
        const LenUnit unit = static_cast<LenUnit>(codeof(code));
        // The factor converts model length to MTF length: with a model in metres and MM chosen,
        // row 1, column 3 gives 1000, so a motion of 0.002 becomes 2.
        m.u = kLosMtfLen[codeof(code)][fe];
        name = rtrim(unitname(unit));
        m.unitabbr = unitname(unit);
        break;
    }
    case MtfUnit::Rad: m.u = 1.0, name = "radian", m.unitabbr = "rd"; break;
    case MtfUnit::Mrad: m.u = 1000.0, name = "millirad", m.unitabbr = "mr"; break;
    case MtfUnit::Urad: m.u = 1000000.0, name = "microrad", m.unitabbr = "ur"; break;
    // The factor is rounded to single precision before widening, so a double constant here would
    // shift the low digits of results.
    case MtfUnit::Deg: m.u = static_cast<double>(57.295776f), name = "degree", m.unitabbr = "dg"; break;
    case MtfUnit::Blank:
    case MtfUnit::Opt:
    default:  // blank or OPT: the optics length unit
        m.u = ctx.optunitfactor;
        name = padto(ctx.unitnames[1], 2);
        m.unitabbr = name;
        break;
    }
    m.unitname = padto(name, 8);
}

// A length unit with a rotation, or an angle unit with a translation, is scaled as given;
// the user hears of it, since the MTF is then in units the motion does not have.
void losmtf_unitcheck(RunContext& ctx, MtfUnit code, const LosMtf& m)
{
    const bool angleunit = mtfangleunit(code);
    const bool rotation = losrotation(m.comp);
    // Matching kinds give equal flags, angle with rotation or length with translation, and need no
    // message. A mismatch only warns; the factor in m.u is left as it is.
    if (angleunit == rotation) return;
    const std::string kind = angleunit ? "an angle unit" : "a length unit";
    const std::string comp = rotation ? "a rotation" : "a translation";
    writewarn(ctx, {"", " **Warning: MTF units " + std::string(rtrim(m.unitname)) + " are " + kind + ", LOS component " +
                            m.label,
                    "   is " + comp + ": the motion is scaled by the unit factor" + fmt("(1P,E12.4)", {m.u})});
}

// The areas under the three curves and the Strehl ratio factor.
struct LosMtfAreas {
    double jit = 0.0, nom = 0.0, net = 0.0, sr = 0.0;
};

// Needs all three curves complete on the same frequencies. The factor is net area over nominal
// area, so 0.4 over 0.5 gives 0.8; a nominal area of zero or less gives 0 rather than a division.
LosMtfAreas losmtf_areas(const LosMtf& m)
{
    LosMtfAreas a;
    a.nom = psdarea(m.nu, m.mnom);
    a.jit = psdarea(m.nu, m.mjit);
    a.net = psdarea(m.nu, m.mnet);
    a.sr = a.nom > 0.0 ? a.net / a.nom : 0.0;
    return a;
}

}  // namespace

// Must come first in a run, since it sizes the curves and sets the switch that the other entry
// points test before doing anything. Clearing the harmonic records keeps curves of an earlier use
// out of the file.
void mtfinput(RunContext& ctx, LosMtf& m, bool harm, const std::vector<double>& freqs)
{
    m.harm = harm;
    m.nfreq = freqs.size();
    m.hfreq.clear();
    m.hnet.clear();
    m.on = ctx.sysopt.mtf == 1;
    if (!m.on) return;
    const SysOpt& so = ctx.sysopt;
    int n = 0;
    std::vector<double> x, y;
    // Any other interpolation code skips the table read and leaves n at 0, so it ends in the same
    // warning as an empty table.
    if (so.mtfinterp == kTableLinlin || so.mtfinterp == kTableLoglog)
        n = gathertable(ctx, so.mtfsrc, so.mtftab, x, y);
    if (n <= 0) {
        writewarn(ctx, {"", " **Warning: NO MTF input found"});
        m.on = false;
        // The run's own option is cleared along with m.on, so later readers of either see the MTF
        // as off.
        ctx.sysopt.mtf = 0;
        return;
    }
    m.nu.assign(x.begin(), x.begin() + n);
    m.mnom.assign(y.begin(), y.begin() + n);
    m.mjit.assign(m.nu.size(), 0.0);
    m.mnet.assign(m.nu.size(), 0.0);
    m.comp = losorimage(so.mtfcomp);
    m.label = kLosMtfLabel[static_cast<std::size_t>(codeof(m.comp))];
    losmtf_units(ctx, so.mtfunit, m);

    // The points stay in their order; areas over frequencies that do not increase mean nothing.
    for (std::size_t i = 1; i < m.nu.size(); ++i)
        if (!(m.nu[i] > m.nu[i - 1])) {
            // The test is a negated greater-than, so equal neighbours and NaN are caught too. For
            // 0, 10, 10 it stops at i = 2 and names point 3; the run goes on with the points as
            // given.
            writewarn(ctx, {"", " **Warning: MTF table " + std::to_string(so.mtftab) +
                                    ": spatial frequencies do not increase at point " + std::to_string(i + 1),
                            "   the MTF areas and the Strehl ratio factor are not meaningful"});
            break;
        }
    losmtf_unitcheck(ctx, so.mtfunit, m);
    if (harm) harmmtffileopen(ctx, m);
}

void harmmtfheader(RunContext& ctx, LosMtf& m)
{
    if (!m.on || !ctx.reportopen()) return;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  Results of Harmonic Jitter MTF calculation: ");
    ctx.io.write(rep, "     Based on sensor integration time (sec) =" + fmt_f(ctx.sysopt.inttime, 10, 7));
    ctx.io.write(rep, "     and vector sum of image mtion =" + m.label);
    ctx.io.write(rep, "     SR-Factor = Strehl Ratio Factor(multiplier)");
    ctx.io.write(rep, "");
    ctx.io.write(rep, "     Freq#    Freq(Hz)      " + m.label + "       SR-Factor");
}

// Computes one curve for one forcing frequency, overwriting mjit and mnet, so the net values must
// be appended to hnet before the next call.
void harmmtf(RunContext& ctx, LosMtf& m, int k, double freq, double amp)
{
    if (!m.on) return;
    const double t = ctx.sysopt.inttime;
    // The curve uses the amplitude in MTF units, with the sign dropped; the report line below
    // prints it unscaled, in model units.
    const double a = m.u * std::fabs(amp);
    const double p = freq * t;
    // p is the number of cycles in one exposure. At 0.01 s, 200 Hz gives p = 2 and sets the flag,
    // 800 Hz gives 8 and does not; a zero integration time never sets it.
    const bool exposure = t != 0.0 && p <= 5.0;
    const bool trace = ctx.outopts.diagprt > kDiagHigh && ctx.reportopen();
    const std::size_t n = m.nu.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The argument is held in single precision.
        const double x = static_cast<double>(static_cast<float>(6.283185307179586 * m.nu[i] * a));
        m.mjit[i] = harmjittermtf(x, p, exposure);
        m.mnet[i] = m.mjit[i] * m.mnom[i];
        if (trace)
            ctx.io.write(ctx.units.report, "(10X,'p=',1P,E10.3,' x=',E10.3,' b0=',E10.3,' mtf=',E10.3)",
                         {p, x, bessj0(x), m.mjit[i]});
    }
    const LosMtfAreas ar = losmtf_areas(m);
    if (ctx.reportopen())
        ctx.io.write(ctx.units.report, "(2X,I8,1P,3E13.4)", {k, freq, std::fabs(amp), ar.sr});
    m.hfreq.push_back(freq);
    // Curves are stored end to end: with 50 points, the third frequency fills entries 100 to 149.
    // They are kept even when the report is closed, since the MTF file is written from them.
    m.hnet.insert(m.hnet.end(), m.mnet.begin(), m.mnet.end());
}

void harmmtffile(RunContext& ctx, LosMtf& m)
{
    if (!m.on) return;
    harmmtffilewrite(ctx, m);
}

void randmtf(RunContext& ctx, LosMtf& m, double nsigma)
{
    if (!m.on) return;
    const double s = m.u * nsigma;
    const bool report = ctx.reportopen();
    const bool check = ctx.paramcopy.check > 0 && ctx.io.isopen(ctx.units.check);
    const int rep = ctx.units.report;
    if (report) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, "");
        ctx.io.write(rep, "    MTF function due to JITTER.  MTF units=" + padto(m.unitname, 8));
        ctx.io.write(rep, "    Based on (N-sigma) " + padto(m.label, 5) + " =" + fmt("(1P,E11.4)", {s}) + " MTF units");
        ctx.io.write(rep, "");
        ctx.io.write(rep, std::string(10, ' ') + "  freq(cy/" + padto(m.unitabbr, 2) + ")" +
                              "   MTF-Jitter      MTF-Nom      MTF-Net");
    }
    if (check) ctx.io.write(ctx.units.check, "$ MTF     " + fmt_i(0, 8) + fmt_i(0, 8));
    // Opening, rows and closing must bracket the loop, and each row is passed on only after both
    // its computed values are set.
    randmtffileopen(ctx, m, s);
    for (std::size_t i = 0; i < m.nu.size(); ++i) {
        m.mjit[i] = gaussjittermtf(m.nu[i], s);
        m.mnet[i] = m.mjit[i] * m.mnom[i];
        if (report) ctx.io.write(rep, "(10X,1P,4E13.4)", {m.nu[i], m.mjit[i], m.mnom[i], m.mnet[i]});
        if (check) ctx.io.write(ctx.units.check, "(1P,4E16.8)", {m.nu[i], m.mjit[i], m.mnom[i], m.mnet[i]});
        randmtffilerow(ctx, m, i);
    }
    mtffileclose(ctx);
    const LosMtfAreas ar = losmtf_areas(m);
    if (report) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, "     Area under MTF curve:  Area-Jit     Area-Nom     Area-Net");
        ctx.io.write(rep, "(23X,1P,3E13.4)", {ar.jit, ar.nom, ar.net});
        ctx.io.write(rep, "");
        ctx.io.write(rep, "     Strehl Ratio Factor (SR-Fac) = " + fmt("(1P,E13.4)", {ar.sr}));
        ctx.io.write(rep, "");
        ctx.io.write(rep, "     SR-Fac = (Area-Net)/(Area-Nom) = Multipier on Nominal Strehl Ratio");
    }
    // The two summary files are handled independently: each needs its option above zero and an
    // open unit, and skipping one does not stop the other.
    for (int which : {1, 2}) {
        const int unit = which == 2 ? ctx.units.sum2 : ctx.units.sum1;
        const int on = which == 2 ? ctx.outopts.sum2 : ctx.outopts.sum1;
        if (on <= 0 || !ctx.io.isopen(unit)) continue;
        ctx.io.write(unit, "$ ");
        ctx.io.write(unit, "$ Strehl Ratio Factor (SR-Fac) N-sigma");
        ctx.io.write(unit, "SR-Fac  ," + dyncsvreal(ar.sr, 13, 6));
    }
}

}  // namespace marvex
