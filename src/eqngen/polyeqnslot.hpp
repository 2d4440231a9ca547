// One surface slot as the polynomial equation writers see it: its grids with their
// positions, fit weights and measured directions, the axes of each grid's displacement
// system along the slot's VCID (found once per grid), the fitter's map of the slot, and
// the numbering of its scalar points, dummy grids and responses. Shared by the CORR forms
// (writepolympc) and the NOCORR form (writepolympc2).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/rec_surface.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct FitSensitivity;

struct PolyEqnSlot {
    int slot = 0, sid = 0, vcid = 0;
    int polytype = 0;      // FITPOLY type; 0 for a slot walked only for its residual
    bool poly = false;     // the slot has a fitted polynomial and EQNPOL is on
    int subt = kRbsubAll;  // SUBT field 2 (kRbsub*)
    bool norm = false;     // SOL field 3 NORM
    bool radial = false;   // SAG measured along the inward radial direction (SURGEOM 99-199)
    int nterm = 0, ncol = 0;  // terms and fit columns (two per term)
    int maxn = 0, maxm = 0;
    double rmax = 1.0, lambda = 1.0;
    std::int64_t rbnode = 0;  // the slot's rigid-body node
    std::int64_t firstgrid = 0;  // grid id of the first entry of the node table

    std::size_t first = 0, n = 0;  // 0-based node-table position of the first entry, count
    std::vector<std::int64_t> gid;
    std::vector<double> x, y, z, w;  // w: fit weights normalised to sum 1 over the slot
    std::vector<std::array<double, 3>> dir;   // measured direction in VCID
    std::vector<std::array<double, 9>> axes;  // entries 3m..3m+2: displacement axis m along VCID
    std::vector<std::array<double, 3>> diraxes;  // the measured direction along the entry's axes
    std::vector<std::array<double, 6>> rigid;    // polyeqn_rigidrow of each entry
    const GridArrays* grids = nullptr;
    const TermTab* terms = nullptr;
    const FitSensitivity* sens = nullptr;

    // Change of fit column c (0-based) per unit measured displacement of entry g.
    double coefsens(int c, std::size_t g) const;
    // Value of fit column c at entry g in the fit's normalisation.
    double basis(int c, std::size_t g) const;
    // Component m (0-based) of vector d (VCID) along entry g's displacement axes.
    double alongaxes(std::size_t g, const std::array<double, 3>& d, int m) const;
};

// rg of entry g: the part of the measured displacement that the rigid-body node's motion
// (T, R) makes, restricted to the components the slot's SUBT option removes: (d, r x d)
// for ALL and BFP, (dx, dy, 0...) for DEC (none in SAG along the sag axis), none for NONE.
std::array<double, 6> polyeqn_rigidrow(const PolyEqnSlot& ps, std::size_t g);

// The names of the components the equations of a DEC slot remove, for its warning.
std::string polyeqn_decremoved(const PolyEqnSlot& ps, bool corrsag);

// Builds the slot from the node table (entries first..first+n-1, 0-based). Only weighted
// entries get their axes. fitaxis is the z axis of the slot's fit frame along VCID.
PolyEqnSlot polyeqnslot(RunContext& ctx, const GridArrays& g, int slot, std::size_t first, std::size_t n,
                        const std::array<double, 3>& fitaxis, std::int64_t rbnode);

// The map's values of a block of fit columns (0-based), each column's entries contiguous:
// rows[b * n + g] = coefsens(cols[b], g). The map is stored column by column of the
// displacements, so one column's values lie a whole map column apart; gathering a few
// columns in one pass reads each part of the map once instead of once per fit column.
void polyeqn_sensrows(const PolyEqnSlot& ps, std::span<const int> cols, std::vector<double>& rows);

// Term positions of the scalar points: map[j] is the 1-based fit column of position j+1.
// zernonly: only the Zernike-type families (types 10-29) are compacted (NOCORR form);
// otherwise the cosine-and-sine, asphere and XY classes of the CORR forms.
std::vector<int> polyeqn_positions(const PolyEqnSlot& ps, bool zernonly);
// Which word the position table prints for a position (cos, sin, R^N, X^N Y^M), "" for none.
const char* polyeqn_posword(int polytype, bool zernonly, int column);

// 10^d, or -1 when it does not fit the id range.
std::int64_t polyeqn_pow10(int d);

}  // namespace marvex
