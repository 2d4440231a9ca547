// Zernike-file cases on a spherical cap of 81 nodes: a Fringe file with header YES whose
// coefficients come back from a least-squares fit of the node values, the standard order
// with header NO, the header scale, two entries of one case id, and the stops.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <string>
#include <vector>

#include "capfixture.hpp"
#include "cases/readzint.hpp"
#include "cases/zernorder.hpp"

namespace marvex::testing {
namespace {

// Sets up runs whose Zernike data come from files. A test writes the file with input(), adds one
// entry() per file and calls readzint, which finds the file through the path stored in the entry.
struct ZintRun : CapRun {
    ZintRun()
    {
        ctx.distsel.zint = DataSource::Data;
        ctx.runcontrol.lenunit = LenUnit::Mm;  // MM
    }
    // With header 1 the order, term count and scale come from the file's header line, and the
    // arguments for them have no effect. With header 0 the arguments rule and the header line is
    // not read for them. Type 10 is the ZRN order, 12 the ZFR order.
    void entry(int zid, const std::string& file, int header, int type = 10, int nterm = 0, double scale = 1.0)
    {
        ZintInp& z = ctx.distinp.zintinp;
        auto k = static_cast<std::size_t>(++ctx.cardcounts.dzinp);
        // The wavelength field carries the plain scale factor when the header is not used. Slots
        // count from 1.
        z.lid[k] = zid, z.sid[k] = kCapSid, z.comp[k] = DispComp::Sag, z.type[k] = type, z.wavelength[k] = scale;
        // The 25.0 is the radius that makes the polynomials dimensionless; fringe9 and the 625 in
        // the tests below depend on the same value.
        z.nterm[k] = nterm, z.param[k] = 25.0, z.cid[k] = -kCapSid, z.flag[k] = header;
        z.file.set(k, dir.file(file));
    }
};

// The first nine Fringe terms at (x, y) on a disc of radius 25.
std::array<double, 9> fringe9(double x, double y)
{
    // atan2(0, 0) gives 0, so a node at the centre needs no special case.
    const double r = std::hypot(x, y) / 25.0, t = std::atan2(y, x);
    return {1.0,
            r * std::cos(t),
            r * std::sin(t),
            2 * r * r - 1,
            r * r * std::cos(2 * t),
            r * r * std::sin(2 * t),
            (3 * r * r * r - 2 * r) * std::cos(t),
            (3 * r * r * r - 2 * r) * std::sin(t),
            6 * r * r * r * r - 6 * r * r + 1};
}

TEST(ReadZint, FringeCoefficientsComeBackFromTheNodeValues)
{
    ZintRun r;
    // All nine sizes differ, so two swapped terms or a lost sign cannot cancel out.
    const double c[9] = {0.1, -0.2, 0.3, 0.4, -0.5, 0.6, 0.7, -0.8, 0.9};
    // The title is the first line that is not a comment, and the header the next. Commas and
    // blanks both separate values, and 55.0 is a tenth value beyond the nine terms, which has to
    // be ignored.
    r.input("surf.int", {"! made by a test", "Mirror figure test", "ZFR 9 WVL 0.5 SSZ 1 SUR", "0.1, -0.2 0.3", "! a comment",
                         "0.4 -0.5 0.6", "0.7 -0.8 0.9 55.0"});
    // The entry keeps its defaults of type 10 and no terms, so the nine Fringe terms can come from
    // the header alone.
    r.entry(3, "surf.int", 1);
    readzint(r.ctx, r.tab, r.ds.grids, 1);
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(r.ctx.casecnt.dzint, 1);
    const CaseRow& row = r.tab.row(1);
    EXPECT_EQ(row.subcase, 3);
    EXPECT_EQ(row.srctype, srctype::kZint);
    EXPECT_EQ(rtrim(row.title), "Zernike INT Input to Surface");
    EXPECT_EQ(rtrim(row.subtitle), "Mirror figure test");
    EXPECT_EQ(rtrim(row.label), "ZFR 9 WVL 0.5 SSZ 1 SUR");
    // A wavelength of 0.5 micrometres is 0.0005 mm. SSZ 1 and SUR leave it unchanged.
    const double s = 0.5 / 1000.0;
    EXPECT_DOUBLE_EQ(row.scaleinp, s);

    auto rec = r.records();
    ASSERT_EQ(rec.size(), 81U);
    Eigen::MatrixXd A(81, 9);
    Eigen::VectorXd b(81);
    for (std::int64_t e = 1; e <= 81; ++e) {
        const auto z = fringe9(r.xyz(e)[0], r.xyz(e)[1]);
        for (int j = 0; j < 9; ++j) A(e - 1, j) = z[static_cast<std::size_t>(j)];
        b(e - 1) = at(rec, 1, e)[2];
    }
    // 81 equations for 9 unknowns: if the node values are exact sums of the terms, the fit returns
    // each coefficient times s. A wrong order, radius or scale would move the result far beyond
    // 1e-9.
    const Eigen::VectorXd fit = A.colPivHouseholderQr().solve(b);
    for (int j = 0; j < 9; ++j) EXPECT_NEAR(fit(j) / s, c[j], 1e-9) << "term " << j + 1;
}

TEST(ReadZint, StandardOrderWithoutHeaderUsesTheEntry)
{
    ZintRun r;
    r.input("std.int", {"title", "ZFR 37 WVL 99 (not read)", "0 0 0 1.0"});
    r.entry(4, "std.int", 0, 10, 4, 2.0);  // coefficient 4 of ZRN is (2, 2) cosine
    readzint(r.ctx, r.tab, r.ds.grids, 1);
    EXPECT_DOUBLE_EQ(r.tab.row(1).scaleinp, 2.0);
    auto rec = r.records();
    for (std::int64_t e : {10, 40, 81}) {
        const double x = r.xyz(e)[0], y = r.xyz(e)[1];
        // On the unit disc the term is r * r * cos(2t), which is (x * x - y * y) / 625 with 625 =
        // 25 * 25.
        EXPECT_NEAR(at(rec, 1, e)[2], 2.0 * (x * x - y * y) / 625.0, 1e-12);
        // The rotation about y is minus the slope of the sag in x, and that slope is 2.0 * 2x /
        // 625.
        EXPECT_NEAR(at(rec, 1, e)[4], -2.0 * 2 * x / 625.0, 1e-12);
    }
}

TEST(ReadZint, TwoEntriesOfOneIdAddToOneCaseWithTheLaterTexts)
{
    ZintRun r;
    r.input("a.int", {"first", "hdr", "1.0"});
    r.input("b.int", {"second", "hdr2", "0.5"});
    r.entry(8, "a.int", 0, 10, 1);
    r.entry(8, "b.int", 0, 10, 1);
    readzint(r.ctx, r.tab, r.ds.grids, 1);
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(rtrim(r.tab.row(1).subtitle), "second");
    // Term 1 is constant over the disc, so any node shows the sum 1.0 + 0.5.
    EXPECT_NEAR(at(r.records(), 1, 50)[2], 1.5, 1e-12);
}

TEST(ReadZint, HeaderScaleByUnitAndKind)
{
    // 0.6328 micrometres is 0.0006328 mm; divided by SSZ 2 it is 0.0003164, and WFR halves that
    // again. A header that names neither kind counts as WFR.
    EXPECT_NEAR(zintscale(parsezintheader("ZFR 37 WVL 0.6328 SSZ 2 WFR"), LenUnit::Mm), 0.0001582, 1e-15);
    EXPECT_NEAR(zintscale(parsezintheader("ZFR 37 WVL 0.6328 SSZ 2 SUR"), LenUnit::Mm), 0.0003164, 1e-15);
    EXPECT_NEAR(zintscale(parsezintheader("ZFR 37 WVL 0.6328 SSZ 2"), LenUnit::Mm), 0.0001582, 1e-15);
    // 25.4 micrometres is 0.001 inch, and a missing SSZ divides by 1.
    EXPECT_NEAR(zintscale(parsezintheader("ZRN 4 WVL 25.4 SUR"), LenUnit::In), 0.001, 1e-15);
    const ZintHeader h = parsezintheader("ZRN 12 WVL 1.0 SSZ 0");
    EXPECT_EQ(h.type, 10);
    EXPECT_EQ(h.nterm, 12);
    // SSZ 0 also counts as 1, which avoids a division by zero; the remaining 2 is the halving for
    // a header without SUR.
    EXPECT_DOUBLE_EQ(zintscale(h, LenUnit::M), 1e-6 / 2.0);
}

TEST(ReadZint, TermOrders)
{
    struct T {
        int type, j, n, m;
        bool sine;
    };
    // Within a degree, type 10 lists cosines with falling m and then sines with rising m. Degrees
    // 0 to 2 use 6 terms, so 7 to 10 are degree 3 and term 10 is its (3, 3) sine. Type 12 ends on
    // the lone (12, 0) term at 37.
    const T table[] = {{10, 1, 0, 0, false}, {10, 3, 1, 1, true},  {10, 4, 2, 2, false}, {10, 5, 2, 0, false},
                       {10, 8, 3, 1, false}, {10, 10, 3, 3, true}, {10, 11, 4, 4, false}, {12, 4, 2, 0, false},
                       {12, 6, 2, 2, true},  {12, 9, 4, 0, false}, {12, 36, 10, 0, false}, {12, 37, 12, 0, false}};
    for (const T& t : table) {
        ZernTerm z;
        ASSERT_TRUE(zernterm(t.type, t.j, z));
        EXPECT_EQ(z.n, t.n) << t.type << " " << t.j;
        EXPECT_EQ(z.m, t.m) << t.type << " " << t.j;
        EXPECT_EQ(z.sine, t.sine) << t.type << " " << t.j;
    }
    ZernTerm z;
    EXPECT_FALSE(zernterm(12, 38, z));
    // Degrees 0 to 500 hold 501 * 502 / 2 terms, as degree n has n + 1 of them.
    EXPECT_EQ(zerntermcount(10), 501 * 502 / 2);
}

TEST(ReadZint, BadFilesStopNamingTheFile)
{
    struct Bad {
        std::vector<std::string> lines;
        int header, nterm;
        const char* message;
    };
    // Rows with header 0 fail on the line count or the coefficients, those with header 1 on what
    // the header line lacks.
    const Bad cases[] = {
        {{"only a title"}, 0, 1, "fewer than two lines"},
        {{"t", "h", "1.0 2.0"}, 0, 3, "coefficients of"},
        {{"t", "WVL 0.5", "1.0"}, 1, 1, "neither ZRN nor ZFR"},
        {{"t", "ZFR 4", "1.0 1 1 1"}, 1, 1, "no wavelength"},
        {{"t", "h", "1.0 abc"}, 0, 2, "coefficient cannot be read"},
    };
    for (const Bad& c : cases) {
        ZintRun r;
        r.input("bad.int", c.lines);
        r.entry(1, "bad.int", c.header, 10, c.nterm);
        r.expectstop([&] { readzint(r.ctx, r.tab, r.ds.grids, 1); });
        EXPECT_NE(r.screen.find(c.message), std::string::npos) << c.message << "\n" << r.screen;
        EXPECT_NE(r.screen.find("bad.int"), std::string::npos);
    }
    // No input() call here, so the entry points to a file that does not exist.
    ZintRun missing;
    missing.entry(1, "nofile.int", 0, 10, 1);
    missing.expectstop([&] { readzint(missing.ctx, missing.tab, missing.ds.grids, 1); });
    EXPECT_NE(missing.screen.find("**Error: ZrnInt file NOT found:"), std::string::npos);
    ZintRun nosurf;
    nosurf.input("a.int", {"t", "h", "1"});
    nosurf.entry(1, "a.int", 0, 10, 1);
    // The file itself is good; the surface id is changed after entry() has filled slot 1, so the
    // surface lookup is what stops the run.
    nosurf.ctx.distinp.zintinp.sid[1] = 77;
    nosurf.expectstop([&] { readzint(nosurf.ctx, nosurf.tab, nosurf.ds.grids, 1); });
    EXPECT_NE(nosurf.screen.find("**Error: Zint Surface NOT found SID="), std::string::npos);
}

}  // namespace
}  // namespace marvex
