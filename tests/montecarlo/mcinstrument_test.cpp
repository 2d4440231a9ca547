// Line-of-sight and system wavefront-error trial results: the six line-of-sight columns
// from a hand-made coefficient table, and the SYS_WFE and term columns from a scratch
// channel written in the system stage's record order (no nominal line); the disposal of
// the result files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "los/loscoeftab.hpp"
#include "mcworld.hpp"
#include "syswfe/lomio.hpp"

namespace marvex::testing {
namespace {

// Recomputes the values of a single uniform variable drawn without constraints. The bare g()
// discards the second number each draw consumes; x[0] belongs to trial 1.
std::vector<double> mcinst_replay(std::uint64_t seed, std::int64_t n, double nom, double unc)
{
    std::mt19937_64 g(seed);
    std::vector<double> x;
    for (std::int64_t i = 0; i < n; ++i) {
        const double u1 = static_cast<double>(g() >> 11) / 9007199254740992.0;
        g();
        x.push_back(nom + unc * (2.0 * u1 - 1.0));
    }
    return x;
}

// Two surface slots whose rigid-body motion is case 1 (DIFF, unit 1) and the nominal case 2.
void mcinst_world(McWorld& w)
{
    w.build(2, {{1, 1.0, 0.0, 1.0}, {2, 0.0, 1.0, 1.0}}, {{10, 1}, {20, 1}});
    w.ds.rbres.dist.at(1, 1) = {1.0, 2.0, 3.0, 0.1, 0.2, 0.3};
    w.ds.rbres.dist.at(2, 1) = {-1.0, 0.5, 0.0, 0.0, 0.4, 0.0};
    w.ds.rbres.dist.at(1, 2) = {0.01, 0.0, 0.0, 0.0, 0.0, 0.0};
    w.ds.rbres.dist.at(2, 2) = {0.0, 0.02, 0.0, 0.0, 0.0, 0.0};
    // With nominal 0 and a unit difference, the drawn value, between -1 and 1, is itself the
    // factor on the motion of case 10.
    w.var(1, 0.0, 1.0, McDist::Unif, 1.0, 10);
    w.monte(5);
    // Subcase 20 is the second case built, so the nominal motion is the one stored at case index
    // 2.
    w.ctx.mcprm.nomsid = 20;
}

TEST(McInstrument, LineOfSightColumnsAreTheSumsOverTheSurfaces)
{
    McWorld w;
    mcinst_world(w);
    w.ctx.sysopt.losflag = 1;
    w.ds.lostab = LosCoefTab(2);
    // The coefficient changes with surface, motion component and position, so a mixed-up index
    // shifts the sums. Surface 1, component 1, position 1 gives 0.1 + 0.01 - 0.02 = 0.09.
    for (int s = 1; s <= 2; ++s)
        for (int dof = 1; dof <= 7; ++dof)
            for (int pos = 1; pos <= 8; ++pos) w.ds.lostab.at(s, dof, pos) = 0.1 * s + 0.01 * dof - 0.02 * pos;
    w.run(555);
    const auto x = mcinst_replay(555, 5, 0.0, 1.0);
    const auto mco = w.csv("_mco.csv");
    std::size_t at = 0;
    while (at < mco.size() && mco[at].rfind("   LoS  ", 0) != 0) ++at;
    // Stops here if the heading was not found, before any line past the end is indexed.
    ASSERT_LT(at + 7, mco.size());
    EXPECT_EQ(mco[at], "   LoS  ,  Step,  LI-Tx      ,  LI-Ty      ,  LI-Tv      ,  LO-Rx      ,  LO-Ry      ,  LO-Rv      ");
    // The nominal line takes case 2 unscaled; a trial line takes case 1 times dx, with no nominal
    // part added. Nominal at position 1: 0.09 * 0.01 from surface 1 plus 0.2 * 0.02 from surface
    // 2, together 0.0049.
    auto q = [&](double dx, bool nominal, int pos) {
        double v = 0.0;
        for (int s = 1; s <= 2; ++s) {
            const auto& r = nominal ? w.ds.rbres.dist.at(s, 2) : w.ds.rbres.dist.at(s, 1);
            for (int j = 1; j <= 6; ++j) v += w.ds.lostab.at(s, j, pos) * r[static_cast<std::size_t>(j - 1)] * (nominal ? 1.0 : dx);
        }
        return v;
    };
    // Step 0 is the nominal line, so trial i uses x[i - 1].
    for (int i = 0; i <= 5; ++i) {
        const auto f = mcfields(mco[at + 1 + static_cast<std::size_t>(i)]);
        EXPECT_EQ(f[1], std::to_string(i));
        const double dx = i == 0 ? 0.0 : x[static_cast<std::size_t>(i - 1)];
        const double q1 = q(dx, i == 0, 1), q2 = q(dx, i == 0, 2), q7 = q(dx, i == 0, 7), q8 = q(dx, i == 0, 8);
        // The third and sixth columns are the resultants of the two before them; positions 3 to 6
        // of the table do not enter.
        const double want[6] = {q1, q2, std::hypot(q1, q2), q7, q8, std::hypot(q7, q8)};
        // The relative part allows for the digits lost in printing; the small absolute part keeps
        // a near-zero value comparable.
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(mcnum(f[static_cast<std::size_t>(2 + k)]), want[k], 1e-5 * std::fabs(want[k]) + 1e-12) << i << " " << k;
    }
    const auto cump = w.csv("_cump.csv");
    bool found = false;
    for (const auto& l : cump) found = found || l == "$ LOS Cumulative Probability table";
    EXPECT_TRUE(found);
}

TEST(McInstrument, SystemWavefrontFromTheScratchChannel)
{
    McWorld w;
    mcinst_world(w);
    w.ctx.paramcopy.syswfe = 1;
    // One model: 4 rows (two term pairs) for the two cases.
    LomRecord r;
    // The sizes are set before create(), and the arrays are filled after it.
    r.l = 1;
    r.nsurf = w.ctx.cardcounts.nsurf;
    r.s = r.n = 4;
    r.ncols = 2;
    r.mxz = 3;
    r.nzpsys = 2;
    r.create();
    // Rows are the coefficients, columns the cases: first the case the variable scales, then the
    // nominal one.
    const double coef[4][2] = {{0.1, 0.01}, {0.2, 0.0}, {-0.3, 0.05}, {0.4, 0.0}};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 2; ++c) r.coef[static_cast<std::size_t>(k + 4 * c)] = coef[k][c];
    // Stored by columns with a stride of 4, the row count, although only two term pairs are
    // filled. Their second and third values, 2 0 and 2 2, reappear in the headings N02_M00 and
    // N02_M02.
    const int terms[2][6] = {{1, 2, 0, 1, 1, 0}, {2, 2, 2, 1, 1, 1}};
    for (int j = 0; j < 2; ++j)
        for (int c = 0; c < 6; ++c) r.terms[static_cast<std::size_t>(j + 4 * c)] = terms[j][c];
    r.zwt = {1.0, 1.0, 0.5, 0.5};
    const int u = w.ctx.units.dynscr1;
    w.ctx.io.open(u, "", FileStatus::Scratch, FileForm::Unformatted);
    w.ctx.io.setrecordmarker(u, 4);
    // The record must be on the scratch channel before the run, which takes its wavefront
    // coefficients from there.
    lomio(w.ctx, LomDir::Write, r, u);
    w.run(777);
    const auto x = mcinst_replay(777, 5, 0.0, 1.0);
    const auto mco = w.csv("_mco.csv");
    std::size_t at = 0;
    while (at < mco.size() && mco[at].rfind("   WFE  ", 0) != 0) ++at;
    ASSERT_LT(at + 5, mco.size());
    EXPECT_EQ(mco[at], "   WFE  ,   Step,  SYS_WFE    ,  N02_M00    ,  N02_M02    ");
    for (int i = 1; i <= 5; ++i) {
        const auto f = mcfields(mco[at + static_cast<std::size_t>(i)]);
        ASSERT_EQ(f.size(), 5u);
        EXPECT_EQ(f[1], std::to_string(i)) << "no nominal line";
        const double dx = x[static_cast<std::size_t>(i - 1)];
        // Only the first column is scaled. For dx = 1 the weighted values are 0.1, 0.2, -0.15 and
        // 0.2, whose squares sum to 0.1125, so SYS_WFE is 0.3354; the term columns are 0.2236 and
        // 0.25.
        double wv[4], ss = 0.0;
        for (int k = 0; k < 4; ++k) {
            wv[k] = dx * coef[k][0];
            ss += (r.zwt[static_cast<std::size_t>(k)] * wv[k]) * (r.zwt[static_cast<std::size_t>(k)] * wv[k]);
        }
        const double want[3] = {std::sqrt(ss), std::hypot(wv[0], wv[1]) * 1.0, std::hypot(wv[2], wv[3]) * 0.5};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(mcnum(f[static_cast<std::size_t>(2 + k)]), want[k], 1e-5 * want[k] + 1e-12) << i << " " << k;
    }
    // The statistics follow directly after the fifth trial line.
    EXPECT_EQ(mco[at + 6].substr(0, 16), "       0,Mean   ");
}

TEST(McInstrument, DisposalOfTheResultFiles)
{
    struct Row {
        McWriteCsv writecsv;
        int writecump, trials;
        bool cases, table;
    } rows[] = {{McWriteCsv::Yes, 1, 3, true, true},
                {McWriteCsv::No, 0, 3, false, false},
                {McWriteCsv::No, 1, 3, false, true},
                {McWriteCsv::Yes, 0, 0, false, false}};
    for (const Row& r : rows) {
        McWorld w;
        w.build(1, {{1, 1.0, 0.0, 1.0}}, {{10, 1}});
        w.var(1, 0.0, 1.0, McDist::Unif, 1.0, 10);
        w.monte(r.trials);
        w.ctx.mcprm.writecsv = r.writecsv;
        w.ctx.mcprm.writecump = r.writecump;
        // A file left from before must not survive a run with trials whose CSV output is switched
        // off.
        std::ofstream(w.file("_gam.csv")) << "an older file\n";
        w.run();
        // Without trials the older case file is left out of the check; the two result files must
        // still be absent, even with both outputs switched on.
        if (r.trials > 0) {
            EXPECT_EQ(std::filesystem::exists(w.file("_gam.csv")), r.cases) << codeof(r.writecsv);
        }
        EXPECT_EQ(std::filesystem::exists(w.file("_mco.csv")), r.cases) << codeof(r.writecsv);
        EXPECT_EQ(std::filesystem::exists(w.file("_cump.csv")), r.table) << r.writecump;
    }
}

}  // namespace
}  // namespace marvex::testing
