// Grid twist pass (see zdattwist.hpp).
#include "arrays/zdattwist.hpp"

namespace marvex {

namespace {

// The mean of the one-sided differences of f at point k towards its neighbours k - step
// (when `lo`) and k + step (when `hi`), over the spacing h; false when neither exists.
bool zdattwist_part(std::span<const double> f, std::size_t k, std::size_t step, bool lo, bool hi, double h, double& part)
{
    double sum = 0.0;
    int n = 0;
    if (hi) sum += (f[k + step] - f[k]) / h, ++n;
    if (lo) sum += (f[k] - f[k - step]) / h, ++n;
    if (n == 0) return false;
    part = sum / n;
    return true;
}

}  // namespace

std::vector<double> zdattwist(const TwistGrid& g)
{
    const std::size_t nx = static_cast<std::size_t>(g.nx > 0 ? g.nx : 0);
    const std::size_t ny = static_cast<std::size_t>(g.ny > 0 ? g.ny : 0);
    std::vector<double> tw(nx * ny, 0.0);
    // A zero spacing gives no difference quotient; such arrays are refused before they are
    // written, and the twist stays 0 rather than becoming infinite.
    if (g.dx == 0.0 || g.dy == 0.0) return tw;
    auto data = [&](std::size_t k) { return g.mask[k] == 0; };
    for (std::size_t j = 0; j < ny; ++j) {
        for (std::size_t i = 0; i < nx; ++i) {
            const std::size_t k = j * nx + i;
            if (!data(k)) continue;
            double xp = 0.0, yp = 0.0;
            const bool hasx = zdattwist_part(g.sy, k, 1, i > 0 && data(k - 1), i + 1 < nx && data(k + 1), g.dx, xp);
            const bool hasy = zdattwist_part(g.sx, k, nx, j > 0 && data(k - nx), j + 1 < ny && data(k + nx), g.dy, yp);
            if (hasx && hasy) tw[k] = 0.5 * (xp + yp);
        }
    }
    return tw;
}

}  // namespace marvex
