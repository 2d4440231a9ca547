// Zernike coefficient orders: built once as tables, looked up by coefficient number.
#include "cases/zernorder.hpp"

#include <vector>

#include "records/polytype.hpp"

namespace marvex {

namespace {

constexpr int kZrnMaxOrder = 500;

// Within each radial order: the cosine terms with m falling from n, then the sine terms
// with m rising up to n.
std::vector<ZernTerm> zrntable()
{
    std::vector<ZernTerm> t;
    t.reserve(static_cast<std::size_t>((kZrnMaxOrder + 1) * (kZrnMaxOrder + 2) / 2));
    for (int n = 0; n <= kZrnMaxOrder; ++n) {
        for (int m = n; m >= 0; m -= 2) t.push_back({n, m, false});
        for (int m = n % 2 == 0 ? 2 : 1; m <= n; m += 2) t.push_back({n, m, true});
    }
    return t;
}

// Fringe order: groups of equal (n + m) / 2, within a group m falling, cosine before
// sine; 36 terms up to (10, 0), then (12, 0).
std::vector<ZernTerm> zfrtable()
{
    std::vector<ZernTerm> t;
    for (int k = 0; k <= 5; ++k) {
        for (int m = k; m >= 0; --m) {
            const int n = 2 * k - m;
            t.push_back({n, m, false});
            if (m > 0) t.push_back({n, m, true});
        }
    }
    t.push_back({12, 0, false});
    return t;
}

const std::vector<ZernTerm>& zernorder_table(int type)
{
    static const std::vector<ZernTerm> zrn = zrntable();
    static const std::vector<ZernTerm> zfr = zfrtable();
    static const std::vector<ZernTerm> none;
    if (type == polytype::ZRN) return zrn;
    if (type == polytype::ZFR) return zfr;
    return none;
}

}  // namespace

bool zernterm(int type, int j, ZernTerm& t)
{
    const std::vector<ZernTerm>& tab = zernorder_table(type);
    if (j < 1 || static_cast<std::size_t>(j) > tab.size()) return false;
    t = tab[static_cast<std::size_t>(j - 1)];
    return true;
}

int zerntermcount(int type) { return static_cast<int>(zernorder_table(type).size()); }

}  // namespace marvex
