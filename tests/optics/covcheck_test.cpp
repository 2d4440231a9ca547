// CODE V polynomial capability check as one table over (fitted family, prescription
// shape, orders, off-axis code, surface calculation): accepted, accepted with the ZRN1 or
// prescription warning, or refused by each rule, with the exact lines in the warnings file
// and in the sequence file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "covfixture.hpp"
#include "optics/covcheck.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// Drives covcheck through a table of fit and prescription combinations and compares the rule it
// stops at, the refusal flag and the exact text it writes. For each row the loop builds the
// expected lines from the warning kind and the reasons, in the order covcheck must write them:
// warning first, refusal after. A warning goes to the warnings file alone, while a refusal also
// appears as comments in the sequence file. Each row gets a fresh run, so no text carries over
// from one to the next.
enum CovCheckWarn { kNoWarn, kZrn1Warn, kPrescWarn };

// One row of the table. An empty reasons list means the combination is accepted, and the expected
// refusal flag is derived from that, so a refused row must list its reasons.
struct CovCheckCase {
    const char* what;
    // fit and shape are family codes of the fitted polynomial and of the prescription, and n and m
    // its orders. Any offaxis above 0 counts as off-axis. With radcor 2 or 3 the shape rules are
    // skipped, while -1, 0 and 1 keep them.
    int fit, shape, n, m, offaxis, radcor;
    // Number of the rule that decides the case; accepted rows expect 21, with or without a
    // warning.
    int rule;
    CovCheckWarn warn;
    Lines reasons;  // of a refusal, as the macro gives them
};

TEST(CovCheck, RulesInOrder)
{
    // Rules 15 to 19 share this text, so the rule number is what tells these refusals apart.
    const Lines illegal = {"CodeV illegal poly combination"};
    // Limits are tested on both sides: ZRN 10/10 passes and N 11 is refused, ASPH 30 passes and 31
    // is refused. Some rows differ from another in radcor alone: fit 16 on shape 10 is refused by
    // rule 17 with radcor 0 but accepted with 2. When adding a row, remember that an earlier rule
    // can hide a later one, as the order limit does for ZRN1 with N 11.
    const CovCheckCase cases[] = {
        {"ZRN 10/10", 10, 0, 10, 10, 0, 0, 21, kNoWarn, {}},
        {"ZRN N 11", 10, 0, 11, 10, 0, 0, 1, kNoWarn, {"CodeV ZRN limit: N=10,M=10 Exceeded"}},
        {"ZRN M 11", 10, 1, 10, 11, 0, 0, 1, kNoWarn, {"CodeV ZRN limit: N=10,M=10 Exceeded"}},
        {"ZRN1 N 11: the limit comes before the warning", 11, 0, 11, 4, 0, 0, 1, kNoWarn,
         {"CodeV ZRN limit: N=10,M=10 Exceeded"}},
        {"ZRN1 on axis: renormalised", 11, 0, 4, 4, 0, 0, 21, kZrn1Warn, {}},
        {"ZRN1 on an XY prescription: warned, then refused", 11, 40, 4, 4, 0, 0, 18, kZrn1Warn, illegal},
        {"XY 10/10", 40, 0, 10, 10, 0, 1, 21, kNoWarn, {}},
        {"XY N 11", 40, 0, 11, 0, 0, 0, 2, kNoWarn, {"CodeV XY limit: N=10,M=10 Exceeded"}},
        {"ASPH 30", 30, 1, 30, 0, 0, 0, 21, kNoWarn, {}},
        {"ASPH 31", 30, 1, 31, 0, 0, 0, 3, kNoWarn, {"CodeV ASPH limit: N=30 Exceeded"}},
        {"ASPHE 31", 32, 1, 31, 0, 0, 0, 3, kNoWarn, {"CodeV ASPH limit: N=30 Exceeded"}},
        {"ASPH1 31", 31, 1, 31, 0, 0, 0, 3, kNoWarn, {"CodeV ASPH limit: N=30 Exceeded"}},
        {"ASPHE1", 33, 1, 4, 0, 0, 0, 12, kNoWarn, {"CodeV has NO ASPH1 or ASPHE1 poly"}},
        {"LEG", 50, 0, 4, 4, 0, 0, 4, kNoWarn, {"CodeV has NO LEG poly"}},
        {"CHBY", 52, 0, 4, 4, 0, 0, 4, kNoWarn, {"CodeV has NO LEG poly"}},
        {"FLG", 100, 0, 4, 4, 0, 0, 5, kNoWarn, {"CodeV has NO FLG or GRLEG poly"}},
        {"GRLEG", 150, 0, 4, 4, 0, 0, 5, kNoWarn, {"CodeV has NO FLG or GRLEG poly"}},
        {"off-axis ZFE", 16, 0, 8, 8, 2, 0, 21, kNoWarn, {}},
        {"off-axis ZRN", 10, 0, 4, 4, 3, 0, 6, kNoWarn,
         {"Code V cannot represent off-axis polynomial", "for this polynomial type.", "Use Extended Fringe Zernike or output",
          "interpolation"}},
        {"ZFR1", 13, 0, 4, 4, 0, 0, 8, kNoWarn, {"CodeV has NO ZFR1 poly"}},
        {"ZFE1", 17, 0, 4, 4, 0, 0, 9, kNoWarn, {"CodeV has NO ZFE1 poly"}},
        {"EZRN", 14, 0, 4, 4, 0, 0, 10, kNoWarn, {"CodeV has NO Elliptic zrn"}},
        {"AZRN1", 21, 0, 4, 4, 0, 0, 11, kNoWarn, {"CodeV has NO Annular zrn"}},
        {"QBFS", 36, 0, 4, 0, 0, 0, 13, kNoWarn, {"CodeV has NO QCON or QBFS poly"}},
        {"XY1", 41, 0, 4, 4, 0, 0, 14, kNoWarn, {"CodeV has NO XY1 poly"}},
        {"AXY", 42, 0, 4, 4, 0, 0, 14, kNoWarn, {"CodeV has NO XY1 poly"}},
        {"XY on an asphere prescription", 40, 30, 4, 4, 0, 0, 15, kNoWarn, illegal},
        {"ASPHE on an asphere prescription", 32, 30, 8, 0, 0, 0, 21, kNoWarn, {}},
        {"ZFR on an ASPHE prescription", 12, 32, 8, 8, 0, 0, 21, kNoWarn, {}},
        {"ZFR on an ASPH prescription", 12, 30, 8, 8, 0, 0, 16, kNoWarn, illegal},
        {"ZFE on a ZRN prescription", 16, 10, 8, 8, 0, 0, 17, kNoWarn, illegal},
        {"ZRN on a ZFE prescription", 10, 16, 8, 8, 0, 0, 21, kPrescWarn, {}},
        {"ZFR on a ZRN prescription", 12, 10, 8, 8, 0, 1, 21, kPrescWarn, {}},
        {"ASPH on an XY prescription", 30, 40, 8, 0, 0, 0, 18, kNoWarn, illegal},
        {"ZRN on a YTOROID", 10, 5, 4, 4, 0, 0, 19, kNoWarn, illegal},
        {"ZRN on a BICONIC", 10, 2, 4, 4, 0, -1, 19, kNoWarn, illegal},
        {"NLTP: no shape rules", 16, 10, 8, 8, 0, 2, 21, kNoWarn, {}},
        {"NLTG: no shape rules", 10, 5, 4, 4, 0, 3, 21, kNoWarn, {}},
        {"NLTP: the type rules still apply", 41, 0, 4, 4, 0, 2, 14, kNoWarn, {"CodeV has NO XY1 poly"}},
    };
    for (const CovCheckCase& c : cases) {
        testing::OpticsRun t;
        // The call takes radcor before the off-axis flag, the reverse of the table's field order.
        // The leading 5 is the optic id that the expected messages end with.
        const CovCheckRule r = covcheck(t.ctx, {5, c.fit, c.shape, c.n, c.m, c.radcor, c.offaxis > 0});
        EXPECT_EQ(r.rule, c.rule) << c.what;
        EXPECT_EQ(r.refused, !c.reasons.empty()) << c.what;

        // Both lists start empty, so an accepted row without a warning must leave both files
        // without a line.
        Lines warn, macro;
        // Spacing is part of the check: the id is right-aligned in twelve columns after "Optid="
        // but in eight after "Optic id=" in the refusal.
        if (c.warn == kZrn1Warn)
            warn = {" ", " **Warning: CodeV has NO ZRN1 poly", "   Poly renormalized to ZRN for Optid=           5"};
        if (c.warn == kPrescWarn)
            warn = {" ", " **Warning: ZRN/ZFR/ZFE SURPOLY renormalized", "   Normalized to Fnorm and combined with",
                    "   ZRN/ZFR/ZFE when written to seq file", "   Optid=           5"};
        // Appended after any warning, since ZRN1 on an XY prescription is first warned about and
        // then refused by rule 18. Four reason lines, as for off-axis ZRN, still share one heading
        // and one closing line.
        if (!c.reasons.empty()) {
            warn.insert(warn.end(), {" ", "  **Warning: Can NOT write data - Optic id=       5"});
            macro = {"! ", "! **Warning: Can NOT write data - Optic id=       5"};
            for (const std::string& why : c.reasons) {
                // The warnings file names the RMS-normalised XY family "XY11".
                warn.push_back("    " + (why == "CodeV has NO XY1 poly" ? std::string("CodeV has NO XY11 poly") : why));
                // Reasons are indented three blanks after the exclamation mark, but the closing
                // line four; the comparison is exact, so the difference matters.
                macro.push_back("!   " + why);
            }
            warn.push_back("    Choose alternate polynomial fit");
            macro.push_back("!    Choose alternate polynomial fit");
        }
        EXPECT_EQ(t.warnings(), warn) << c.what;
        const Lines m = t.macro();
        EXPECT_EQ(m, macro) << c.what;
        // Confirms that a refusal leaves nothing but comment lines in the sequence file. For an
        // accepted row the list is expected to be empty and there is nothing to test.
        testing::expectseqsyntax(m, c.what);
    }
}

}  // namespace
}  // namespace marvex
