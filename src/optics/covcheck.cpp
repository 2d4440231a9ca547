// CODE V polynomial capability check: the rules in their order, the refusal block and the
// two warnings that accept.
#include "optics/covcheck.hpp"

#include <string>
#include <vector>

#include "optics/covlines.hpp"
#include "optics/opticsnames.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Decides by an ordered list of rules whether a fitted polynomial can go into the CODE V sequence
// file. covcheck applies covcheck_rule from rule 1 upwards: a warning is written at once and the
// search goes on, while a refusal writes its reasons and ends it. Rules 1 to 14 look at the fit
// and whether it is off axis, rules 15 to 20 at the prescription shape, mostly together with the
// fit. The caller gets back the deciding rule number and the refusal flag.
enum class CovVerdict { Pass, Warn, Refuse };

struct CovRuleResult {
    CovVerdict verdict = CovVerdict::Pass;
    std::vector<std::string> reasons;  // refusal reasons; the warnings file's text of rule 14 differs
};

// Both ends count. The calls rely on the families between the two named codes being numbered
// consecutively.
bool covcheck_in(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Rule r applied to the input.
CovRuleResult covcheck_rule(int r, const CovCheckInput& in)
{
    const int f = in.fit, g = in.shape;
    const bool zf = f == polytype::ZRN || f == polytype::ZFR;  // the Zernike fits a prescription can combine with
    const char* illegal = "CodeV illegal poly combination";
    auto refuse = [](std::vector<std::string> why) { return CovRuleResult{CovVerdict::Refuse, std::move(why)}; };
    switch (r) {
    case 1:
        // Either order above 10 refuses: n = 10 with m = 10 passes, n = 11 with m = 0 does not.
        if ((f == polytype::ZRN || f == polytype::ZRN1) && (in.n > 10 || in.m > 10)) return refuse({"CodeV ZRN limit: N=10,M=10 Exceeded"});
        break;
    case 2:
        if ((f == polytype::XY || f == polytype::XY1) && (in.n > 10 || in.m > 10)) return refuse({"CodeV XY limit: N=10,M=10 Exceeded"});
        break;
    case 3:
        if (covcheck_in(f, polytype::ASPH, polytype::ASPHE1) && in.n > 30) return refuse({"CodeV ASPH limit: N=30 Exceeded"});
        break;
    case 4:
        if (islegcheb(f)) return refuse({"CodeV has NO LEG poly"});
        break;
    case 5:
        if (isgrazingpoly(f)) return refuse({"CodeV has NO FLG or GRLEG poly"});
        break;
    case 6:
        // After this rule an off-axis fit can only be ZFE, so the order of the rules matters.
        if (in.offaxis && f != polytype::ZFE)
            return refuse({"Code V cannot represent off-axis polynomial", "for this polynomial type.",
                           "Use Extended Fringe Zernike or output", "interpolation"});
        break;
    case 7:
        // A warning does not end the check: ZRN1 over an aspheric shape is warned about here and
        // can still be refused by rule 15, since zf leaves ZRN1 out.
        if (!in.offaxis && f == polytype::ZRN1) return {CovVerdict::Warn, {}};
        break;
    case 8:
        if (!in.offaxis && f == polytype::ZFR1) return refuse({"CodeV has NO ZFR1 poly"});
        break;
    case 9:
        if (!in.offaxis && f == polytype::ZFE1) return refuse({"CodeV has NO ZFE1 poly"});
        break;
    case 10:
        if (f == polytype::EZRN || f == polytype::EZRN1) return refuse({"CodeV has NO Elliptic zrn"});
        break;
    case 11:
        if (isannular(f)) return refuse({"CodeV has NO Annular zrn"});
        break;
    case 12:
        if (f == polytype::ASPH1 || f == polytype::ASPHE1) return refuse({"CodeV has NO ASPH1 or ASPHE1 poly"});
        break;
    case 13:
        if (covcheck_in(f, polytype::QCON, polytype::QBFS1)) return refuse({"CodeV has NO QCON or QBFS poly"});
        break;
    case 14:
        // An open-ended test: it refuses XY1 and every family with a higher code, so a family
        // numbered above XY1 cannot pass.
        if (f >= polytype::XY1) return refuse({"CodeV has NO XY1 poly"});
        break;
    case 15:
        if (isasphere(g) && !zf && f != polytype::ASPH && f != polytype::ASPHE) return refuse({illegal});
        break;
    case 16:
        // Rule 15 lets the two fits of zf through. Here they are refused over ASPH and ASPH1,
        // while over other aspheric shapes they go on.
        if ((g == polytype::ASPH || g == polytype::ASPH1) && zf) return refuse({illegal});
        break;
    case 17:
        if (isdisczernike(g) && !zf) return refuse({illegal});
        break;
    case 18:
        if (g == polytype::XY && f != polytype::XY) return refuse({illegal});
        break;
    case 19:
        // These shapes are refused whatever the fit is.
        if (covcheck_in(g, polytype::BICONIC, polytype::YTOROID)) return refuse({illegal});
        break;
    case 20:
        // Rule 17 has already refused the other fits on such a shape, so what remains is accepted
        // with a warning.
        if (isdisczernike(g) && zf) return {CovVerdict::Warn, {}};
        break;
    default:
        break;
    }
    return {};
}

void covcheck_warning(RunContext& ctx, int rule, int optid)
{
    // Only rules 7 and 20 give a warning, so the other branch is rule 20.
    if (rule == 7)
        writewarn(ctx, {" ", " **Warning: CodeV has NO ZRN1 poly", covtextint("   Poly renormalized to ZRN for Optid=", optid)});
    else
        writewarn(ctx, {" ", " **Warning: ZRN/ZFR/ZFE SURPOLY renormalized", "   Normalized to Fnorm and combined with",
                        "   ZRN/ZFR/ZFE when written to seq file", covtextint("   Optid=", optid)});
}

void covcheck_refusal(RunContext& ctx, int rule, int optid, const std::vector<std::string>& reasons)
{
    const std::string id = widenint(optid, 8);
    writewarn(ctx, " ");
    writewarn(ctx, "  **Warning: Can NOT write data - Optic id=" + id);
    // The warnings file names the XY family's RMS form "XY11" where the macro says "XY1".
    for (const std::string& r : reasons) writewarn(ctx, "    " + (rule == 14 ? std::string("CodeV has NO XY11 poly") : r));
    writewarn(ctx, "    Choose alternate polynomial fit");
    // The same reasons go into the sequence file behind exclamation marks, which make them
    // comments that CODE V skips.
    const int unit = covunit(ctx);
    ctx.io.write(unit, "! ");
    ctx.io.write(unit, "! **Warning: Can NOT write data - Optic id=" + id);
    for (const std::string& r : reasons) ctx.io.write(unit, "!   " + r);
    ctx.io.write(unit, "!    Choose alternate polynomial fit");
}

}  // namespace

CovCheckRule covcheck(RunContext& ctx, const CovCheckInput& in)
{
    // The shape rules (15 to 20) belong to the calculations whose surfaces keep their
    // prescription: NONE, LIN and NL.
    const int last = totalposradcor(in.radcor) ? 14 : 20;
    for (int r = 1; r <= last; ++r) {
        const CovRuleResult res = covcheck_rule(r, in);
        if (res.verdict == CovVerdict::Warn) covcheck_warning(ctx, r, in.optid);
        if (res.verdict == CovVerdict::Refuse) {
            covcheck_refusal(ctx, r, in.optid, res.reasons);
            return {r, true};
        }
    }
    // 21 means that no rule refused, even if rule 7 or 20 has written a warning.
    return {21, false};
}

}  // namespace marvex
