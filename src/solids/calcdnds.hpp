// The stress-optic and birefringence integrator `calcdnds` (DNDS and BIRE). Stress changes
// the dielectric impermeability B = 1/n^2 of the glass or crystal through the material's
// stress-optic matrix Q (dB = Q s, both 6-vectors with tensor shears). Per lens Q and B are
// carried from the material axes into basic, per path into the path's ray system (z_r along
// the path); per step the interpolated stress gives dB across the path, its two principal
// index changes are summed into optical paths and a Jones step is multiplied on. Per
// segment the Jones product gives the retardance, the axis orientation (CAO) and the
// ellipticity. Failed paths get weight 0; OMITPTH YES lets the run go on with the lens's
// weights rescaled.
#pragma once

namespace marvex {

struct RunContext;
struct PathFrameData;

// The step integrand's core, for one step of one case: from dB (xx, yy, xy in the ray
// system), the unstressed B (xx, yy, xy) and the E vector angle beta (has_e false: none),
// the principal angle theta (radians from x_r), dBmax, dBmin, dn1, dn2 and the index change
// along the E vector dnE. False when an impermeability along a principal direction is not
// above 0.
struct DndsStep {
    double theta = 0, dbmax = 0, dbmin = 0, dn1 = 0, dn2 = 0, dne = 0;
    double t = 0, h = 0;        // the shear and half difference the angle is taken from
    double b0a = 0, b0b = 0;    // the unstressed impermeability along the principal directions
};
bool dndsstep(double db1, double db2, double db4, double b1, double b2, double b4, bool has_e, double beta,
              DndsStep& out);

void calcdnds(RunContext& ctx, const PathFrameData& data);

}  // namespace marvex
