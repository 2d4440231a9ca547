// CODE V surface polynomial block per special surface, with coefficients made from known
// values and the scale (analysis wavelength 2.5e-5 in times 25.4 mm/in = 6.35e-4 mm per
// wave) computed by hand: the standard Zernike order with ZRN and ZRN1, its 66-position
// limit, Fringe and extended Fringe numbering, XY and odd-asphere blocks, the prescription
// combination, the term limits where no capability check runs, the guards, the DEBUG
// listing and the check-file copies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "covfixture.hpp"
#include "optics/covlines.hpp"
#include "optics/covrb.hpp"
#include "optics/covsps.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;
using CovCoefs = std::vector<std::pair<std::string, double>>;

constexpr double kCovSpsScale = 6.35e-4;  // 2.5e-5 in x 25.4 mm/in
constexpr double kCovSpsInch = 25.4;

struct CovSpsRun : testing::OpticsRun {
    TermTab tab;
    std::vector<double> coef;
    CovSpsCall call;
    CovNameNotes names;

    CovSpsRun()
    {
        call.names = &names;
        ctx.solreals.wavelength = 2.5e-5;
        ctx.optunitfactor = kCovSpsInch;
        ctx.surftab.conic[1] = -1.0;
    }
    // Slot 1 fitted with `type`; the cosine (part 0) and sine (part 1) value of each row.
    void fitwith(int type, int n, int m, const std::function<double(const TermRow&, int)>& value)
    {
        tab = fit(1, type, n, m, 20.0);
        coef.assign(static_cast<std::size_t>(2 * tab.nzc), 0.0);
        for (int j = 0; j < tab.nzc; ++j)
            for (int part = 0; part <= 1; ++part)
                coef[static_cast<std::size_t>(2 * j + part)] = value(tab.rows[static_cast<std::size_t>(j)], part);
    }
    Lines run(int lc = 1)
    {
        call.lc = lc;
        call.terms = &tab;
        call.coef = coef;
        call.rmax = 20.0;
        covsps(ctx, cache, call);
        const Lines l = macro();
        testing::expectseqsyntax(l, "polynomial block");
        return l;
    }
};

// A distinct value for each (n, m, part).
double covspsvalue(const TermRow& t, int part)
{
    return 1e-3 * (1 + t.n) + 1e-5 * t.m + 1e-7 * part;
}

// The coefficient lines from line `from` on: each its name in its columns and its value.
void expectcoefs(const Lines& l, std::size_t from, const CovCoefs& want, const std::string& ref = "S005")
{
    ASSERT_GE(l.size(), from + want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::string& line = l[from + i];
        const std::string& name = want[i].first;
        const std::string head = "sco " + ref + "  " + padto(name, std::max<std::size_t>(name.size(), 3)) + "     ";
        EXPECT_EQ(line.substr(0, head.size()), head) << line;
        EXPECT_EQ(line.size(), head.size() + 22) << line;
        EXPECT_NEAR(testing::seqvalue(line), want[i].second, 1e-13 * std::fabs(want[i].second)) << line;
    }
}

int countsco(const Lines& l)
{
    int n = 0;
    for (const std::string& s : l) n += s.rfind("sco ", 0) == 0 ? 1 : 0;
    return n;
}

// Standard order for a highest radial order of 3: per order the cosine parts for m falling,
// then the sine parts for m rising.
TEST(CovSps, StandardZernikeOrderWithZrnAndZrn1)
{
    const std::vector<std::tuple<int, int, int>> order = {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 2, 0}, {2, 0, 0},
                                                          {2, 2, 1}, {3, 3, 0}, {3, 1, 0}, {3, 1, 1}, {3, 3, 1}};
    for (int type : {10, 11}) {
        CovSpsRun t;
        t.fitwith(type, 3, 3, covspsvalue);
        const Lines l = t.run();
        ASSERT_EQ(l.size(), 2u + 1u + 10u + 1u) << type;
        EXPECT_EQ(l[0], "!");
        EXPECT_EQ(l[1], "SPS ZRN S005");
        CovCoefs want = {{"C1", -1.0}};
        int k = 2;
        for (auto [n, m, part] : order) {
            const double g = type == 10 ? 1.0 : m == 0 ? std::sqrt(n + 1.0) : std::sqrt(2.0 * (n + 1.0));
            want.emplace_back("C" + std::to_string(k++), (1e-3 * (1 + n) + 1e-5 * m + 1e-7 * part) * g * kCovSpsScale);
        }
        want.emplace_back("C69", 20.0 * kCovSpsInch);
        expectcoefs(l, 2, want);
    }
}

TEST(CovSps, StandardZernikeLimitOf66Positions)
{
    CovSpsRun ten;
    ten.fitwith(10, 10, 10, covspsvalue);
    const Lines l = ten.run();
    EXPECT_EQ(countsco(l), 68);  // C1, C2..C67, C69
    EXPECT_EQ(l[l.size() - 2].substr(0, 16), "sco S005  C67   ");
    EXPECT_EQ(l.back().substr(0, 16), "sco S005  C69   ");
    EXPECT_EQ(testing::countlines(l, ""), 0);

    // Order 11 passes no capability check under NLTP: 78 positions are refused here.
    for (int lc : {1, 2}) {
        CovSpsRun eleven;
        eleven.ctx.runcontrol.radcor = 2;
        eleven.fitwith(10, 11, 11, covspsvalue);
        EXPECT_EQ(eleven.run(lc), (Lines{"! CodeV limit = 66 terms Exceeded", "! NO polynomials written for SID=     101"}));
        const Lines warn = lc == 1 ? Lines{" ", " **Warning: CodeV limit = 66 terms Exceeded",
                                           "   NO polynomials written for SID=         101"}
                                   : Lines{};
        EXPECT_EQ(eleven.warnings(), warn) << "case " << lc;
    }
}

TEST(CovSps, FringeZernikesInC4ToC40)
{
    // Fringe numbers of the groups 0 to 3, by (n, m, part).
    const std::map<std::tuple<int, int, int>, int> fringe = {
        {{0, 0, 0}, 1},  {{1, 1, 0}, 2},  {{1, 1, 1}, 3},  {{2, 0, 0}, 4},  {{2, 2, 0}, 5},  {{2, 2, 1}, 6},
        {{3, 1, 0}, 7},  {{3, 1, 1}, 8},  {{4, 0, 0}, 9},  {{3, 3, 0}, 10}, {{3, 3, 1}, 11}, {{4, 2, 0}, 12},
        {{4, 2, 1}, 13}, {{5, 1, 0}, 14}, {{5, 1, 1}, 15}, {{6, 0, 0}, 16}};
    CovSpsRun t;
    t.fitwith(12, 6, 3, covspsvalue);
    ASSERT_EQ(t.tab.nzc, 11);  // 16 Fringe parts in 10 rows, and the 12th order's row outside the fit
    const Lines l = t.run();
    ASSERT_EQ(l.size(), 2u + 2u + 37u);
    EXPECT_EQ(l[1], "SPS ZFR S005");
    CovCoefs want = {{"C1", -1.0}, {"C2", 20.0 * kCovSpsInch}};
    for (int k = 1; k <= 37; ++k) {
        double v = 0.0;
        for (const auto& [key, number] : fringe)
            if (number == k) v = (1e-3 * (1 + std::get<0>(key)) + 1e-5 * std::get<1>(key) + 1e-7 * std::get<2>(key)) * kCovSpsScale;
        want.emplace_back("C" + std::to_string(k + 3), v);
    }
    expectcoefs(l, 2, want);
}

TEST(CovSps, FringeTermsOutsideThe37AreDropped)
{
    CovSpsRun t;
    // Groups 0 to 6: of group 6 only (12, 0) is a Fringe term.
    t.fitwith(12, 12, 6, [](const TermRow& r, int part) { return r.n + r.m == 12 && r.n != 12 ? 777.0 : 0.001 * (part + 1); });
    const Lines l = t.run();
    EXPECT_EQ(countsco(l), 2 + 37);
    for (const std::string& s : l) EXPECT_EQ(s.find("4.9339"), std::string::npos) << s;  // 777 x scale
    EXPECT_EQ(l.back().substr(0, 16), "sco S005  C40   ");
    EXPECT_NEAR(testing::seqvalue(l.back()), 0.001 * kCovSpsScale, 1e-18);  // Fringe 37: (12, 0)
}

TEST(CovSps, ExtendedFringeWithOffsets)
{
    CovSpsRun t;
    t.ctx.surftab.offx[1] = 1.5;
    t.ctx.surftab.offy[1] = -2.0;
    t.ctx.surftab.fcidmode[1] = FitFrame::Offset;  // off axis: only this family is allowed there
    t.fitwith(16, 4, 4, covspsvalue);
    const Lines l = t.run();
    ASSERT_EQ(l.size(), 2u + 3u + 72u);
    EXPECT_EQ(l[1], "SPS ZFE S005");
    CovCoefs want = {{"XOFFSET", 1.5 * kCovSpsInch}, {"YOFFSET", -2.0 * kCovSpsInch}, {"NRADIUS", 20.0 * kCovSpsInch}};
    expectcoefs(l, 2, want);
    // Extended Fringe 4 is (2, 0) and 13 its (4, 2) sine part: C12 and C21; 37 and 38 (6, 6)
    // are beyond the fit.
    expectcoefs(l, 5 + 3, {{"C12", (3e-3) * kCovSpsScale}});
    expectcoefs(l, 5 + 12, {{"C21", (5e-3 + 2e-5 + 1e-7) * kCovSpsScale}});
    expectcoefs(l, 5 + 36, {{"C45", 0.0}, {"C46", 0.0}});
    EXPECT_EQ(l.back().substr(0, 16), "sco S005  C80   ");
}

TEST(CovSps, XyBlock)
{
    CovSpsRun one;
    one.ctx.paramcopy.check = 1;
    one.fitwith(40, 0, 0, covspsvalue);
    ASSERT_EQ(one.tab.nzc, 1);
    const Lines l = one.run();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1], "SPS XYP S005");
    expectcoefs(l, 2, {{"C1", -1.0}, {"C68", 20.0 * kCovSpsInch}});
    EXPECT_EQ(one.check(), (Lines{"$ COVSPS         1       1", ""}));  // a copy with no value

    CovSpsRun two;
    two.fitwith(40, 2, 2, [](const TermRow& r, int) { return 0.01 * (r.n + 1) + 0.001 * r.m; });  // 1, x, y, x2, xy, y2
    ASSERT_EQ(two.tab.nzc, 6);
    const Lines l2 = two.run();
    CovCoefs want = {{"C1", -1.0}};
    for (int j = 1; j < 6; ++j) {
        const TermRow& r = two.tab.rows[static_cast<std::size_t>(j)];
        want.emplace_back("C" + std::to_string(j + 1), (0.01 * (r.n + 1) + 0.001 * r.m) * kCovSpsScale);
    }
    want.emplace_back("C68", 20.0 * kCovSpsInch);
    expectcoefs(l2, 2, want);
}

TEST(CovSps, OddAsphereBlocks)
{
    CovSpsRun odd;
    odd.fitwith(30, 4, 0, [](const TermRow& r, int) { return 0.1 * (r.n + 1); });  // r^0 .. r^4
    const Lines l = odd.run();
    ASSERT_EQ(l.size(), 2u + 7u);
    EXPECT_EQ(l[1], "SPS ODD S005");
    expectcoefs(l, 2, {{"C1", -1.0}, {"C2", 0.2 * kCovSpsScale}, {"C3", 0.3 * kCovSpsScale}, {"C4", 0.4 * kCovSpsScale},
                       {"C5", 0.5 * kCovSpsScale}});
    EXPECT_EQ(l[7], "sco S005  C32       4");
    expectcoefs(l, 8, {{"C33", 20.0 * kCovSpsInch}});

    CovSpsRun even;
    even.fitwith(32, 4, 0, [](const TermRow& r, int) { return 0.1 * (r.n + 1); });  // r^0, r^2, r^4
    const Lines e = even.run();
    ASSERT_EQ(e.size(), 2u + 6u);
    expectcoefs(e, 2, {{"C1", -1.0}, {"C2", 0.0}, {"C3", 0.3 * kCovSpsScale}, {"C4", 0.0}, {"C5", 0.5 * kCovSpsScale},
                       {"C33", 20.0 * kCovSpsInch}});
}

// Without a capability check (NLTP) the XY and asphere blocks keep their own limits, so no
// term lands on the numbers that hold the radius or the term count.
TEST(CovSps, TermLimitsWithoutTheCapabilityCheck)
{
    struct Case {
        int type, n, m;
        const char* reason;
    };
    const Case cases[] = {{40, 11, 11, "CodeV limit = 66 terms Exceeded"},
                          {30, 31, 0, "CodeV ASPH limit: N=30 Exceeded"},
                          {32, 32, 0, "CodeV ASPH limit: N=30 Exceeded"}};
    for (const Case& c : cases) {
        for (int lc : {1, 2}) {
            CovSpsRun t;
            t.ctx.runcontrol.radcor = 3;
            t.ctx.paramcopy.check = 1;
            t.fitwith(c.type, c.n, c.m, covspsvalue);
            EXPECT_EQ(t.run(lc), (Lines{std::string("! ") + c.reason, "! NO polynomials written for SID=     101"})) << c.type;
            const Lines warn = lc == 1 ? Lines{" ", std::string(" **Warning: ") + c.reason,
                                               "   NO polynomials written for SID=         101"}
                                       : Lines{};
            EXPECT_EQ(t.warnings(), warn) << c.type << " case " << lc;
            EXPECT_TRUE(t.check().empty()) << c.type;
        }
    }
    // At the limits the blocks are written.
    CovSpsRun xy;
    xy.ctx.runcontrol.radcor = 2;
    xy.fitwith(40, 10, 10, covspsvalue);
    EXPECT_EQ(countsco(xy.run()), 1 + 65 + 1);
    CovSpsRun even;
    even.ctx.runcontrol.radcor = 2;
    even.fitwith(32, 30, 0, covspsvalue);
    const Lines e = even.run();
    EXPECT_EQ(countsco(e), 1 + 30 + 1);
    EXPECT_EQ(e[e.size() - 2].substr(0, 16), "sco S005  C31   ");
}

TEST(CovSps, PrescriptionCombinedIntoTheStandardBlock)
{
    // A ZFR fit on a ZRN prescription is written as one standard Zernike surface.
    for (int lc : {1, 2}) {
        CovSpsRun t;
        t.ctx.optunitfactor = 1.0;
        t.prescription(1, 10, 20.0, 0.0, {{2, 0, 1e-3}});
        t.fitwith(12, 6, 3, [](const TermRow&, int) { return 0.0; });
        const Lines l = t.run(lc);
        ASSERT_EQ(l.size(), 4u + 2u + 1u + 28u + 1u);
        EXPECT_EQ(Lines(l.begin(), l.begin() + 6),
                  (Lines{"! Prescription polynomials renormalized to Fnorm,", "! scaled to optics units, and added to fitted",
                         "! disturbance polynomial coefficients the for the", "! following data", "!", "SPS ZRN S005"}));
        // (2, 0) is position 5 of the standard order: C6, the prescription in optics units.
        EXPECT_EQ(l[11].substr(0, 16), "sco S005  C6    ");
        EXPECT_NEAR(testing::seqvalue(l[11]), 1e-3, 1e-12);
        const Lines presc = {" ", " **Warning: ZRN/ZFR/ZFE SURPOLY renormalized", "   Normalized to Fnorm and combined with",
                             "   ZRN/ZFR/ZFE when written to seq file", "   Optid=           5"};
        Lines warn = presc;
        if (lc == 1)
            warn.insert(warn.end(), {" ", " **Warning: Fitted Poly added to Prescription",
                                     "   when written to SEQ file for SID=         101"});
        EXPECT_EQ(t.warnings(), warn) << "case " << lc;
    }
}

TEST(CovSps, XyPrescriptionAddedToTheXyFit)
{
    CovSpsRun t;
    t.ctx.optunitfactor = 1.0;
    t.prescription(1, 40, 20.0, 0.0, {{2, 0, 2e-3}});  // x^2
    t.fitwith(40, 2, 2, [](const TermRow&, int) { return 0.0; });
    const Lines l = t.run();
    ASSERT_EQ(l.size(), 4u + 2u + 7u);
    EXPECT_EQ(l[5], "SPS XYP S005");
    expectcoefs(l, 6, {{"C1", -1.0}, {"C2", 0.0}, {"C3", 0.0}, {"C4", 2e-3}, {"C5", 0.0}, {"C6", 0.0}, {"C68", 20.0}});
    EXPECT_EQ(t.warnings(), (Lines{" ", " **Warning: Fitted Poly added to Prescription",
                                   "   when written to SEQ file for SID=         101", "   Exception: Odd-Asphere poly can NOT be",
                                   "   by Zernikes"}));
}

TEST(CovSps, PrescriptionThatCannotBeConvertedWritesNothing)
{
    CovSpsRun t;
    t.prescription(1, 40, 20.0, 0.0, {{3, 0, 0.5}});  // x^3 above the fit's orders
    t.fitwith(40, 2, 2, covspsvalue);
    const Lines l = t.run();  // the conversion's message, as comments
    ASSERT_FALSE(l.empty());
    for (const std::string& s : l) EXPECT_EQ(s[0], '!') << s;
    EXPECT_EQ(testing::countlines(l, "!    Increase order of fitted poly"), 1);
}

TEST(CovSps, GuardsAndRefusals)
{
    struct Case {
        const char* what;
        std::function<void(CovSpsRun&)> setup;
    };
    const Case cases[] = {
        {"OMACWRT SUBONLY", [](CovSpsRun& t) { t.ctx.paramcopy.omacwrt = Omacwrt::SubOnly; }},
        {"one FE node", [](CovSpsRun& t) { t.ctx.model.nodcnt.perslot[1] = 1; }},
        {"fitted type NONE", [](CovSpsRun& t) { t.ctx.fitopts.fittype[1] = 0; }},
        {"not sag data", [](CovSpsRun& t) { t.call.sagflag = 0; }},
    };
    for (const Case& c : cases) {
        CovSpsRun t;
        t.ctx.paramcopy.check = 1;
        t.fitwith(10, 4, 4, covspsvalue);
        c.setup(t);
        EXPECT_TRUE(t.run().empty()) << c.what;
        EXPECT_TRUE(t.check().empty()) << c.what;
        EXPECT_TRUE(t.warnings().empty()) << c.what;
    }
    // A refusal of the capability check stands in every case, and nothing follows it.
    for (int lc : {1, 2}) {
        CovSpsRun t;
        t.ctx.paramcopy.check = 1;
        t.fitwith(13, 6, 3, covspsvalue);
        const Lines l = t.run(lc);
        ASSERT_EQ(l.size(), 4u);
        EXPECT_EQ(l[2], "!   CodeV has NO ZFR1 poly");
        EXPECT_TRUE(t.check().empty());
    }
}

TEST(CovSps, NamedSurfaceAndTheCheckFileCopy)
{
    CovSpsRun t;
    t.ctx.paramcopy.check = 1;
    t.ctx.surftab.longname.set(1, "PM");
    t.ctx.surftab.longnamelen[1] = 2;
    t.call.slot = 1;
    t.fitwith(10, 2, 2, covspsvalue);
    const Lines l = t.run(3);
    EXPECT_EQ(l[1], "SPS ZRN S'PM'");
    expectcoefs(l, 2, {{"C1", -1.0}}, "S'PM'");
    const Lines chk = t.check();
    ASSERT_EQ(chk.size(), 2u);  // six positions: one full line
    EXPECT_EQ(chk[0], "$ COVSPS         1       3");
    EXPECT_EQ(chk[1], fmt("(6(1PE16.8),',')", {1e-3 * kCovSpsScale, 2.01e-3 * kCovSpsScale, 2.0101e-3 * kCovSpsScale,
                                                3.02e-3 * kCovSpsScale, 3e-3 * kCovSpsScale, 3.0201e-3 * kCovSpsScale}));
}

// A name CODE V cannot quote: the rigid-body and polynomial blocks name the surface by its
// number, and the run's notes keep the warning to one for the surface over both blocks
// and every case.
TEST(CovSps, ANameWithAnApostropheIsWarnedOnceOverTheBlocks)
{
    CovSpsRun t;
    t.ctx.surftab.longname.set(1, "P'M");
    t.ctx.surftab.longnamelen[1] = 3;
    t.fitwith(10, 2, 2, covspsvalue);
    for (int lc : {1, 2}) {
        CovRbCall rb;
        rb.lc = lc, rb.slot = 1, rb.names = &t.names;
        covrb(t.ctx, rb);
        t.run(lc);
    }
    const Lines l = t.macro();
    EXPECT_EQ(testing::countlines(l, "SPS ZRN S005"), 2);
    EXPECT_EQ(testing::countlines(l, "dar S005"), 2);
    for (const std::string& line : l) EXPECT_EQ(line.find("S'"), std::string::npos) << line;
    EXPECT_EQ(t.warnings(), (Lines{" ", " **Warning: CodeV - surface name holds an apostrophe",
                                   "   Surface written by its number for SID=         101"}));
}

TEST(CovSps, DebugListingOfTheStandardOrder)
{
    CovSpsRun t;
    t.ctx.outopts.diagprt = 4;
    t.fitwith(11, 1, 1, covspsvalue);
    t.run();
    const Lines rep = t.file("job.fit", t.ctx.units.report);
    EXPECT_EQ(testing::countlines(rep, "  cos-----------------"), 2);
    EXPECT_EQ(testing::countlines(rep, "  sin-----------------"), 1);
    EXPECT_EQ(testing::countlines(rep, "  fitted :    1    1    3  4.02020E-03"), 1);  // 2.0101e-3 x 2 (ZRN1)
}

}  // namespace
}  // namespace marvex
