// The harmonic line-of-sight response of a dynamics run, one pass at a time: the nine
// line-of-sight components (`loscomp`), the modal line-of-sight vectors of a pass (the
// coefficients of every surface times its rigid-body motion in every mode, summed once
// per pass), and the step that superposes the modes with their complex factors into the
// total response, its magnitudes and phases, the peak over phase of the vector
// components, the modal magnitudes, the mode shares and the surface contributions.
#pragma once

#include <array>
#include <complex>
#include <span>
#include <string_view>
#include <vector>

#include "records/loscomp.hpp"

namespace marvex {

struct LosCoefTab;

inline constexpr int kLosComps = 9;
inline constexpr std::array<std::string_view, kLosComps> kLosCompLabel = {
    "LI-TX", "LI-TY", "LI-TV", "LI-RX", "LI-RY", "LI-RV", "LO-RX", "LO-RY", "LO-RV"};
inline constexpr std::array<std::string_view, kLosComps> kLosCompWide = {
    "   LI-TX     ", "   LI-TY     ", "   LI-TV     ", "   LI-RX     ", "   LI-RY     ",
    "   LI-RV     ", "   LO-RX     ", "   LO-RY     ", "   LO-RV     "};
// 0-based base components; a vector component v (2, 5, 8) is made of v-2 and v-1.
inline constexpr std::array<int, 6> kLosBase = {0, 1, 3, 4, 6, 7};

using LosVec = std::array<double, kLosComps>;

// What a pass superposes. rbres and curv are per (slot-1)*ndt + mode-1: the slot's
// rigid-body motion in its vertex frame (segments relative to their parent) and its
// curvature changes (first value dRoC).
struct LosPassInput {
    const LosCoefTab* coef = nullptr;
    std::span<const std::array<double, 6>> rbres;
    std::span<const std::array<double, 2>> curv;
    int ndt = 0;
    int nsurf = 0;
    int datumslot = 0;   // never contributes
    int segslot = 0;     // segment pass: the segment's slot (0 in the parent pass)
    int parentslot = 0;  // segment pass: its parent surface, which moves with the segment
    bool roc3d = false;  // the dRoC coefficients add their term
    LosComp surfcomp = LosComp::None;  // OUTLOSR component for the surface contributions, None: off
};

// The per-pass modal values: v[m] holds the six base components of mode m (vector
// components 0); surf holds, per mode, the values of every surface 1..nsurf, degree of
// freedom 1..6 and part j (the X and, for a vector component, the Y component of the
// OUTLOSR component): surf[((m*nsurf + s-1)*6 + d-1)*2 + j]. The dRoC term of a surface is
// not reported as a contribution, so it is not kept here.
struct LosPassModes {
    int ndt = 0, nsurf = 0;
    LosComp surfcomp = LosComp::None;
    std::vector<LosVec> v;
    std::vector<double> surf;
};

LosPassModes losmodalvectors(const LosPassInput& in);

// Peak over one cycle of the vector (Mx cos(ωt+px), My cos(ωt+py)), phases in radians in
// [0, 2π): the peak and the angle ωt (radians, in [0, 2π)) where it occurs.
void lospeakoverphase(double mx, double px, double my, double py, double& peak, double& angle);

struct LosStepOut {
    std::array<std::complex<double>, kLosComps> h{};  // total, base components
    LosVec mag{}, pha{};                              // total magnitudes (peaks) and phases in degrees
    std::vector<LosVec> modal;                        // per mode, magnitudes (peaks for vectors)
    std::vector<double> modepct;                      // per mode, share in the OUTLOSR component
    std::vector<double> surfpct;                      // per surface and dof 1..6, contribution in percent
    std::vector<double> surfre, surfim;               // work: the surface contributions' parts
};

// One step with factors q (one per mode). modeshares: compute the shares of the component
// sharecomp (one of the nine). The surface contributions are computed when the pass has them.
void losstep(const LosPassModes& pm, std::span<const std::complex<double>> q, bool modeshares, LosComp sharecomp,
             LosStepOut& out);

// The value of component comp (outside the nine the image motion LI-TV) of v.
double loscompvalue(const LosVec& v, LosComp comp);

}  // namespace marvex
