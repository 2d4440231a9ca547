// Symmetric-sector mapping of six result components (see sectorexpand.hpp).
#include "surface/sectorexpand.hpp"

#include <cmath>

namespace marvex {

// Resolves the translations and rotations into radial and tangential parts at phi1, applies the
// symmetry signs there, and turns them back to x and y at phi2. With AXI, a unit Tx at phi1 = 0
// becomes a unit Ty at phi2 = 90.
void sectorexpand(int sign, double phi2, double phi1, double* v, int k, SymmType symm)
{
    if (k == 1) return;
    constexpr double deg = 0.017453292519943295;
    // Sectors pair up as 1-2, 3-4, 5-6, and b alternates by pair: +1 for k = 2, -1 for 3 and 4.
    int q = (k + 1) / 2;
    double b = (q % 2 == 1) ? 1.0 : -1.0;  // (-1)^(q+1)
    double sg = static_cast<double>(sign);

    double c1 = std::cos(phi1 * deg), s1 = std::sin(phi1 * deg);
    double tr = v[0] * c1 + v[1] * s1, tt = v[1] * c1 - v[0] * s1, tz = v[2];
    double rr = v[3] * c1 + v[4] * s1, rt = v[4] * c1 - v[3] * s1, rz = v[5];

    double f1 = 1.0, f2 = 1.0;  // f1 on Tr, Tz, Rt; f2 on Tt, Rr, Rz
    switch (symm) {
    case SymmType::SS: f2 = sg; break;
    case SymmType::SA: f1 = b * sg; f2 = b; break;
    case SymmType::AA: f1 = sg; break;
    case SymmType::AS: f1 = b; f2 = b * sg; break;
    case SymmType::Axi: break;
    }
    tr *= f1, tz *= f1, rt *= f1;
    tt *= f2, rr *= f2, rz *= f2;

    double c2 = std::cos(phi2 * deg), s2 = std::sin(phi2 * deg);
    v[0] = tr * c2 - tt * s2;
    v[1] = tr * s2 + tt * c2;
    v[2] = tz;
    v[3] = rr * c2 - rt * s2;
    v[4] = rr * s2 + rt * c2;
    v[5] = rz;
}

}  // namespace marvex
