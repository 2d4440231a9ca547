// The exact one-step recurrence of a modal oscillator under a force that varies linearly
// over the step:
//
//   x'' + 2 zeta w x' + w^2 x = F(t),  F linear from F0 at the step's start to F1 at its end,
//
//   x1 = C F0 + D F1 + A x0 + B v0,   v1 = Cp F0 + Dp F1 + Ap x0 + Bp v0.
//
// The coefficients are those of the exact solution for every step length, frequency and
// damping ratio, evaluated without the cancellation of the textbook closed forms: a
// near-rigid mode, a short step and a strongly over-damped mode keep full accuracy, and no
// coefficient overflows.
#pragma once

namespace marvex {

struct TranCoef {
    double a = 1, b = 0, c = 0, d = 0;     // displacement: x0, v0, F0, F1
    double ap = 0, bp = 1, cp = 0, dp = 0; // velocity: x0, v0, F0, F1
};

// Natural frequency below which a mode is rigid (Hz).
inline constexpr double kRigidModeHz = 1.0e-4;

// The coefficients of a mode of natural frequency f (Hz) and damping ratio zeta >= 0 over a
// step of length h >= 0. A rigid mode (|f| below kRigidModeHz) is a free mass.
TranCoef trancoef(double f, double zeta, double h);

}  // namespace marvex
