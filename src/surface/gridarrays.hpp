// The per-entry working arrays of the surface set-up. A node entry is one (surface slot or
// lens, grid) pair; entries are numbered 1..ngt in the order the set-up keeps them: surface
// slots in slot order, then lenses in lens order, so the entries of one owner are
// contiguous. Every array below has one row per entry; entry e (1-based, as the element
// records and the case scratch records count them) is row e - 1.
//
// Life cycle: the driver creates the arrays once the model read has counted the entries
// (`ngrid` rows, at least 1), the surface set-up fills them in its fixed order, and every
// later phase reads them until End-of-Job. Rows above `ngt` stay zero. The arrays are
// created zero-filled by fresh pages (zeroedarray.hpp): a step that fills an array writes
// its values once, and an array no step of the run writes costs no memory traffic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/zeroedarray.hpp"
#include "records/modelrecords.hpp"
#include "surface/cellindex.hpp"

namespace marvex {

// Where a slot's aperture radius comes from (`GridArrays.apersrc`): the largest node position
// or an aperture the deck gives.
enum class AperSource : std::int32_t { Nodes = 0, Given = 1 };
constexpr int codeof(AperSource s) { return static_cast<int>(s); }
// Where a slot's fit normaliser fnorm1 comes from (`GridArrays.normsrc`): derived from the
// aperture radius, or the FITPOLY FNORM1 the deck gives.
enum class NormSource : std::int32_t { Rmax = 0, Given = 1 };
constexpr int codeof(NormSource s) { return static_cast<int>(s); }

// The part a node entry plays in a segmented optic (`segxref` column 0): none, a grid of a
// parent slot that has segments, or a grid of one of the segments.
enum class SegRole : std::int32_t { None = 0, Parent = 1, Segment = 2 };

constexpr std::int32_t codeof(SegRole r) { return static_cast<std::int32_t>(r); }

// The role held in a `segxref` row.
constexpr SegRole segrole(const std::array<std::int32_t, 4>& row) { return static_cast<SegRole>(row[0]); }

// A parent or a segment grid: the roles whose row names a partner entry.
constexpr bool pairedrole(SegRole r) { return r == SegRole::Parent || r == SegRole::Segment; }

struct GridArrays {
    std::int64_t ngrid = 1;  // row dimension of every per-entry array
    std::int64_t ngt = 0;    // entries kept

    ZeroedArray<std::array<std::int32_t, 5>> gridtab;  // owner (slot, or minus the lens), grid id, CP, CD, VCID
    ZeroedArray<std::array<double, 10>> gridxyz;       // x, y, z, r, theta in VCID, then in FCID
    ZeroedArray<std::array<double, 3>> gridwt;         // area (fit) weight, rigid-body weight, geometry error
    ZeroedArray<std::array<double, 2>> filewt;         // weights read from files: area pass, rigid-body pass
    ZeroedArray<std::array<double, 3>> loaddir;        // unit direction of a weight vector read from a file
    ZeroedArray<std::array<double, 3>> gridnorm;       // unit surface normal in the slot's VCID
    ZeroedArray<double> gridvol;                       // share of the lens solid volumes
    ZeroedArray<std::array<double, 3>> gridextra;      // ANSYS nodal rotation angles THXY, THYZ, THZX (degrees)
    ZeroedArray<std::array<double, 4>> gratdata;       // grating gradient A1, A2, A3 and spacing Deff
    ZeroedArray<std::array<std::int32_t, 4>> segxref;  // SegRole, parent slot, segment slot, partner entry
    ZeroedArray<std::array<std::int32_t, 3>> gridcell; // search cell of each entry
    ZeroedArray<std::int32_t> gridocc;                 // occurrence number of the entry's grid id

    // Per element of the element table (0-based like the table itself).
    ZeroedArray<std::int32_t> elemact;                  // 1 for an active element
    ZeroedArray<std::array<std::int32_t, 3>> elemcell;  // search cell of each element

    // Per surface slot 1..kSlotCap (index 0 unused).
    std::vector<std::array<double, 2>> slotwt = std::vector<std::array<double, 2>>(kSlotCap + 1);  // raw area and rigid-body weight totals
    std::vector<double> slotarea = std::vector<double>(kSlotCap + 1);  // true area of the slot's kept elements

    // Per surface slot 1..kSlotCap, settled by the geometry summary (surfgeom). The
    // rigid-body radius and the vertex-and-edge curvature that the shape routines read
    // live in the surface table (surftab.normrad, surftab.dscale), the normalising values
    // of the fit polynomial in the fit options (fitopts.normrad, fitopts.norm2).
    std::vector<double> aperrmax = std::vector<double>(kSlotCap + 1);   // aperture radius
    std::vector<double> aperhalfx = std::vector<double>(kSlotCap + 1);  // half-width along the first axis
    std::vector<double> aperhalfy = std::vector<double>(kSlotCap + 1);  // half-width along the second axis
    std::vector<double> aperrmin = std::vector<double>(kSlotCap + 1);   // smallest FCID node radius
    std::vector<AperSource> apersrc = std::vector<AperSource>(kSlotCap + 1);  // source of aperrmax
    std::vector<NormSource> normsrc = std::vector<NormSource>(kSlotCap + 1);  // source of fitopts.normrad
    // Extremes of the ten node coordinates over the slot's area-weighted entries.
    std::vector<std::array<double, 10>> nodemax = std::vector<std::array<double, 10>>(kSlotCap + 1);
    std::vector<std::array<double, 10>> nodemin = std::vector<std::array<double, 10>>(kSlotCap + 1);

    // Per slot: the VCID sag axis expressed in the slot's FCID (surfnormals).
    std::vector<std::array<double, 3>> sagcos = std::vector<std::array<double, 3>>(kSlotCap + 1, {0.0, 0.0, 1.0});

    // Bounding boxes of the slots' and lenses' nodes along the three cell axes
    // (surfarrays); an empty slot or lens keeps the inverted box (max -1e20, min +1e20).
    std::vector<std::array<double, 3>> surfboxmax = std::vector<std::array<double, 3>>(kSlotCap + 1);
    std::vector<std::array<double, 3>> surfboxmin = std::vector<std::array<double, 3>>(kSlotCap + 1);
    std::vector<std::array<double, 3>> lensboxmax = std::vector<std::array<double, 3>>(kLensCap + 1);
    std::vector<std::array<double, 3>> lensboxmin = std::vector<std::array<double, 3>>(kLensCap + 1);

    // Per surface slot 1..kSlotCap: the bucketed search index over the slot's elements and
    // node entries (surfarrays), for the point searches of the interpolation.
    std::vector<SlotCellIndex> cellindex;
};

// Creates every per-entry array zero-filled with `ngrid` rows (at least 1) and the
// per-element arrays with `nelem` rows; the per-slot totals are cleared.
void creategridarrays(GridArrays& g, std::int64_t ngrid, std::int64_t nelem);

}  // namespace marvex
