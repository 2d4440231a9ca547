// Term tables: the families' term orders and counts, the coefficient rows, the symmetry
// masks, the capacity stop and the listing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "run/runcontext.hpp"
#include "runsupport.hpp"
#include "shapes/termtab.hpp"

namespace marvex {
namespace {

using testing::filelines;
using testing::screenofstop;

using Orders = std::vector<std::pair<int, int>>;

// Reads the first nzc rows only, since the table is sized to its capacity and the rows beyond hold
// no term.
Orders termtab_orders(const TermTab& tab)
{
    Orders o;
    for (int i = 0; i < tab.nzc; ++i) o.emplace_back(tab.rows[static_cast<std::size_t>(i)].n, tab.rows[static_cast<std::size_t>(i)].m);
    return o;
}

// The a and b entries are 0 or 1 here, so their sum counts the coefficients still to be fitted,
// after order limits and symmetry have cleared some.
int termtab_coefficients(const TermTab& tab)
{
    int count = 0;
    for (int i = 0; i < tab.nzc; ++i) count += tab.rows[static_cast<std::size_t>(i)].a + tab.rows[static_cast<std::size_t>(i)].b;
    return count;
}

// Builds a table and checks what holds for each family: rows sized to the capacity, numbers k
// running from 1, k = 0 in the unused rows, and a matrix size of two per term even where a term
// has one coefficient.
TermTab make(int t, int a, int b, int nseg = 1, SymmType symm = SymmType::SS, int mxz = 500)
{
    RunContext ctx;
    TermTab tab;
    EXPECT_TRUE(maketermtab(ctx, {.mxz = mxz, .a = a, .b = b, .nseg = nseg, .symmtype = symm, .t = t}, tab));
    EXPECT_EQ(static_cast<int>(tab.rows.size()), mxz);
    EXPECT_EQ(tab.matsize, 2 * tab.nzc);
    for (int i = 0; i < tab.nzc; ++i) EXPECT_EQ(tab.rows[static_cast<std::size_t>(i)].k, i + 1);
    for (int i = tab.nzc; i < mxz; ++i) EXPECT_EQ(tab.rows[static_cast<std::size_t>(i)].k, 0);
    return tab;
}

TEST(TermTab, XYListsEveryTermOfEachDegree)
{
    TermTab tab = make(40, 2, 1);
    // Terms come by total degree, with the x order falling within each degree.
    EXPECT_EQ(termtab_orders(tab), (Orders{{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}}));
    // A term beyond one of the limits keeps its row and only loses its coefficient, so six rows
    // carry five coefficients.
    EXPECT_EQ(tab.rows[5].a, 0);  // (0,2) is beyond b
    EXPECT_EQ(termtab_coefficients(tab), 5);
}

TEST(TermTab, LegendreListsOnlyTermsWithinBothOrders)
{
    // Unlike the XY family, terms beyond a limit get no row at all. The total degree stops at the
    // larger limit, so (2,1) with degree 3 is missing too.
    EXPECT_EQ(termtab_orders(make(50, 2, 1)), (Orders{{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}}));
    EXPECT_EQ(termtab_orders(make(150, 1, 2)), (Orders{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}));
}

TEST(TermTab, ChebyshevGridWithXOrderInner)
{
    TermTab tab = make(52, 2, 1);
    // The full grid of 3 by 2 orders, including (2,1), with no limit on the total degree.
    EXPECT_EQ(termtab_orders(tab), (Orders{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(termtab_coefficients(tab), 6);
}

TEST(TermTab, AsphereFamilies)
{
    EXPECT_EQ(make(30, 3, 0).nzc, 4);
    // Even orders only, so a limit of 5 ends the list at 4.
    EXPECT_EQ(termtab_orders(make(32, 5, 0)), (Orders{{0, 0}, {2, 0}, {4, 0}}));
    // A limit of 20 still ends at order 14, the last one for which qbfsterm gives a value.
    EXPECT_EQ(termtab_orders(make(36, 20, 0)), (Orders{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}}));
}

TEST(TermTab, ZernikeCellsByRadialThenAzimuthalOrder)
{
    TermTab tab = make(10, 2, 2);
    EXPECT_EQ(termtab_orders(tab), (Orders{{0, 0}, {1, 1}, {2, 0}, {2, 2}}));
    // The two terms with m = 0 have a cosine coefficient only and the other two have both: 2 + 4 =
    // 6.
    EXPECT_EQ(termtab_coefficients(tab), 6);
    EXPECT_EQ(tab.rows[0].b, 0);
    EXPECT_EQ(tab.rows[1].b, 1);
    // annular: m >= 1 only up to n = 6
    Orders ann = termtab_orders(make(20, 8, 2));
    EXPECT_EQ(ann.back(), (std::pair<int, int>{8, 0}));
    // Five terms with m = 0 up to n = 8, three with m = 1 and three with m = 2.
    EXPECT_EQ(static_cast<int>(ann.size()), 11);
}

TEST(TermTab, FringeZernikeSet)
{
    TermTab tab = make(12, 12, 5);
    // Terms are grouped by n + m = 0, 2, ... 10, holding 1 to 6 terms each, 21 in all, and (12,0)
    // is added at the end. Seven have m = 0, so the coefficients number 7 + 2 * 15 = 37.
    EXPECT_EQ(tab.nzc, 22);
    EXPECT_EQ(termtab_coefficients(tab), 37);
    EXPECT_EQ(termtab_orders(tab).back(), (std::pair<int, int>{12, 0}));
    EXPECT_EQ(termtab_orders(tab)[3], (std::pair<int, int>{2, 2}));
    Orders three = termtab_orders(make(13, 12, 3));
    // With a limit of 3 the groups stop at n + m = 6, which leaves ten terms, but the closing
    // (12,0) stays.
    EXPECT_EQ(three, (Orders{{0, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {4, 0}, {3, 3}, {4, 2}, {5, 1}, {6, 0}, {12, 0}}));
    TermTab cut = make(12, 8, 5);
    const TermRow& last = cut.rows[static_cast<std::size_t>(cut.nzc - 1)];
    EXPECT_EQ(last.n, 12);
    // With the radial limit at 8 the closing term keeps its row, but its symmetry flag and both
    // coefficients are cleared.
    EXPECT_EQ(last.sym + last.a + last.b, 0);
}

TEST(TermTab, ExtendedFringeZernikeSet)
{
    TermTab tab = make(16, 30, 7);
    // Groups up to n + m = 14 give 36 terms, then (16,0) to (30,0) add eight. The coefficients are
    // 8 + 2 * 28 + 8 = 72.
    EXPECT_EQ(tab.nzc, 44);
    EXPECT_EQ(termtab_coefficients(tab), 72);
    Orders o = termtab_orders(tab);
    EXPECT_EQ(o[35], (std::pair<int, int>{14, 0}));
    EXPECT_EQ(o[36], (std::pair<int, int>{16, 0}));
    EXPECT_EQ(o[43], (std::pair<int, int>{30, 0}));
    TermTab cut = make(17, 20, 7);
    EXPECT_EQ(cut.nzc, 44);
    // The radial limit of 20 clears these rows without removing them, so row positions do not
    // depend on the limit.
    for (int i = 39; i < 44; ++i) {  // (22,0) .. (30,0)
        const TermRow& row = cut.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.sym + row.a + row.b, 0) << row.n;
    }
    EXPECT_EQ(cut.rows[38].a, 1);  // (20,0)
}

TEST(TermTab, FourierLegendreGridWithSineFlags)
{
    TermTab tab = make(100, 2, 2);
    EXPECT_EQ(tab.nzc, 9);
    // Three of the nine terms have m = 0 and no sine coefficient: 3 + 2 * 6 = 15. The next check
    // shows that n runs fastest.
    EXPECT_EQ(termtab_coefficients(tab), 15);
    EXPECT_EQ(termtab_orders(tab)[3], (std::pair<int, int>{0, 1}));
}

TEST(TermTab, SymmetryMasks)
{
    // XY, two sections SS: odd y orders removed
    TermTab xy = make(40, 2, 2, 2, SymmType::SS);
    for (int i = 0; i < xy.nzc; ++i) {
        const TermRow& row = xy.rows[static_cast<std::size_t>(i)];
        // Masked terms stay in the table with sym = 0 and no coefficient; the mask does not
        // shorten the list.
        EXPECT_EQ(row.sym, row.m % 2 == 0 ? 1 : 0);
        if (row.sym == 0) {
            EXPECT_EQ(row.a, 0);
        }
    }
    // four sections SA: odd y orders and even x orders removed
    TermTab sa = make(52, 2, 2, 4, SymmType::SA);
    for (int i = 0; i < sa.nzc; ++i) {
        const TermRow& row = sa.rows[static_cast<std::size_t>(i)];
        // Of the nine terms, only (1,0) and (1,2) pass both conditions.
        EXPECT_EQ(row.sym, (row.m % 2 == 0 && row.n % 2 == 1) ? 1 : 0);
    }
    // Zernike, two sections SS: no sine coefficients
    TermTab z = make(10, 4, 4, 2, SymmType::SS);
    for (int i = 0; i < z.nzc; ++i) EXPECT_EQ(z.rows[static_cast<std::size_t>(i)].b, 0);
    // Zernike, four sections AA: cosines cleared, only even m kept
    TermTab aa = make(10, 4, 4, 4, SymmType::AA);
    for (int i = 0; i < aa.nzc; ++i) {
        const TermRow& row = aa.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.a, 0);
        // What remains are the sines of 2 and 4 times the angle. The term with m = 0 has no sine,
        // so it loses both coefficients.
        EXPECT_EQ(row.b, (row.m % 2 == 0 && row.m > 0) ? 1 : 0);
    }
    // Zernike, four sections SA: only odd m, cosines only
    TermTab zsa = make(10, 4, 4, 4, SymmType::SA);
    for (int i = 0; i < zsa.nzc; ++i) {
        const TermRow& row = zsa.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.a, row.m % 2 == 1 ? 1 : 0) << row.n << "," << row.m;
        EXPECT_EQ(row.b, 0);
    }
}

TEST(TermTab, NegativeOrdersGiveAnEmptyTable)
{
    // make also expects success here: an empty table for a known code is not a failure, unlike
    // code 18 below, which returns false.
    for (int t : {10, 12, 16, 30, 40, 50, 52, 100}) EXPECT_EQ(make(t, -1, 3).nzc, 0) << t;
    RunContext ctx;
    TermTab tab;
    EXPECT_FALSE(maketermtab(ctx, {.mxz = 20, .a = 3, .b = 3, .t = 18}, tab));
    EXPECT_EQ(tab.nzc, 0);
}

TEST(TermTab, CapacityStop)
{
    RunContext ctx;
    TermTab tab;
    // Orders 2 and 2 give six terms, and the check counts two entries per term, so it compares 12
    // with the capacity of 10.
    std::string screen = screenofstop(ctx, [&] { xytab(ctx, {.mxz = 10, .a = 2, .b = 2, .t = 40}, tab); });
    auto lines = testing::splitlines(screen);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " **ERROR: Too many terms for array size");
    EXPECT_EQ(lines[1], "   nzc > mxz");
    EXPECT_EQ(lines[2].rfind("   nzc =", 0), 0u);
    // Starts at the last but one printed character, so the padding before the number does not
    // matter.
    EXPECT_EQ(lines[2].substr(lines[2].find_last_not_of(' ') - 1), "12");
    EXPECT_EQ(lines[3].substr(lines[3].find_last_not_of(' ') - 1), "10");
    // The capacity is checked before filling starts, so no row may hold a term number after the
    // stop.
    for (const TermRow& row : tab.rows) EXPECT_EQ(row.k, 0);
    // absurd orders are counted without being enumerated
    for (int t : {10, 20, 50}) {
        RunContext big;
        // The product of these orders is about 4e18, far beyond a 32-bit integer and far too many
        // terms to loop over, so the count has to come from a formula in a wider type.
        screenofstop(big, [&] { maketermtab(big, {.mxz = 500, .a = 2000000000, .b = 2000000000, .t = t}, tab); });
    }
}

TEST(TermTab, CountsMatchTheListedTerms)
{
    // The capacity check counts in closed form: exactly twice the listed terms must fit.
    // One run serves every request: without a listing the run is used only by the stop.
    RunContext ctx;
    TermTab tab;
    for (int t : {10, 13, 16, 20, 30, 33, 36, 40, 50, 52, 100, 150})
        for (int a = 0; a <= 13; a += 1)
            for (int b = 0; b <= 9; b += 2) {
                // The first call has ample room and gives the true number of terms. The same
                // request is then repeated at the exact limit.
                maketermtab(ctx, {.mxz = 5000, .a = a, .b = b, .t = t}, tab);
                int listed = tab.nzc;
                maketermtab(ctx, {.mxz = 2 * listed, .a = a, .b = b, .t = t}, tab);
                EXPECT_EQ(tab.nzc, listed);
                // One entry fewer than needed must stop, which shows that the count is not too
                // low; the call above shows that it is not too high. The condition avoids asking
                // for a capacity of -1.
                if (listed > 0)
                    screenofstop(ctx, [&] { maketermtab(ctx, {.mxz = 2 * listed - 1, .a = a, .b = b, .t = t}, tab); });
            }
}

TEST(TermTab, AsphereRefusesAntisymmetricModels)
{
    RunContext ctx;
    TermTab tab;
    // Two sections with SA symmetry is the combination refused; the other values form an ordinary
    // request.
    const TermRequest rq{.mxz = 500, .a = 8, .b = 0, .nseg = 2, .symmtype = SymmType::SA, .t = 30};
    std::string screen = screenofstop(ctx, [&] { asphtab(ctx, rq, tab); });
    // The whole screen text is compared, including the leading blanks and the final line break.
    EXPECT_EQ(screen, "  **Error: in Aspheric Poly Fit\n    Sym-Sym BC is the only valid option\n");
}

TEST(TermTab, ListingInTheReport)
{
    testing::TempDir tmp;
    RunContext ctx;
    std::string path = testing::openfile(ctx, tmp, ctx.units.report, "report.fit");
    TermTab tab;
    // The listing numbers the live coefficients in order: (1,1) gets 2 for its cosine and 3 for
    // its sine, and 0 marks one that is absent. The numbers end at 6 although the matrix size is 2
    // * 4 = 8.
    zrnterms(ctx, {.mxz = 500, .a = 2, .b = 2, .t = 10, .listing = 2}, tab);
    // This family has one coefficient per term, so it prints a single row number. Its listing
    // follows the first in the same report.
    xyterms(ctx, {.mxz = 500, .a = 1, .b = 1, .t = 40, .listing = 2}, tab);
    ctx.io.closeall();
    // Blank lines, wording and column widths are all compared exactly, so a change to the
    // listing's format must be repeated here.
    EXPECT_EQ(filelines(path), (std::vector<std::string>{
                                   "",
                                   "  Coefficients to be fit: reodered & compressed",
                                   "     Number of polynomial terms =   4",
                                   "     Number of coef=matrix size =   8",
                                   "     K=polynomial#, N,M=radial,circumferential order",
                                   "     A=Cos, B=Sin term => row number in H matrix",
                                   "     K    N    M    A    B    ptype=  10",
                                   "     1    0    0    1    0",
                                   "     2    1    1    2    3",
                                   "     3    2    0    4    0",
                                   "     4    2    2    5    6",
                                   "",
                                   "  Coefficients to be fit: reodered & compressed",
                                   "     Number of polynomial terms =   3",
                                   "     Number of coef=matrix size =   6",
                                   "     K=polynomial#, N,M=X,Y order",
                                   "     Row number in H matrix",
                                   "     K    N    M  Row",
                                   "     1    0    0    1",
                                   "     2    1    0    2",
                                   "     3    0    1    3",
                               }));
}

TEST(TermTab, SizingBounds)
{
    // For this family the bound is the full grid of orders, 9 * 7 = 63, more than the terms that
    // parity and m <= n allow.
    EXPECT_EQ(termbound(10, 8, 6), 63);
    EXPECT_EQ(termbound(101, 3, 2), 12);
    // The aspheric bound is the first order plus one and ignores the second.
    EXPECT_EQ(termbound(32, 10, 99), 11);
    // Twice the square of the larger order plus one, 2 * 6 * 6 = 72.
    EXPECT_EQ(termbound(40, 3, 5), 72);
    EXPECT_EQ(termbound(151, 3, 5), 72);
    // This grid family needs 2 * 4 * 6 = 48, using each order separately instead of the larger one
    // twice.
    EXPECT_EQ(termbound(53, 3, 5), 48);
    EXPECT_EQ(termbound(1, 3, 5), 0);
}

}  // namespace
}  // namespace marvex
