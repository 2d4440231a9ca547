// The actuator LU solver with row deletion (see ludcmp.hpp).
#include "actuators/ludcmp.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"

namespace marvex {

namespace {

void ludcmp_say(const LudcmpCall& call, const std::string& line)
{
    if (call.io == nullptr || call.msgswitch <= 0) return;
    call.io->write(call.unit, line);
}

}  // namespace

void ludcmp(double* a, int n, int np, double* b, int nrhs, int& ierr, int* indx, double* vv, const LudcmpCall& call)
{
    // Both arrays are stepped by np, which may exceed n; the floor of 1 keeps the stride positive.
    const auto ld = static_cast<std::size_t>(np > 0 ? np : 1);
    auto at = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * ld]; };
    const double tol = call.tol;

    // Mean magnitude of the non-zero entries.
    double sum = 0.0;
    long long count = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (at(i, j) != 0.0) {
                sum += std::fabs(at(i, j));
                ++count;
            }
    // A NaN or infinite entry makes the sum non-finite, so it is caught here along with an empty
    // or all-zero matrix. a, b, indx and vv are still untouched at this return.
    if (n <= 0 || sum == 0.0 || count == 0 || !std::isfinite(sum)) {
        ierr = 1;
        ludcmp_say(call, "");
        ludcmp_say(call, "");
        ludcmp_say(call, "  ***singular actuator matrix");
        ludcmp_say(call, "     avgterm=" + fmt("(1P,E12.4)", {sum}));
        ludcmp_say(call, "     number nonzero row=" + fmt_i(count, 5));
        return;
    }
    ierr = 0;
    const double avg = sum / static_cast<double>(count);
    // Dividing A and B by the same number leaves X unchanged and makes tol relative to the mean
    // entry. Diagonal entries 4 and 2 have mean 3; with a right-hand side of 6 the first row
    // becomes 1.333·x = 2, still x = 1.5.
    for (int c = 0; c < nrhs; ++c)
        for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i) + static_cast<std::size_t>(c) * ld] /= avg;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) at(i, j) /= avg;

    // Deletion: an actuator whose row and column are both negligible takes no part.
    std::vector<double> rowmax(static_cast<std::size_t>(n), 0.0), colmax(static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double v = std::fabs(at(i, j));
            if (v > rowmax[static_cast<std::size_t>(i)]) rowmax[static_cast<std::size_t>(i)] = v;
            if (v > colmax[static_cast<std::size_t>(j)]) colmax[static_cast<std::size_t>(j)] = v;
        }
    std::vector<int> active(static_cast<std::size_t>(n), 0), kp;
    kp.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The larger of the two maxima is tested, so an actuator stays when either its row or its
        // column holds something of the tolerance's size.
        const double amax = std::fmax(rowmax[static_cast<std::size_t>(i)], colmax[static_cast<std::size_t>(i)]);
        if (amax < tol) {
            ludcmp_say(call, "");
            ludcmp_say(call, "  ***delete act row=" + fmt_i(i + 1, 5) + "   amax=" + fmt("(1P,E12.4)", {amax}));
        } else {
            active[static_cast<std::size_t>(i)] = 1;
            // kp keeps the original indices in rising order, so the factoring works in place and
            // nothing is packed together.
            kp.push_back(i);
        }
    }
    const int nk = static_cast<int>(kp.size());

    // Row scales over the active columns.
    std::vector<int> piv(static_cast<std::size_t>(n));
    std::vector<double> scale(static_cast<std::size_t>(n), 0.0);
    // Starts as the identity for every row, deleted ones included.
    for (int i = 0; i < n; ++i) piv[static_cast<std::size_t>(i)] = i;
    for (int j : kp)
        for (int i : kp) scale[static_cast<std::size_t>(i)] = std::fmax(scale[static_cast<std::size_t>(i)], std::fabs(at(i, j)));
    // Holds reciprocals: a row whose largest active entry is 4 gets 0.25. The floor of tol
    // prevents a division by zero.
    for (int i : kp) scale[static_cast<std::size_t>(i)] = 1.0 / std::fmax(tol, scale[static_cast<std::size_t>(i)]);

    const int bad = croutdecompose(a, static_cast<int>(ld), kp.data(), nk, piv.data(), scale.data(), tol);
    // Copied before the singular test, so the caller gets them on either outcome. The entries of
    // deleted rows are not written.
    for (int i : kp) {
        vv[i] = scale[static_cast<std::size_t>(i)];
        indx[i] = piv[static_cast<std::size_t>(i)] + 1;
    }
    // bad is a 0-based row, negative on success. At this return a and b are already scaled, so
    // they no longer hold the caller's system.
    if (bad >= 0) {
        ierr = 1;
        ludcmp_say(call, "");
        ludcmp_say(call, "  ***ludcmp singular row=" + fmt_i(bad + 1, 5) + " ajj=" + fmt("(1P,E12.4)", {at(bad, bad)}) +
                             "  utiny=" + fmt("(1P,E12.4)", {tol}));
        return;
    }
    // One factoring serves every right-hand side. Deleted rows are not in kp and still hold scaled
    // input, so they are set to 0 afterwards.
    for (int c = 0; c < nrhs; ++c) {
        double* bc = b + static_cast<std::size_t>(c) * ld;
        croutsubstitute(a, static_cast<int>(ld), kp.data(), nk, piv.data(), bc);
        for (int i = 0; i < n; ++i)
            if (!active[static_cast<std::size_t>(i)]) bc[i] = 0.0;
    }
}

}  // namespace marvex
