// The modal frequency response: one mode against the closed-form response of a damped
// oscillator (each kind of damping alone, and the load phase), the rigid and the undamped
// resonant mode, coupled modes against a direct double-precision solve, and the files.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "common/fixedfield.hpp"
#include "modal/modalsolve.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

using cd = std::complex<double>;
// Compares the modal factors with the same response worked out independently in double precision,
// then checks the files written from them. A builder fills a ModalCase, input() turns it into the
// solver's argument, and modalfactors returns single-precision complex factors with the mode index
// running fastest within each step, plus notes on modes and steps it could not solve. modalsolve
// takes the same input and writes the scratch records, warnings and csv table. The load
// multipliers are stored per step, so a test that changes the number of steps must refill fvf as
// well.
constexpr double kTwoPi = 6.283185307179586;

// The arrays behind a ModalSolveInput.
struct ModalCase {
    int n = 1, nload = 1;
    std::vector<int> label;
    // Two-way tables are flat. fvf holds all steps of load 1, then all steps of load 2; force
    // holds all modes of load 1, then of load 2; a square bhh or k4hh has n entries per column.
    std::vector<double> freq, steps, fvf, force, struc, ratio, coef, bhh, k4hh, phase;
    DampForm ibhh = DampForm::Absent;
    int ncolb = 1;
    DampForm ik4hh = DampForm::Absent;
    int ncolk = 1;

    // Step count and leading dimension of fvf both come from the length of steps, so fvf must hold
    // nload times that many values. The other lengths are not checked here.
    ModalSolveInput input(Coupling couple) const
    {
        ModalSolveInput in;
        in.nmode = n;
        in.nstep = static_cast<int>(steps.size());
        in.nload = nload;
        in.couple = couple;
        in.modelabel = label;
        in.ibhh = ibhh;
        in.ncolb = ncolb;
        in.ik4hh = ik4hh;
        in.ncolk = ncolk;
        in.modefreq = freq;
        in.steplist = steps;
        in.fvf = fvf;
        // Load k at step s is read at s + k * ldfvf. With 9 steps, the second load starts at index
        // 9.
        in.ldfvf = static_cast<int>(steps.size());
        in.modeforce = force;
        in.dampstruc = struc;
        in.dampratio = ratio;
        in.dampcoef = coef;
        in.bhh = bhh;
        in.k4hh = k4hh;
        in.harmphase = phase;
        return in;
    }
};

// One mode of 50 Hz driven by force 3 (multiplier 2) over a sweep through resonance.
ModalCase onemode(double zeta, double g, double b, double k, double phase)
{
    ModalCase c;
    const double fn = 50.0, wn = kTwoPi * fn;
    c.label = {1};
    c.freq = {fn};
    // Half-hertz steps are exact in binary, so the sweep hits 50 Hz exactly. The two steps added
    // below repeat 50 and step just beside it, which makes the list unsorted, with a duplicate,
    // and 83 long.
    for (double f = 30.0; f <= 70.0; f += 0.5) c.steps.push_back(f);
    c.steps.push_back(fn);
    c.steps.push_back(49.999);
    c.fvf.assign(c.steps.size(), 2.0);
    c.force = {3.0};
    // The structural term enters the equation as a stiffness, so the factor g is scaled by wn
    // squared, while the viscous coefficient is 2 zeta wn and gets multiplied by the driving
    // frequency later.
    c.struc = {g * wn * wn};
    c.ratio = {zeta};
    c.coef = {2.0 * zeta * wn};
    c.bhh = {b};
    c.k4hh = {k};
    // A zero value is passed as an absent matrix rather than as a diagonal of zeros, so the cases
    // without punch damping also exercise that form.
    c.ibhh = b != 0.0 ? DampForm::Diagonal : DampForm::Absent;
    c.ik4hh = k != 0.0 ? DampForm::Diagonal : DampForm::Absent;
    c.phase = {phase};
    return c;
}

TEST(ModalSolve, OneModeMatchesTheDampedOscillator)
{
    struct Damping {
        const char* what;
        double zeta, g, b, k, phase;
    };
    const Damping cases[] = {
        {"viscous ratio", 0.02, 0, 0, 0, 0},  {"structural", 0, 0.04, 0, 0, 0},
        {"BHH diagonal", 0, 0, 12.0, 0, 0},   {"K4HH diagonal", 0, 0, 0, 3000.0, 0},
        {"load phase", 0.05, 0, 0, 0, 30.0},  {"all together", 0.01, 0.01, 3.0, 500.0, -120.0},
    };
    for (const Damping& d : cases) {
        const ModalCase c = onemode(d.zeta, d.g, d.b, d.k, d.phase);
        const double wn = kTwoPi * c.freq[0];
        for (Coupling couple : {Coupling::Uncoupled, Coupling::Coupled}) {
            RunContext ctx;
            ModalSolveNotes notes;
            const auto q = modalfactors(ctx, c.input(couple), notes);
            // Every case has some damping, so even the two steps exactly at 50 Hz must be solved
            // without a note.
            EXPECT_TRUE(notes.atresonance.empty() && notes.unsolved.empty());
            for (std::size_t s = 0; s < c.steps.size(); ++s) {
                const double w = kTwoPi * c.steps[s];
                // The load is force 3 times multiplier 2, turned by the phase in degrees. For the
                // viscous case at 50 Hz the denominator is i * 0.04 * wn * wn, about 3948i, so the
                // magnitude is about 0.00152.
                const cd p = 6.0 * std::polar(1.0, d.phase * 0.017453292519943295);
                // The uncoupled form works in Hz^2 throughout: the 4 pi^2 cancels.
                const cd want = p / cd(wn * wn - w * w, 2 * d.zeta * wn * w + d.g * wn * wn + w * d.b + d.k);
                const cd got(q[s].real(), q[s].imag());
                const double mag = std::abs(want);
                // The factors are single precision, with a relative rounding near 6e-8, so a
                // relative bound of 1e-6 leaves room for that and little else.
                EXPECT_LT(std::abs(got - want), 1e-6 * mag) << d.what << " couple " << codeof(couple) << " f " << c.steps[s];
                EXPECT_NEAR(std::abs(got), mag, 1e-6 * mag);
                // The angle is taken from the ratio, not as a difference of two angles, which
                // could jump by a whole turn near 180 degrees.
                EXPECT_LT(std::abs(std::arg(got / want)), 1e-6) << d.what;
            }
        }
    }
}

TEST(ModalSolve, RigidModeWithPunchDampingStaysFinite)
{
    ModalCase c = onemode(0, 0, 5.0, 0, 0);
    // With frequency zero the stiffness term is gone and the denominator is -w * w + 5iw. It
    // cannot vanish because the lowest step is 30 Hz. The other arrays need no change since zeta
    // and g are zero.
    c.freq = {0.0};
    for (Coupling couple : {Coupling::Uncoupled, Coupling::Coupled}) {
        RunContext ctx;
        ModalSolveNotes notes;
        const auto q = modalfactors(ctx, c.input(couple), notes);
        for (std::size_t s = 0; s < c.steps.size(); ++s) {
            const double w = kTwoPi * c.steps[s];
            const cd want = 6.0 / cd(-w * w, w * 5.0);
            EXPECT_LT(std::abs(cd(q[s].real(), q[s].imag()) - want), 1e-6 * std::abs(want));
        }
    }
}

TEST(ModalSolve, UndampedModeAtResonanceGivesZeroAndOneWarning)
{
    ModalCase c = onemode(0, 0, 0, 0, 0);
    // 50 Hz is listed twice to tell a note given once per mode from one given per step.
    c.steps = {40.0, 50.0, 60.0, 50.0};
    c.fvf.assign(4, 2.0);
    for (Coupling couple : {Coupling::Uncoupled, Coupling::Coupled}) {
        testing::TempDir dir;
        RunContext ctx;
        ASSERT_TRUE(ctx.io.open(ctx.units.warn, dir.file("w.txt"), FileStatus::Unknown));
        ModalSolveNotes notes;
        const auto q = modalfactors(ctx, c.input(couple), notes);
        EXPECT_EQ(q[1], std::complex<float>(0, 0));
        EXPECT_EQ(q[3], std::complex<float>(0, 0));
        EXPECT_TRUE(std::isfinite(q[0].real()) && q[0].real() != 0.0f);
        if (couple == Coupling::Uncoupled) {
            ASSERT_EQ(notes.atresonance.size(), 1u);  // one per mode, not per step
            EXPECT_EQ(notes.atresonance[0].freq, 50.0);
        } else {
            // The coupled solve notes each failed step, here indices 1 and 3. Indices in the notes
            // start at 0, while the warning text searched for below counts from 1 and says step 2.
            ASSERT_EQ(notes.unsolved.size(), 2u);  // the one-mode matrix is all zero there
            EXPECT_EQ(notes.unsolved[0].step, 1);
            EXPECT_TRUE(notes.unsolved[0].allzero);
        }
        // The second run, on the same input, is the one whose warnings are looked for in the file;
        // the checks above used the notes returned by modalfactors.
        modalsolve(ctx, c.input(couple));
        ctx.io.close(ctx.units.warn);
        std::ifstream in(dir.file("w.txt"));
        const std::string w((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(w.find(" **Warning: undamped mode 1 at its natural frequency  5.0000E+01 Hz"), std::string::npos)
            << w;
        if (couple == Coupling::Coupled) {
            EXPECT_NE(w.find("at freq step 2"), std::string::npos) << w;
        }
    }
}

// Coupled modes: an undamped mode driven at its natural frequency beside a damped one
// drops out of the system there with the factor 0, and the warnings say so once, naming
// the mode (by its number on the eigenvector file) and the frequency.
TEST(ModalSolve, UndampedCoupledModeAtResonanceIsNamedOnce)
{
    ModalCase c;
    c.n = 2;
    c.label = {7, 8};
    c.freq = {20.0, 50.0};
    c.steps = {40.0, 50.0, 60.0, 50.0};
    c.fvf.assign(c.steps.size(), 1.0);
    c.force = {2.0, 3.0};
    c.struc = {0.0, 0.0};
    c.ratio = {0.02, 0.0};
    c.coef = {4.0 * 3.141592653589793 * 20.0 * 0.02, 0.0};
    c.bhh = {0.0, 0.0};
    c.k4hh = {0.0, 0.0};
    c.phase = {0.0};
    testing::TempDir dir;
    RunContext ctx;
    ASSERT_TRUE(ctx.io.open(ctx.units.warn, dir.file("w.txt"), FileStatus::Unknown));
    ModalSolveNotes notes;
    const auto q = modalfactors(ctx, c.input(Coupling::Coupled), notes);
    // The index is mode + n * step with both counted from 0, so 1 + 2 * 1 is the second mode at
    // the second step.
    EXPECT_EQ(q[1 + 2 * 1], std::complex<float>(0, 0));  // mode 8 at step 2
    EXPECT_NE(q[0 + 2 * 1], std::complex<float>(0, 0));  // mode 7 is solved there
    EXPECT_NE(q[1 + 2 * 0], std::complex<float>(0, 0));
    EXPECT_TRUE(notes.unsolved.empty());
    ASSERT_EQ(notes.atresonance.size(), 1u);
    // The note carries the position in the arrays, 1, whereas the warning below prints the label
    // at that position, 8.
    EXPECT_EQ(notes.atresonance[0].mode, 1);
    EXPECT_EQ(notes.atresonance[0].freq, 50.0);
    modalsolve(ctx, c.input(Coupling::Coupled));
    ctx.io.close(ctx.units.warn);
    std::ifstream in(dir.file("w.txt"));
    const std::string w((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(w.find(" **Warning: undamped mode 8 at its natural frequency  5.0000E+01 Hz\n"), std::string::npos)
        << w;
    // modalfactors and modalsolve both ran with this unit open, and 50 Hz occurs twice in the
    // steps. One occurrence thus means that modalfactors wrote no warning itself and that the
    // repeated step added none.
    EXPECT_EQ(w.find("undamped mode 8", w.find("undamped mode 8") + 1), std::string::npos) << w;
    EXPECT_EQ(w.find("undamped mode 7"), std::string::npos) << w;
}

// Three modes with full BHH and K4HH, and a fourth with no damping and empty punch rows.
ModalCase coupledmodes()
{
    ModalCase c;
    c.n = 4;
    c.nload = 2;
    c.label = {7, 8, 9, 10};
    c.freq = {20.0, 23.0, 31.0, 27.0};
    c.steps = {10.0, 19.5, 20.0, 21.7, 23.0, 25.0, 30.0, 33.0, 50.0};
    const std::size_t ns = c.steps.size();
    // The first load grows from 1.0 to 1.8 over the nine steps and the second stays at 0.5, so
    // mixing up loads or steps changes the answer.
    for (std::size_t s = 0; s < ns; ++s) c.fvf.push_back(1.0 + 0.1 * static_cast<double>(s));
    for (std::size_t s = 0; s < ns; ++s) c.fvf.push_back(0.5);
    c.force = {1.0, -0.5, 0.25, 2.0, 0.3, 0.7, 0.0, 1.0};
    c.struc = {10.0, 0.0, 40.0, 0.0};
    c.ratio = {0.01, 0.02, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) c.coef.push_back(2.0 * kTwoPi * c.freq[static_cast<std::size_t>(i)] * c.ratio[static_cast<std::size_t>(i)]);
    // Both matrices are symmetric, so storing them by row or by column gives the same array. The
    // last row and column are zero, which leaves the fourth mode uncoupled from the others.
    c.bhh = {3.0, 1.0, 0.5, 0, 1.0, 4.0, 0.8, 0, 0.5, 0.8, 5.0, 0, 0, 0, 0, 0};
    c.k4hh = {200.0, 50.0, 0, 0, 50.0, 300.0, 80.0, 0, 0, 80.0, 250.0, 0, 0, 0, 0, 0};
    c.ibhh = c.ik4hh = DampForm::Square;
    c.ncolb = c.ncolk = 4;
    c.phase = {0.0, 45.0};
    return c;
}

TEST(ModalSolve, CoupledModesMatchADirectSolve)
{
    ModalCase c = coupledmodes();
    // The fourth mode sits exactly on a step (27 Hz) only in the second variant.
    for (bool atres : {false, true}) {
        // The step is replaced in place, so the count and fvf stay valid. The change lasts, which
        // is why the variant without resonance has to run first.
        if (atres) c.steps[6] = 27.0;
        RunContext ctx;
        ModalSolveNotes notes;
        const auto q = modalfactors(ctx, c.input(Coupling::Coupled), notes);
        EXPECT_TRUE(notes.unsolved.empty());
        for (std::size_t s = 0; s < c.steps.size(); ++s) {
            const double w = kTwoPi * c.steps[s];
            Eigen::MatrixXcd a = Eigen::MatrixXcd::Zero(4, 4);
            Eigen::VectorXcd b(4);
            for (int i = 0; i < 4; ++i) {
                const auto ui = static_cast<std::size_t>(i);
                const double wi = kTwoPi * c.freq[ui];
                // The diagonal starts with stiffness, inertia, modal viscous and structural
                // damping; the loop below adds the punch matrices to the imaginary part, including
                // their own diagonals.
                a(i, i) = cd(wi * wi - w * w, c.coef[ui] * w + c.struc[ui]);
                for (int j = 0; j < 4; ++j)
                    a(i, j) += cd(0, w * c.bhh[ui + 4 * static_cast<std::size_t>(j)] + c.k4hh[ui + 4 * static_cast<std::size_t>(j)]);
                b(i) = c.force[ui] * c.fvf[s] + c.force[ui + 4] * c.fvf[s + c.steps.size()] * std::polar(1.0, M_PI / 4);
            }
            Eigen::VectorXcd want(4);
            if (atres && s == 6) {
                // The resonant undamped mode is out of the system: solve the other three.
                Eigen::VectorXcd x3 = a.topLeftCorner(3, 3).partialPivLu().solve(b.head(3));
                want << x3, cd(0, 0);
            } else {
                want = a.partialPivLu().solve(b);
            }
            // A small component of a coupled solution carries error from the large ones. Below a
            // thousandth of the largest factor the bound therefore stops shrinking and stays at
            // 1e-8 of that largest value.
            const double scale = want.cwiseAbs().maxCoeff();
            for (int i = 0; i < 4; ++i) {
                const cd got(q[static_cast<std::size_t>(i) + 4 * s].real(), q[static_cast<std::size_t>(i) + 4 * s].imag());
                EXPECT_LT(std::abs(got - want(i)), 1e-5 * std::max(std::abs(want(i)), 1e-3 * scale))
                    << "step " << s << " mode " << i;
            }
            if (atres && s == 6) {
                EXPECT_EQ(q[3 + 4 * s], std::complex<float>(0, 0));
            }
        }
    }
}

TEST(ModalSolve, UncoupledFormUsesTheDiagonalsOnly)
{
    const ModalCase c = coupledmodes();
    RunContext ctx;
    ModalSolveNotes notes;
    const auto q = modalfactors(ctx, c.input(Coupling::Uncoupled), notes);
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
        const double w = kTwoPi * c.steps[s];
        for (std::size_t i = 0; i < 4; ++i) {
            const double wi = kTwoPi * c.freq[i];
            const cd p = c.force[i] * c.fvf[s] + c.force[i + 4] * c.fvf[s + c.steps.size()] * std::polar(1.0, M_PI / 4);
            // In a 4 by 4 array the diagonal sits at i + 4i, or 5i. For i = 2 that is index 10,
            // giving 5.0 from bhh and 250 from k4hh. The off-diagonal terms are left out on
            // purpose.
            const cd d(wi * wi - w * w, 2 * c.ratio[i] * wi * w + c.struc[i] + w * c.bhh[i * 5] + c.k4hh[i * 5]);
            const cd want = p / d;
            const cd got(q[i + 4 * s].real(), q[i + 4 * s].imag());
            EXPECT_LT(std::abs(got - want), 1e-6 * std::abs(want)) << s << " " << i;
        }
    }
}

TEST(ModalSolve, NoLoadGivesZeroFactorsAndABadSwitchStops)
{
    ModalCase c = coupledmodes();
    // The force and multiplier arrays stay filled, so the zeros must come from the load count and
    // not from empty data.
    c.nload = 0;
    for (Coupling couple : {Coupling::Uncoupled, Coupling::Coupled}) {
        RunContext ctx;
        ModalSolveNotes notes;
        for (const auto& z : modalfactors(ctx, c.input(couple), notes)) EXPECT_EQ(z, std::complex<float>(0, 0));
    }
    RunContext ctx;
    ModalSolveNotes notes;
    // Auto is not a form the solver can run. The choice between coupled and uncoupled has to be
    // settled before modalfactors is called, or the run stops.
    const std::string screen = testing::screenofstop(ctx, [&] { modalfactors(ctx, c.input(Coupling::Auto), notes); });
    EXPECT_NE(screen.find("coupling switch must be -1 or 1"), std::string::npos);
}

// Twelve modes coupled through full damping and stiffness matrices, over 64 steps: enough
// modes and steps for the steps to go over the cores.
ModalCase twelvemodes()
{
    ModalCase c;
    c.n = 12;
    c.nload = 2;
    const auto n = static_cast<std::size_t>(c.n);
    for (int i = 0; i < c.n; ++i) {
        c.label.push_back(i + 1);
        // Frequencies run from 8 to 48.7 Hz and the steps below from 5 to 49.1 Hz, so the sweep
        // passes all twelve modes.
        c.freq.push_back(8.0 + 3.7 * i);
        c.struc.push_back(i % 3 == 0 ? 20.0 : 0.0);
        c.ratio.push_back(0.01 + 0.002 * i);
        c.coef.push_back(2.0 * kTwoPi * c.freq.back() * c.ratio.back());
    }
    for (int s = 0; s < 64; ++s) c.steps.push_back(5.0 + 0.7 * s);
    c.fvf.assign(2 * c.steps.size(), 1.0);
    for (std::size_t k = 0; k < 2 * n; ++k) c.force.push_back(std::cos(0.7 * static_cast<double>(k)));
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) {
            // Coupling falls off with distance from the diagonal: 3 on it, 0.5 beside it and 1/12
            // in the corners. The larger index comes first in the subtraction because an unsigned
            // difference would wrap around.
            const double d = i == j ? 3.0 : 1.0 / (1.0 + static_cast<double>(i > j ? i - j : j - i));
            c.bhh.push_back(d);
            c.k4hh.push_back(40.0 * d);
        }
    c.ibhh = c.ik4hh = DampForm::Square;
    c.ncolb = c.ncolk = c.n;
    c.phase = {0.0, 30.0};
    return c;
}

TEST(ModalSolve, CoupledFactorsDoNotDependOnTheThreadCount)
{
    ModalCase few = coupledmodes();
    few.steps.clear();
    for (int s = 0; s < 64; ++s) few.steps.push_back(5.0 + 0.7 * s);
    // The new list has 64 steps instead of 9, so both load columns are refilled to match, 128
    // values in all.
    few.fvf.assign(2 * few.steps.size(), 1.0);
    few.n = 4;
    for (const ModalCase& c : {few, twelvemodes()}) {
        auto factorsat = [&](std::size_t threads) {
            testing::ThreadCount guard(threads);
            RunContext ctx;
            ModalSolveNotes notes;
            return modalfactors(ctx, c.input(Coupling::Coupled), notes);
        };
        const auto one = factorsat(1);
        // The comparison is exact, with no tolerance. A step's factors must not depend on which
        // thread solved it or on what that thread solved before.
        for (std::size_t threads : {2, 3, 0}) EXPECT_EQ(one, factorsat(threads)) << c.n << " modes, " << threads << " threads";
    }
}

TEST(ModalSolve, ScratchRecordsReadBackThroughTheFixedFieldReader)
{
    const ModalCase c = coupledmodes();
    RunContext ctx;
    modalsolve(ctx, c.input(Coupling::Coupled));
    ModalSolveNotes notes;
    const auto q = modalfactors(ctx, c.input(Coupling::Coupled), notes);
    ctx.io.rewind(ctx.units.modalscr);
    std::string line;
    std::size_t rec = 0;
    while (ctx.io.read(ctx.units.modalscr, line)) {
        // Three fields of 17 characters make 51. They have no separators, so a negative value
        // touches the field before it and the record must be cut by column.
        ASSERT_EQ(line.size(), 51u);
        double f = 0, re = 0, im = 0;
        ASSERT_TRUE(fixedreal(std::string_view(line).substr(0, 17), 10, f));
        ASSERT_TRUE(fixedreal(std::string_view(line).substr(17, 17), 10, re));
        ASSERT_TRUE(fixedreal(std::string_view(line).substr(34, 17), 10, im));
        // Four records, one per mode, share a step, so record 9 belongs to step index 2. The
        // frequency compares exactly because these steps have at most three significant digits and
        // ten are written.
        EXPECT_EQ(f, c.steps[rec / 4]);
        EXPECT_NEAR(re, q[rec].real(), 1e-9 * std::abs(q[rec]));
        EXPECT_NEAR(im, q[rec].imag(), 1e-9 * std::abs(q[rec]));
        ++rec;
    }
    EXPECT_EQ(rec, 4 * c.steps.size());
    EXPECT_EQ(factscrfreqrecord(12.5, {1.5f, -0.25f}), " 0.1250000000E+02 0.1500000000E+01-0.2500000000E+00");
}

TEST(ModalSolve, ModefactTable)
{
    // Two modes labelled 7 and 8: the 63-character head line.
    const std::vector<std::string> head = modefactheader(std::vector<int>{7, 8});
    ASSERT_EQ(head.size(), 6u);
    EXPECT_EQ(head[0], "$ mode factors (complex) vs frequency");
    EXPECT_EQ(head[5], "    Step,    Freq,   7_R      ,   7_I      ,   8_R      ,   8_I");
    // Step and Freq with their comma take 17 characters, three padded columns with their commas
    // take 13 each, and the last takes 7 because its trailing blanks are dropped: 17 + 39 + 7 =
    // 63.
    EXPECT_EQ(head[5].size(), 63u);
    EXPECT_EQ(modefactheader({})[5], "    Step,    Freq");
    // A 12 kHz step keeps its digits, and a three-digit exponent keeps its letter.
    const std::vector<std::complex<float>> q = {{1.5f, -2.0f}, {1e-30f, 0.0f}};
    EXPECT_EQ(modefactfreqline(3, 12.5, q), "       3,  12.500, 1.50000E+00,-2.00000E+00, 1.00000E-30, 0.00000E+00");
    // 12000.000 needs nine characters where the column has eight. The field widens, which moves
    // later columns but keeps the number and its commas intact.
    EXPECT_EQ(modefactfreqline(4, 12000.0, q).substr(0, 19), "       4,12000.000,");
    const std::vector<std::complex<float>> tiny = {{1e-38f, 0.0f}};
    const std::string t = modefactfreqline(1, 1.0, tiny);
    EXPECT_NE(t.find("E-38"), std::string::npos) << t;

    // 600 modes written by the solution: one line per step and per head.
    testing::TempDir dir;
    RunContext ctx;
    // The csv is opened below without the word after the blank, so the file name must use jobname
    // only up to there.
    ctx.jobname = dir.file("job") + " trailing";
    ctx.iparam[47] = 1;
    ModalCase c;
    c.n = 600;
    c.nload = 1;
    for (int i = 0; i < 600; ++i) {
        c.label.push_back(i + 1);
        c.freq.push_back(10.0 + i);
    }
    c.steps = {5.0, 15.5, 12000.0};
    c.fvf.assign(3, 1.0);
    c.force.assign(600, 1.0);
    c.struc.assign(600, 0.0);
    c.ratio.assign(600, 0.02);
    c.coef.assign(600, 0.0);
    c.phase = {0.0};
    modalsolve(ctx, c.input(Coupling::Uncoupled));
    std::ifstream in(dir.file("job") + "_modefact.csv");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 9u);
    // One comma separates Step and Freq, and each of the 600 modes adds two columns. The count
    // shows that such a long line is neither wrapped nor cut.
    EXPECT_EQ(std::count(lines[5].begin(), lines[5].end(), ','), 1 + 1200);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(std::count(lines[6 + static_cast<std::size_t>(s)].begin(), lines[6 + static_cast<std::size_t>(s)].end(), ','), 1 + 1200);
    EXPECT_EQ(lines[8].substr(0, 19), "       3,12000.000,");
}

TEST(ModalSolve, EmptyRunsWriteEmptyFiles)
{
    testing::TempDir dir;
    RunContext ctx;
    ctx.jobname = dir.file("e");
    ctx.iparam[47] = 1;
    ModalCase c;
    // With no modes, loads or steps, the scratch unit ends up without records, while the csv still
    // gets its six head lines, the last naming only the step and frequency columns.
    c.n = 0;
    c.nload = 0;
    modalsolve(ctx, c.input(Coupling::Coupled));
    ctx.io.rewind(ctx.units.modalscr);
    std::string line;
    EXPECT_FALSE(ctx.io.read(ctx.units.modalscr, line));
    std::ifstream in(dir.file("e") + "_modefact.csv");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], "    Step,    Freq");
}

}  // namespace
}  // namespace marvex
