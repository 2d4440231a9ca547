// Force-table multipliers: every form against hand values, the ends of the tables, the
// TABLED4 clamping, the cosine window, and the messages of bad tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "modal/forcetable.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

// Fills the card tables of a RunContext by hand, asks forcefactors for the multiplier of each
// force table at each step, and compares the results with values worked out on paper. The add
// helpers append to arrays shared by all ids, so one context can hold several tables that differ
// only in their id. Bad tables end the run, and those tests look for the message in the screen
// text that screenofstop returns. The last test covers the step before this, building the
// ForceTable rows from the deck records.
void addtable(RunContext& ctx, int id, std::initializer_list<std::pair<double, double>> pts)
{
    for (const auto& [x, y] : pts) {
        // The counter is raised before it is used as an index, so the first point lands in element
        // 1 and the counter is also the index of the last point.
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.table);
        ctx.tabdata.id[e] = id;
        ctx.tabdata.x[e] = x;
        ctx.tabdata.y[e] = y;
    }
}

// The card stands for a polynomial in u = (x - x1) / x2 with the eight coefficients a for powers 0
// to 7, where x is first held between x3 and x4. Calling this twice with one id stores two cards.
void addtabled4(RunContext& ctx, int id, double x1, double x2, double x3, double x4, Vec<8> a)
{
    const auto e = static_cast<std::size_t>(++ctx.cardcounts.tabled4);
    ctx.tabled4.id[e] = id;
    ctx.tabled4.x1[e] = x1;
    ctx.tabled4.x2[e] = x2;
    ctx.tabled4.x3[e] = x3;
    ctx.tabled4.x4[e] = x4;
    ctx.tabled4.a[e] = a;
}

// f is in Hz and phase in degrees; t1 and t2 bound the time window in which the cosine acts.
void addcosine(RunContext& ctx, int id, double f, double phase, double t1, double t2)
{
    const auto e = static_cast<std::size_t>(++ctx.cardcounts.cosine);
    ctx.cosfun.id[e] = id;
    ctx.cosfun.freq[e] = f;
    ctx.cosfun.phase[e] = phase;
    ctx.cosfun.tstart[e] = t1;
    ctx.cosfun.tend[e] = t2;
}

TEST(ForceTables, EveryFormAgainstHandValues)
{
    RunContext ctx;
    addtable(ctx, 5, {{10, 1}, {20, 3}, {40, 3}});
    addtable(ctx, 6, {{10, 1}, {100, 100}});
    addtabled4(ctx, 7, 1.0, 2.0, 3.0, 9.0, {1, 2, 3, 0, 0, 0, 0, 1});
    // With this card u = x and the value is x itself. The first card would give 1 + 2*2 + 3*4 +
    // 128 = 145 at x = 5 instead of 5, so the two cannot be confused.
    addtabled4(ctx, 7, 0.0, 1.0, 0.0, 100.0, {0, 1, 0, 0, 0, 0, 0, 0});  // the last card of an id wins
    // 5 and 50 lie outside table 5, and 5 lies below table 6. 31.6227766 is 10^1.5, where the
    // log-log table gives 1000 / 100 = 10.
    const std::vector<double> x = {5, 10, 15, 20, 31.6227766016838, 50};
    // Only the Const row has an amplitude, the last field. The other rows carry 0 there and still
    // give non-zero factors, so their forms do not use it.
    const std::vector<ForceTable> tabs = {
        {1, TableSource::Data, ExcForm::Const, 0, 2.5},
        {2, TableSource::Data, ExcForm::Linlin, 5, 0},
        {3, TableSource::Data, ExcForm::Loglog, 6, 0},
        {4, TableSource::Data, ExcForm::Twopifsq, 0, 0},
        {5, TableSource::Data, ExcForm::Tabled4, 7, 0},
    };
    const std::vector<double> fvf = forcefactors(ctx, true, tabs, x);
    const std::size_t ns = x.size();
    // The result is one flat array with the steps running fastest: step s of table k is at s + k *
    // ns.
    auto at = [&](std::size_t s, std::size_t k) { return fvf[s + k * ns]; };
    const double tp = 6.283185307179586;
    const double want[5][6] = {
        {2.5, 2.5, 2.5, 2.5, 2.5, 2.5},
        {0, 1, 2, 3, 3, 0},                    // 0 outside the table, no extrapolation
        {0, 1, 2.25, 4, 10, 25},               // y = x^2 / 100 on log-log axes
        {tp * tp * 25, tp * tp * 100, tp * tp * 225, tp * tp * 400, tp * tp * 1000, tp * tp * 2500},
        {5, 10, 15, 20, 31.6227766016838, 50}, // the second TABLED4 7: u = x
    };
    // The 1 in the tolerance leaves room for an absolute error where the wanted value is 0.
    for (std::size_t k = 0; k < 5; ++k)
        for (std::size_t s = 0; s < ns; ++s) EXPECT_NEAR(at(s, k), want[k][s], 1e-9 * (1 + std::fabs(want[k][s]))) << k << " " << s;
}

TEST(ForceTables, Tabled4IsConstantOutsideX3X4)
{
    RunContext ctx;
    addtabled4(ctx, 7, 1.0, 2.0, 3.0, 9.0, {1, 2, 3, 0, 0, 0, 0, 1});
    const std::vector<double> x = {0, 3, 5, 9, 20};
    const ForceTable t{1, TableSource::Data, ExcForm::Tabled4, 7, 0};
    const std::vector<double> fvf = forcefactors(ctx, true, std::span<const ForceTable>(&t, 1), x);
    // The coefficients {1, 2, 3, 0, 0, 0, 0, 1} written out. x = 0 is raised to 3, so u = (3 - 1)
    // / 2 = 1 and the value is 7; x = 20 is lowered to 9, so u = 4 and the value is 16441.
    auto poly = [](double u) { return 1 + 2 * u + 3 * u * u + std::pow(u, 7); };
    const double want[] = {poly(1), poly(1), poly(2), poly(4), poly(4)};
    for (std::size_t s = 0; s < x.size(); ++s) EXPECT_NEAR(fvf[s], want[s], 1e-9 * want[s]);
}

TEST(ForceTables, CosineInsideItsWindow)
{
    RunContext ctx;
    addcosine(ctx, 3, 2.0, 90.0, 0.1, 0.3);
    const std::vector<double> t = {0, 0.1, 0.125, 0.2, 0.3, 0.4};
    const ForceTable tab{1, TableSource::Data, ExcForm::Cos, 3, 0};
    const std::vector<double> fvf = forcefactors(ctx, false, std::span<const ForceTable>(&tab, 1), t);
    for (std::size_t s = 0; s < t.size(); ++s) {
        // Both ends of the window belong to it, and the angle counts from time zero, not from the
        // start of the window: at t = 0.125 it is pi/2 + pi/2, giving -1. The step values 0.1 and
        // 0.3 are the same literals as the window's ends, so the comparisons there are exact.
        const double want = t[s] >= 0.1 && t[s] <= 0.3 ? std::cos(4.0 * M_PI * t[s] + M_PI / 2) : 0.0;
        EXPECT_NEAR(fvf[s], want, 1e-12) << s;
    }
}

TEST(ForceTables, BadTablesStopWithTheirMessages)
{
    struct Case {
        bool harmonic;
        ForceTable table;
        const char* message;
    };
    // Ids 77, 98 and 99 are on no card. Twopifsq is refused in a transient run and Cos in a
    // harmonic one, and the message names the kind of id accordingly.
    const Case cases[] = {
        {true, {1, TableSource::Data, ExcForm::Linlin, 8, 0}, "**ERROR in fvf table Xi+1 .LE. Xi"},
        {true, {1, TableSource::Data, ExcForm::Loglog, 9, 0}, "**ERROR in fvf table - zero data"},
        {true, {1, TableSource::Data, ExcForm::Loglog, 10, 0}, "**ERROR in fvf table - zero data"},  // negative ordinate
        {true, {1, TableSource::Data, ExcForm::Tabled4, 99, 0}, "  **ERROR: TABLED4 not found ID=          99"},
        {true, {1, TableSource::Data, ExcForm::Linlin, 98, 0}, "  **ERROR: TABLE not found ID=          98"},
        {false, {4, TableSource::Data, ExcForm::Linlin, 98, 0}, "  **ERROR: TABLE not found ID=          98"},
        {true, {1, TableSource::Data, ExcForm::Loglog, 98, 0}, "  **ERROR: TABLE not found ID=          98"},
        {true, {1, TableSource::Data, ExcForm::Tabled4, 21, 0}, "  X2=0.0"},
        {true, {1, TableSource::Data, ExcForm::Tabled4, 22, 0}, "  X3>X4"},
        {false, {4, TableSource::Data, ExcForm::Cos, 77, 0}, "  **ERROR: COSINE not found ID=          77"},
        {false, {4, TableSource::Data, ExcForm::Twopifsq, 0, 0}, "force table form not valid for TranId=           4"},
        {true, {3, TableSource::Data, ExcForm::Cos, 0, 0}, "force table form not valid for HarmId=           3"},
    };
    for (const Case& c : cases) {
        // A new context for each case, since the cards would otherwise pile up and the previous
        // case ended in a stop.
        RunContext ctx;
        addtable(ctx, 8, {{1, 1}, {2, 2}, {2, 5}, {3, 3}});
        addtable(ctx, 9, {{1, 1}, {2, 0}, {3, 3}});
        addtable(ctx, 10, {{1, 1}, {3, -3}});
        addtabled4(ctx, 21, 0, 0, 0, 1, {});
        addtabled4(ctx, 22, 0, 1, 2, 1, {});
        // The step at 2.0 is needed: it falls on the repeated abscissa of table 8 and on the zero
        // ordinate of table 9.
        const std::vector<double> x = {1.5, 2.0, 2.5};
        const std::string screen = testing::screenofstop(
            ctx, [&] { forcefactors(ctx, c.harmonic, std::span<const ForceTable>(&c.table, 1), x); });
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.message << "\n" << screen;
    }
    // With no TABLED4 card at all the message differs from the one for an id that is missing among
    // existing cards.
    RunContext none;
    const ForceTable t{1, TableSource::Data, ExcForm::Tabled4, 1, 0};
    const std::vector<double> x = {1.0};
    EXPECT_NE(testing::screenofstop(none, [&] { forcefactors(none, true, std::span<const ForceTable>(&t, 1), x); })
                  .find("  **ERROR: No TABLED4 exist in ssi file"),
              std::string::npos);
}

TEST(ForceTables, StepBetweenRepeatedAbscissaeOfAnotherIntervalIsFine)
{
    // A step discontinuity in a table only matters when a step falls on it.
    RunContext ctx;
    addtable(ctx, 8, {{1, 1}, {2, 2}, {2, 5}, {3, 3}});
    const std::vector<double> x = {1.5, 2.5};
    const ForceTable t{1, TableSource::Data, ExcForm::Linlin, 8, 0};
    const std::vector<double> fvf = forcefactors(ctx, true, std::span<const ForceTable>(&t, 1), x);
    EXPECT_DOUBLE_EQ(fvf[0], 1.5);
    // 2.5 is interpolated from the second of the two points at 2, so the value is (5 + 3) / 2 = 4;
    // starting from the first one would give 2.5.
    EXPECT_DOUBLE_EQ(fvf[1], 4.0);
}

TEST(ForceTables, TablesFromTheDeckRows)
{
    RunContext ctx;
    // Deck rows count from 1 and the returned tables from 0, so row 2 becomes t[1].
    ctx.cardcounts.harmtyp = 2;
    ctx.dyninp.harmid[1] = 11;
    ctx.dyninp.harmid[2] = 12;
    ctx.dyninp.exc.tabsrc[2] = TableSource::Tabfile;
    ctx.dyninp.exc.form[2] = ExcForm::Loglog;
    ctx.dyninp.exc.tabid[2] = 40;
    ctx.dyninp.exc.scale[1] = 3.0;
    const auto t = forcetablesfromdeck(ctx, true);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].id, 11);
    EXPECT_EQ(t[0].amplitude, 3.0);
    EXPECT_EQ(t[1].source, TableSource::Tabfile);
    EXPECT_EQ(t[1].form, ExcForm::Loglog);
    EXPECT_EQ(t[1].tableid, 40);
    // The same context has no transient rows, so the harmonic ones must not show up here.
    EXPECT_TRUE(forcetablesfromdeck(ctx, false).empty());
}

}  // namespace
}  // namespace marvex
