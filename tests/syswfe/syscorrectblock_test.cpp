// The corrected surface data over many entries against the plain sum of each entry's
// values: slots of every SUBT rule, entries outside the slots, an unused actuator between
// used ones, runs longer than one dense product and more entries than one block of
// threads, SAG and NORM runs; and the stroke product's tiled kernel against the copied
// one on tile edges (rows and cases that fill no whole tile).
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <cmath>
#include <vector>

#include "cases/resultsarray.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/rbres.hpp"
#include "surface/gridarrays.hpp"
#include "syswfe/sysactmath.hpp"
#include "syswfe/sysstrokeproduct.hpp"

namespace marvex::testing {
namespace {

// Compares the stroke product alone, and then the whole correction of the surface data, with sums
// written out as simple loops. This function fills the inputs of both: it depends on its arguments
// alone, so runs repeat exactly, and its size never exceeds 1, which lets the checks use small
// absolute tolerances. The correction works in place, so its test keeps a copy of the results from
// before the call and derives the expected values from that copy.
double scbvalue(double a, double b) { return std::sin(0.37 * a + 1.3) * std::cos(0.11 * b - 0.4); }

TEST(SysStrokeProduct, TiledKernelAndCopiedProductGiveThePlainSums)
{
    // Zero actuators is a valid input: the product must then write zeros, not leave the output as
    // it was.
    for (std::int64_t nu : {0, 1, 7}) {
        for (std::int64_t nd : {1, 5, 6, 7, 13}) {
            // Row counts are multiples of the six values per entry: 1, 8 and 13 entries.
            for (std::int64_t rows : {6, 48, 78}) {
                SCOPED_TRACE(::testing::Message() << "nu " << nu << " nd " << nd << " rows " << rows);
                // Each actuator's run sits inside a longer record, as in the results array.
                const auto len = static_cast<std::size_t>(rows + 20);
                std::vector<std::vector<double>> rec(static_cast<std::size_t>(nu), std::vector<double>(len));
                std::vector<const double*> src;
                for (std::int64_t a = 0; a < nu; ++a) {
                    auto& v = rec[static_cast<std::size_t>(a)];
                    for (std::size_t i = 0; i < v.size(); ++i) v[i] = scbvalue(static_cast<double>(i), static_cast<double>(a));
                    // The run starts 7 values into its record and ends 13 before the record's end,
                    // so with 6 rows it covers indexes 7 to 12 of 26. The pointers stay valid
                    // because the records are not resized after this.
                    src.push_back(v.data() + 7);
                }
                std::vector<double> cp(static_cast<std::size_t>(nu * nd));
                for (std::size_t i = 0; i < cp.size(); ++i) cp[i] = scbvalue(2.0 * static_cast<double>(i), 5.0);
                // Both kernels get the same work buffer, so the second call must not depend on
                // what the first left in it.
                std::vector<double> gather;
                for (bool simd : {false, true}) {
                    // The filler 99.0 shows up in any element the product skips or adds to instead
                    // of overwriting.
                    std::vector<double> out(static_cast<std::size_t>(rows * nd), 99.0);
                    sysstrokeproduct(src.data(), nu, cp.data(), nd, rows, out.data(), gather, simd);
                    for (std::int64_t d = 0; d < nd; ++d)
                        for (std::int64_t r = 0; r < rows; ++r) {
                            double want = 0.0;
                            for (std::int64_t a = 0; a < nu; ++a)
                                want += src[static_cast<std::size_t>(a)][r] * cp[static_cast<std::size_t>(a * nd + d)];
                            ASSERT_NEAR(out[static_cast<std::size_t>(d * rows + r)], want, 1e-14)
                                << "simd " << simd << " d " << d << " r " << r;
                        }
                }
            }
        }
    }
}

// Three slots (DEC, ALL, NONE), entries of slot 0 and 4 among them, four actuators of
// which the second takes no part, three cases.
struct ScbRun {
    static constexpr std::int64_t ngt = 8192 + 700;
    static constexpr int nsurf = 3, nat = 4, ndt = 3;
    ResultsArray ra;
    GridArrays g;
    RbSet distrb, actrb;
    // Slots count from 1, so rbsub[0] is only a filler; sel counts from 0, so its second element
    // switches off actuator 2.
    std::vector<int> rbsub = {0, 0, 1, -1}, sel = {1, 0, 1, 1};
    Eigen::MatrixXd c = Eigen::MatrixXd(nat, ndt);

    explicit ScbRun(bool allplanes)
    {
        int place = 0;
        for (int p = 0; p < kRecordValues; ++p) {
            // The short layout keeps planes 1 to 6, 9, 13 and 14 (p counts from 0). They take
            // places 0 to 8, which makes the stride 9, and a plane that is not held gets -1.
            const bool held = allplanes || p < 6 || p == 8 || p == 12 || p == 13;
            ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(held ? place++ : -1);
        }
        ra.stride = place;
        ra.ngt = ngt;
        ra.ndt = ndt;
        ra.nat = nat;
        // This size counts the full record for each entry and case, even when the stride is
        // shorter.
        ra.mxx = kRecordValues * ngt * ndt + kActValues * ngt * nat;
        ra.dist.resize(static_cast<std::size_t>(ngt * ndt * ra.stride));
        ra.act.resize(static_cast<std::size_t>(ngt * nat * kActValues));
        for (std::size_t i = 0; i < ra.dist.size(); ++i) ra.dist[i] = scbvalue(static_cast<double>(i), 1.0);
        for (std::size_t i = 0; i < ra.act.size(); ++i) ra.act[i] = scbvalue(static_cast<double>(i), 2.0);
        g.ngrid = g.ngt = ngt;
        g.gridtab.resize(static_cast<std::size_t>(ngt));
        g.gridxyz.resize(static_cast<std::size_t>(ngt));
        g.gridnorm.resize(static_cast<std::size_t>(ngt));
        for (std::int64_t e = 0; e < ngt; ++e) {
            const auto ie = static_cast<std::size_t>(e);
            // Long runs of one slot, a stretch of alternating slots, and entries of no slot.
            int s = static_cast<int>(e / 3000) + 1;
            // The order of these assignments matters, since later ones win: entry 4001 leaves slot
            // 2 for slot 1, entry 5 drops to slot 0, and entries from 8600 on move from slot 3 to
            // 4, one past the last slot.
            if (e >= 4000 && e < 4100) s = static_cast<int>(e % 2) + 1;
            if (e % 997 == 5) s = 0;
            if (e >= 8600) s = 4;
            g.gridtab[ie][0] = s;
            g.gridxyz[ie][0] = 10.0 * scbvalue(static_cast<double>(e), 3.0);
            g.gridxyz[ie][1] = 10.0 * scbvalue(static_cast<double>(e), 4.0);
            g.gridxyz[ie][2] = scbvalue(static_cast<double>(e), 5.0);
            // Both parts stay within 0.1, so the root is taken of at least 0.98 and the normal has
            // unit length.
            const double nx = 0.1 * scbvalue(static_cast<double>(e), 6.0), ny = 0.1 * scbvalue(static_cast<double>(e), 7.0);
            g.gridnorm[ie] = {nx, ny, std::sqrt(1.0 - nx * nx - ny * ny)};
        }
        distrb.create(nsurf, ndt);
        actrb.create(nsurf, nat);
        for (int s = 1; s <= nsurf; ++s) {
            for (int d = 1; d <= ndt; ++d)
                for (int k = 0; k < 6; ++k) distrb.at(s, d)[static_cast<std::size_t>(k)] = 1e-2 * scbvalue(s + 7.0 * d, k);
            for (int a = 1; a <= nat; ++a)
                for (int k = 0; k < 6; ++k) actrb.at(s, a)[static_cast<std::size_t>(k)] = 1e-2 * scbvalue(s - 3.0 * a, k + 9.0);
        }
        for (int a = 0; a < nat; ++a)
            for (int d = 0; d < ndt; ++d) c(a, d) = scbvalue(a, 11.0 * d);
    }
};

TEST(SysCorrectData, EveryEntryGetsItsPlainStrokeWeightedSum)
{
    for (bool allplanes : {false, true}) {
        for (bool norm : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "all planes " << allplanes << " norm " << norm);
            ScbRun run(allplanes);
            // Taken before the call, which overwrites the disturbance results; the expected values
            // need the old ones.
            const ResultsArray before = run.ra;
            syscorrectdata(run.ra, SysCorrectInput{run.g, ScbRun::nsurf, norm, run.rbsub, run.distrb, run.actrb, run.sel, run.c});
            // Plane numbers must be turned into places, because the two layouts differ: plane 9 is
            // at place 6 in the short one.
            const int p9 = planeplace(before, 9), p13 = planeplace(before, 13), p14 = planeplace(before, 14);
            for (std::int64_t e = 1; e <= ScbRun::ngt; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                const int s = run.g.gridtab[ie][0];
                const bool in = s >= 1 && s <= ScbRun::nsurf;
                for (std::int64_t d = 1; d <= ScbRun::ndt; ++d) {
                    const double* was = sixvalues(before, false, d, e);
                    const double* got = sixvalues(run.ra, false, d, e);
                    if (!in) {
                        // Entries outside the slots must keep their whole record bit for bit,
                        // hence the exact comparison.
                        for (int k = 0; k < before.stride; ++k) ASSERT_EQ(got[k], was[k]) << "entry " << e;
                        continue;
                    }
                    // corr collects the actuators' part alone, while t starts from the
                    // disturbance's rigid-body motion and adds that of the actuators, each times
                    // its stroke.
                    std::array<double, 6> corr{}, t = run.distrb.at(s, d);
                    for (int a = 1; a <= ScbRun::nat; ++a) {
                        // The unused actuator has nonzero strokes and results too, so including it
                        // by mistake would change the sums.
                        if (run.sel[static_cast<std::size_t>(a - 1)] != 1) continue;
                        const double st = run.c(a - 1, d - 1);
                        const double* u = sixvalues(before, true, a, e);
                        for (std::size_t k = 0; k < 6; ++k) {
                            corr[k] += st * u[k];
                            t[k] += st * run.actrb.at(s, a)[k];
                        }
                    }
                    const auto& xyz = run.g.gridxyz[ie];
                    // The summed motion is turned into six values at the entry's point once, by
                    // the SUBT rule of its slot, and added to the old values and the actuator
                    // part.
                    const std::array<double, 6> rb = sysrbrestore(run.rbsub[static_cast<std::size_t>(s)], t, xyz[0], xyz[1], xyz[2]);
                    for (std::size_t k = 0; k < 6; ++k)
                        ASSERT_NEAR(got[k], was[k] + corr[k] + rb[k], 1e-13) << "entry " << e << " value " << k;
                    const std::array<double, 3> dir = norm ? run.g.gridnorm[ie] : std::array<double, 3>{0.0, 0.0, 1.0};
                    // Only the actuator part is projected, without the restored rigid-body motion:
                    // on the surface normal for NORM, on z otherwise. Plane 13 holds this
                    // projection, plane 14 the same plus the old plane 9.
                    const double along = corr[0] * dir[0] + corr[1] * dir[1] + corr[2] * dir[2];
                    ASSERT_NEAR(got[p13], along, 1e-13) << "entry " << e;
                    ASSERT_NEAR(got[p14], was[p9] + along, 1e-13) << "entry " << e;
                    // The planes after the first six, other than 13 and 14, must come through
                    // unchanged, including plane 9, which plane 14 is built from.
                    for (int k = 6; k < before.stride; ++k) {
                        if (k == p13 || k == p14) continue;
                        ASSERT_EQ(got[k], was[k]) << "entry " << e << " place " << k;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace marvex::testing
