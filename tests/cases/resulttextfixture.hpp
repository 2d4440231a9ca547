// Test support for the COSMOS, MARC and PATRAN result readers: a run through the driver's
// case and results phases on the quad surface of casefixture.hpp (grids 101..116 on slot 1
// giving results in a CORD2R turned 90 degrees about z, grid 101 again on slot 2, grid 900
// on lens 1), with the results file written in the run's folder, and the line layouts of
// the three file kinds.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "casefixture.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"

namespace marvex::testing {

struct TextResultsRun : DriverRun {
    explicit TextResultsRun(FeaProg feaprog, SolType soltype = SolType::Fit)
    {
        quadmodel(ctx, ds.grids);
        ctx.runcontrol.soltype = soltype;
        ctx.runcontrol.feaprog = feaprog;
        ctx.outopts.diagprt = 1;
        ctx.distsel.fea = FeaSel::All;
        ctx.dffile.form = DfForm::Single;
    }
    // Writes the disturbance results file.
    void results(const std::string& name, const std::vector<std::string>& lines)
    {
        ctx.dffile.name = input(name, lines);
    }
    void run()
    {
        ASSERT_TRUE(casephase(ctx, ds));
        resultsphase(ctx, ds);
    }
    // Six values of (case, entry) of the results array: a disturbance or an actuator case.
    std::array<double, 6> six(int lc, int entry, RowGroup kind = RowGroup::DistFirst)
    {
        const ResultsArray& ra = ds.cases.results;
        const std::int64_t p = ra.row(ctx, kind, lc, entry);
        return {ra.get(p + 1), ra.get(p + 2), ra.get(p + 3), ra.get(p + 4), ra.get(p + 5), ra.get(p + 6)};
    }
    bool onscreen(const std::string& text) const { return screen.find(text) != std::string::npos; }
};

// COSMOS listing form: "Load" in columns 31-34, the load case number in columns 43-46.
inline std::string coslisthdr(int loadcase) { return fmt("(30X,A4,8X,I4)", {"Load", loadcase}); }
// COSMOS output-file form: "*" in column 1, "LOAD CASE" in columns 50-58, the number in 59-64.
inline std::string cosouthdr(int loadcase) { return fmt("(A1,48X,A9,I6)", {"*", "LOAD CASE", loadcase}); }
inline std::string cosheading() { return "     NODE X-DISPL.    Y-DISPL.    Z-DISPL.    X-ROT.      Y-ROT.      Z-ROT."; }
// A data line of either form: grid id in columns 1-7 and six values.
inline std::string cosdata(int gid, const std::array<double, 6>& v)
{
    return fmt("(I7,6(1PE12.4))", {gid, v[0], v[1], v[2], v[3], v[4], v[5]});
}

// MARC: "NODE DISP" in columns 3-11, the subcase in columns 37-40; data lines free-format
// with the grid id ending in column 5 (a line blank in columns 1-5 ends a block).
inline std::string marchdr(int subcase) { return fmt("(2X,A9,25X,I4)", {"NODE DISP", subcase}); }
inline std::string marcdata(int gid, double t1, double t2, double t3)
{
    return fmt("(I5,3(1PE14.5))", {gid, t1, t2, t3});
}

// PATRAN: the title, four lines, the headings, a rule line; data lines free-format.
inline std::vector<std::string> patheader(
    const std::string& headings = "-Entity ID-X Component-Y Component-Z Component-XY Component-YZ Component-ZX Component-")
{
    return {"  Result Stress Tensor, Static Subcase", "  line 1", "  line 2", "  line 3", "  line 4", headings,
            "  -----------------------------------------------------------------------------"};
}
inline std::string patdata(int gid, const std::array<double, 6>& v)
{
    return fmt("(I8,6(1PE14.5))", {gid, v[0], v[1], v[2], v[3], v[4], v[5]});
}

}  // namespace marvex::testing
