// The fitters' term-table builders of the Fourier-Legendre, Chebyshev and extended Fringe
// families: rows, flags, coefficient numbering, symmetry rules and capacity.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../support/stopcapture.hpp"
#include "run/runcontext.hpp"
#include "shapes/termtab.hpp"

namespace marvex {
namespace {

using Row = std::tuple<int, int, int, int, int>;  // N, M, F, C, S

std::vector<Row> rows(const TermTab& tab)
{
    // Only the first nzc rows belong to the table. Their k must run 1, 2, 3 and so on without
    // gaps, also where symmetry has dropped rows, and each use of this helper checks that.
    std::vector<Row> out;
    for (int i = 0; i < tab.nzc; ++i) {
        const TermRow& r = tab.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.k, i + 1);
        out.emplace_back(r.n, r.m, r.sym, r.a, r.b);
    }
    return out;
}

int numbered(const TermTab& tab)
{
    // Counts the cosine and sine coefficients of flagged rows only; a row may stay in the table
    // with its flag off or with neither part.
    int count = 0;
    for (int i = 0; i < tab.nzc; ++i) {
        const TermRow& r = tab.rows[static_cast<std::size_t>(i)];
        if (r.sym) count += r.a + r.b;
    }
    return count;
}

TermTab termbuilders_build(int t, int a, int b, int nseg, SymmType symm, int mxz = 500)
{
    RunContext ctx;
    TermTab tab;
    // The row capacity mxz defaults to 500, so a larger grid has to pass its own.
    EXPECT_TRUE(fittermtab(ctx, {.mxz = mxz, .a = a, .b = b, .nseg = nseg, .symmtype = symm, .t = t}, tab));
    return tab;
}

TEST(TermBuilders, ChebyshevGridAndParity)
{
    // N runs fastest, and matsize is twice the number of rows: 2 * 6 = 12.
    TermTab t = termbuilders_build(52, 2, 1, 1, SymmType::SS);
    EXPECT_EQ(rows(t), (std::vector<Row>{{0, 0, 1, 1, 0}, {1, 0, 1, 1, 0}, {2, 0, 1, 1, 0},
                                         {0, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {2, 1, 1, 1, 0}}));
    EXPECT_EQ(t.matsize, 12);
    // Chebyshev symmetry switches rows off without removing them: the three m = 1 rows stay with
    // flag 0, leaving 9 - 3 = 6 coefficients.
    TermTab ss = termbuilders_build(52, 2, 2, 2, SymmType::SS);
    EXPECT_EQ(ss.nzc, 9);
    for (const auto& [n, m, f, c, s] : rows(ss)) EXPECT_EQ(f, m == 1 ? 0 : 1) << n << "," << m;
    EXPECT_EQ(numbered(ss), 6);
}

TEST(TermBuilders, FourierLegendreRowsAndSectors)
{
    // The three m = 0 rows have a cosine only and the six others both parts: 3 + 6 * 2 = 15.
    TermTab full = termbuilders_build(100, 2, 2, 1, SymmType::SS);
    EXPECT_EQ(full.nzc, 9);
    EXPECT_EQ(numbered(full), 15);
    EXPECT_EQ(full.matsize, 18);

    // Unlike Chebyshev, this family removes the rows that symmetry excludes, so 6 of the 10 grid
    // points remain and matsize shrinks with them.
    TermTab ss = termbuilders_build(100, 1, 4, 4, SymmType::SS);
    EXPECT_EQ(rows(ss), (std::vector<Row>{{0, 0, 1, 1, 0}, {1, 0, 1, 1, 0}, {0, 2, 1, 1, 0},
                                          {1, 2, 1, 1, 0}, {0, 4, 1, 1, 0}, {1, 4, 1, 1, 0}}));
    EXPECT_EQ(ss.matsize, 12);

    // With a = 0 each M has at most one row, so the list of M values identifies the rows.
    TermTab sa = termbuilders_build(100, 0, 5, 4, SymmType::SA);
    std::vector<int> ms;
    for (const auto& [n, m, f, c, s] : rows(sa)) {
        ms.push_back(m);
        EXPECT_EQ(s, 0);
    }
    EXPECT_EQ(ms, (std::vector<int>{1, 3, 4, 5}));

    // without sections the m = 0 rows of an antisymmetric type stay, with no coefficient
    TermTab aa1 = termbuilders_build(100, 0, 1, 1, SymmType::AA);
    EXPECT_EQ(rows(aa1), (std::vector<Row>{{0, 0, 1, 0, 0}, {0, 1, 1, 1, 1}}));
}

TEST(TermBuilders, FourierLegendreAcceptsLargeGrids)
{
    // (a+1)(b+1) = 1071 grid points: masks are not limited to 1000 points
    TermTab t = termbuilders_build(100, 50, 20, 1, SymmType::SS, 4000);
    EXPECT_EQ(t.nzc, 51 * 21);
    const TermRow& last = t.rows[static_cast<std::size_t>(t.nzc - 1)];
    EXPECT_EQ(last.n, 50);
    EXPECT_EQ(last.m, 20);
}

TEST(TermBuilders, ExtendedFringe)
{
    // Eight m = 0 rows up to n = 14, 28 paired rows and eight m = 0 rows from n = 16 to 30 make 44
    // rows and 8 + 56 + 8 = 72 coefficients.
    TermTab t = termbuilders_build(16, 30, 7, 1, SymmType::SS);
    EXPECT_EQ(t.nzc, 44);
    EXPECT_EQ(numbered(t), 72);
    EXPECT_EQ(t.matsize, 88);
    EXPECT_EQ(rows(t).back(), (Row{30, 0, 1, 1, 0}));

    // Lowering the order limit to 12 clears the flag and both parts of the higher rows but keeps
    // the rows, so nzc stays 44.
    TermTab cut = termbuilders_build(16, 12, 12, 1, SymmType::SS);
    for (const auto& [n, m, f, c, s] : rows(cut)) {
        if ((n == 13 && m == 1) || (n == 14 && m == 0) || n >= 16) { EXPECT_EQ(f + c + s, 0) << n << "," << m; }
    }
    EXPECT_EQ(cut.nzc, 44);

    // quarter model, SS: odd n are dropped, no sine terms, only m even
    TermTab q = termbuilders_build(16, 30, 7, 4, SymmType::SS);
    for (const auto& [n, m, f, c, s] : rows(q)) {
        EXPECT_EQ(s, 0);
        if (n < 16) {
            EXPECT_EQ(n % 2, 0);
            EXPECT_EQ(m % 2, 0);
        }
    }

    // AA in a half model: m = 0 pairs keep their rows, with no coefficient
    TermTab aa = termbuilders_build(16, 30, 7, 2, SymmType::AA);
    // Such a row still has its flag set; it is the empty C and S that leave it without a
    // coefficient.
    for (const auto& [n, m, f, c, s] : rows(aa))
        if (m == 0 && n < 16) { EXPECT_EQ((Row{n, m, f, c, s}), (Row{n, 0, 1, 0, 0})); }
}

TEST(TermBuilders, CapacityStop)
{
    RunContext ctx;
    TermTab tab;
    // The 4 * 4 = 16 grid points exceed the capacity of 10. The builder stops the run, so the call
    // goes through screenofstop, which hands back the screen text.
    std::string screen = testing::screenofstop(ctx, [&] { flgterms(ctx, {.mxz = 10, .a = 3, .b = 3, .t = 100}, tab); });
    auto lines = testing::splitlines(screen);
    // This has to be an assertion that ends the test, since lines[3] is read below.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], " **ERROR: Too many terms for array size");
    EXPECT_NE(lines[2].find("nzc =") , std::string::npos);
    EXPECT_NE(lines[3].find("mxz =") , std::string::npos);
}

TEST(TermBuilders, UnknownCodeHasNoBuilder)
{
    RunContext ctx;
    TermTab tab;
    // A code without a builder is reported by the return value, not by a stop, and the table stays
    // empty.
    EXPECT_FALSE(fittermtab(ctx, {.mxz = 100, .a = 2, .b = 2, .t = 18}, tab));
    EXPECT_EQ(tab.nzc, 0);
}

}  // namespace
}  // namespace marvex
