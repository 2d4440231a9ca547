// Element polynomial interpolation matrix (see shapefun.hpp).
#include "surface/shapefun.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"

namespace marvex {

int shapeterms(int nn)
{
    switch (nn) {
    case 3: return 6;
    case 4: return 8;
    case 6: return 6;
    case 8: return 8;
    default: return 0;
    }
}

namespace {

// One row of an m x m part of an 8 x 8 column-major matrix: "<label>", the row number and
// its m values.
void shapefun_row(const InterpTrace& tr, const char* label, int k, const double* mat, int m)
{
    std::vector<FArg> items{label, k + 1};
    for (int i = 0; i < m; ++i) items.emplace_back(mat[k + 8 * i]);
    tr.io->write(tr.unit, "(5X,A,I1,2X,8E13.5)", items);
}

}  // namespace

int shapefun(int nn, const double* xy, double* M, const InterpTrace* trace)
{
    // A trace that prints no lines is dropped here, so from now on a null tr also selects the
    // early return after a singular solve.
    const InterpTrace* tr = activetrace(trace);
    if (tr && !tr->lines()) tr = nullptr;
    // Clearing comes before the node count test, so an unsupported nn returns 1 with M all zero.
    for (int i = 0; i < 64; ++i) M[i] = 0.0;
    int m = shapeterms(nn);
    if (m == 0) return 1;

    std::array<double, 8> x{}, y{};
    int own = (nn == 3 || nn == 4) ? nn : m;
    for (int k = 0; k < own; ++k) x[static_cast<std::size_t>(k)] = xy[k], y[static_cast<std::size_t>(k)] = xy[8 + k];
    if (nn == 3 || nn == 4) {
        for (int e = 0; e < nn; ++e) {
            // The modulo closes the outline: for a triangle, e = 2 pairs corners 2 and 0 and
            // stores their midpoint at index 5.
            auto a = static_cast<std::size_t>(e), b = static_cast<std::size_t>((e + 1) % nn);
            x[static_cast<std::size_t>(nn + e)] = 0.5 * (x[a] + x[b]);
            y[static_cast<std::size_t>(nn + e)] = 0.5 * (y[a] + y[b]);
        }
    }

    std::array<double, 64> B{}, Bc{};
    for (int k = 0; k < m; ++k) {
        double xk = x[static_cast<std::size_t>(k)], yk = y[static_cast<std::size_t>(k)];
        // With m = 6 the row stops after y squared, a complete quadratic; the two cubic terms
        // enter only with m = 8.
        double t[8] = {1.0, xk, yk, xk * yk, xk * xk, yk * yk, xk * xk * yk, xk * yk * yk};
        for (int i = 0; i < m; ++i) B[static_cast<std::size_t>(k + 8 * i)] = t[i];
    }
    // The accuracy check needs the unsolved terms, so they are kept apart from the array handed to
    // the solver.
    Bc = B;
    // Solving against the identity leaves the inverse in M.
    for (int i = 0; i < m; ++i) M[i + 8 * i] = 1.0;
    if (tr)
        for (int k = 0; k < m; ++k) shapefun_row(*tr, "BB  row=", k, Bc.data(), m);

    int ierr = 0;
    std::array<int, 8> indx{};
    std::array<double, 8> vv{};
    solvescaled(B.data(), m, 8, M, m, 8, ierr, indx.data(), vv.data());
    // With a trace on, a singular matrix goes on to the prints below and still returns 1 at the
    // end.
    if (ierr != 0 && !tr) return 1;

    // Column-by-column accuracy of the inverse (a singular solve reports 0).
    double eps = 0.0;
    for (int k = 0; k < m && ierr == 0; ++k) {
        double num = 0.0;
        for (int j = 0; j < m; ++j) {
            double prod = 0.0;
            for (int l = 0; l < m; ++l) prod += Bc[static_cast<std::size_t>(j + 8 * l)] * M[l + 8 * k];
            // Sums the residual of column k (B times M minus the identity), weighted by the same
            // column of the inverse.
            num += (prod - (j == k ? 1.0 : 0.0)) * M[j + 8 * k];
        }
        double d = M[k + 8 * k];
        // A diagonal term near zero is replaced by 1, which turns the relative check into an
        // absolute one and avoids a huge quotient.
        if (std::fabs(d) < 1e-6) d = 1.0;
        double e = std::fabs(num) / d;
        if (!(e <= eps)) eps = e;  // a NaN check value counts as failed
    }
    const int singular = (ierr != 0 || eps > 1e-8 || std::isnan(eps)) ? 1 : 0;
    if (tr) {
        tr->io->write(tr->unit, "(5X,'Epsilon=',E13.5,2X,'msing=',I3)", {eps, singular});
        // The printed product should be close to the identity when the inverse is good.
        std::array<double, 64> prod{};
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < m; ++k)
                for (int l = 0; l < m; ++l)
                    prod[static_cast<std::size_t>(j + 8 * k)] += Bc[static_cast<std::size_t>(j + 8 * l)] * M[l + 8 * k];
        for (int k = 0; k < m; ++k) shapefun_row(*tr, "BCH row=", k, prod.data(), m);
        for (int k = 0; k < m; ++k) shapefun_row(*tr, "Bin row=", k, M, m);
    }
    return singular;
}

}  // namespace marvex
