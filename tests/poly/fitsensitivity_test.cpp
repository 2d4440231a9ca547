// The equation-generation and sensitivity stages of the fit: the map from the nodal
// displacements to the coefficients, applied to the displacements of a case, gives the
// coefficients the fit finds for that case; the sensitivity rows go to the Monte Carlo
// channel one record per coefficient place; too many places for the case capacity stop
// the equation stage.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "../driver/driverfixture.hpp"
#include "fitsupport.hpp"
#include "poly/polyfit.hpp"

namespace marvex::testing {
namespace {

// Sets up one slot and displacement data for two cases, then hands out calls that differ in their
// stage number. The tests run the fit at stage 1, the equation generation at stage 0 and the Monte
// Carlo output at stage -1 on the same slot, so the results can be compared directly. Each call
// holds a view into this object's data vector, not a copy, so the run has to outlive the call and
// the vector must not grow between building a call and using it.
struct SensRun : DriverRun {
    PolyFitSlot ps;
    std::vector<double> data;
    std::int64_t n = 0;

    // With 6 rings and 16 spokes the disc has 1 + 6 * 16 = 97 entries and the shell 7 * 16 = 112,
    // so the map gets 291 or 336 columns.
    SensRun(int type, Mesh mesh, double rn, int surgeom)
    {
        FitPoints pts = makemesh(mesh, rn, 0.0, 6, 16);
        pts.w[3] = 0.0;  // an entry without weight keeps its three columns, all zero
        n = static_cast<std::int64_t>(pts.x.size());
        ps.input.slot = 1;
        ps.input.sid = 5;
        ps.input.family.type = type;
        ps.input.family.rn = rn;
        ps.input.family.grazing = surgeom >= 99;
        ps.input.a = 3;
        ps.input.b = 3;
        ps.nodes = static_cast<int>(n);
        ps.fitflag = 1;
        ps.field.surgeom = surgeom;
        for (std::int64_t j = 0; j < n; ++j) {
            const auto sj = static_cast<std::size_t>(j);
            // The angle is kept in degrees; the check below turns it back into radians before
            // taking its sine and cosine.
            ps.field.thetav.push_back(std::atan2(pts.y[sj], pts.x[sj]) * 57.29577951308232);
        }
        ps.points = pts;
        for (int c = 0; c < 2; ++c)
            for (std::int64_t j = 0; j < n; ++j) {
                const auto sj = static_cast<std::size_t>(j);
                // Entry j of case c lands at j + n * c, the layout that the view in call()
                // describes with steps 1 and n. The factor c + 1 and the phase c make the two
                // cases differ, so a mix-up of cases shows.
                data.push_back(0.01 * (c + 1) * pts.x[sj] + 0.002 * pts.y[sj] * pts.y[sj] + 0.3 * std::sin(pts.z[sj] + c));
            }
    }
    PolyFitCall call(int stage)
    {
        PolyFitCall k;
        k.stage = stage;
        k.settings.mxz = 100;
        k.settings.nseg = 1;
        k.data.ncases = 2;
        k.data.scale = 1.0;
        k.data.data = CaseView{data.data(), 1, n};
        k.ndist = 1000;
        return k;
    }
};

// Runs the fit and the equation stage on the same slot, then multiplies the map by each case's
// displacements. Both results must agree place by place, which ties the equations to the fit
// without a stored reference.
void expectmapgivesthefit(SensRun& run, bool radial)
{
    std::vector<FitSlotResult> fit, none;
    polyfit(run.ctx, run.call(1), {run.ps}, fit);
    std::vector<FitSensitivity> maps;
    PolyFitCall eq = run.call(0);
    eq.sensitivity = &maps;
    polyfit(run.ctx, eq, {run.ps}, none);
    ASSERT_EQ(maps.size(), 1u);
    const FitSensitivity& s = maps[0];
    ASSERT_EQ(s.nzc, fit[0].nzc);
    ASSERT_EQ(s.ncol, 3 * run.n);
    for (int c = 0; c < 2; ++c) {
        // The case's displacements: along z, or radially inward on the grazing surface.
        std::vector<double> u(static_cast<std::size_t>(s.ncol), 0.0);
        for (std::int64_t j = 0; j < run.n; ++j) {
            const double d = run.data[static_cast<std::size_t>(j + run.n * c)];
            const double t = run.ps.field.thetav[static_cast<std::size_t>(j)] * 0.017453292519943295;
            if (radial) {
                // A positive datum points inward, hence the minus signs: d = 1 at angle 0 gives
                // the displacement (-1, 0, 0).
                u[static_cast<std::size_t>(3 * j)] = -d * std::cos(t);
                u[static_cast<std::size_t>(3 * j + 1)] = -d * std::sin(t);
            } else {
                u[static_cast<std::size_t>(3 * j + 2)] = d;
            }
        }
        for (int p = 0; p < s.nzc; ++p) {
            double v = 0.0;
            // The map is stored with the place running fastest: place p of column k is at p + nzc
            // * k, and the columns of entry j are 3j, 3j + 1 and 3j + 2.
            for (int k = 0; k < s.ncol; ++k)
                v += s.coefsens[static_cast<std::size_t>(p) + static_cast<std::size_t>(s.nzc) * static_cast<std::size_t>(k)] *
                     u[static_cast<std::size_t>(k)];
            EXPECT_NEAR(v, fit[0].rawcoef[static_cast<std::size_t>(p + fit[0].nzc * c)], 1e-10) << p << " " << c;
        }
    }
    // Columns of the unweighted entry and the unused component columns are zero.
    for (int p = 0; p < s.nzc; ++p)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(s.coefsens[static_cast<std::size_t>(p) + static_cast<std::size_t>(s.nzc) * static_cast<std::size_t>(9 + k)], 0.0);
    // The radial map must not depend on z, column 3j + 2, and the axial map is checked on x,
    // column 3j. The comparison is exact because these columns should hold no computed remainder.
    for (int p = 0; p < s.nzc; ++p)
        for (std::int64_t j = 0; j < run.n; ++j) {
            const int k = radial ? static_cast<int>(3 * j + 2) : static_cast<int>(3 * j);
            EXPECT_EQ(s.coefsens[static_cast<std::size_t>(p) + static_cast<std::size_t>(s.nzc) * static_cast<std::size_t>(k)], 0.0);
        }
}

TEST(FitSensitivity, MapTimesTheDataIsTheFittedCoefficients)
{
    SensRun run(11, Mesh::Disc, 10.0, 0);
    expectmapgivesthefit(run, false);
}

TEST(FitSensitivity, GrazingSurfaceWithSagMapsRadialDisplacements)
{
    SensRun run(100, Mesh::Shell, 20.0, 100);
    expectmapgivesthefit(run, true);
}

TEST(FitSensitivity, SensitivityRowsOneRecordPerPlace)
{
    SensRun run(11, Mesh::Disc, 10.0, 0);
    run.ctx.io.open(run.ctx.units.mcscr, run.dir.file("sens.txt"), FileStatus::Unknown);
    std::vector<FitSensitivity> maps;
    PolyFitCall mc = run.call(-1);
    mc.sensitivity = &maps;
    std::vector<FitSlotResult> none;
    polyfit(run.ctx, mc, {run.ps}, none);
    // The unit is closed before the file is read back, so that the count below sees the finished
    // output.
    run.ctx.io.close(run.ctx.units.mcscr);
    const auto rows = DriverRun::lines(run.dir.file("sens.txt"));
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(static_cast<int>(rows.size()), maps[0].nzc);
}

TEST(FitSensitivity, EquationStageStopsWhenThePlacesExceedTheCaseCapacity)
{
    SensRun run(11, Mesh::Disc, 10.0, 0);
    run.ctx.outopts.diagprt = 1;
    PolyFitCall eq = run.call(0);
    eq.settings.diagprt = 1;
    // Lowers the capacity from the 1000 set in call() to 4, fewer than the places this fit needs.
    eq.ndist = 4;
    std::vector<FitSlotResult> none;
    const std::string screen = screenofstop(run.ctx, [&] { polyfit(run.ctx, eq, {run.ps}, none); });
    EXPECT_NE(screen.find("**Error: #mpc terms="), std::string::npos) << screen;
    EXPECT_NE(screen.find("greater than mxd="), std::string::npos);
    bool found = false;
    // In the report the message must start the line after exactly five blanks, while the screen
    // check accepts it anywhere.
    for (const auto& l : run.report()) found = found || l.find("     **Error: #mpc terms=") == 0;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace marvex::testing
