// The stress-optic integrator on the slab lens: closed-form principal index changes and
// retardance of a uniform uniaxial stress across the path, the path difference along the E
// vector, rotated stresses and material systems, the stored components of DNDS and BIRE,
// the Jones file, failed paths with and without OMITPTH, and the material stops.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "slablens_fixture.hpp"
#include "solids/calcdnds.hpp"

namespace marvex {
namespace {

using testing::SlabLens;

// q11 is smaller than q12, so a tension along x raises the impermeability more across the stress
// than along it, and a compression lowers it more across. The tests' choice of major axis rests on
// this order.
constexpr double kDnN = 1.5, kDnQ11 = 0.5e-6, kDnQ12 = 3.0e-6, kDnLambda = 0.0005, kDnT = 2.0;

using Stress = std::array<double, 6>;

// A slab of isotropic glass (index n, stress-optic constants q11, q12) under the stress the
// function gives, in DNDS or BIRE.
struct DndsSlab {
    SlabLens lens;
    DndsSlab(SolType sol, int ncase, const std::function<Stress(int)>& stress, int kind = 8)
        : lens(kind, kDnT, ncase, [stress](const std::array<double, 3>&, int c) { return stress(c); }, 0.0, sol)
    {
        auto& q = lens.ctx.matprop.socoef[1];
        // The shear diagonal q11 - q12 = -2.5e-6 is what makes the matrix isotropic. With another
        // value the rotated stress and rotated material tests would no longer keep the same
        // principal values.
        for (std::size_t i = 0; i < 6; ++i)
            for (std::size_t j = 0; j < 6; ++j) q[i][j] = i < 3 && j < 3 ? (i == j ? kDnQ11 : kDnQ12) : (i == j ? kDnQ11 - kDnQ12 : 0.0);
    }
    void run(int threads = 0)
    {
        // The guard has to live until the integrator returns, so it is a local of this method.
        testing::ThreadCount guard(static_cast<std::size_t>(threads));
        calcdnds(lens.ctx, lens.data());
    }
    double stored(int g, int c, int v) { return lens.stored(g, c, v); }
};

// Exact index change for an impermeability change qs: the new index is 1 / sqrt(1 / n^2 + qs). The
// sum under the root must stay above 0. For qs = -6e-6 and n = 1.5 the result is about 1.0125e-5,
// close to -n^3 qs / 2.
double dnds_dn(double qs) { return 1.0 / std::sqrt(1.0 / (kDnN * kDnN) + qs) - kDnN; }

// Relative check like the one for strain, but with a tolerance the caller can loosen: 1e-7 for
// some retardance values, 1e-3 for numbers read back from printed text.
void dnds_expectrel(double got, double want, const char* what, double rel = 1e-9)
{
    EXPECT_NEAR(got, want, rel * std::max(std::abs(want), 1e-30)) << what;
}

// Runs compression and tension in both solution types on every mesh kind. The two types share most
// stored components but fill 9 and 13 differently, which is why those two checks depend on the
// type.
TEST(CalcDnds, UniaxialStressGivesTheClosedFormIndexChangesAndRetardance)
{
    const double s = -12.0;  // q11 S > q12 S: the major axis of dB is x
    for (SolType sol : {SolType::Dnds, SolType::Bire})
        for (int kind : {8, 20, 10})
            for (double sign : {1.0, -1.0}) {
                SCOPED_TRACE(::testing::Message() << "kind " << kind << " sign " << sign << " bire " << (sol == SolType::Bire));
                DndsSlab slab(sol, 1, [&](int) { return Stress{sign * s, 0, 0, 0, 0, 0}; }, kind);
                slab.run();
                // Along the stress dB is q11 S and across it q12 S. For S = -12 these are -6e-6
                // and -3.6e-5, giving index changes of about 1.01e-5 and 6.08e-5.
                const double dna = dnds_dn(kDnQ11 * sign * s), dnb = dnds_dn(kDnQ12 * sign * s);
                // dn1 belongs to the larger impermeability change.
                const double dn1 = sign > 0 ? dna : dnb, dn2 = sign > 0 ? dnb : dna;
                const double dopd = (dn1 - dn2) * kDnT / kDnLambda;
                // The closed form below takes the retardance as the plain size of the path
                // difference. A phase known only up to whole waves gives that only below half a
                // wave; here the size is about 0.2025 waves.
                ASSERT_LT(std::abs(dopd), 0.5);
                const double ret = std::abs(dopd), bir = ret / kDnT;
                for (int g = 1; g <= slab.lens.nent; ++g) {
                    // No E vector is set, so the OPD uses the mean of the two principal index
                    // changes.
                    dnds_expectrel(slab.stored(g, 1, 7), (dn1 + dn2) / 2 * kDnT, "OPD");
                    dnds_expectrel(slab.stored(g, 1, 8), dopd * kDnLambda, "DOPD");
                    // BIRE keeps the birefringence in component 9, while DNDS repeats the OPD
                    // there and has the birefringence in component 13.
                    dnds_expectrel(slab.stored(g, 1, 9), sol == SolType::Bire ? bir * kDnLambda : (dn1 + dn2) / 2 * kDnT, "9");
                    if (sol == SolType::Bire)
                        EXPECT_NEAR(slab.stored(g, 1, 13), 0.0, 1e-12) << "ELP";
                    else
                        dnds_expectrel(slab.stored(g, 1, 13), bir * kDnLambda, "BIR", 1e-7);
                    // Under tension the major axis lies across x. An axis at 90 degrees is the
                    // same as one at -90, and the stored form is -90.
                    EXPECT_NEAR(slab.stored(g, 1, 14), (sign > 0 ? 0.0 : -90.0) * kDnLambda, 1e-9) << "CAO";
                    dnds_expectrel(slab.stored(g, 1, 15), (sign > 0 ? kDnQ11 : kDnQ12) * sign * s * kDnLambda, "DB1");
                    dnds_expectrel(slab.stored(g, 1, 16), (sign > 0 ? kDnQ12 : kDnQ11) * sign * s * kDnLambda, "DB2");
                    dnds_expectrel(slab.stored(g, 1, 17), ret * kDnLambda, "retardance", 1e-7);
                    dnds_expectrel(slab.stored(g, 1, 18), kDnT * kDnLambda, "Len");
                    EXPECT_EQ(slab.lens.g.gridwt[static_cast<std::size_t>(g - 1)][0], 1.0);
                }
            }
}

// With E at an angle a to the major axis the index change is dn1 cos^2 a + dn2 sin^2 a. Neither
// the sign nor the length of the vector matters, and at 45 degrees the result is the plain mean.
TEST(CalcDnds, PathDifferenceAlongTheEVector)
{
    const double s = -12.0;
    // dnx is the change along the stress and dny the change across it. In the two theta 90 cases
    // the stress acts along y, so E along x sees dny.
    const double dnx = dnds_dn(kDnQ11 * s), dny = dnds_dn(kDnQ12 * s);
    struct Case {
        const char* what;
        Stress stress;
        Vec<2> evecl, evecd;
        double want;  // index change along E
    };
    const Case cases[] = {
        {"major axis", {s, 0, 0, 0, 0, 0}, {1, 0}, {0, 0}, dnx},
        {"minor axis", {s, 0, 0, 0, 0, 0}, {0, 2}, {0, 0}, dny},
        {"reversed", {s, 0, 0, 0, 0, 0}, {-1, 0}, {0, 0}, dnx},
        {"45 degrees", {s, 0, 0, 0, 0, 0}, {1, 1}, {0, 0}, (dnx + dny) / 2},
        {"no E vector", {s, 0, 0, 0, 0, 0}, {0, 0}, {0, 0}, (dnx + dny) / 2},
        {"tiny EVECL takes EVECD", {s, 0, 0, 0, 0, 0}, {0.0005, 0.0005}, {0, 3}, dny},
        {"theta 90, E along x", {0, s, 0, 0, 0, 0}, {1, 0}, {0, 0}, dny},
        {"theta 90, E along y", {0, s, 0, 0, 0, 0}, {0, -1}, {0, 0}, dnx},
    };
    for (const Case& c : cases) {
        DndsSlab slab(SolType::Dnds, 1, [&](int) { return c.stress; });
        slab.lens.ctx.lenstab.evec[1] = c.evecl;
        // The default E vector is used only when the lens's own is too short to give a direction:
        // (0.0005, 0.0005) is passed over for (0, 3), and the result is then dny.
        slab.lens.ctx.opdopt.evecdef = c.evecd;
        slab.run();
        dnds_expectrel(slab.stored(1, 1, 7), c.want * kDnT, c.what);
        dnds_expectrel(slab.stored(5, 1, 9), c.want * kDnT, c.what);
        // The unit E vector replaces the lens's values.
        const auto& ev = slab.lens.ctx.lenstab.evec[1];
        // Leaves out the case with neither vector, where there is nothing to normalize.
        if (c.evecl[0] != 0.0 || c.evecl[1] != 0.0 || c.evecd[1] != 0.0) {
            EXPECT_NEAR(std::hypot(ev[0], ev[1]), 1.0, 1e-15) << c.what;
        }
    }
}

TEST(CalcDnds, RotatedStressMovesTheAxisAndRotatedMaterialKeepsTheRetardance)
{
    const double s = -12.0;
    for (double deg : {30.0, -50.0}) {
        const double a = deg * std::numbers::pi / 180.0, c = std::cos(a), sn = std::sin(a);
        // Tensor rotation of a uniaxial stress by deg about the path. For 30 degrees the
        // components are xx = -9, yy = -3 and xy = -5.196, whose principal values are still -12
        // and 0.
        DndsSlab slab(SolType::Dnds, 1, [&](int) { return Stress{s * c * c, s * sn * sn, 0, s * c * sn, 0, 0}; });
        slab.run();
        const double cao = slab.stored(3, 1, 14) / kDnLambda;
        // An axis has no sense of direction, so angles that differ by 180 degrees count as equal.
        EXPECT_NEAR(std::remainder(cao - deg, 180.0), 0.0, 1e-7) << deg;
        const double dopd = (dnds_dn(kDnQ11 * s) - dnds_dn(kDnQ12 * s)) * kDnT;
        dnds_expectrel(slab.stored(3, 1, 8), dopd, "DOPD of the rotated stress");
    }
    // A material system turned about the path (and one turned about x) leaves DOPD alone.
    for (const std::array<double, 9>& m :
         {std::array<double, 9>{0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1}, std::array<double, 9>{1, 0, 0, 0, 0.6, 0.8, 0, -0.8, 0.6}}) {
        // Both matrices are proper rotations (0.6^2 + 0.8^2 = 1), and an isotropic material looks
        // the same in each system. The path difference must therefore match the unrotated closed
        // form.
        DndsSlab slab(SolType::Dnds, 1, [&](int) { return Stress{s, 0, 0, 0, 0, 0}; });
        testing::addcord(slab.lens.ctx.cordtab, 300, CordKind::Rect, m, {0, 0, 0});
        slab.lens.ctx.surftab.matcid[1] = 300;
        slab.run();
        dnds_expectrel(slab.stored(2, 1, 8), (dnds_dn(kDnQ11 * s) - dnds_dn(kDnQ12 * s)) * kDnT, "rotated material");
    }
}

TEST(CalcDnds, ResultsDoNotDependOnTheThreadCount)
{
    // Normal and shear stresses change with the case at different rates, so the cases differ in
    // axis as well as in size and a swapped case would show. The comparison below is exact,
    // without a tolerance.
    auto stress = [](int c) { return Stress{-3.0 * c, 1.0 * c, 0.5, 2.0 - c, 0.3, -0.2 * c}; };
    DndsSlab one(SolType::Bire, 7, stress), all(SolType::Bire, 7, stress);
    one.run(1);
    all.run(0);
    for (int c = 1; c <= 7; ++c)
        for (int v : {7, 8, 9, 13, 14, 15, 16, 17, 18}) EXPECT_EQ(one.stored(4, c, v), all.stored(4, c, v)) << c << " " << v;
}

// Gives 25 cases, five more than the file takes, and checks both the layout and the numbers of the
// first row.
TEST(CalcDnds, JonesFileHoldsTwentyCases)
{
    testing::TempDir dir;
    DndsSlab slab(SolType::Bire, 25, [](int c) { return Stress{-1.0 * c, 0, 0, 0, 0, 0}; });
    slab.lens.ctx.jobname = dir.file("job");
    slab.lens.ctx.outopts.jones = 1;
    slab.run();
    // Closes the file before it is read, so that buffered lines are on disk.
    slab.lens.ctx.io.closeall();
    std::ifstream in(dir.file("job_jones.csv"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Eight comment lines, one line of column names, then one row per entrance node.
    ASSERT_EQ(lines.size(), 9u + static_cast<std::size_t>(slab.lens.nent));
    EXPECT_EQ(lines[0], "$ Jones 2x2 Complex Matrix for each integration path");
    EXPECT_EQ(lines[7], "$ JM(JK)I  = Jones matrix term JK Imaginary");
    // Two id columns take 18 characters and six coordinates 14 each. Each case adds a 9 character
    // id and eight 14 character matrix terms, 121 in all, so the line has 18 + 84 + 2420 = 2522
    // characters.
    EXPECT_EQ(lines[8].size(), 18u + 6u * 14u + 20u * (9u + 8u * 14u));
    EXPECT_EQ(lines[8].substr(0, 32), " Lens-ID, Node-Id,     X1      ,");
    EXPECT_NE(lines[8].find("     LID, JM(11)R     , JM(11)I     ,"), std::string::npos);
    // The first node: entrance (-1, -1, 0), exit (-1, -1, T); case 1 is a retarder along x.
    std::istringstream row(lines[9]);
    std::vector<double> v;
    for (std::string f; std::getline(row, f, ',');) v.push_back(std::stod(f));
    // Eight leading fields and nine per case make 188. Case c starts at 8 + 9 (c - 1), so case 20
    // has its id in field 179.
    ASSERT_EQ(v.size(), 8u + 20u * 9u);
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v[1], 1001);
    EXPECT_EQ(v[2], -1.0);
    EXPECT_EQ(v[7], kDnT);
    EXPECT_EQ(v[8], 1);
    EXPECT_EQ(v[8 + 9 * 19], 20);
    EXPECT_NEAR(std::hypot(v[9], v[10]), 1.0, 1e-6);  // |J11| of a retarder
    EXPECT_NEAR(std::hypot(v[11], v[12]), 0.0, 1e-6);
}

// Covers three outcomes: some paths fail and OMITPTH lets the run go on, the same failure without
// it stops the run, and a lens that loses all its paths stops even with it.
TEST(CalcDnds, FailedPathsWithOmitpth)
{
    auto stress = [](int) { return Stress{-12.0, 0, 0, 0, 0, 0}; };
    {
        // Exit points three times as far out as the entrance nodes: the outer paths leave the mesh.
        DndsSlab slab(SolType::Dnds, 1, stress);
        slab.lens.g.aperhalfx[2] = 3.0;
        slab.lens.ctx.paramcopy.omitpth = 1;
        std::string screen;
        slab.lens.ctx.io.capturescreen(&screen);
        slab.run();
        slab.lens.ctx.io.capturescreen(nullptr);
        EXPECT_NE(screen.find("**Warning: # lenses with integ pnts NOT in FEM=  1"), std::string::npos) << screen;
        double sum = 0.0;
        int failed = 0;
        for (int g = 1; g <= slab.lens.nent; ++g) {
            const double w = slab.lens.g.gridwt[static_cast<std::size_t>(g - 1)][0];
            sum += w;
            // A weight of 0 is the sign of a dropped path. Its path differences hold the marker
            // -1e20, scaled by lambda like other results, while its angle and retardance are 0.
            if (w == 0.0) {
                ++failed;
                EXPECT_EQ(slab.stored(g, 1, 7), -1e20 * kDnLambda);
                EXPECT_EQ(slab.stored(g, 1, 8), -1e20 * kDnLambda);
                EXPECT_EQ(slab.stored(g, 1, 14), 0.0);
                EXPECT_EQ(slab.stored(g, 1, 17), 0.0);
            }
        }
        // Both kinds of path must occur, otherwise the checks in the loop would prove nothing
        // about dropping some and keeping others.
        EXPECT_GT(failed, 0);
        EXPECT_LT(failed, slab.lens.nent);
        // The weights of the remaining paths are scaled to a sum of 1 again.
        EXPECT_NEAR(sum, 1.0, 1e-14);
    }
    // The stop and its hint must appear whether or not diagnostic printing is on.
    for (int diag : {0, 1}) {
        DndsSlab slab(SolType::Dnds, 1, stress);
        slab.lens.g.aperhalfx[2] = 3.0;
        slab.lens.ctx.outopts.diagprt = diag;
        const std::string screen = testing::screenofstop(slab.lens.ctx, [&] { slab.run(); });
        EXPECT_NE(screen.find("**Error: # lenses with integ pnts NOT in FEM=  1"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Set PARAM,OMITPTH,YES to force continuation"), std::string::npos) << screen;
    }
    {
        // A compression that drives B + dB below 0 has no real index: the segment fails. It
        // does so on every path, so no path of the lens is left and the run stops, OMITPTH
        // or not, after the failed paths have their markers and weight 0.
        DndsSlab slab(SolType::Dnds, 2, [](int c) { return Stress{c == 2 ? -1e6 : -12.0, 0, 0, 0, 0, 0}; });
        // In case 2 the change across the stress is 3e-6 times -1e6 = -3, far below -1 / n^2 =
        // -0.444, so the index has no real value.
        slab.lens.ctx.paramcopy.omitpth = 1;
        const std::string screen = testing::screenofstop(slab.lens.ctx, [&] { slab.run(); });
        EXPECT_NE(screen.find("no real index change LenID=       7 Grid=    1001 Case=     2"), std::string::npos) << screen;
        EXPECT_NE(screen.find(" **Error: NO usable path through lens LenID=7: all its paths failed"),
                  std::string::npos)
            << screen;
        // Case 1 has a harmless stress but is marked too: a path that fails in one case is dropped
        // for all of them.
        EXPECT_EQ(slab.stored(1, 1, 7), -1e20 * kDnLambda);
        EXPECT_EQ(slab.stored(1, 2, 7), -1e20 * kDnLambda);
        EXPECT_EQ(slab.lens.g.gridwt[0][0], 0.0);
    }
}

// Each entry spoils one input of an otherwise working slab, which is built anew for each case, and
// expects the stop to name that input.
TEST(CalcDnds, MaterialStops)
{
    auto stress = [](int) { return Stress{-12.0, 0, 0, 0, 0, 0}; };
    struct Case {
        const char* what;
        std::function<void(RunContext&)> change;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"no material", [](RunContext& c) { c.surftab.matid[1] = 99; }, {"NO material found for lens", "MID=      99"}},
        {"index 0", [](RunContext& c) { c.matprop.matn[1][1][1] = 0.0; }, {"index of the lens material not above 0", "LenID=       7", "MID=       5"}},
        {"no material system", [](RunContext& c) { c.surftab.matcid[1] = 444; }, {"***material coord sys NOT found", "444"}},
        {"singular material system",
         [](RunContext& c) { const double a = std::sqrt(0.5);
             // The first two rows are equal, so the determinant is 0 although each row has length
             // 1.
             testing::addcord(c.cordtab, 300, CordKind::Rect, {a, a, 0, a, a, 0, 0, 0, 1}, {0, 0, 0}); c.surftab.matcid[1] = 300; },
         {"***material matrix transform singular"}},
    };
    for (const Case& c : cases) {
        DndsSlab slab(SolType::Dnds, 1, stress);
        c.change(slab.lens.ctx);
        const std::string screen = testing::screenofstop(slab.lens.ctx, [&] { slab.run(); });
        for (const std::string& t : c.texts) EXPECT_NE(screen.find(t), std::string::npos) << c.what << ": " << screen;
    }
}

// DIAGPRT above 3: every step k >= 1 of every path writes, per case, the ray-system step
// stress, dB, the angle, the principal values and the index changes, then the Jones trace,
// after the location lines of its point; the traces change no result.
TEST(CalcDnds, StepTracesFollowEachPointInCaseOrder)
{
    const double sx = 100.0;
    auto stress = [sx](int c) { return Stress{sx * c, 0.0, 0.0, 0.0, 0.0, 0.0}; };
    // The same slab runs with and without traces. Exact equality of the results shows that tracing
    // has no influence on the calculation.
    DndsSlab quiet(SolType::Dnds, 2, stress), traced(SolType::Dnds, 2, stress);
    traced.lens.ctx.outopts.diagprt = 4;
    // The report channel must be open before the traced run, as the traces are read back from it.
    ASSERT_TRUE(traced.lens.ctx.io.open(traced.lens.ctx.units.report, "", FileStatus::Scratch));
    quiet.run();
    traced.run();
    for (int g = 1; g <= quiet.lens.nent; ++g)
        for (int c = 1; c <= 2; ++c)
            for (int v : {7, 8, 9, 13, 14, 15, 16, 17, 18}) ASSERT_EQ(quiet.stored(g, c, v), traced.stored(g, c, v)) << g << " " << v;

    RunContext& ctx = traced.lens.ctx;
    std::vector<std::string> rep;
    ctx.io.rewind(ctx.units.report);
    for (std::string l; ctx.io.read(ctx.units.report, l);) rep.push_back(l);
    const std::vector<std::string> heads = {"  Gid,sigm=", "  Gid,delb=", "  Gid,angl=", "  Gid,prin=",
                                            "  Gid,dn  =", "  Gid,inp =", "  JonesRow=", "  JonesRow="};
    std::vector<std::size_t> steplines, points;
    for (std::size_t i = 0; i < rep.size(); ++i) {
        if (rep[i].rfind("  Gid,sigm=", 0) == 0) steplines.push_back(i);
        if (rep[i].rfind("  gid=    1001", 0) == 0) points.push_back(i);
    }
    // 25 paths, 10 steps, 2 cases.
    ASSERT_EQ(steplines.size(), 500u);
    // Ten steps have eleven points. The location is written once per point and not once per case,
    // or there would be 22 lines.
    ASSERT_EQ(points.size(), 11u);
    // The first path: step 1 after the location of point 1, before that of point 2; case 1
    // then case 2.
    EXPECT_GT(steplines[0], points[1]);
    // The traces of both cases for step 1 come before the location of point 2, so cases are the
    // inner loop within a step.
    EXPECT_LT(steplines[1], points[2]);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t h = 0; h < heads.size(); ++h)
            EXPECT_EQ(rep[steplines[0] + 8 * c + h].substr(0, 11), heads[h]) << c << " " << h;
    // A trace line has an 11 character head, an 8 character node id and then fields of width 10,
    // so field k starts at 19 + 10 k. Six fields make the length of 79 checked below.
    auto value = [&](std::size_t line, int k) { return std::stod(rep[line].substr(19 + 10 * static_cast<std::size_t>(k), 10)); };
    const std::size_t l0 = steplines[0];
    EXPECT_EQ(rep[l0].substr(11, 8), "    1001");
    EXPECT_EQ(rep[l0].size(), 79u);
    // A path along z: the ray axes are the VCID axes, the step stress the case's stress,
    // dB = Q s, h = (q11 - q12) s / 2 < 0 puts the major axis at 90 degrees.
    EXPECT_NEAR(value(l0, 0), sx, 1e-9);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(value(l0, k), 0.0) << k;
    // For a stress of 100 dB is 5e-5 along x and 3e-4 across. The looser tolerance allows for the
    // few digits printed.
    dnds_expectrel(value(l0 + 1, 0), kDnQ11 * sx, "dB11", 1e-3);
    dnds_expectrel(value(l0 + 1, 1), kDnQ12 * sx, "dB22", 1e-3);
    dnds_expectrel(value(l0 + 1, 2), kDnQ12 * sx, "dB33", 1e-3);
    EXPECT_EQ(value(l0 + 2, 0), 0.0);
    // Half the difference of the two changes across the path: (5e-5 - 3e-4) / 2 = -1.25e-4. With
    // no shear part, its negative sign alone turns the axis to 90 degrees.
    dnds_expectrel(value(l0 + 2, 1), (kDnQ11 - kDnQ12) * sx / 2.0, "h", 1e-3);
    dnds_expectrel(value(l0 + 2, 2), std::numbers::pi / 2, "theta", 1e-3);
    // Under tension the larger change is the one across the stress, so q12 belongs to the maximum
    // and to dn1.
    dnds_expectrel(value(l0 + 3, 0), kDnQ12 * sx, "dBmax", 1e-3);
    dnds_expectrel(value(l0 + 3, 1), kDnQ11 * sx, "dBmin", 1e-3);
    dnds_expectrel(value(l0 + 3, 3), 1.0 / (kDnN * kDnN), "B0a", 1e-3);
    dnds_expectrel(value(l0 + 4, 0), dnds_dn(kDnQ12 * sx), "dn1", 1e-3);
    dnds_expectrel(value(l0 + 4, 1), dnds_dn(kDnQ11 * sx), "dn2", 1e-3);
    for (int k = 2; k < 5; ++k) EXPECT_EQ(value(l0 + 4, k), 0.0) << "no E vector " << k;
    // Case 2 doubles the stress.
    EXPECT_NEAR(value(l0 + 8, 0), 2.0 * sx, 1e-9);
}

// Calls the single step directly, with changes chosen along the two axes and no shear part. The
// larger change sets the axis: 1e-5 first gives angle 0, 1e-5 second gives 90 degrees, and E along
// x then lies on the minor axis.
TEST(CalcDnds, StepPrincipalAxesAndNonRealIndex)
{
    DndsStep st;
    ASSERT_TRUE(dndsstep(1e-5, 0.0, 0.0, 0.4, 0.4, 0.0, true, 0.0, st));
    EXPECT_EQ(st.theta, 0.0);
    ASSERT_TRUE(dndsstep(2e-6, 1e-5, 0.0, 0.4, 0.4, 0.0, true, 0.0, st));
    EXPECT_NEAR(st.theta, std::numbers::pi / 2, 1e-15);
    dnds_expectrel(st.dne, st.dn2, "theta 90 with E along x");
    // 0.4 - 0.5 is below 0, so there is no real index. The next line fails without any change,
    // because one starting value is already negative; a valid value in the other direction does
    // not rescue the step.
    EXPECT_FALSE(dndsstep(-0.5, 0.0, 0.0, 0.4, 0.4, 0.0, false, 0.0, st));
    EXPECT_FALSE(dndsstep(0.0, 0.0, 0.0, -0.4, 0.4, 0.0, false, 0.0, st));
}

}  // namespace
}  // namespace marvex
