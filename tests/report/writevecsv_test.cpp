// The vector tables on the small plate of the array tests, split into two surfaces and a
// third surface without grids: blocks, rows, a grid shared by two surfaces, and kind 0.
#include <gtest/gtest.h>

#include <string>

#include "../arrays/arrfixture.hpp"
#include "report/writevecsv.hpp"

namespace marvex::testing {
namespace {

TEST(WriteVecSv, CaseBlocksOfSlotBlocksHoldTheFirstGroupAtTheCall)
{
    Plate p(3, 2.0, {{1e-4, 2e-5, -3e-5}, {2e-4, 1e-5, 4e-5}, {-1e-4, 0.0, 1e-5}});
    // Entries 1-5 on surface 1, 6-9 on surface 2 (entry 6 is grid 1000 again); surface 3
    // has no grids.
    p.ctx.cardcounts.nslot = 3;
    p.ctx.surftab.id[2] = 20, p.ctx.surftab.id[3] = 30;
    for (std::size_t k = 5; k < 9; ++k) p.g.gridtab[k][0] = 2;
    p.g.gridtab[5][1] = 1000;
    for (std::int64_t c = 1; c <= 3; ++c)
        for (std::int64_t e = 1; e <= 9; ++e)
            for (int k = 1; k <= 6; ++k) p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, c, e, k)) = 100.0 * c + e + 0.1 * k;
    writevecsv(p.ctx, 5, 3, p.g, p.ra, p.cases);
    const std::vector<std::string> l = readlines(p.dir.file("job_rsd_vec.csv"));
    ASSERT_EQ(l.size(), 7u + 3u * (1u + 3u * 2u + 9u));
    EXPECT_EQ(l[0], "$ Disturbances in FE Units & Surface coord sys");
    EXPECT_EQ(l[1], "$ Residual after polynomial subtractions");
    EXPECT_EQ(l[6], "$ Rx,Ry,Rz = rotation in Rect coord sys (radians)");
    EXPECT_EQ(l[7], "$ LID =   1  ,FEA Case ID=     101");
    EXPECT_EQ(l[8], "$ S#  =   1  ,SID=       1");
    EXPECT_EQ(l[9], "$    Lid,     Gid,           Tx,           Ty,           Tz,           Rx,           Ry,           Rz");
    EXPECT_EQ(l[10], "       1,    1000," + fmt("(1PE13.6,5(A,1PE13.6))", {101.1, ",", 101.2, ",", 101.3, ",", 101.4, ",", 101.5, ",", 101.6}));
    EXPECT_EQ(l[15], "$ S#  =   2  ,SID=      20");
    // The grid shared with surface 1 under surface 2, with its own entry's values.
    EXPECT_EQ(l[17].substr(0, 17), "       1,    1000");
    EXPECT_EQ(l[17].substr(18, 13), fmt("(1PE13.6)", {106.1}));
    EXPECT_EQ(l[21], "$ S#  =   3  ,SID=      30");
    EXPECT_EQ(l[22].substr(0, 9), "$    Lid,");
    EXPECT_EQ(l[23], "$ LID =   2  ,FEA Case ID=     102");
    EXPECT_EQ(l.back().substr(0, 9), "$    Lid,");
    // Case 3's first row: the Lid column repeats the case.
    EXPECT_EQ(l[42].substr(0, 8), "       3");
}

TEST(WriteVecSv, EachKindItsFileAndKindZeroNothing)
{
    struct Row {
        int kind;
        const char* file;
        const char* line;
    };
    const Row rows[] = {{1, "job_inp_vec.csv", "$ Input with NO modifications"},
                        {2, "job_mod_vec.csv", "$ Modified for radial correction and Subtractions"},
                        {4, "job_cor_vec.csv", "$ Corrected by actuators"}};
    for (const Row& r : rows) {
        Plate p;
        writevecsv(p.ctx, r.kind, 1, p.g, p.ra, p.cases);
        const std::vector<std::string> l = readlines(p.dir.file(r.file));
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l[1], r.line);
    }
    Plate p;
    ASSERT_TRUE(p.ctx.io.open(p.ctx.units.disexp, p.dir.file("other.pch"), FileStatus::Unknown));
    writevecsv(p.ctx, 0, 1, p.g, p.ra, p.cases);
    EXPECT_TRUE(p.ctx.io.isopen(p.ctx.units.disexp));
    for (const char* f : {"job_inp_vec.csv", "job_mod_vec.csv", "job_cor_vec.csv", "job_rsd_vec.csv"})
        EXPECT_FALSE(std::ifstream(p.dir.file(f)).good());
}

}  // namespace
}  // namespace marvex::testing
