// CODE V rigid-body block (`covrb`): the rigid-body motion of one surface in one case (or
// Monte Carlo trial) as CODE V decenter and tilt commands on the surface, appended to the
// sequence file open on the macro channel.
//
// The motion is the part of the surface deformation that the fit took out (as far as the
// surface's SUBT options ask); written back as "xde", "yde", "zde" (optics length units)
// and "ade", "bde", "cde" (degrees, x and y in CODE V's left-hand sense), with "dar" when
// it is given in the surface's own vertex system, it completes the surface together with
// the polynomial block that follows. A radius change taken out before the fit comes back as
// an "RDY" command. With PARAM CHECK the values also go to the check file.
#pragma once

#include <array>
#include <span>

#include "optics/opticsnames.hpp"

namespace marvex {

struct RunContext;
struct CovNameNotes;

struct CovRbCall {
    OptFileKind kind = OptFileKind::Surface;  // file kind (not read)
    int lc = 1;        // case or trial: the piston warning goes to the warnings file for 1
    int slot = 1;      // surface slot
    int sagflag = 1;   // 1: the data are sags, which enables the piston rule
    int polyflag = 0;  // 1: no polynomial of the surface follows in the file
    std::array<double, 6> motion{};  // T1-T3 (FE length units), R1-R3 (radians), vertex system
    double droc = 0.0;               // change of the radius of curvature (FE length units)
    std::span<const double> coef;    // fitted coefficients in waves; only the first is read
    CovNameNotes* names = nullptr;    // the run's surface-name warnings
};

void covrb(RunContext& ctx, const CovRbCall& call);

}  // namespace marvex
