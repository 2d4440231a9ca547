// Coefficient report table of the fit report.
#include "poly/polyreport.hpp"

#include <string>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "records/polytype.hpp"

namespace marvex {

namespace {

// Builds the coefficient table of a fit report for one case. polyreport picks headings and row
// formats from the fit stage and the polynomial family, prints the statistics and then walks the
// terms. Labels come from polylabel, which uses zernlabel for Zernike types and two to set an
// index left-justified in two characters (4 becomes "4 "). The residuals of the last printed term
// carry over into the closing percentage, so the terms must stand in the order in which the
// residuals were accumulated.
std::string two(int n)
{
    std::string s = std::to_string(n);
    if (s.size() < 2) s += ' ';
    return s.substr(0, 2);
}

// An exact (n, m) match in the table wins; high even orders with m = 0 are then named by their
// power of R, and other pairs get an empty label.
std::string zernlabel(int n, int m)
{
    struct L {
        int n, m;
        const char* text;
    };
    static const L labels[] = {
        {0, 0, "Bias/Piston"},     {2, 0, "Power (Defocus)"}, {4, 0, "Pri Spherical"},   {6, 0, "Sec Spherical"},
        {8, 0, "Ter Spherical"},   {10, 0, "Qua Spherical"},  {12, 0, "Qin Spherical"},  {1, 1, "Tilt"},
        {3, 1, "Pri Coma"},        {5, 1, "Sec Coma"},        {7, 1, "Ter Coma"},        {9, 1, "Qua Coma"},
        {11, 1, "Qin Coma"},       {13, 1, "Sen Coma"},       {2, 2, "Pri Astigmatism"}, {4, 2, "Sec Astigmatism"},
        {6, 2, "Ter Astigmatism"}, {8, 2, "Qua Astigmatism"}, {10, 2, "Qin Astigmatism"}, {12, 2, "Sen Astigmatism"},
        {3, 3, "Pri Trefoil"},     {5, 3, "Sec Trefoil"},     {7, 3, "Ter Trefoil"},     {9, 3, "Qua Trefoil"},
        {11, 3, "Qin Trefoil"},    {4, 4, "Pri Tetrafoil"},   {6, 4, "Sec Tetrafoil"},   {8, 4, "Ter Tetrafoil"},
        {10, 4, "Qua Tetrafoil"},  {5, 5, "Pri Pentafoil"},   {7, 5, "Sec Pentafoil"},   {9, 5, "Ter Pentafoil"},
        {6, 6, "Pri Hexafoil"},    {8, 6, "Sec Hexafoil"},    {7, 7, "Pri Heptafoil"},   {8, 8, "Pri Octafoil"},
    };
    for (const L& l : labels)
        if (l.n == n && l.m == m) return l.text;
    if (m == 0 && n >= 14 && n <= 30 && n % 2 == 0) return "R^" + std::to_string(n) + " Sperical";
    return "";
}

}  // namespace

std::string polylabel(int type, int n, int m)
{
    std::string s;
    if (n >= 0 && n <= 30 && m >= 0 && m <= 10) {
        // The Zernike test comes first, and the later branches compare code ranges, so they depend
        // on the numeric order of the polytype codes.
        if (iszernike(type)) s = zernlabel(n, m);
        else if ((type == polytype::ASPH || type == polytype::ASPH1) && m == 0) s = "AR" + two(n);
        else if ((type == polytype::ASPHE || type == polytype::ASPHE1) && m == 0) s = "R" + two(n);
        else if (type >= polytype::QCON && type <= polytype::QBFS1 && m == 0) {
            if (n == 0) s = "Bias";
            else if (n == 2) s = "Power(2*r^2-1)";
            else if (n >= 4 && n <= 27) s = (type <= polytype::QCON1 ? "QCON" : "QBFS") + two((n - 4) / 2);
        } else if (type >= polytype::XY && type <= polytype::AXAY && n <= 10) {
            const char* x = (type == polytype::AXY || type == polytype::AXAY) ? "AX" : "X";
            const char* y = (type == polytype::XAY || type == polytype::AXAY) ? "AY" : "Y";
            s = std::string(x) + two(n) + " " + y + two(m);
        } else if ((islegcheb(type) || isflg(type)) && n <= 10) {
            s = "N" + two(n) + " M" + two(m);
        }
    }
    // Pads or cuts to the A15 field of the rows; the longest names, such as "Pri Astigmatism",
    // fill it exactly.
    s.resize(15, ' ');
    return s;
}

double polyreport(ChannelTable& io, int unit, int mode, int c, int type, const TermTab& terms, int nzc,
                  const std::vector<double>& magphase, const std::vector<double>& resid,
                  const std::array<double, 6>& stats, int sysswitch, const std::vector<double>* termrms)
{
    const bool zern = iszernike(type), flg = isflg(type);
    const bool product = isasphere(type) || isxyfamily(type) || islegcheb(type) || isgrleg(type);
    const bool system = mode == kFitStageSystem || mode == kFitStageSystemCorrected;
    if (!system && (zern || flg)) {
        io.write(unit, "");
        io.write(unit, "(A,A,T33,A,T53,A)", {"     ", " Order    Aberration", " Magnitude    Phi ", "  Residual    Residual"});
        io.write(unit, "(A,A,T33,A,T53,A)", {"     ", "K  N  M ", "  (Waves)    (Deg)", "     RMS         P-V"});
    } else if (!system && product) {
        io.write(unit, "");
        io.write(unit, "(A,A,T33,A,T53,A)", {"     ", " Order    Polynomial", " Magnitude        ", "  Residual    Residual"});
        io.write(unit, "(A,A,T33,A,T53,A)", {"     ", "K  N  M ", "  (Waves)         ", "     RMS         P-V"});
    } else if (system && zern) {
        io.write(unit, "");
        io.write(unit, "(A,A,T33,A,T53,A)", {"     ", " Order    Aberration", "  Poly-Mag    Phi ", "  Poly-RMS    Residual"});
        io.write(unit, "(A,A,T33,A,T53,A)", {"     ", "K  N  M ", "  (Waves)    (Deg)", "    (Waves)      RMS"});
    }
    if (!system) {
        io.write(unit, "(15X,A,21X,F11.4,1X,F11.4)", {"Input(wrt zero)", stats[0], stats[1]});
        if (mode == kFitStageCorrected) {
            if (sysswitch == 0) io.write(unit, "(15X,A,19X,F11.4,1X,F11.4)", {"Input - RigidBody", stats[2], stats[3]});
            io.write(unit, "(15X,A,19X,F11.4,1X,F11.4)", {"Actuated Surface ", stats[4], stats[5]});
        }
    } else {
        io.write(unit, "(15X,A,33X,F11.4)", {"Input(wrt zero)", stats[0]});
        if (mode == kFitStageSystemCorrected) io.write(unit, "(15X,A,31X,F11.4)", {"Actuated WFE     ", stats[4]});
    }
    double t = 0.0, u = 0.0;
    for (int i = 0; i < terms.nzc; ++i) {
        const TermRow& row = terms.rows[static_cast<std::size_t>(i)];
        // Inactive terms are skipped without renumbering, so K stays the stored position plus one
        // and can show gaps.
        if (row.sym == 0 || (row.a == 0 && row.b == 0)) continue;
        // Each case owns a run of nzc places with two per term: for nzc = 40, i = 2 and c = 1 the
        // pair is at 44 and 45.
        std::size_t p0 = static_cast<std::size_t>(2 * i + nzc * c), p1 = p0 + 1;
        double a = magphase[p0], phase = magphase[p1], r = resid[p0], p = resid[p1];
        // Overwritten on each printed term, so after the loop t and u hold the residual RMS and
        // P-V left by the last one.
        t = r, u = p;
        std::string label = polylabel(type, row.n, row.m);
        // These limits are what F11.5 and F11.4 can hold: -9999.00000 and 999999.0000 both take
        // all 11 characters. One value out of range switches the whole row to exponent form.
        bool wide = a > 99999.0 || a < -9999.0 || r > 999999.0 || p > 999999.0;
        // The closing 0P matters because a Fortran scale factor stays in force: without it the
        // F6.1 phase that follows would print ten times too large.
        const char* num = wide ? "1P,E11.4,0P" : "F11.5";
        const char* res = wide ? "1P,E11.4,0P" : "F11.4";
        if ((zern && !system) || flg) {
            std::string f = std::string("(3X,3I3,3X,A15,1X,") + num + ",2X,F6.1,1X," + res + ",1X," + res + ")";
            io.write(unit, f, {i + 1, row.n, row.m, label, a, phase, r, p});
        } else if (zern) {
            // The RMS at unit magnitude times the magnitude is the term's own RMS: 0.5 and a
            // magnitude of 2 give 1.0. Without termrms the column shows 0.
            double factor = termrms ? (*termrms)[static_cast<std::size_t>(2 * i)] : 0.0;
            std::string f = std::string("(3X,3I3,3X,A15,1X,") + num + ",2X,F6.1,1X," + res + ",1X," + res + ")";
            io.write(unit, f, {i + 1, row.n, row.m, label, a, phase, factor * a, r});
        } else if (product) {
            std::string f = std::string("(3X,3I3,3X,A15,1X,") + num + ",2X,6X,1X," + res + ",1X," + res + ")";
            io.write(unit, f, {i + 1, row.n, row.m, label, a, r, p});
        }
    }
    double refr = 0.0, refp = 0.0;
    // The reference must belong to the same stage as the residuals: input statistics for the input
    // stages, actuated ones for the corrected stages.
    if (mode == kFitStageInput || mode == kFitStageSystem) refr = stats[0], refp = stats[1];
    else refr = stats[4], refp = stats[5];
    // A final residual of 0.02 against a reference of 0.5 gives 4 percent; a zero reference gives
    // 0 instead of a division by zero.
    double pr = refr == 0.0 ? 0.0 : 100.0 * t / refr;
    double pp = refp == 0.0 ? 0.0 : 100.0 * u / refp;
    io.write(unit, "");
    if (system) io.write(unit, "(15X,'Percent NOT fit by polynomials',18X,F11.4,'%')", {pr});
    else io.write(unit, "(15X,'Percent NOT fit by polynomials',6X,F11.4,'%',F11.4,'%')", {pr, pp});
    return pr;
}

}  // namespace marvex
