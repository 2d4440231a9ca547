// The hit-map reader (`readfluence`): one map of optical flux from a text file named on a
// heat-load card, either a plain grid file (CODEV) or a detector text export of the optics
// program (ZEMAX, a fluence map), scaled, refined by bilinear interpolation when asked, and
// handed back in memory with its extent. The surface-load and volume-load writers call it
// once per map; it keeps nothing between calls.
//
// Every failure (a file that cannot be opened, a value that is not a number, a file that
// ends before its grid is complete, a fluence header without "Units", "Size" without
// "Pixels", a count below 1, a grid too large for memory) stops the run with a message
// that names the file and, where there is one, the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;

// File kinds of the heat-load cards: CODEV plain grid file, ZEMAX fluence map.
inline constexpr int kHitMapPlain = 0;
inline constexpr int kHitMapFluence = 1;

// A map of ny rows by nx columns; rows run along y, columns along x.
struct HitMap {
    std::int64_t nx = 0, ny = 0;
    double xs = 0.0, xe = 0.0, ys = 0.0, ye = 0.0;  // outer edges of the pixel array, file units
    double z = 0.0;    // map plane coordinate (a fluence map's detector Z)
    double aux = 0.0;  // sixth value of a plain file's first line; 0 for a fluence map
    std::vector<double> v;  // V(i, j) of row i, column j (1-based) at v[(i-1) nx + j-1]

    double at(std::int64_t i, std::int64_t j) const
    {
        return v[static_cast<std::size_t>((i - 1) * nx + (j - 1))];
    }
};

struct FluenceRequest {
    int kind = kHitMapPlain;  // any other kind than plain or fluence reads nothing
    int echo = 0;             // 1: a fluence map's header is copied to the report
    double scale = 1.0;       // every value is multiplied by it, before any refinement
    int ndivx = 1, ndivy = 1; // divisions of each grid interval along x and along y
    std::string fname;        // trailing blanks are not part of the name
};

// The file is read on the channel `hitmap` of the unit table and left open for the caller.
HitMap readfluence(RunContext& ctx, const FluenceRequest& rq);

// Bilinear refinement: every grid interval along x split into ndivx parts and along y into
// ndivy parts; the values read reappear unchanged at the old grid points. A direction with
// a single column or row has no interval and is not refined. `fname` names the map in the
// messages (a division count below 1, a refined grid that memory cannot hold).
void refinehitmap(RunContext& ctx, HitMap& m, int ndivx, int ndivy, std::string_view fname);

}  // namespace marvex
