// Strokes and correction of one surface: a flat rectangle of equal quads, smooth analytic
// influence functions and three disturbance cases (an exact combination, a shape outside
// their span, zero), for the correction directions and weightings the run uses.
#include "actuators/actmatrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <Eigen/Dense>

#include "actuators/ludcmp.hpp"
#include "cases/resultsarray.hpp"
#include "common/linsolve.hpp"
#include "common/parallel.hpp"
#include "fitviews/resultsview.hpp"
#include "../support/onecore.hpp"

namespace marvex {
namespace {

using ActmatrixField = std::function<double(double, double)>;

// The mesh has 9 × 7 = 63 grids. The offsets 4 and 3 in actmatrix_mesh are half of 9 − 1 and 7 −
// 1, so a change of these counts needs new offsets to keep the mesh centred on the origin.
constexpr int kActmatrixNx = 9, kActmatrixNy = 7;  // nodes along x and y, spacing 1

struct ActmatrixMesh {
    std::vector<double> x, y, w;  // per node; w the nodal area share, summing to 1
};

// Builds the nodes with x running fastest, so node (i, j) has index i + 9·j; x spans −4 to 4 and y
// spans −3 to 3. The raw shares sum to 8 · 6 = 48, the area of the rectangle, so after scaling an
// interior node weighs 1/48.
ActmatrixMesh actmatrix_mesh()
{
    ActmatrixMesh m;
    double total = 0.0;
    for (int j = 0; j < kActmatrixNy; ++j)
        for (int i = 0; i < kActmatrixNx; ++i) {
            m.x.push_back(i - 4.0);
            m.y.push_back(j - 3.0);
            // A node at an end of a line borders quads on one side only, so it gets half the
            // share; the product gives 0.5 on an edge and 0.25 at a corner.
            const double wx = (i == 0 || i == kActmatrixNx - 1) ? 0.5 : 1.0;
            const double wy = (j == 0 || j == kActmatrixNy - 1) ? 0.5 : 1.0;
            m.w.push_back(wx * wy);
            total += wx * wy;
        }
    // With the weights summing to 1, a weighted sum of squares is directly a mean square.
    for (double& v : m.w) v /= total;
    return m;
}

// A results array of all 18 planes for ng grids, nd disturbance and na actuator cases.
ResultsArray actmatrix_array(std::int64_t ng, std::int64_t nd, std::int64_t na)
{
    ResultsArray ra;
    ra.ngt = ng;
    ra.ndt = nd;
    ra.nat = na;
    ra.stride = kRecordValues;
    // The identity map stores each plane at its own position, so the tests can index a disturbance
    // record by plane number, such as 8, 12 or 13.
    for (int p = 0; p < kRecordValues; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
    // The total length must match the two arrays below: 18 values per grid and disturbance case,
    // but 6 per grid and actuator case. For 63 grids, 3 disturbances and 6 actuators that is 3402
    // + 2268 = 5670.
    ra.mxx = 18 * ng * nd + 6 * ng * na;
    ra.dist.assign(static_cast<std::size_t>(18 * ng * nd), 0.0);
    ra.act.assign(static_cast<std::size_t>(6 * ng * na), 0.0);
    return ra;
}

// One setting of the run. The slope fraction splits the weight: 0 fits the displacement alone, 1
// fits the tilts alone.
struct ActmatrixVariant {
    const char* name;
    std::array<double, 3> dir;  // the correction direction of every grid
    double slopefrac;
};

// Takes the whole path for each variant: fill the records, gather them, assemble H and F, solve
// for the strokes, and apply these to the array. The expected strokes are the same in every
// variant, because the directions have unit length and the tilts are given the same function
// values as the displacements.
TEST(ActMatrix, StrokesAreTheWeightedLeastSquaresSolutionAndCorrectTheArray)
{
    const ActmatrixMesh m = actmatrix_mesh();
    const auto ng = static_cast<std::int64_t>(m.x.size());
    // The six functions are linearly independent over the mesh, so H is regular and the strokes
    // are unique.
    const std::vector<ActmatrixField> infl = {
        [](double, double) { return 1.0; },
        [](double x, double) { return 0.1 * x; },
        [](double, double y) { return 0.1 * y; },
        [](double x, double y) { return 0.01 * (x * x + y * y); },
        [](double x, double y) { return 0.02 * x * y; },
        [](double x, double y) { return std::exp(-((x - 1) * (x - 1) + y * y) / 2.0); },
    };
    const std::vector<double> coef = {0.3, -1.2, 0.7, 2.0, -0.4, 1.5};
    // The cubic and the sine cannot be built from the six functions, so this case keeps a residual
    // and tests a true least-squares fit rather than an exact solution.
    const ActmatrixField outside = [](double x, double y) { return 0.001 * x * x * x + std::sin(y); };
    // Scales (1, 1, 1) to unit length; otherwise projecting a displacement back onto the direction
    // would not return f.
    const double kInv = 1.0 / std::sqrt(3.0);
    const ActmatrixVariant variants[] = {
        {"SAG along z", {0.0, 0.0, 1.0}, 0.0},
        {"along a turned axis or normal", {kInv, kInv, kInv}, 0.0},
        {"radial direction of a shell", {-1.0, 0.0, 0.0}, 0.0},
        {"tilts only", {0.0, 0.0, 1.0}, 1.0},
    };
    for (const ActmatrixVariant& v : variants) {
        SCOPED_TRACE(v.name);
        const bool slopes = v.slopefrac > 0.0;
        const auto na = static_cast<std::int64_t>(infl.size());
        ResultsArray ra = actmatrix_array(ng, 3, na);
        // An influence function f moves every grid by f along the direction; with slopes
        // it also turns it by f about x (the tilt pair picks up f and 0).
        auto place = [&](double* u, double f) {
            // Six-value records hold the displacement in 0 to 2 and the rotation from 3 on. What
            // is not written here keeps the zero the array was filled with.
            for (int k = 0; k < 3; ++k) u[k] = f * v.dir[static_cast<std::size_t>(k)];
            if (slopes) u[3] = f;
        };
        for (std::int64_t j = 1; j <= na; ++j)
            for (std::int64_t e = 1; e <= ng; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                // Cases and entries count from 1 in the array, while the mesh and the function
                // list count from 0. The flag true picks the actuator records, false the
                // disturbance records.
                place(sixvalues(ra, true, j, e), infl[static_cast<std::size_t>(j - 1)](m.x[ie], m.y[ie]));
            }
        // The third case is not written again, so it stays the zero disturbance.
        std::vector<std::vector<double>> zcase(3, std::vector<double>(static_cast<std::size_t>(ng), 0.0));
        for (std::int64_t e = 1; e <= ng; ++e) {
            const auto ie = static_cast<std::size_t>(e - 1);
            for (std::size_t k = 0; k < infl.size(); ++k) zcase[0][ie] += coef[k] * infl[k](m.x[ie], m.y[ie]);
            zcase[1][ie] = outside(m.x[ie], m.y[ie]);
            for (std::int64_t d = 1; d <= 3; ++d) {
                double* r = sixvalues(ra, false, d, e);
                place(r, zcase[static_cast<std::size_t>(d - 1)][ie]);
                // Value 8 is the displacement along the direction. For the turned axis it is 3 ·
                // (f/√3) · (1/√3) = f, so it equals the case value in each variant.
                r[8] = r[0] * v.dir[0] + r[1] * v.dir[1] + r[2] * v.dir[2];
            }
        }
        // The lists run in parallel: position k of the weights, directions and tilts belongs to
        // position k of the entries. The tilt list stays empty unless slopes are used.
        ActSlotRows rows;
        for (std::int64_t e = 1; e <= ng; ++e) {
            rows.entries.push_back(e);
            rows.weight.push_back(m.w[static_cast<std::size_t>(e - 1)]);
            rows.dir.push_back(v.dir);
            // The six numbers are two vectors of three, (1,0,0) and (0,1,0), applied to the
            // rotations. They pick the rotations about x and y.
            if (slopes) rows.tilt.push_back({1.0, 0.0, 0.0, 0.0, 1.0, 0.0});
        }
        std::vector<int> used;
        for (int j = 1; j <= na; ++j) used.push_back(j);
        ActGathered gth;
        actgather(ra, rows, used, slopes, gth);
        Eigen::MatrixXd hu, fu;
        // The tilts-only variant gets the weights 0 and 4. The factor 4 scales H and F alike, so
        // it cancels in the strokes and the same reference values hold.
        actassemble(gth, rows.weight, 1.0 - v.slopefrac, v.slopefrac * 4.0, slopes, hu, fu);
        std::vector<double> h(hu.data(), hu.data() + hu.size()), f(static_cast<std::size_t>(fu.size()));
        // The strokes have to cancel the disturbance, so the system solved is H·C = −F. A zero
        // becomes −0.0 here, which still compares equal to 0.0 in case 3.
        for (Eigen::Index k = 0; k < fu.size(); ++k) f[static_cast<std::size_t>(k)] = -fu.data()[k];
        // The solve works in place on h and f; the residual check further down needs the matrix
        // and right side as they were.
        const std::vector<double> h0 = h, f0 = f;
        std::vector<int> indx(static_cast<std::size_t>(na));
        std::vector<double> vv(static_cast<std::size_t>(na));
        int ierr = 0;
        // On return f holds the strokes, six per case one after the other: case 2 starts at index
        // 6 and case 3 at index 12.
        ludcmp(h.data(), static_cast<int>(na), static_cast<int>(na), f.data(), 3, ierr, indx.data(), vv.data(), LudcmpCall{});
        ASSERT_EQ(ierr, 0);
        // Case 1: the negated coefficients.
        for (std::size_t k = 0; k < coef.size(); ++k) EXPECT_NEAR(f[k], -coef[k], 1e-9) << k;
        // Case 2: the weighted least-squares solution by QR of sqrt(w)·A.
        Eigen::MatrixXd a(ng, na);
        Eigen::VectorXd z(ng);
        for (std::int64_t e = 0; e < ng; ++e) {
            // Scaling each row by √w turns the weighted sum of squares into a plain one. QR then
            // works on the influence values themselves and never forms H, which makes the
            // reference independent of the assembly.
            const double sw = std::sqrt(m.w[static_cast<std::size_t>(e)]);
            for (std::int64_t j = 0; j < na; ++j)
                a(e, j) = sw * infl[static_cast<std::size_t>(j)](m.x[static_cast<std::size_t>(e)], m.y[static_cast<std::size_t>(e)]);
            z(e) = -sw * zcase[1][static_cast<std::size_t>(e)];
        }
        const Eigen::VectorXd ls = a.colPivHouseholderQr().solve(z);
        for (std::int64_t j = 0; j < na; ++j) EXPECT_NEAR(f[static_cast<std::size_t>(na + j)], ls(j), 1e-9) << j;
        // Case 3: nothing to correct, and the residual check divides by 1.
        for (std::int64_t j = 0; j < na; ++j) EXPECT_EQ(f[static_cast<std::size_t>(2 * na + j)], 0.0);
        // Checks the strokes of the three cases against the untouched system, not against the
        // factored matrix.
        EXPECT_LT(solcheck(h0.data(), static_cast<int>(na), static_cast<int>(na), f.data(), f0.data(), 3), 1e-9);

        // The correction: the exact combination vanishes, value 13 holds the correction.
        Eigen::MatrixXd cu = Eigen::Map<Eigen::MatrixXd>(f.data(), na, 3);
        // Updates the disturbance records in place from the strokes, so the checks below read the
        // array after correction.
        actcorrect(ra, rows.entries, rows.dir, used, cu);
        double rms1 = 0.0;
        for (std::int64_t e = 1; e <= ng; ++e) {
            const double* r1 = sixvalues(ra, false, 1, e);
            // Value 13 is what remains along the direction. Summed with the area weights it gives
            // the squared surface RMS of case 1, which must vanish because the strokes cancel an
            // exact combination.
            rms1 += m.w[static_cast<std::size_t>(e - 1)] * r1[13] * r1[13];
            // Value 12 is the change made by the actuators and value 8 the uncorrected amount, so
            // full cancellation makes one the negative of the other.
            EXPECT_NEAR(r1[12], -r1[8], 1e-12);
            EXPECT_NEAR(r1[0], 0.0, 1e-9);
            // The rotations are corrected by the same strokes, even though the variant without
            // slopes leaves them at zero.
            if (slopes) {
                EXPECT_NEAR(r1[3], 0.0, 1e-9);
            }
            const double* r3 = sixvalues(ra, false, 3, e);
            // Exactly zero, since the strokes of this case are exact zeros and add nothing.
            EXPECT_EQ(r3[13], 0.0);
        }
        EXPECT_LT(std::sqrt(rms1), 1e-9);
    }
}

// Strokes given by hand are applied to three entries, which shows that the correction works for
// entries that had no part in finding the strokes.
TEST(ActMatrix, SegmentGridsAreCorrectedWithTheirSurfacesStrokes)
{
    // Entries 1-2 belong to the surface, entry 3 to a segment of it.
    ResultsArray ra = actmatrix_array(3, 1, 2);
    // Actuator 1 moves each entry by 1 and actuator 2 by the entry number. Value 8 is set without
    // a matching displacement, so value 2 ends up holding the correction alone.
    for (std::int64_t e = 1; e <= 3; ++e) {
        sixvalues(ra, true, 1, e)[2] = 1.0;
        sixvalues(ra, true, 2, e)[2] = static_cast<double>(e);
        sixvalues(ra, false, 1, e)[8] = 5.0;
    }
    Eigen::MatrixXd cu(2, 1);
    cu << 2.0, -1.0;
    const std::array<double, 3> z = {0.0, 0.0, 1.0};
    actcorrect(ra, {1, 2, 3}, {z, z, z}, {1, 2}, cu);
    // Entry 3 gets 2 · 1 + (−1) · 3 = −1 along z. Added to the uncorrected 5 this leaves the 4
    // expected in value 13.
    EXPECT_DOUBLE_EQ(sixvalues(ra, false, 1, 3)[2], 2.0 - 3.0);
    EXPECT_DOUBLE_EQ(sixvalues(ra, false, 1, 3)[12], -1.0);
    EXPECT_DOUBLE_EQ(sixvalues(ra, false, 1, 3)[13], 4.0);
}

// Compares bits rather than values, so a change in the order of the sums or in the grouping of the
// factors can fail this test even when the numbers agree to rounding.
TEST(ActMatrix, AssemblyInBlocksOfColumnsIsThePlainProductToTheBit)
{
    // H and F of many actuators, with and without tilts, at 1, 2 and all threads: the
    // plain weighted products of the gathered arrays, summed over the blocks of kRowBlock
    // entries in block order, to the bit.
    struct Case {
        const char* what;
        Eigen::Index ng, nu;
        bool slopes;
    };
    const Case cases[] = {
        {"more actuators than grids", 150, 203, false},
        {"few grids (the depth in one block)", 30, 130, true},
        {"several column blocks, the last one wider", 300, 199, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A seed fixed by the sizes gives each case the same data in every run.
        std::mt19937 rng(static_cast<unsigned>(c.ng + c.nu));
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        auto filled = [&](Eigen::Index r, Eigen::Index k) {
            Eigen::MatrixXd m(r, k);
            for (Eigen::Index i = 0; i < m.size(); ++i) m.data()[i] = u(rng);
            return m;
        };
        ActGathered gth;
        gth.ad = filled(c.ng, c.nu);
        gth.z = filled(c.ng, 4);
        // Without slopes the tilt matrices stay empty, so the assembly must not read them in that
        // case.
        if (c.slopes) {
            gth.rx = filled(c.ng, c.nu);
            gth.ry = filled(c.ng, c.nu);
            gth.dx = filled(c.ng, 4);
            gth.dy = filled(c.ng, 4);
        }
        std::vector<double> weight(static_cast<std::size_t>(c.ng));
        // Maps the range −1 to 1 onto 0 to 1, so no weight is negative.
        for (double& w : weight) w = 0.5 + 0.5 * u(rng);
        const double wdisp = 0.75, wtilt = 0.3;
        Eigen::MatrixXd href = Eigen::MatrixXd::Zero(c.nu, c.nu), fref = Eigen::MatrixXd::Zero(c.nu, 4);
        // Floating-point sums depend on their order, so the reference has to use the same blocks
        // as the assembly. The last block takes the rows that are left and may be shorter.
        for (Eigen::Index b = 0; b < c.ng; b += static_cast<Eigen::Index>(kRowBlock)) {
            const Eigen::Index nb = std::min(c.ng - b, static_cast<Eigen::Index>(kRowBlock));
            const Eigen::VectorXd w = Eigen::Map<const Eigen::VectorXd>(weight.data() + b, nb);
            // The scalar goes into the weight before the row is scaled; another grouping of the
            // same product could round differently. The product then serves both H and F.
            const Eigen::MatrixXd wa = (w * wdisp).asDiagonal() * gth.ad.middleRows(b, nb);
            Eigen::MatrixXd h, f;
            h.noalias() = gth.ad.middleRows(b, nb).transpose() * wa;
            f.noalias() = wa.transpose() * gth.z.middleRows(b, nb);
            if (c.slopes) {
                const Eigen::MatrixXd wx = (w * wtilt).asDiagonal() * gth.rx.middleRows(b, nb);
                const Eigen::MatrixXd wy = (w * wtilt).asDiagonal() * gth.ry.middleRows(b, nb);
                // The tilt parts are added to the block's own sum, x before y, before the block
                // joins the total. Adding them to the total directly would change the rounding.
                h.noalias() += gth.rx.middleRows(b, nb).transpose() * wx;
                h.noalias() += gth.ry.middleRows(b, nb).transpose() * wy;
                f.noalias() += wx.transpose() * gth.dx.middleRows(b, nb);
                f.noalias() += wy.transpose() * gth.dy.middleRows(b, nb);
            }
            href += h;
            fref += f;
        }
        // The thread count must not show in the result: one thread, two, and the number of
        // available cores all have to give the same bits.
        for (std::size_t threads : {std::size_t{1}, std::size_t{2}, affinitycores()}) {
            testing::ThreadCount count(threads);
            Eigen::MatrixXd hu, fu;
            actassemble(gth, weight, wdisp, wtilt, c.slopes, hu, fu);
            // The comparisons below read as many bytes as the reference holds, so the sizes are
            // asserted first.
            ASSERT_EQ(hu.rows(), c.nu);
            ASSERT_EQ(fu.cols(), 4);
            // Covers the full square, so both triangles of H have to match. A byte comparison also
            // tells 0.0 from −0.0.
            EXPECT_EQ(std::memcmp(hu.data(), href.data(), static_cast<std::size_t>(href.size()) * sizeof(double)), 0)
                << threads << " threads";
            EXPECT_EQ(std::memcmp(fu.data(), fref.data(), static_cast<std::size_t>(fref.size()) * sizeof(double)), 0)
                << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace marvex
