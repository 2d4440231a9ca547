// The capability table of the Zemax polynomial writer, row by row in the order the
// checks are made.
#include "optics/zmxcaps.hpp"

#include <string>

#include "records/polytype.hpp"
#include "records/rec_run.hpp"

namespace marvex {

namespace {

// Both ends count as inside. Callers pass family constants as the ends, so their numeric order in
// polytype decides which families match; a constant inserted between two ends joins that range.
bool zmxcap_in(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Builds a row that refuses the surface, with stops set. Acceptance is the default ZmxCapRow with
// row 0, which callers test for; row 16 clears stops after the call.
ZmxCapRow zmxcap_row(int row, std::string first, std::vector<std::string> follow, bool everycase = false)
{
    return ZmxCapRow{row, std::move(first), std::move(follow), everycase, true};
}

const char* const kHitMapNltp = "   Alternative: use HitMap or NLTP";
const char* const kHitMap = "   Alternative: use HitMap";

// Families that have no Zemax surface type (rows 3, 4, 7, 8, 10-13, and the families that
// no row names). Checked under every radial correction.
ZmxCapRow zmxcap_notype(int fit)
{
    if (fit == polytype::ZFR1) return zmxcap_row(3, " **Warning: Zemax has NO ZFR1 poly", {"#", "   Alternative: use ZRN1 or ZFR"});
    if (fit == polytype::EZRN || fit == polytype::EZRN1) return zmxcap_row(4, " **Warning: Zemax has NO Elliptic Zrn poly", {"#", kHitMap});
    if (fit == polytype::LEG || fit == polytype::LEG1) return zmxcap_row(7, " **Warning: Zemax has NO LEG poly", {"#"});
    if (isgrazingpoly(fit)) return zmxcap_row(8, " **Warning: Zemax has NO FLG or GRLEG poly", {"#"});
    if (isannular(fit))
        return zmxcap_row(10, " **Warning: Zemax has NO Annular Zernike", {"#", "   Alternative: use HitMap or Std Zernike"});
    if (fit == polytype::ASPH1 || fit == polytype::ASPHE1)
        return zmxcap_row(11, " **Warning: Zemax has NO ASPH1 or ASPHE1 poly", {"#", "   Alternative: use ASPH or ASPHE"});
    if (zmxcap_in(fit, polytype::QCON, polytype::QBFS1))
        return zmxcap_row(12, " **Warning: Zemax has NO QCON or QBFS poly", {"#", "   Alternative: use ASPH or ASPHE"});
    if (fit == polytype::XY1) return zmxcap_row(13, " **Warning: Zemax has NO XY1 poly", {"#", "   Alternative: use XY poly"});
    // These families have no row of their own, so they share one number and the message takes the
    // family's name from polytypename.
    if (fit == polytype::ZFE || fit == polytype::ZFE1 || fit == polytype::QFREE || zmxcap_in(fit, polytype::AXY, polytype::AXAY))
        return zmxcap_row(kZmxRowNoType, " **Warning: Zemax has NO " + std::string(polytypename(fit)) + " poly", {"#"});
    // Row 0 means that none of the tests above matched, and the caller goes on with its next
    // check.
    return {};
}

// This is a list of what is accepted: a family not named here is refused with row 25, ZFR1 and
// ASPH included.
ZmxCapRow zmxcap_phase(int fit)
{
    if (fit == polytype::ZRN || fit == polytype::ZRN1 || fit == polytype::ZFR || fit == polytype::ASPHE || fit == polytype::XY) return {};
    return zmxcap_row(kZmxRowPhase, " **Warning: Zemax Phase must be Zernike, ASPHE or XY polynomials", {"#"});
}

// Rows 1 to 14 of the surface checks, with the families without a type after them.
ZmxCapRow zmxcap_fitrows(const ZmxCapInput& in)
{
    const int f = in.fit, s = in.shape;
    // The range ends at ZFR1, so an off-axis conic fitted with ZFR1 passes row 1 and is refused by
    // row 3 instead, with the message that names its real obstacle.
    const bool zrnonconic = (s == polytype::FLAT || s == polytype::CONIC || s == polytype::ASPH || s == polytype::ASPHE) && zmxcap_in(f, polytype::ZRN, polytype::ZFR1);
    if (in.offaxis && !(zrnonconic || (s == polytype::ANAMOR && (f == polytype::ZRN || f == polytype::ZRN1))))
        return zmxcap_row(1, " **Warning: Zemax - cannot write for Off-Axis", {"#", "   Alternative: use HitMap or fit to VCID"});
    // One order over the limit is enough: N=20, M=20 passes and N=21, M=0 is refused. The orders
    // can be judged for each case, hence the warning for every case.
    if ((f == polytype::ZRN || f == polytype::ZRN1) && (in.n > 20 || in.m > 20))
        return zmxcap_row(2, " **Warning: Zemax ZRN Limit N=20,M=20 Exceeded", {"#"}, true);
    // The family is tested before the call so that zmxcap_notype is entered only where it returns
    // a row. Calling it unconditionally here would let rows 10 to 13 overtake rows 5 to 9.
    if (f == polytype::ZFR1 || f == polytype::EZRN || f == polytype::EZRN1) return zmxcap_notype(f);
    // XY1 is included although it has no Zemax type: above order 20 it reports row 5, otherwise it
    // goes on towards row 13.
    if ((f == polytype::XY || f == polytype::XY1) && (in.n > 20 || in.m > 20))
        return zmxcap_row(5, " **Warning: Zemax XY Limit N=20,M=20 Exceeded", {"#"}, true);
    if (zmxcap_in(f, polytype::ASPH, polytype::ASPHE1) && in.n > 240) return zmxcap_row(6, " **Warning: Zemax ASPH Limit N=240 Exceeded", {"#"}, true);
    if (f == polytype::LEG || f == polytype::LEG1 || isgrazingpoly(f)) return zmxcap_notype(f);
    // From here on a normal-displacement fit is refused whatever its family, so an annular fit of
    // that kind reports row 9 and not row 10.
    if (in.dispcomp == DispComp::Norm) return zmxcap_row(9, " **Warning: Zemax requires poly fit to Sag", {"#", kHitMapNltp});
    if (isannular(f) || f == polytype::ASPH1 || f == polytype::ASPHE1 || zmxcap_in(f, polytype::QCON, polytype::QBFS1) || f == polytype::XY1) return zmxcap_notype(f);
    // A sphere is a conic whose constant is exactly 0; the comparison has no tolerance, so a
    // constant of 1e-12 already counts as aspheric.
    if ((f == polytype::CHBY || f == polytype::CHBY1) && s != polytype::FLAT && !(s == polytype::CONIC && in.conic == 0.0))
        return zmxcap_row(14, " **Warning: Zemax allows Chebyshev poly", {"   only for flat/sphere surfaces", "#"}, true);
    // Families named by earlier rows have returned by now, so this call finds those of row 24 or
    // accepts the fit.
    return zmxcap_notype(f);
}

// Rows 15 to 23: the prescription shapes.
ZmxCapRow zmxcap_shaperows(const ZmxCapInput& in)
{
    const int f = in.fit, s = in.shape;
    if ((s == polytype::ASPH || s == polytype::ASPHE) && isxyfamily(f))
        return zmxcap_row(15, " **Warning: Zemax - XY poly NOT supported for Asph surfaces", {"#", kHitMapNltp});
    // The value 0 stands for odd powers or no power, so it warns as well; a highest power of 16
    // passes and 18 warns.
    if ((s == polytype::ASPH || s == polytype::ASPHE) && isdisczernike(f) && (in.aspmaxn == 0 || in.aspmaxn > 16)) {
        ZmxCapRow r = zmxcap_row(16, " **Warning: Zemax - does NOT support Zrn with ODD asph or asph order > 16",
                                 {"@", "   may NOT be represented properly in Zemax", kHitMapNltp});
        // The surface is still written after this warning. Returning at once skips no check, since
        // the rows below concern other prescription shapes.
        r.stops = false;
        return r;
    }
    if ((s == polytype::ZRN || s == polytype::ZRN1) && f != polytype::ZRN && f != polytype::ZRN1)
        return zmxcap_row(17, " **Warning: Zemax - Only ZRN poly supported for ZRN surfaces", {"#", kHitMapNltp});
    // ZFR1 needs no mention as a fit because zmxcap_fitrows has already refused it with row 3.
    if ((s == polytype::ZFR || s == polytype::ZFR1) && f != polytype::ZFR)
        return zmxcap_row(18, " **Warning: Zemax - Only ZFR poly supported for ZFR surfaces", {"#", kHitMapNltp});
    if (s == polytype::XY && f != polytype::XY)
        return zmxcap_row(19, " **Warning: Zemax - Only XY poly supported for XY surfaces", {"#", kHitMapNltp});
    if (s == polytype::BICONIC && f != polytype::ZRN && f != polytype::ZRN1)
        return zmxcap_row(20, " **Warning: Zemax - Only Std ZRN supported for Biconic surfaces", {"#", kHitMap});
    if (s == polytype::YTOROID && f != polytype::ZRN && f != polytype::ZRN1)
        return zmxcap_row(21, " **Warning: Zemax - Only Std ZRN supported for Y Toroid surfaces", {"#", kHitMap});
    // No fit family is tested: an X toroid is refused with any fit that got this far.
    if (s == polytype::XTOROID) return zmxcap_row(22, " **Warning: Zemax - NO poly supported for X Toroid surfaces", {"#", kHitMap});
    if (s == polytype::ANAMOR && f != polytype::ZRN && f != polytype::ZRN1)
        return zmxcap_row(23, " **Warning: Zemax - Only Std ZRN supported for Anmorphic surfaces", {"#", kHitMap});
    return {};
}

}  // namespace

// The first matching row wins, so the order of the calls is part of the result. Phase checks come
// first, then the family and its orders, then the prescription shape.
ZmxCapRow zmxcapability(const ZmxCapInput& in)
{
    const bool nltp = totalposradcor(in.radcor);
    if (in.phasemode || in.phaseform) {
        ZmxCapRow p = zmxcap_phase(in.fit);
        // Phase mode ends here, accepted or refused. An optical-path run with an accepted family
        // goes on to the checks below.
        if (p.row != 0 || in.phasemode) return p;
    }
    // Under this radial correction the order limits, the off-axis test and the sag requirement are
    // skipped too; an optical-path run has already passed its family check and is accepted.
    if (nltp) return in.phaseform ? ZmxCapRow{} : zmxcap_notype(in.fit);  // the shapes stay unchecked
    ZmxCapRow r = zmxcap_fitrows(in);
    // An optical-path run must meet the family and order rows but not the shape rows.
    if (r.row != 0 || in.phaseform) return r;
    return zmxcap_shaperows(in);
}

}  // namespace marvex
