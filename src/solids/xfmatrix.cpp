// Tensor rotation matrices (see xfmatrix.hpp).
#include "solids/xfmatrix.hpp"

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"

namespace marvex {

namespace {

// Read together with kXfPairJ: entry 4 is the pair (1, 2), the yz component. The order xx, yy, zz,
// xy, yz, xz is shared with the callers' 6-vectors, so both arrays have to change together.
constexpr int kXfPairI[6] = {0, 1, 2, 0, 1, 0};  // the tensor indices of each vector entry
constexpr int kXfPairJ[6] = {0, 1, 2, 1, 2, 2};

// Inverts m by elimination; false when the matrix is singular.
bool xfmatrix_invert(const Mat6& m, Mat6& inv)
{
    // The solver works on a copy with the identity as right-hand side, so m is left as it was. The
    // step of 7 walks the diagonal of a 6 x 6 array: 0, 7, 14 up to 35. inv is assigned only on
    // success, which leaves the caller's inverse untouched when the matrix is singular.
    Mat6 a = m;
    Mat6 b{};
    for (int i = 0; i < 6; ++i) b[static_cast<std::size_t>(7 * i)] = 1.0;
    int ierr = 0;
    int indx[6];
    double vv[6];
    solvescaled(a.data(), 6, 6, b.data(), 6, 6, ierr, indx, vv);
    if (ierr != 0) return false;
    inv = b;
    return true;
}

// Formats n values that lie stride apart. In column-major storage a matrix row is strided, 6 for a
// Mat6 and 3 for a Mat3, while a plain vector uses 1.
std::string xfmatrix_row(const double* v, int n, int stride)
{
    std::vector<FArg> args;
    for (int k = 0; k < n; ++k) args.emplace_back(v[k * stride]);
    return fmt("(5X,6E12.4)", std::span<const FArg>(args));
}

}  // namespace

// The product is built in a local matrix, so the result may be assigned back to a or b.
Mat6 mat6mul(const Mat6& a, const Mat6& b)
{
    Mat6 c{};
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            double s = 0.0;
            for (int k = 0; k < 6; ++k) s += a[static_cast<std::size_t>(6 * k + i)] * b[static_cast<std::size_t>(6 * j + k)];
            c[static_cast<std::size_t>(6 * j + i)] = s;
        }
    return c;
}

// Differs from mat6mul only in the index of b: 6 * k + j reads element (j, k), which transposes b
// without forming the transpose.
Mat6 mat6mult(const Mat6& a, const Mat6& b)
{
    Mat6 c{};
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            double s = 0.0;
            for (int k = 0; k < 6; ++k) s += a[static_cast<std::size_t>(6 * k + i)] * b[static_cast<std::size_t>(6 * k + j)];
            c[static_cast<std::size_t>(6 * j + i)] = s;
        }
    return c;
}

// Adds up the columns of a weighted by the entries of x, so y has to start at zero.
std::array<double, 6> mat6vec(const Mat6& a, const std::array<double, 6>& x)
{
    std::array<double, 6> y{};
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 6; ++i) y[static_cast<std::size_t>(i)] += a[static_cast<std::size_t>(6 * k + i)] * x[static_cast<std::size_t>(k)];
    return y;
}

// Appends to out without clearing it, which lets xfmatrix put two matrices in one trace.
void mat6lines(const Mat6& a, std::vector<std::string>& out)
{
    for (int i = 0; i < 6; ++i) out.push_back(xfmatrix_row(&a[static_cast<std::size_t>(i)], 6, 6));
}

int xfmatrix(XfAxes mode, const Mat3& a, XfMatrices& out, XfState& state, bool invert, std::vector<std::string>* trace)
{
    // Kept matches neither branch, so the cosines already in state are used; the other modes
    // overwrite them, and that is what a later Kept call will see.
    if (mode == XfAxes::Columns) {
        state.l = {a[0], a[1], a[2]};
        state.m = {a[3], a[4], a[5]};
        state.n = {a[6], a[7], a[8]};
    } else if (mode == XfAxes::Rows) {
        state.l = {a[0], a[3], a[6]};
        state.m = {a[1], a[4], a[7]};
        state.n = {a[2], a[5], a[8]};
    }
    // Whatever the mode, l, m and n become the columns of r, so the sums below need only one form.
    double r[3][3];
    for (int i = 0; i < 3; ++i) {
        r[i][0] = state.l[static_cast<std::size_t>(i)];
        r[i][1] = state.m[static_cast<std::size_t>(i)];
        r[i][2] = state.n[static_cast<std::size_t>(i)];
    }
    // T'_ij = r_ik r_jl T_kl: a normal entry q of the vector enters once, a shear entry
    // stands for T_kl and T_lk.
    for (int p = 0; p < 6; ++p)
        for (int q = 0; q < 6; ++q) {
            const int i = kXfPairI[p], j = kXfPairJ[p], k = kXfPairI[q], l = kXfPairJ[q];
            // For a quarter turn about z, l = (0, 1, 0) and m = (-1, 0, 0). Then xx from yy is
            // (-1) * (-1) = 1, and xy from xy is 0 * 0 + (-1) * 1 = -1: the normal components swap
            // and the shear changes sign.
            const double s = q < 3 ? r[i][k] * r[j][k] : r[i][k] * r[j][l] + r[i][l] * r[j][k];
            // Converts between tensor and engineering shears: 2 for a shear result from a normal
            // entry, 0.5 for a normal result from a shear entry, and 1 when both are of the same
            // kind.
            const double toeng = (p < 3 ? 1.0 : 2.0) / (q < 3 ? 1.0 : 2.0);
            out.txs[static_cast<std::size_t>(6 * q + p)] = s;
            out.txm[static_cast<std::size_t>(6 * q + p)] = s * toeng;
        }
    // The trace is appended before the inversions, so it is complete even when one of them fails.
    if (trace) {
        trace->push_back(listdirected({" XRK matrix "}));
        for (int i = 0; i < 3; ++i) trace->push_back(xfmatrix_row(&a[static_cast<std::size_t>(i)], 3, 3));
        trace->push_back(listdirected({" CL Direction cosines "}));
        trace->push_back(xfmatrix_row(state.l.data(), 3, 1));
        trace->push_back(listdirected({" CM Direction cosines "}));
        trace->push_back(xfmatrix_row(state.m.data(), 3, 1));
        trace->push_back(listdirected({" CN Direction cosines "}));
        trace->push_back(xfmatrix_row(state.n.data(), 3, 1));
        trace->push_back(listdirected({" TXM coord transformation matrix"}));
        mat6lines(out.txm, *trace);
        trace->push_back(listdirected({" TXS coord transformation matrix"}));
        mat6lines(out.txs, *trace);
    }
    if (!invert) return 0;
    if (!xfmatrix_invert(out.txm, out.txminv)) return 1;
    if (!xfmatrix_invert(out.txs, out.txsinv)) return 1;
    return 0;
}

}  // namespace marvex
