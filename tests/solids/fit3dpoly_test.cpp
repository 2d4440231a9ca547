// The lens temperature polynomial fit on generated cylindrical lenses: fields made of known
// terms come back with their coefficients, the kept terms follow FIT3DP, NOFIT and the
// apertures, the scratch records carry the fit, the report tables and residual files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "../support/stopcapture.hpp"
#include "common/fortran_read.hpp"
#include "cyllens_fixture.hpp"
#include "run/stop.hpp"
#include "solids/fit3dpoly.hpp"

namespace marvex {
namespace {

using testing::CylLens;
using testing::CylLensSpec;

using Fit3dPolyTest = testing::InTempDir;

// Known coefficients of every kept term of the lenses' first fit, two cases.
std::vector<double> fit3dtest_coefs(const Fit3dLens& f, int ncase)
{
    // The layout is term by term with the cases side by side, J * ncase + k, which is the order
    // polyvalue reads and the order the fit's own coef is compared in. With two cases, term 3 of
    // the second case is at 3 * 2 + 1 = 7.
    std::vector<double> c(static_cast<std::size_t>(f.nnz) * static_cast<std::size_t>(ncase));
    // The values differ from term to term and change sign, so swapped terms show up as errors. For
    // J = 1 the first case gets 0.3 + 0.17 - 0.011 = 0.459 and the second -2.5 times that,
    // -1.1475; the factor also exposes mixed-up cases.
    for (int J = 0; J < f.nnz; ++J)
        for (int k = 0; k < ncase; ++k)
            c[static_cast<std::size_t>(J * ncase + k)] = (0.3 + 0.17 * J - 0.011 * J * J) * (k == 0 ? 1.0 : -2.5);
    return c;
}

// Fits once to learn the kept terms, makes the field of known coefficients, fits again.
struct Fit3dExact {
    // Holds the second fit, the one made on the constructed field; the first fit gives its term
    // list and axial length to the field and is then dropped.
    std::vector<Fit3dLens> fits;
    std::vector<double> want;
    double err = 0.0;  // largest coefficient error relative to the largest coefficient
};

// Works on a lens that is already set up and overwrites its temperatures in place, so afterwards L
// holds the constructed field and not the one given to its constructor. The context also carries
// the effects of two fits.
Fit3dExact fit3dtest_exact(CylLens& L)
{
    Fit3dExact out;
    std::vector<Fit3dLens> first = fit3dpoly(L.ctx, L.call());
    // ASSERT macros need a function returning void, so a missing fit is recorded here and an empty
    // result returned; the caller's own check of the fit count then ends the test.
    EXPECT_EQ(first.size(), 1u);
    if (first.empty()) return out;
    out.want = fit3dtest_coefs(first[0], L.ncase);
    // Evaluating with first[0] uses the axial length the fit really chose, not the one on the
    // spec. The field lies exactly in the span of the kept terms, so a least squares fit has
    // nothing left over but rounding.
    L.settemps([&](double x, double y, double z, int lens, int c) {
        return lens == 1 ? L.polyvalue(first[0], out.want, c, x, y, z) : 0.0;
    });
    out.fits = fit3dpoly(L.ctx, L.call());
    double big = 0.0;
    for (double v : out.want) big = std::max(big, std::abs(v));
    const Fit3dLens& f = out.fits[0];
    // The comparison below goes by position and means something only if both fits kept the same
    // number of terms.
    EXPECT_EQ(f.nnz, first[0].nnz);
    // Dividing by the largest wanted coefficient, not by each one, keeps small entries such as
    // 0.011 at J = 17 from turning ordinary rounding into a large relative error.
    for (std::size_t i = 0; i < out.want.size() && i < f.coef.size(); ++i)
        out.err = std::max(out.err, std::abs(f.coef[i] - out.want[i]) / big);
    return out;
}

// Exact fields of two families come back to 1e-9 with a residual at rounding level, and the
// scratch channel holds (slot, nnz), the term table and the coefficients.
TEST_F(Fit3dPolyTest, KnownTermsComeBack)
{
    struct Case {
        const char* name;
        int type, a, b, lmax;
    };
    // The first two types are below 40 and may have sine terms; the last two are 40 and above and
    // are checked to have none. Both groups run with different highest axial powers.
    for (const Case& c : {Case{"ZRN order 4, zeta^0..2", 10, 4, 4, 2}, Case{"ZRN1 order 4, zeta^0..3", 11, 4, 4, 3},
                          Case{"XY order 3, zeta^0..2", 40, 3, 3, 2}, Case{"LEG1 order 3, zeta^0..1", 51, 3, 3, 1}}) {
        SCOPED_TRACE(c.name);
        CylLensSpec s;
        // The lens runs from z = 1 to z = 5, so an axial length of 5 gives z / znorm from 0.2 to 1
        // and the powers stay of comparable size.
        s.type = c.type, s.a = c.a, s.b = c.b, s.lmax = c.lmax, s.znorm = 5.0;
        // This field serves only to learn the kept terms; fit3dtest_exact replaces it before the
        // fit whose results are checked.
        CylLens L({s}, 2, [](double x, double, double z, int, int) { return 20.0 + x + z; });
        const Fit3dExact r = fit3dtest_exact(L);
        ASSERT_EQ(r.fits.size(), 1u);
        const Fit3dLens& f = r.fits[0];
        EXPECT_LT(r.err, 1e-9);
        // Unlike coef, rms is laid out case by case, nnz values each. The last value of a case is
        // compared with that case's rms0: with 45 terms, the second case is read at 45 + 44 = 89.
        for (int k = 0; k < 2; ++k)
            EXPECT_LT(f.rms[static_cast<std::size_t>(k * f.nnz + f.nnz - 1)], 1e-10 * f.rms0[static_cast<std::size_t>(k)]);
        int lmaxseen = 0;
        for (const auto& t : f.terms) {
            lmaxseen = std::max(lmaxseen, t[3]);
            // A term is a list of six integers, with n, m and the axial power at 1 to 3 and the
            // cosine and sine flags at 4 and 5. Exactly one flag is set, so a cosine and sine pair
            // counts as two terms.
            EXPECT_EQ(t[4] + t[5], 1);
            if (c.type >= 40) {
                EXPECT_EQ(t[5], 0);  // product families fit no sine parts
            }
        }
        EXPECT_EQ(lmaxseen, c.lmax);
        EXPECT_EQ(L.ctx.poly3d.nlenfit, 1);
        // The 500 is the mxz that the fixture's call passes in; one block is counted for each
        // axial power from 0, so lmax 2 gives 1500.
        EXPECT_EQ(L.ctx.poly3d.mxz3d, 500 * (1 + c.lmax));
        // The scratch records.
        ChannelTable& io = L.ctx.io;
        const int u = L.ctx.units.poly3dscr;
        // The fit leaves the channel positioned after what it wrote, so it is rewound before
        // reading.
        io.rewind(u);
        std::string l1, l2, l3;
        ASSERT_TRUE(io.read(u, l1) && io.read(u, l2) && io.read(u, l3));
        const auto v1 = listvalues(l1), v2 = listvalues(l2), v3 = listvalues(l3);
        ASSERT_EQ(v1.size(), 2u);
        EXPECT_EQ(std::stoi(v1[0]), 1);
        EXPECT_EQ(std::stoi(v1[1]), f.nnz);
        // For 45 terms and two cases the second record has 270 integers and the third 90 reals,
        // both in the order of the fit's own arrays.
        ASSERT_EQ(v2.size(), static_cast<std::size_t>(6 * f.nnz));
        ASSERT_EQ(v3.size(), static_cast<std::size_t>(2 * f.nnz));
        for (int J = 0; J < f.nnz; ++J)
            for (int q = 0; q < 6; ++q) EXPECT_EQ(std::stoi(v2[static_cast<std::size_t>(6 * J + q)]), f.terms[static_cast<std::size_t>(J)][static_cast<std::size_t>(q)]);
        for (std::size_t i = 0; i < v3.size(); ++i) {
            double v = 0.0;
            ASSERT_TRUE(readreal(v3[i], 0, v));
            // EXPECT_DOUBLE_EQ allows only four units in the last place, so the record must be
            // written with close to full double precision.
            EXPECT_DOUBLE_EQ(v, f.coef[i]);
        }
        // One fitted lens leaves exactly three records; a fourth would mean stale or extra output.
        EXPECT_FALSE(io.read(u, l1));
    }
}

// The variants of the term list, the axial length and the weights.
TEST_F(Fit3dPolyTest, TermsAxialLengthAndWeightsFollowTheCards)
{
    // Setup edits the finished fixture before the fit runs, and check sees the same lens
    // afterwards, including anything the fit wrote back to the context.
    struct Case {
        const char* name;
        std::function<void(CylLens&)> setup;
        std::function<void(const CylLens&, const Fit3dLens&)> check;
    };
    // Ignores the cosine and sine flags, so (2, 2) at one axial power counts 2 while (0, 0), which
    // has no sine part, counts 1.
    auto count = [](const Fit3dLens& f, int n, int m, int l) {
        int k = 0;
        for (const auto& t : f.terms) k += t[1] == n && t[2] == m && t[3] == l;
        return k;
    };
    auto weighted = [](const Fit3dLens& f) { return static_cast<int>(f.entries.size()); };
    // Five layers, each with the axis node and 5 rings of 12, make 5 * 61 = 305 nodes, the count
    // when nothing is trimmed.
    const int all = 5 * (1 + 5 * 12);
    const std::vector<Case> cases = {
        {"NOFIT (2, 2) at power 1 only",
         [](CylLens& L) {
             L.ctx.cardcounts.nofit = 1;
             // The card is matched by surface SID, not by slot or lens ID: 11 is the entrance
             // surface of lens 1. The card tables are filled from index 1.
             L.ctx.nofit.sid[1] = 11, L.ctx.nofit.n[1] = 2, L.ctx.nofit.m[1] = 2, L.ctx.nofit.l[1] = 1;
         },
         [&](const CylLens&, const Fit3dLens& f) {
             EXPECT_EQ(count(f, 2, 2, 1), 0);
             EXPECT_EQ(count(f, 2, 2, 0), 2);
             EXPECT_EQ(count(f, 2, 2, 2), 2);
             // Three axial powers of 15 terms make 45, and the card takes out the cosine and sine
             // of (2, 2) at power 1, leaving 43.
             EXPECT_EQ(f.nnz, 3 * 15 - 2);
         }},
        {"NOFIT with field 4 blank removes power 0",
         [](CylLens& L) {
             L.ctx.cardcounts.nofit = 1;
             // A zero in l stands for power 0 alone, not for every power, so (0, 0) at power 1 has
             // to survive.
             L.ctx.nofit.sid[1] = 11, L.ctx.nofit.n[1] = 0, L.ctx.nofit.m[1] = 0, L.ctx.nofit.l[1] = 0;
         },
         [&](const CylLens&, const Fit3dLens& f) {
             EXPECT_EQ(count(f, 0, 0, 0), 0);
             EXPECT_EQ(count(f, 0, 0, 1), 1);
         }},
        {"lmax3d 0: a plane fit",
         [](CylLens& L) { L.ctx.fitopts.fit3dzord[1] = 0; },
         [&](const CylLens& L, const Fit3dLens& f) {
             EXPECT_EQ(f.nnz, 15);
             for (const auto& t : f.terms) EXPECT_EQ(t[3], 0);
             EXPECT_EQ(L.ctx.poly3d.mxz3d, 500);
         }},
        {"field 4 blank: the axial extent",
         [](CylLens& L) { L.ctx.fitopts.fit3dzlen[1] = 0.0; },
         [&](const CylLens& L, const Fit3dLens& f) {
             // The extent is 5 - 1 = 4, the distance between the faces and not the largest z. The
             // next check shows that the value is also written back to the options.
             EXPECT_DOUBLE_EQ(f.znorm, 4.0);
             EXPECT_DOUBLE_EQ(L.ctx.fitopts.fit3dzlen[1], 4.0);
         }},
        {"ELLI apertures trim the grids outside both",
         [](CylLens& L) {
             L.ctx.cardcounts.naper = 2;
             for (int k : {1, 2}) {
                 L.ctx.apertab.slot[static_cast<std::size_t>(k)] = k;
                 L.ctx.apertab.shape[static_cast<std::size_t>(k)] = 1;
                 // The first aperture is a circle just short of ring 4, the second an ellipse
                 // narrow in x and long in y. A node is kept if it is inside either of them.
                 L.ctx.apertab.d1[static_cast<std::size_t>(k)] = k == 1 ? 7.9 : 5.0;
                 L.ctx.apertab.d2[static_cast<std::size_t>(k)] = k == 1 ? 7.9 : 9.0;
                 L.ctx.surftab.naper[static_cast<std::size_t>(k)] = 1;
             }
         },
         [&](const CylLens& L, const Fit3dLens& f) {
             // Rings 0..3 (r <= 6) are inside the first; of ring 4 (r = 8) the nodes inside
             // the second ellipse (|x| small) stay; ring 5 (r = 10) is outside both.
             int ring4 = 0;
             double sum = 0.0;
             for (std::size_t i = 0; i < f.entries.size(); ++i) {
                 const auto& p = L.g.gridxyz[static_cast<std::size_t>(f.entries[i])];
                 EXPECT_LT(p[8], 9.0);
                 if (std::abs(p[8] - 8.0) < 1e-9) ++ring4;
                 sum += f.weight[i];
             }
             // At (0, 8) the second ellipse gives 64 / 81 = 0.79, inside. The next nodes at 30
             // degrees from the axis, (4, 6.93), give 16 / 25 + 48 / 81 = 1.23, outside.
             EXPECT_EQ(ring4, 5 * 2);  // per layer the 2 nodes on the y axis
             // The weights are shares of the volume that is left, so they must again add up to one
             // after trimming.
             EXPECT_NEAR(sum, 1.0, 1e-12);
         }},
        {"RECT: a grid outside in x only is trimmed",
         [](CylLens& L) {
             L.ctx.cardcounts.naper = 2;
             for (int k : {1, 2}) {
                 L.ctx.apertab.slot[static_cast<std::size_t>(k)] = k;
                 L.ctx.apertab.shape[static_cast<std::size_t>(k)] = 2;
                 // The y limit of 20 lies beyond the lens radius of 10, so x alone decides: a node
                 // such as (8, 0) goes, while (6.93, 4) on the same ring stays.
                 L.ctx.apertab.d1[static_cast<std::size_t>(k)] = 7.0;
                 L.ctx.apertab.d2[static_cast<std::size_t>(k)] = 20.0;
                 L.ctx.surftab.naper[static_cast<std::size_t>(k)] = 1;
             }
         },
         [&](const CylLens& L, const Fit3dLens& f) {
             for (std::int64_t r : f.entries) EXPECT_LE(std::abs(L.g.gridxyz[static_cast<std::size_t>(r)][5]), 7.0 * 1.001);
             EXPECT_LT(weighted(f), all);
         }},
        {"apertures of different shapes trim nothing",
         [](CylLens& L) {
             L.ctx.cardcounts.naper = 2;
             for (int k : {1, 2}) {
                 L.ctx.apertab.slot[static_cast<std::size_t>(k)] = k;
                 // Slot 1 gets shape 1 and slot 2 shape 2. Either limit of 3 would drop the rim
                 // nodes if it were applied, so the full count shows that the pair is ignored.
                 L.ctx.apertab.shape[static_cast<std::size_t>(k)] = k;
                 L.ctx.apertab.d1[static_cast<std::size_t>(k)] = 3.0;
                 L.ctx.apertab.d2[static_cast<std::size_t>(k)] = 3.0;
                 L.ctx.surftab.naper[static_cast<std::size_t>(k)] = 1;
             }
         },
         [&](const CylLens&, const Fit3dLens& f) { EXPECT_EQ(weighted(f), all); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CylLensSpec s;
        s.znorm = 5.0;
        // A new lens for each case keeps the cards of one setup, and values the fit writes back,
        // out of the next.
        CylLens L({s}, 1, [](double x, double y, double z, int, int) { return 20.0 + 0.1 * x * y + z * z; });
        c.setup(L);
        std::vector<Fit3dLens> fits = fit3dpoly(L.ctx, L.call());
        ASSERT_EQ(fits.size(), 1u);
        c.check(L, fits[0]);
    }
}

// A lens with FIT3DP but no fitted FITPOLY family is passed over with a warning naming it.
TEST_F(Fit3dPolyTest, LensWithoutFitpolyIsPassedOverWithAWarning)
{
    CylLensSpec a, b;
    // The fixture clears the fit flag for type 0 but still sets the FIT3DP form, which is just the
    // combination that triggers the warning.
    b.type = 0;
    CylLens L({a, b}, 1, [](double, double, double z, int, int) { return 20.0 + z; });
    ASSERT_TRUE(L.ctx.io.open(L.ctx.units.warn, "lens.warn", FileStatus::Unknown));
    std::vector<Fit3dLens> fits = fit3dpoly(L.ctx, L.call());
    // The channel is closed before the file is read, so that buffered text is on disk.
    L.ctx.io.close(L.ctx.units.warn);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].lens, 1);
    EXPECT_EQ(L.ctx.poly3d.nlenfit, 1);
    const std::string warn = slurp(dir / "lens.warn");
    EXPECT_NE(warn.find("FIT3DP lens without a fitted FITPOLY surface, LENID="), std::string::npos) << warn;
    // Lens IDs are 100 plus the lens number, so 102 names the second lens, the one passed over.
    EXPECT_NE(warn.find("102"), std::string::npos) << warn;
}

// No lens to fit: the warning, no counts, nothing on the scratch channel.
TEST_F(Fit3dPolyTest, NoFit3dpEntryWarnsAndReturns)
{
    CylLensSpec a;
    a.fit3d = Fit3dForm::None;
    CylLens L({a}, 1, [](double, double, double, int, int) { return 20.0; });
    std::string screen;
    L.ctx.io.capturescreen(&screen);
    EXPECT_TRUE(fit3dpoly(L.ctx, L.call()).empty());
    // Capture is switched off before the local string is inspected and goes out of scope, since
    // the channel table was given its address.
    L.ctx.io.capturescreen(nullptr);
    EXPECT_NE(screen.find(" **Warning: No FIT3DP entries found"), std::string::npos) << screen;
    EXPECT_EQ(L.ctx.poly3d.nlenfit, 0);
    EXPECT_FALSE(L.ctx.io.isopen(L.ctx.units.poly3dscr));
}

// Stops: every weighted grid at one z with an axial order, and a family without a basis.
TEST_F(Fit3dPolyTest, FlatLensWithAxialOrderAndUnknownFamilyStop)
{
    struct Case {
        const char* name;
        double thick;
        int type, lmax;
        const char* text;
    };
    // At a single z each axial power is a constant multiple of power 0, so the terms cannot be
    // told apart. The fixture still gives such a lens positive volumes, so its nodes do carry
    // weight.
    for (const Case& c : {Case{"one z, lmax3d 2", 0.0, 10, 2, "FIT3DP field 5"}, Case{"family 14", 4.0, 14, 2, "FITPOLY type=   14"}}) {
        SCOPED_TRACE(c.name);
        CylLensSpec s;
        s.thick = c.thick, s.type = c.type, s.lmax = c.lmax;
        CylLens L({s}, 1, [](double, double, double, int, int) { return 20.0; });
        const std::string screen = testing::screenofstop(L.ctx, [&] { fit3dpoly(L.ctx, L.call()); });
        EXPECT_NE(screen.find(c.text), std::string::npos) << screen;
        EXPECT_NE(screen.find("LENID=     101"), std::string::npos) << screen;
    }
    // One z is fine for a plane fit.
    CylLensSpec s;
    // With only power 0 in the term list, the axial position no longer matters and the same flat
    // geometry can be fitted.
    s.thick = 0.0, s.lmax = 0;
    CylLens L({s}, 1, [](double x, double, double, int, int) { return 20.0 + x; });
    EXPECT_EQ(fit3dpoly(L.ctx, L.call()).size(), 1u);
}

// The report lines by DIAGPRT: the per-case table (a coefficient of 1e5 in E format) at 1,
// the orthogonality table and inverse check at 2, the matrix at 3, the inverse dumps at 4.
TEST_F(Fit3dPolyTest, ReportLinesFollowThePrintLevel)
{
    // Both lists hold plain substrings of the report. The absent ones belong to a higher print
    // level and so pin where each block begins to appear.
    struct Case {
        int diag;
        std::vector<const char*> present, absent;
    };
    const std::vector<Case> cases = {
        {1,
         {"  Begin 3D Polynomial Fit\n", "  Begin 3D Polynomial Fit of Lens#=    1  LENID=     101  FCID=       0",
          "  Polynomial radial & axial normalization\n    Radial (x,y) =  1.0000E+01\n    Axial  (z)   =  5.0000E+00",
          "  Solution for loadcase =   1", "     Input   ", "  End 3D poly fit"},
         {"Orthogonality Check", "Inverse Coef check for Surface# ="}},
        {2,
         {"  Orthogonality Check on Polynomial Fit", "     J   K   N   M   L   C   S  Diagonal Max-Off   Ratio",
          "  Inverse Coef check for Surface# =    1", "  Polynomial Coeff found Surface# =    1"},
         {"Coef Matrix H in eqn HC=F"}},
        {3, {"     Coef Matrix H in eqn HC=F"}, {"     H inverse"}},
        {4, {"     H inverse", "     H*Hinverse - I"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diag);
        CylLensSpec s;
        s.a = 2, s.b = 2, s.lmax = 1, s.znorm = 5.0;
        // With an axial length of 5, the field is 1e5 on the constant term plus 0.5 * 5 = 2.5 on
        // the first axial power, which makes the piston value known in advance.
        CylLens L({s}, 1, [](double, double, double z, int, int) { return 1e5 + 0.5 * z; });
        L.ctx.outopts.diagprt = c.diag;
        ASSERT_TRUE(L.ctx.io.open(L.ctx.units.report, "lens.fit", FileStatus::Unknown));
        fit3dpoly(L.ctx, L.call());
        L.ctx.io.close(L.ctx.units.report);
        const std::string rep = slurp(dir / "lens.fit");
        for (const char* t : c.present) EXPECT_NE(rep.find(t), std::string::npos) << t << "\n" << rep;
        for (const char* t : c.absent) EXPECT_EQ(rep.find(t), std::string::npos) << t;
        // Piston: a coefficient of 1e5 is printed in E format.
        EXPECT_NE(rep.find("     1   1   0   0   0   1   0     1.0000E+05"), std::string::npos) << rep;
    }
}

// The residual files of PATRAN and FEMAP: the header lines, one line per weighted lens grid,
// T-input - T-poly = T-error.
TEST_F(Fit3dPolyTest, ResidualFilesHoldInputPolynomialAndError)
{
    for (FeaPost post : {FeaPost::Patran, FeaPost::Femap, FeaPost::Ansys}) {
        // Each pass uses the same job name, so files of an earlier pass would otherwise satisfy
        // the existence checks or break the Ansys pass, which expects none.
        for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
        CylLensSpec s;
        s.a = 2, s.b = 2, s.lmax = 1, s.znorm = 5.0;
        // The sine and cosine product and z cubed lie outside a basis of order 2 with axial power
        // 1, so the error column is not trivially zero. The factor c makes the two cases differ.
        CylLens L({s}, 2, [](double x, double y, double z, int, int c) { return 20.0 + c * std::sin(x) * std::cos(y) + z * z * z; });
        L.ctx.outopts.nod = 1;
        L.ctx.runcontrol.feapost = post;
        std::vector<Fit3dLens> fits = fit3dpoly(L.ctx, L.call());
        ASSERT_EQ(fits.size(), 1u);
        const std::size_t n = fits[0].entries.size();
        if (post == FeaPost::Ansys) {
            EXPECT_FALSE(std::filesystem::exists(dir / "lens_3dp_c001.nod"));
            EXPECT_FALSE(std::filesystem::exists(dir / "lens_3dp_c001.csv"));
            continue;
        }
        for (int k = 1; k <= 2; ++k) {
            const std::string name = std::string("lens_3dp_c00") + std::to_string(k) + (post == FeaPost::Patran ? ".nod" : ".csv");
            const std::vector<std::string> lines = testing::splitlines(slurp(dir / name));
            const std::size_t head = post == FeaPost::Patran ? 4 : 1;
            // One line per weighted grid after the header, so a grid left out or written twice
            // changes the count.
            ASSERT_EQ(lines.size(), head + n) << name;
            if (post == FeaPost::Patran) {
                EXPECT_EQ(lines[0], "! Marvex: " + name);
                EXPECT_EQ(lines[1], "        0" + std::string(8, ' ') + "0" + std::string(12, ' ') + "0.0" + std::string(8, ' ') + "0" +
                                        std::string(7, ' ') + " 4");
                EXPECT_EQ(lines[2], "! 0=gid,1-3=Tinp,Tpoly,Terr,4=wt");
                EXPECT_EQ(lines[3], "! Loadcase =   " + std::to_string(k));
            } else {
                EXPECT_EQ(lines[0], "\"Node  \",\"T-input   \",\"T-poly    \",\"T-error   \",\"Vol-Wt    \"");
            }
            double wsum = 0.0;
            for (std::size_t i = head; i < lines.size(); ++i) {
                // Turning commas into blanks lets one stream read serve both formats.
                std::string text = lines[i];
                for (char& ch : text)
                    if (ch == ',') ch = ' ';
                std::istringstream in(text);
                int gid = 0;
                double tin = 0, tpoly = 0, terr = 0, w = 0;
                ASSERT_TRUE(static_cast<bool>(in >> gid >> tin >> tpoly >> terr >> w)) << lines[i];
                // The columns are rounded separately when printed, so the tolerance grows with the
                // input: near z = 5 the temperature is about 145, which allows about 0.003.
                EXPECT_NEAR(tin - tpoly, terr, 2e-5 * std::max(1.0, std::abs(tin))) << lines[i];
                EXPECT_GT(w, 0.0);
                wsum += w;
            }
            // The looser tolerance leaves room for the rounding of the printed weights, which adds
            // up over some 300 lines.
            EXPECT_NEAR(wsum, 1.0, 1e-4);
        }
    }
}

}  // namespace
}  // namespace marvex
