// One frequency step of the harmonic response of one surface slot: the modes superposed
// with their complex factors into the eleven surface components (`surfcomp`), the modal
// magnitudes of each mode, and the random step that integrates the response PSDs of the
// components and of every mode into spectral moments. Also the per-surface random
// summary: N-sigma values, zero-crossing rates and the share of every mode.
#pragma once

#include <array>
#include <complex>
#include <span>
#include <string_view>
#include <vector>

namespace marvex {

struct SlotModalField;

inline constexpr int kSurfComps = 11;
// Component labels (5 characters) and the wide labels of the segment file ("" for the
// curvature components, which have none).
inline constexpr std::array<std::string_view, kSurfComps> kSurfCompLabel = {
    "RB-Tx", "RB-Ty", "RB-Tz", "RB-Rx", "RB-Ry", "RB-Rz", "RB-Tv", "RB-Rv", "d-RoC", "d-CoC", "S-RMS"};
inline constexpr std::array<std::string_view, kSurfComps> kSurfCompWide = {
    "   RB-TX     ", "   RB-TY     ", "   RB-TZ     ", "   RB-RX     ", "   RB-RY     ", "   RB-RZ     ",
    "   RB-TV     ", "   RB-RV     ", "", "", "   S-RMS     "};

// What a slot contributes per mode: its rigid-body motion in its result frame (6 values per
// mode), its curvature changes (dRoC, dCoC per mode) and its modal surface field.
struct SurfSlotModes {
    std::span<const std::array<double, 6>> rb;
    std::span<const std::array<double, 2>> curv;
    const SlotModalField* field = nullptr;
};

struct SurfStepOut {
    std::array<std::complex<double>, kSurfComps> h{};  // totals of components 1-6, 9, 10
    std::array<double, kSurfComps> mag{};              // magnitudes (7, 8, 11 peak over phase)
    std::array<double, kSurfComps> pha{};              // phases in degrees, components 1-6, 9, 10
    std::vector<std::array<double, kSurfComps>> modal; // per mode, the modal magnitudes
};

// The step with factors q (one per mode) and the wavelength lambda (surface RMS in waves).
void surfstep(const SurfSlotModes& slot, std::span<const std::complex<double>> q, double lambda, SurfStepOut& out);

// Per-surface accumulators of the random response.
struct RandAcc {
    int nmode = 0;
    std::array<std::array<double, kSurfComps>, 3> prev{};                // d, v, a
    std::array<std::array<std::array<double, 4>, kSurfComps>, 3> mom{};  // m0, m1, m2, m4
    std::array<double, kSurfComps> maxpsd{}, maxfreq{};
    std::vector<double> modeprev;                                        // nmode x 11
    std::vector<std::array<double, 4>> modemom;                          // nmode x 11
    void reset(int modes);
};

// The random step at frequency f with step width df and input PSD p: sd receives the
// eleven displacement PSDs.
void randstep(RandAcc& acc, const SurfStepOut& step, double f, double df, double p, std::array<double, kSurfComps>& sd);

struct RandSummary {
    std::array<double, kSurfComps> d{}, z{}, v{}, a{};  // N-sigma displacement, zero crossings, velocity, acceleration
    std::vector<std::array<double, kSurfComps>> share;  // per mode, percentage of each component
};

RandSummary randsummary(const RandAcc& acc, double nsigma);

}  // namespace marvex
