// The input PSD of a random run: the area routine, the three interpolation forms, the
// table faults, the RMS against closed-form log-log areas, and the PSD step's listing,
// stops and scratch lines.
#include <gtest/gtest.h>

#include <fstream>

#include <cmath>
#include <string>
#include <vector>

#include "dyntest.hpp"
#include "dynamics/psdinput.hpp"

namespace marvex {
namespace {

using dyntest::DynRun;

TEST(PsdArea, SimpsonOnEqualStepsTrapezoidsElsewhere)
{
    struct Case {
        const char* what;
        std::vector<double> x, y;
        double area;
    } cases[] = {
        {"x^2 on four equal steps", {0, 1, 2, 3, 4}, {0, 1, 4, 9, 16}, 64.0 / 3.0},
        {"unequal steps: two trapezoids", {0, 1, 3}, {0, 1, 9}, 0.5 + 10.0},
        {"one point", {2}, {5}, 0.0},
        {"no point", {}, {}, 0.0},
        {"one interval", {1, 3}, {2, 4}, 6.0},
        {"three equal steps: three-eighths rule, exact for a cubic", {0, 1, 2, 3}, {0, 1, 8, 27}, 81.0 / 4.0},
        {"two equal steps: Simpson, exact for a cubic", {0, 1, 2}, {0, 1, 8}, 4.0},
        {"equal run then a change", {0, 1, 2, 4}, {0, 1, 4, 16}, 8.0 / 3.0 + 20.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(psdarea(c.x, c.y), c.area, 1e-12) << c.what;
}

TEST(PsdInterp, FormsEndPointsAndStepsOutside)
{
    const std::vector<double> tx = {10, 20, 40}, ty = {1, 3, 3};
    struct Case {
        const char* what;
        TableForm form;
        std::vector<double> f, p;
    } cases[] = {
        {"linear inside, at shared end point and outside", TableForm::Linlin, {5, 10, 15, 20, 30, 40, 50}, {0, 1, 2, 3, 3, 3, 0}},
        {"constant form is linear between its points", TableForm::Const, {15}, {2}},
        {"log-log: a straight line in log coordinates", TableForm::Loglog, {10, 10 * std::sqrt(2.0), 20, 30}, {1, std::sqrt(3.0), 3, 3}},
    };
    for (const Case& c : cases) {
        std::vector<double> p(c.f.size(), 0.0);
        EXPECT_EQ(psdinterp(tx, ty, c.form, c.f, p), PsdFault::None) << c.what;
        for (std::size_t j = 0; j < p.size(); ++j) EXPECT_NEAR(p[j], c.p[j], 1e-12) << c.what << " step " << j;
    }
}

TEST(PsdInterp, BadTablesAreFaultsOnlyWhenAStepLiesInTheInterval)
{
    struct Case {
        const char* what;
        std::vector<double> tx, ty;
        TableForm form;
        std::vector<double> f;
        PsdFault fault;
    } cases[] = {
        {"zero-width interval without a step", {10, 20, 20, 30}, {1, 1, 2, 2}, TableForm::Linlin, {15, 25}, PsdFault::None},
        {"zero-width interval holding a step", {10, 20, 20, 30}, {1, 1, 2, 2}, TableForm::Linlin, {20}, PsdFault::BadInterval},
        {"reversed interval holding a step", {10, 30, 20}, {1, 1, 1}, TableForm::Linlin, {25}, PsdFault::BadInterval},
        {"log-log point at 0 Hz, no step in its interval", {0, 10, 20}, {1, 1, 1}, TableForm::Loglog, {15}, PsdFault::None},
        {"log-log point at 0 Hz, a step in its interval", {0, 10, 20}, {1, 1, 1}, TableForm::Loglog, {5}, PsdFault::ZeroData},
        {"log-log negative PSD value", {10, 20}, {-1, 1}, TableForm::Loglog, {15}, PsdFault::ZeroData},
    };
    for (const Case& c : cases) {
        std::vector<double> p(c.f.size(), 0.0);
        EXPECT_EQ(psdinterp(c.tx, c.ty, c.form, c.f, p), c.fault) << c.what;
    }
}

// The trapezoid sum on a fine grid of a log-log table matches the closed-form area of its
// segments, P1·f1/(b+1)·((f2/f1)^(b+1) − 1), and P1·f1·ln(f2/f1) for slope −1.
TEST(PsdInterp, LogLogMeanSquareMatchesClosedFormSegmentAreas)
{
    const std::vector<double> tx = {20, 80, 350, 2000}, ty = {0.01, 0.04, 0.04 * 80.0 / 350.0, 0.0025};  // slopes +1, -1, then about -0.8
    std::vector<double> f;
    for (int i = 0; i <= 39600; ++i) f.push_back(20.0 + 0.05 * i);
    std::vector<double> p(f.size(), 0.0);
    ASSERT_EQ(psdinterp(tx, ty, TableForm::Loglog, f, p), PsdFault::None);
    double exact = 0.0;
    for (std::size_t k = 0; k + 1 < tx.size(); ++k) {
        const double b = std::log(ty[k + 1] / ty[k]) / std::log(tx[k + 1] / tx[k]);
        const double r = tx[k + 1] / tx[k];
        exact += std::fabs(b + 1.0) < 1e-12 ? ty[k] * tx[k] * std::log(r) : ty[k] * tx[k] / (b + 1.0) * (std::pow(r, b + 1.0) - 1.0);
    }
    EXPECT_NEAR(std::sqrt(psdmeansquare(f, p)), std::sqrt(exact), 1e-5 * std::sqrt(exact));
}

TEST(PsdInputStep, ConstantFormListsTheTableAppendsOneLinePerStep)
{
    DynRun r;
    r.ctx.runcontrol.soltype = SolType::Rand;
    r.ctx.dyninp.psdform = TableForm::Const;
    r.ctx.dyninp.psdlevel = 2.0;
    r.ctx.dyninp.psdsrc = TableSource::Tabfile;  // ignored by the constant form
    r.ctx.dyninp.psdtab = 7;
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.modalscr, "", FileStatus::Scratch));
    std::vector<double> p;
    psdinputstep(r.ctx, std::vector<double>{0.0, 10.0, 30.0}, p);
    EXPECT_EQ(p, (std::vector<double>{2, 2, 2}));
    const std::string rep = r.report();
    EXPECT_NE(rep.find("\n  PSD Input Table\n     Entry        Freq           PSD\n"
                       "         1   0.0000E+00   2.0000E+00\n         2   1.0000E+20   2.0000E+00\n"),
              std::string::npos) << rep;
    EXPECT_NE(rep.find("\n\n  RMS of Input PSD  =     7.7460E+00\n"), std::string::npos) << rep;  // sqrt(2*30)
    EXPECT_NE(r.screen.find("  Interpolate PSD at frequency list\n"), std::string::npos);
    r.ctx.io.rewind(r.ctx.units.modalscr);
    std::string line;
    std::vector<std::string> lines;
    while (r.ctx.io.read(r.ctx.units.modalscr, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], " 0.1000000000E+02 0.2000000000E+01");
}

TEST(PsdInputStep, OneStepGivesRmsZero)
{
    DynRun r;
    r.ctx.dyninp.psdform = TableForm::Const;
    r.ctx.dyninp.psdlevel = 3.0;
    std::vector<double> p;
    psdinputstep(r.ctx, std::vector<double>{5.0}, p);
    EXPECT_EQ(p, std::vector<double>{3.0});
    EXPECT_NE(r.report().find("  RMS of Input PSD  =     0.0000E+00"), std::string::npos);
}

// A PSD table without points would make the input 0 at every step and every random
// response 0: the run stops, naming the table and where it was looked for.
TEST(PsdInputStep, TableWithoutEntriesStops)
{
    for (const TableSource src : {TableSource::Data, TableSource::Tabfile}) {
        DynRun r;
        r.ctx.dyninp.psdform = TableForm::Linlin;
        r.ctx.dyninp.psdsrc = src;
        r.ctx.dyninp.psdtab = 42;
        r.ctx.filenames.tabfile = padto("tables.dat", r.ctx.filenames.tabfile.size());
        if (src == TableSource::Tabfile) {
            std::ofstream(r.path("tables.dat")) << "7 1. 2.\n";
            ASSERT_TRUE(r.ctx.io.open(r.ctx.units.tab, r.path("tables.dat"), FileStatus::Old));
        }
        std::vector<double> p;
        EXPECT_EQ(r.stopcode([&] { psdinputstep(r.ctx, std::vector<double>{1.0, 2.0}, p); }), 1);
        EXPECT_NE(r.screen.find(" **Error: PSDTYP field 4, columns 25-32: PSD table 42 is not defined\n"), std::string::npos)
            << r.screen;
        EXPECT_NE(r.screen.find(src == TableSource::Tabfile ? "   the table file tables.dat holds no table 42"
                                                            : "   no TABLE card gives table 42"),
                  std::string::npos)
            << r.screen;
    }
}

TEST(PsdInputStep, StopsWithTheirMessagesAndStatusOne)
{
    struct Case {
        const char* what;
        std::vector<double> tx, ty;
        TableForm form;
        std::vector<double> f;
        const char* says;
        bool inreport;
    } cases[] = {
        {"reversed interval", {10, 30, 20}, {1, 1, 1}, TableForm::Linlin, {25}, " **ERROR in psd table Xi+1 .LE. Xi", true},
        {"log-log zero data", {0, 10}, {1, 1}, TableForm::Loglog, {5}, " **ERROR in psdD table - zero data", true},
        {"negative PSD at a step", {10, 20}, {-1, -1}, TableForm::Linlin, {15}, "  **Error in PSD Input calc, check freq steps", true},
        {"decreasing frequency list", {0, 100}, {1, 1}, TableForm::Linlin, {20, 10}, "  **Error in PSD Input calc, check freq steps", true},
    };
    for (const Case& c : cases) {
        DynRun r;
        r.ctx.dyninp.psdform = c.form;
        r.ctx.dyninp.psdtab = 1;
        for (std::size_t k = 0; k < c.tx.size(); ++k) {
            const auto e = k + 1;
            r.ctx.tabdata.id[e] = 1;
            r.ctx.tabdata.x[e] = c.tx[k];
            r.ctx.tabdata.y[e] = c.ty[k];
        }
        r.ctx.cardcounts.table = static_cast<int>(c.tx.size());
        std::vector<double> p;
        EXPECT_EQ(r.stopcode([&] { psdinputstep(r.ctx, c.f, p); }), 1) << c.what;
        EXPECT_NE(r.screen.find(std::string(c.says) + "\n"), std::string::npos) << c.what << r.screen;
        EXPECT_NE(r.report().find(c.says), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace marvex
