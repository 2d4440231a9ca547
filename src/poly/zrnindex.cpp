// Zernike term numbering. The Fringe tables follow the group rule (n + m)/2 = k with m
// falling inside a group; Noll and the standard numbering count through the orders in
// closed form.
#include "poly/zrnindex.hpp"

#include <cstdint>

namespace marvex {

namespace {

// Fringe group numbering: group k starts after k^2 numbers; within it every m > k' takes
// two numbers (cosine, sine) and m = 0 the last one.
int fringegroup(int n, int m, int part, int maxgroup)
{
    if ((n + m) % 2 != 0) return 0;
    int k = (n + m) / 2;
    if (k > maxgroup) return 0;
    int base = k * k + 2 * (k - m);
    if (m == 0) return part == 0 ? base + 1 : 0;
    return base + 1 + part;
}

}  // namespace

int zrnnumber(int n, int m, int part, int maxorder, ZrnNumbering code)
{
    bool valid = part >= 0 && part <= 1 && m >= 0 && n >= 0 && m <= n && (n - m) % 2 == 0 &&
                 !(m == 0 && part == 1);
    if (code == ZrnNumbering::Fringe || code == ZrnNumbering::ExtFringe) {
        if (!valid) return 0;
        if (code == ZrnNumbering::Fringe) {
            if (n == 12 && m == 0) return 37;
            return fringegroup(n, m, part, 5);
        }
        int g = fringegroup(n, m, part, 7);
        if (g > 0) return g;
        if (m == 0 && n >= 16 && n <= 30) return 65 + (n - 16) / 2;
        return 0;
    }
    if (maxorder < 0) return 0;
    const std::int64_t total = (static_cast<std::int64_t>(maxorder) + 1) * (maxorder + 2) / 2;
    if (!valid || n > maxorder) return static_cast<int>(total);
    const std::int64_t before = static_cast<std::int64_t>(n) * (n + 1) / 2;
    std::int64_t number;
    if (code == ZrnNumbering::Noll) {
        // Noll: m rises within the order; a pair's cosine takes its even number.
        if (m == 0) number = before + 1;
        else {
            std::int64_t first = before + m;
            bool firsteven = first % 2 == 0;
            number = (part == 0) == firsteven ? first : first + 1;
        }
    } else {
        // Standard: the cosines with m = n, n-2, ... first, then the sines with m rising.
        if (part == 0) number = before + (n - m) / 2 + 1;
        else number = before + (n / 2 + 1) + (m - (n % 2 == 0 ? 2 : 1)) / 2 + 1;
    }
    return static_cast<int>(number);
}

int zrnindex(const TermTab& tab, int j, int maxorder, int part, ZrnNumbering code)
{
    if (j < 1 || j > static_cast<int>(tab.rows.size())) return 0;
    const TermRow& row = tab.rows[static_cast<std::size_t>(j - 1)];
    return zrnnumber(row.n, row.m, part, maxorder, code);
}

}  // namespace marvex
