// CODE V grid interferogram attachment on runs built in memory: the blocks per solution
// type and data kind, the guards, and the names of named surfaces, which are the names the
// array run gives the grid files it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arrays/arrkind.hpp"
#include "arrays/arrname.hpp"
#include "covintfixture.hpp"
#include "optics/covintgrid.hpp"
#include "optics/covlines.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// Sets up slot 1 with a selected grid and its placement, runs covintgrid and builds the command
// blocks to compare with. The four placement numbers are repeated in block, so a change here needs
// the same change there.
struct CovGridRun : testing::OpticsRun {
    CovGridRun()
    {
        ctx.surftab.hitsel[1] = 1;
        ctx.arrplace.radius[1] = 25.0;
        ctx.arrplace.xcentre[1] = 0.5;
        ctx.arrplace.ycentre[1] = -0.25;
        ctx.arrplace.rotang[1] = 30.0;
    }
    // The last two arguments change places on the way: this helper takes diffractive before wvl,
    // while covintgrid takes wvl first.
    Lines run(int lc = 3, int diffractive = 0, int wvl = 0)
    {
        covintgrid(ctx, lc, 1, wvl, diffractive);
        const Lines l = macro();
        testing::expectattachsyntax(l, "covintgrid");
        return l;
    }
    // One grid gives six lines, in this order. Unlike the polynomial files, a grid also needs its
    // rotation, the IRO line.
    Lines block(const std::string& ref, const std::string& label, const std::string& leaf) const
    {
        return {"!",
                "INT " + ref + " " + label + " '" + dir.file(leaf) + "'",
                "INR " + ref + " " + label + " " + covvalue(25.0),
                "INX " + ref + " " + label + " " + covvalue(0.5),
                "INY " + ref + " " + label + " " + covvalue(-0.25),
                "IRO " + ref + " " + label + " " + covvalue(30.0)};
    }
};

struct CovGridCase {
    const char* what;
    SolType sol;
    int diffractive;
    std::vector<std::pair<const char*, const char*>> files;  // (label, leaf) in order
};

TEST(CovIntGrid, BlocksBySolutionAndData)
{
    // Surface and diffractive data attach two grids, the second with x2 at the end of its name.
    // Birefringence attaches two files of different data, bir and cao, and each of the other types
    // one.
    const CovGridCase cases[] = {
        {"surface data", SolType::Fit, 0, {{"L'DGR'", "job_sur_grd_s005_c003.int"}, {"L'DG2'", "job_sur_grd_s005_c003x2.int"}}},
        {"DNDS", SolType::Dnds, 0, {{"L'SGR'", "job_opd_grd_s005_c003.int"}}},
        {"DNDT", SolType::Dndt, 0, {{"L'TGR'", "job_opd_grd_s005_c003.int"}}},
        {"DNDE", SolType::Dnde, 0, {{"L'EGR'", "job_opd_grd_s005_c003.int"}}},
        {"AERO", SolType::Aero, 0, {{"L'AGR'", "job_opd_grd_s005_c003.int"}}},
        {"BIRE", SolType::Bire, 0, {{"L'BGR'", "job_bir_grd_s005_c003.int"}, {"L'CGR'", "job_cao_grd_s005_c003.int"}}},
        {"diffractive", SolType::Fit, 1, {{"L'GGR'", "job_dif_grd_s005_c003.int"}, {"L'DG2'", "job_dif_grd_s005_c003x2.int"}}},
    };
    for (const CovGridCase& c : cases) {
        CovGridRun t;
        t.ctx.runcontrol.soltype = c.sol;
        Lines want;
        for (auto [label, leaf] : c.files) {
            const Lines b = t.block("S005", label, leaf);
            want.insert(want.end(), b.begin(), b.end());
        }
        // The blocks are joined and compared as a whole, so a missing block, an additional one or
        // a changed order fails.
        EXPECT_EQ(t.run(3, c.diffractive), want) << c.what;
    }
}

TEST(CovIntGrid, GuardsAndFlags)
{
    struct Guard {
        const char* what;
        int xhitout, omacwrt, hitsel, hitdiff;
        bool writes;
    };
    // The last two rows show what is enough to write: hitsel 2 counts like 1, and hitdiff 1 works
    // even with hitsel 0. The first two rows have a selected grid and must still write nothing.
    const Guard cases[] = {{"XHITOUT YES", 1, 0, 1, 0, false},  {"OMACWRT SUBONLY", 0, 1, 1, 0, false},
                           {"no grid on the slot", 0, 0, 0, 0, false}, {"residual grid", 0, 0, 2, 0, true},
                           {"diffractive grid", 0, 0, 0, 1, true}};
    for (const Guard& g : cases) {
        CovGridRun t;
        t.ctx.paramcopy.xhitout = g.xhitout;
        t.ctx.paramcopy.omacwrt = static_cast<Omacwrt>(g.omacwrt);
        t.ctx.surftab.hitsel[1] = g.hitsel;
        t.ctx.surftab.hitdiff[1] = g.hitdiff;
        EXPECT_EQ(t.run().empty(), !g.writes) << g.what;
    }
}

TEST(CovIntGrid, WavelengthPartOnDndtWithSeveralWavelengths)
{
    CovGridRun t;
    t.ctx.runcontrol.soltype = SolType::Dndt;
    t.ctx.cardcounts.evlwvl = 3;
    // Index 2 of three wavelengths on a DNDT run adds _w02 behind the case number.
    EXPECT_EQ(t.run(3, 0, 2), t.block("S005", "L'TGR'", "job_opd_grd_s005_c003_w02.int"));
}

// A surface with a name line: the commands name it S'PM', the files are those the array
// run writes for it (the name line with COVFNAM YES, the optics surface number otherwise).
TEST(CovIntGrid, NamedSurfaceAttachesTheFilesWritten)
{
    struct NameCase {
        SolType sol;
        int covfnam;
        std::vector<std::pair<const char*, const char*>> files;
    };
    const NameCase cases[] = {
        {SolType::Fit, 1, {{"L'DGR'", "job_sur_grd_sPM_c003.int"}, {"L'DG2'", "job_sur_grd_sPM_c003x2.int"}}},
        {SolType::Fit, 0, {{"L'DGR'", "job_sur_grd_s005_c003.int"}, {"L'DG2'", "job_sur_grd_s005_c003x2.int"}}},
        {SolType::Dnds, 1, {{"L'SGR'", "job_opd_grd_sPM_c003.int"}}},
        {SolType::Dnds, 0, {{"L'SGR'", "job_opd_grd_s005_c003.int"}}},
    };
    for (const NameCase& c : cases) {
        CovGridRun t;
        t.ctx.runcontrol.soltype = c.sol;
        t.ctx.iparam[56] = c.covfnam;
        // The id 12 must not appear in a grid name: with COVFNAM NO the expected number is s005,
        // whereas the polynomial files of such a surface use s012.
        t.ctx.surftab.id[1] = 12;
        t.ctx.surftab.longname.set(1, "PM");
        t.ctx.surftab.longnamelen[1] = 2;
        Lines want;
        for (auto [label, leaf] : c.files) {
            const Lines b = t.block("S'PM'", label, leaf);
            want.insert(want.end(), b.begin(), b.end());
        }
        EXPECT_EQ(t.run(), want) << c.covfnam;
        // The names the array run builds for the files it writes.
        const int kind = c.sol == SolType::Fit ? datakind::kFitResidual : datakind::kOpd;
        // The same call with the same COVFNAM setting as the array run, so the comparison fails if
        // the attachment and the array run ever build names differently.
        const std::string part = arrsurfname(t.ctx, 1, covfnam(t.ctx)).text;
        // want[0] is the "!" line, so want[1] is the INT command of the first block, and its
        // quoted path must match the array run's name in full.
        EXPECT_EQ(want[1], "INT S'PM' " + std::string(c.files[0].first) + " '" +
                               arrfilename(t.ctx, kind, part, 3, 0, 0, ".int") + "'");
        const CovGridNames n = covgridnames(t.ctx, 3, 1, 0, 0);
        EXPECT_EQ(n.first, arrfilename(t.ctx, kind, part, 3, 0, 0, ".int"));
        // Path differences have no second grid, which covgridnames reports as an empty string.
        EXPECT_EQ(n.second, c.sol == SolType::Fit ? arrfilename(t.ctx, kind, part, 3, 0, 0, "x2.int") : "");
    }
}

}  // namespace
}  // namespace marvex
