// Phase-map path step (see phaseinteg.hpp).
#include "solids/phaseinteg.hpp"

#include <algorithm>
#include <cmath>

#include "common/angles.hpp"
#include "common/fortran_format.hpp"

namespace marvex {

namespace {

// The negated comparisons also catch a NaN coordinate, which goes to cell 1 like a point outside
// the box. With n = 4 over 0 to 2 the cell width is 0.5: p = 1.0 gives floor(2) + 1 = 3, and p =
// 2.0 gives 5, clamped to 4. The loops then correct a floor result that rounding put one cell off.
int phaseinteg_axiscell(double p, int n, double lo, double hi)
{
    if (n <= 0) return 1;
    const double d = (hi - lo) / n;
    if (!(p >= lo) || !(p <= lo + n * d)) return 1;
    int i = d > 0.0 ? static_cast<int>(std::floor((p - lo) / d)) + 1 : 1;
    i = std::clamp(i, 1, n);
    // The largest cell whose closed interval holds p.
    while (i < n && lo + i * d <= p) ++i;
    while (i > 1 && !(lo + (i - 1) * d <= p && p <= lo + i * d)) --i;
    if (!(lo + (i - 1) * d <= p && p <= lo + i * d)) return 1;
    return i;
}

}  // namespace

void crossprod(const std::array<double, 3>& a, const std::array<double, 3>& b, std::array<double, 3>& c)
{
    // The product is built in r before c is written, so c may be the same array as a or b.
    const std::array<double, 3> r{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    c = r;
}

std::array<int, 2> phasecell(const std::array<double, 2>& p, const std::array<int, 2>& ncell, const std::array<double, 2>& boxmax,
                             const std::array<double, 2>& boxmin)
{
    return {phaseinteg_axiscell(p[0], ncell[0], boxmin[0], boxmax[0]), phaseinteg_axiscell(p[1], ncell[1], boxmin[1], boxmax[1])};
}

void phaseinteg(const PhaseIntegInput& in, std::span<double> result, std::vector<std::string>& lines)
{
    const std::size_t nn = in.nodes.size();
    std::vector<std::array<double, 2>> xy(nn);
    for (std::size_t k = 0; k < nn; ++k) xy[k] = {in.nodes[k][0], in.nodes[k][1]};
    // nc is both the stride through data and the size of work; the minimum of 2 keeps the two
    // field components in range.
    const auto nc = static_cast<std::size_t>(std::max(in.ncomp, 2));
    std::vector<double> work(nc);
    const HitMesh& mesh = *in.mesh;
    std::vector<std::string>* trace = in.printlevel > 3 ? &lines : nullptr;
    const double wl = in.wavelength != 0.0 ? in.wavelength : 1.0;
    for (std::size_t a = 0; a < nn && a < result.size(); ++a) {
        result[a] = 0.0;
        // A node without a weight entry, or with a NaN weight, is skipped too and keeps the 0 just
        // stored.
        if (!(a < in.weights.size() && in.weights[a] > 0.0)) continue;
        const int gid = a < mesh.gid.size() ? mesh.gid[a] : 0;
        const auto& node = in.nodes[a];
        const double r = node[3], th = node[4] * kDegToRad, X = node[0], Y = node[1];
        const double c = std::cos(th), s = std::sin(th);
        // Truncation makes the step at least the nominal one, and h is stretched so that n steps
        // end on the node: r = 1.0 with step 0.3 gives n = 3 and h = 0.3333. A radius below the
        // step gives n = 0 and h = r.
        const long n = in.step > 0.0 ? static_cast<long>(r / in.step) : 0;
        const double h = n >= 1 ? r / static_cast<double>(n) : r;
        // Every search shares work, so its values must be read before the next call.
        auto search = [&](int label, const std::array<double, 2>& p, double tol) {
            return hitsearch(label, p, phasecell(p, in.ncell, in.boxmax, in.boxmin), mesh, xy, static_cast<int>(nc), in.data, work,
                             in.printlevel, trace, tol);
        };
        if (search(gid, {0.0, 0.0}, in.tol).notfound != 0) {
            lines.push_back(fmt("(2X,\"###intgration failed for gid=\",I8,\" kk=\")", {gid}));
            continue;
        }
        // Projects the field at the origin on the node's radial direction; the integrand is this
        // component.
        double fprev = work[0] * c + work[1] * s;
        if (in.tracelevel > 2) {
            lines.emplace_back("");
            lines.push_back(fmt("(2X,\"pmap\",I8,I5,F8.2,F8.4,1PE12.4)", {gid, n, node[4], h, fprev}));
        }
        // One trapezoid covers the whole path, with the node's own data as its outer end, so no
        // second search is needed. Values 2 and 4 with h = 0.5 give 1.5 before scaling.
        if (n <= 1) {
            const double f1 = in.data[a * nc] * c + in.data[a * nc + 1] * s;
            result[a] = (fprev + f1) * h / 2.0 * in.scale / wl;
            if (in.tracelevel > 2) lines.push_back(fmt("(2X,\"step\",I3,1P3E12.4)", {0, fprev, f1, result[a]}));
            continue;
        }
        for (long j = 1; j <= n; ++j) {
            const double dj = static_cast<double>(j), dn = static_cast<double>(n);
            const std::array<double, 2> p{dj * X / dn, dj * Y / dn};
            HitResult hr = search(static_cast<int>(j), p, in.tol);
            // A point missed at the normal tolerance gets one more try at ten times that
            // tolerance.
            if (hr.notfound != 0) hr = search(static_cast<int>(j), p, 10.0 * in.tol);
            if (hr.notfound != 0) {
                lines.push_back(fmt("(2X,\"###intgration failed for gid=\",I8,\" kk=\",I2)", {gid, in.pass}));
                // The path ends here, and result[a] keeps the sum of the steps before the missed
                // point.
                break;
            }
            const double fj = work[0] * c + work[1] * s;
            result[a] += (fprev + fj) * h / 2.0 * in.scale / wl;
            if (in.tracelevel > 2) lines.push_back(fmt("(2X,\"step\",I3,1P3E12.4)", {j, fprev, fj, result[a]}));
            fprev = fj;
        }
    }
}

}  // namespace marvex
