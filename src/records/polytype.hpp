// The polynomial and surface-shape type codes (`polytype`).
//
// Every surface carries two codes from this one table: the shape of its prescribed
// surface (SURGEOM) and the family its deformations are fitted with (FITPOLY). Within a
// family an even code selects the amplitude-normalised basis and the odd code one above it
// the RMS-normalised basis. The family ranges below are what every routine dispatches on.
#pragma once

#include <string_view>

namespace marvex {

namespace polytype {
inline constexpr int NONE = 0;  // as a fit family: no fit (as a shape: FLAT)
inline constexpr int FLAT = 0, CONIC = 1, BICONIC = 2, ANAMOR = 3, XTOROID = 4, YTOROID = 5;
inline constexpr int ZRN = 10, ZRN1 = 11, ZFR = 12, ZFR1 = 13, EZRN = 14, EZRN1 = 15;
inline constexpr int ZFE = 16, ZFE1 = 17, QFREE = 18, AZRN = 20, AZRN1 = 21;
inline constexpr int ASPH = 30, ASPH1 = 31, ASPHE = 32, ASPHE1 = 33, QCON = 34, QCON1 = 35;
inline constexpr int QBFS = 36, QBFS1 = 37;
inline constexpr int XY = 40, XY1 = 41, AXY = 42, XAY = 43, AXAY = 44, TILTED = 49;
inline constexpr int LEG = 50, LEG1 = 51, CHBY = 52, CHBY1 = 53;
inline constexpr int FEA = 90, GRCONIC = 99, FLG = 100, FLG1 = 101, GRLEG = 150, GRLEG1 = 151;
inline constexpr int OGIVE = 160;
// The grazing-incidence range GRCONIC..MAXCODE closes the table: no code lies above MAXCODE.
inline constexpr int MAXCODE = 199;
}  // namespace polytype

// One row of the code table: the code, the 7-character name reports print for it, and
// whether the SURGEOM (shape) and FITPOLY (fit) cards may store it.
struct PolyTypeInfo {
    int code;
    std::string_view name;
    bool geom;
    bool fit;
};

// The row of a code, or nullptr for a code that is not in the table.
const PolyTypeInfo* polytypeinfo(int code);
// The row whose name is `name` (exact, upper case), or nullptr.
const PolyTypeInfo* polytypebyname(std::string_view name);
// The name reports print for a code ("NONE" for FLAT); "" for an unknown code.
std::string_view polytypename(int code);

// Family ranges shared by every routine. The ranges are wider than the codes the table
// holds (the Zernike range 10-29 holds ZRN..EZRN1, ZFE, ZFE1, QFREE, AZRN, AZRN1).
constexpr bool iszernike(int t) { return t >= polytype::ZRN && t <= 29; }
constexpr bool isdisczernike(int t) { return t >= polytype::ZRN && t < polytype::AZRN; }  // over the full disc
constexpr bool isannular(int t) { return t >= polytype::AZRN && t <= 29; }
constexpr bool isasphere(int t) { return t >= polytype::ASPH && t <= 39; }
constexpr bool isxyfamily(int t) { return t >= polytype::XY && t <= 49; }
constexpr bool islegcheb(int t) { return t >= polytype::LEG && t <= 59; }
constexpr bool isflg(int t) { return t >= polytype::FLG && t <= 109; }
constexpr bool isgrleg(int t) { return t >= polytype::GRLEG && t <= 159; }
// The grazing-incidence shapes, given in axial position and azimuth (the surface's
// coordinates are z and theta, its sag is the radius); every other shape is planar, given
// in x and y.
constexpr bool isgrazing(int t) { return t >= polytype::GRCONIC && t <= polytype::MAXCODE; }
// The polynomial families of the grazing shapes (FLG, GRLEG and their RMS forms), and those
// of the planar shapes.
constexpr bool isgrazingpoly(int t) { return t >= polytype::FLG && t <= polytype::MAXCODE; }
constexpr bool isplanarpoly(int t) { return t >= polytype::ZRN && t < polytype::FLG; }
// Families whose terms carry a cosine and a sine coefficient per azimuthal order.
constexpr bool ispaired(int t) { return iszernike(t) || isflg(t); }
// Normalisation flag of a code: 0 amplitude form (even codes), 1 RMS form (odd codes).
constexpr int normflag(int t) { return t % 2 == 0 ? 0 : 1; }

// The FITPOLY orders a and b that blank fields give for a family.
void fitorderdefaults(int t, int& a, int& b);

}  // namespace marvex
