// Array file names: stems, numbers of every size, extensions, and the surface name lines
// of PARAM COVFNAM.
#include <gtest/gtest.h>

#include <string>

#include "arrays/arrkind.hpp"
#include "arrays/arrname.hpp"
#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

// Builds array file names and checks them against expected strings. The struct sets defaults, then
// a job name and one surface with its optic id and optional name line. Its name method first lets
// arrsurfname choose between the name line and the optic id, then hands that text to arrfilename.
// The tests cover number widths, extensions, refused name lines and the parameter read by covfnam.
struct Named {
    RunContext ctx;
    Named(int optid, const std::string& nameline = "")
    {
        setdefaults(ctx);
        ctx.jobname = padto("mirror", kFileLen);
        ctx.surftab.opticid[1] = optid;
        ctx.surftab.longname.set(1, nameline);
        ctx.surftab.longnamelen[1] = static_cast<int>(nameline.size());
    }
    std::string name(int kind, int lc, std::string_view ext, bool namelines = true)
    {
        return arrfilename(ctx, kind, arrsurfname(ctx, 1, namelines).text, lc, 0, 0, ext);
    }
};

TEST(ArrName, NamesOfEveryNumberSize)
{
    struct Row {
        int kind, optid, lc;
        std::string_view ext;
        const char* want;
    };
    // Numbers are padded to three digits but not cut: 7 gives s007, 1234 gives s1234. The
    // extension follows the case number directly, so "x2.int" ends up as c012x2.int.
    const Row rows[] = {
        {datakind::kFitResidual, 7, 12, ".int", "mirror_sur_grd_s007_c012.int"},
        {datakind::kFitResidual, 7, 12, "x2.int", "mirror_sur_grd_s007_c012x2.int"},
        {datakind::kFitResidual, 7, 12, arrextension(arrfmt::kZdat, 1), "mirror_sur_grd_s007_c012.grd"},
        {datakind::kInput, 7, 12, arrextension(arrfmt::kZdat, 0), "mirror_sur_grd_s007_c012.dat"},
        {datakind::kPolynomials, 1234, 1005, ".int", "mirror_pol_grd_s1234_c1005.int"},
        {datakind::kDiffractive, 0, 1, arrextension(arrfmt::kCsv, 0), "mirror_dif_grd_s000_c001.csv"},
        {datakind::kOpd, 12, 3, arrextension(arrfmt::kOasis, 0), "mirror_opd_grd_s012_c003.oas"},
    };
    for (const Row& r : rows) {
        Named n(r.optid);
        EXPECT_EQ(n.name(r.kind, r.lc, r.ext), r.want);
    }
    Named n(5);
    // The last two numbers add _w03 and _xo1000; the name method passes zeros for both, and its
    // names carry neither part.
    EXPECT_EQ(arrfilename(n.ctx, datakind::kBire, "005", 4, 3, 1000, ".int"), "mirror_bir_grd_s005_c004_w03_xo1000.int");
    // The sign comes on top of the width of three.
    EXPECT_EQ(arrnumber(-7, 3), "-007");
}

TEST(ArrName, NameLinesStandInForTheOpticIdWhenAskedAndSound)
{
    struct Row {
        const char* line;
        bool namelines;
        const char* want;
        bool refused;
    };
    // Separators, names made of dots alone, a wildcard and a tab are refused, while an inner dot
    // or blank is kept. An empty line also falls back to 007, but without counting as a refusal.
    const Row rows[] = {
        {"PM", true, "mirror_sur_grd_sPM_c012.int", false},
        {"PM", false, "mirror_sur_grd_s007_c012.int", false},
        {"", true, "mirror_sur_grd_s007_c012.int", false},
        {"../x", true, "mirror_sur_grd_s007_c012.int", true},
        {"a\\b", true, "mirror_sur_grd_s007_c012.int", true},
        {"..", true, "mirror_sur_grd_s007_c012.int", true},
        {".", true, "mirror_sur_grd_s007_c012.int", true},
        {"M*1", true, "mirror_sur_grd_s007_c012.int", true},
        {"tab\there", true, "mirror_sur_grd_s007_c012.int", true},
        {"PM.2 front", true, "mirror_sur_grd_sPM.2 front_c012.int", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        Named n(7, r.line);
        EXPECT_EQ(n.name(datakind::kFitResidual, 12, ".int", r.namelines), r.want);
        EXPECT_EQ(!arrsurfname(n.ctx, 1, r.namelines).refused.empty(), r.refused);
    }
    // A name line too long for the 492-character name field leaves the optic id standing.
    Named longname(7, std::string(480, 'N'));
    const ArrSurfName s = arrsurfname(longname.ctx, 1, true);
    EXPECT_EQ(s.text, "007");
    EXPECT_FALSE(s.refused.empty());
}

TEST(ArrName, CovfnamFollowsTheParam)
{
    Named n(7);
    EXPECT_FALSE(covfnam(n.ctx));
    // With the defaults alone the switch is off; this entry is the one covfnam looks at.
    n.ctx.iparam[56] = 1;
    EXPECT_TRUE(covfnam(n.ctx));
}

}  // namespace
}  // namespace marvex
