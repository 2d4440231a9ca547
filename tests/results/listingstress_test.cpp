// The stress listing reader through the driver's case phase on a small lens model: nodal
// and corner sections, the lens reference system, averaging over the elements of a lens,
// the symmetry planes of a sector model, the missing-corner rule; and `rotstressz`.
#include <gtest/gtest.h>

#include "listingfixture.hpp"
#include "casedata/rotstressz.hpp"
#include "run/transforms.hpp"
#include "results/listingstress.hpp"

namespace marvex::testing {
namespace {

// Entry 1: surface grid 101. Entries 2-6: lens 1 grids 201-205 (two tetrahedra sharing
// 201-203). Entry 7: grid 201 again on lens 2, whose first surface (slot 2) has its VCID in
// the system turned 90 degrees about z.
struct ListingStressRun : ListingRun {
    ListingStressRun()
    {
        ctx.runcontrol.soltype = SolType::Dnds;
        GridArrays& g = ds.grids;
        creategridarrays(g, 7, 2);
        const std::pair<int, int> rows[] = {{1, 101}, {-1, 201}, {-1, 202}, {-1, 203}, {-1, 204}, {-1, 205}, {-2, 201}};
        std::size_t e = 0;
        for (auto [owner, id] : rows) g.gridtab[e++] = {owner, id, 0, 0, owner == -2 ? kCdTurned : kVcidMoved};
        g.ngt = 7;
        ctx.cardcounts.lens = 2;
        ctx.lenstab.id[2] = 2;
        ctx.lenstab.sel[2] = 1;
        ctx.lenstab.sid1[2] = 2;
        ctx.surftab.vcid[2] = kCdTurned;
        ctx.model.elmcnt.perlens[1] = 2;
        ctx.model.elmcnt.perlens[2] = 1;
        auto elem = [](int eid, std::array<int, 4> pos) {
            ElemRec r;
            r.at(1) = -1;
            r.at(2) = 4;
            r.at(3) = eid;
            for (int j = 0; j < 4; ++j) r.grid(j + 1) = pos[static_cast<std::size_t>(j)];
            return r;
        };
        ds.model.elemtab = {elem(1, {2, 3, 4, 5}), elem(2, {2, 3, 4, 6})};
    }
};

std::string stressline(int id, double sxx, double sxy = 0.0) { return dataline(id, {sxx, 0, 0, sxy, 0, 0}); }

TEST(ListingStress, NodalSectionFeedsEveryLensOfAGrid)
{
    ListingStressRun r;
    std::vector<std::string> l = {" NODAL STRESSES", " $--- PRESSURE"};
    append(l, caseheader("LINEAR STATIC", "", 1, 1, 1.0));
    l.push_back(stressline(201, 5.0, 1.0));
    l.push_back(stressline(101, 9.0));  // a surface grid: nothing
    l.push_back(" END");
    r.listing(l);
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(r.ds.cases.tab.row(1).title, padto("FE Stress Results", 60));
    auto rec = r.records();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(get(rec, 1, 2), (std::array<double, 6>{5, 0, 0, 1, 0, 0}));
    // In the turned system x is basic -y: the normal stresses swap and the shear turns sign.
    EXPECT_NEAR(get(rec, 1, 7)[0], 0.0, 1e-12);
    EXPECT_NEAR(get(rec, 1, 7)[1], 5.0, 1e-12);
    EXPECT_NEAR(get(rec, 1, 7)[3], -1.0, 1e-12);
}

TEST(ListingStress, CornerSectionAveragesOverTheLensElements)
{
    ListingStressRun r;
    std::vector<std::string> l = {" CORNER STRESSES"};
    append(l, caseheader("HARMONIC", "COMPLEXMP", 3, 1, 50.0));
    l.push_back(" 1 4");
    for (int id : {201, 202, 203, 204}) l.push_back(dataline(id, {20, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    l.push_back(" 99 2");  // not a lens element: its lines are passed over
    l.push_back(stressline(201, 1000.0));
    l.push_back(stressline(202, 1000.0));
    l.push_back(" 98 0");
    l.push_back(" 2 4");
    for (int id : {201, 202, 203, 205}) l.push_back(dataline(id, {40, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    l.push_back(" $--- STATIC AFTER HARMONIC");
    append(l, caseheader("LINEAR STATIC", "", 4, 1, 1.0));
    l.push_back(" 1 4");
    for (int id : {201, 202, 203, 204}) l.push_back(stressline(id, 1.0));
    l.push_back(" 2 4");
    for (int id : {201, 202, 203, 205}) l.push_back(stressline(id, 3.0));
    r.listing(l);
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    auto rec = r.records();
    EXPECT_EQ(rec.size(), 10u);
    EXPECT_NEAR(get(rec, 1, 2)[0], 15.0, 1e-12);  // (20 + 40) / 2 cos 60
    EXPECT_NEAR(get(rec, 1, 5)[0], 10.0, 1e-12);
    EXPECT_NEAR(get(rec, 1, 6)[0], 20.0, 1e-12);
    EXPECT_DOUBLE_EQ(get(rec, 2, 2)[0], 2.0);  // real values again after the harmonic case
    EXPECT_EQ(rec.count({1, 7}), 0u);
}

TEST(ListingStress, MissingCornerStopsUnlessNodata)
{
    for (int nodata : {0, 1}) {
        ListingStressRun r;
        r.ctx.iparam[6] = nodata;
        std::vector<std::string> l = {" CORNER STR"};
        append(l, caseheader("LINEAR STATIC", "", 1, 1, 1.0));
        l.push_back(" 1 4");
        for (int id : {201, 202, 203, 204}) l.push_back(stressline(id, 1.0));
        r.listing(l);
        if (nodata == 0) {
            r.expectstop([&] { casephase(r.ctx, r.ds); });
            EXPECT_TRUE(contains(r.report(), " **FATAL ERROR: Missing nodal data"));
        } else {
            ASSERT_TRUE(casephase(r.ctx, r.ds));
            EXPECT_EQ(r.records().size(), 4u);
        }
    }
}

TEST(ListingStress, SymmetryPlanesOfASectorModel)
{
    struct Case {
        SymmType symm;
        double theta;
        std::array<double, 6> expect;
    } cases[] = {
        {SymmType::SS, 0.0, {1, 2, 3, 0, 0, 6}},     // SS, first plane: the shears xy and yz go
        {SymmType::Axi, 0.005, {0, 0, 0, 4, 5, 0}},   // AXI, first plane: xx, yy, zz and zx go
        {SymmType::Axi, 0.01, {1, 2, 3, 4, 5, 6}},    // the bounds are strict
        {SymmType::Axi, 90.0, {1, 2, 3, 4, 5, 6}},    // AXI leaves the second plane alone
    };
    for (const Case& c : cases) {
        ListingStressRun r;
        r.ctx.runcontrol.nseg = 4;
        r.ctx.runcontrol.symmtype = c.symm;
        r.ds.grids.gridxyz[1][4] = c.theta;
        std::vector<std::string> l = {" NODAL STRE"};
        append(l, caseheader("LINEAR STATIC", "", 1, 1, 1.0));
        l.push_back(dataline(201, {1, 2, 3, 4, 5, 6}));
        r.listing(l);
        ASSERT_TRUE(casephase(r.ctx, r.ds));
        auto v = r.records()[{1, 2}];
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(v[k], c.expect[k], 1e-12) << codeof(c.symm) << " " << c.theta;
    }
}

TEST(ListingStress, RotStressZKeepsWhatTheSymmetryAllows)
{
    const Vec6 in{1.0, -2.0, 3.0, 0.5, -0.25, 0.75};
    Vec6 out{};
    rotstressz(TensorKind::Stress, SymmType::Axi, 37.0, in, out);  // AXI removes nothing: the round trip is the identity
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(out[k], in[k], 1e-12);
    rotstressz(TensorKind::Stress, SymmType::SS, 0.0, in, out);
    EXPECT_EQ(out, (Vec6{1.0, -2.0, 3.0, 0.0, 0.0, 0.75}));
    rotstressz(TensorKind::Strain, SymmType::SA, 0.0, in, out);  // strains: the halved shears come back whole
    EXPECT_EQ(out, (Vec6{0.0, 0.0, 0.0, 0.5, -0.25, 0.0}));
    // On a turned plane the correction is a projection: applying it twice changes nothing.
    for (SymmType symm : {SymmType::SS, SymmType::SA, SymmType::AA, SymmType::AS}) {
        Vec6 once{}, twice{};
        rotstressz(TensorKind::Stress, symm, 45.0, in, once);
        rotstressz(TensorKind::Stress, symm, 45.0, once, twice);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(twice[k], once[k], 1e-12) << codeof(symm);
    }
    // SS on the plane at 90 degrees: the plane's normal is x, so xy and zx go.
    rotstressz(TensorKind::Stress, SymmType::SS, 90.0, in, out);
    EXPECT_NEAR(out[3], 0.0, 1e-12);
    EXPECT_NEAR(out[5], 0.0, 1e-12);
    EXPECT_NEAR(out[4], -0.25, 1e-12);
}

}  // namespace
}  // namespace marvex
