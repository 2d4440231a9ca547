// PNG surface plot of one rectangular array (`plotsurfpng`): a surface deformation, an
// optical path difference, a hit map of heat input, a slope or twist map, drawn as a
// colour map over normalised x and y with a colour bar, four text lines and a page header.
//
// The array-output and hit-map routines write the array's rows to the plot scratch file
// (channel 62, six values a line in (1X,1PE12.5)) and then call plotsurfpng, which reads
// them back and draws them through the plotting layer (platform/plotkit.hpp). The kind
// code of the array selects the file name, the label and the title.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/codes.hpp"
#include "records/datakind.hpp"

namespace marvex {

struct RunContext;

// The plot kinds (`SurfPlotRequest::kind`): the data kinds of the results (`datakind`,
// kInput .. kDiffractive and kPolynomials) and these. The mid-plane layer n (1..10) of a
// 3-D heat map is kHeat3dExit - n, down to kHeat3dLast.
namespace plotkind {
inline constexpr int kHitDist = 11, kHitAct = 12;  // input hit maps of disturbances, actuators
inline constexpr int kHeat2d = -10;                // 2-D heat input
inline constexpr int kHeat3dEntry = -11, kHeat3dExit = -12, kHeat3dLast = -22;
inline constexpr int kSlopeX = 101, kSlopeY = 102, kTwist = 103;  // Zemax slope and twist maps
}  // namespace plotkind

// What a plot takes from the run's records: the job name of OUTNAME% (cut at its first
// blank here), the solution type and the number of evaluation wavelengths (a DNDT run with
// more than one puts the wavelength number into the file name), and the two-character
// abbreviation of the FE length unit ("in", "mm", "cm", "m ").
struct PlotRunInfo {
    std::string jobname;
    SolType soltype = SolType::Fit;
    int nevlwvl = 0;
    std::string lenabbr = "in";
};

// One array to plot.
struct SurfPlotRequest {
    int kind = 0;      // plot kind (plotkind)
    int id = 0;        // surface or lens id
    int icase = 0;     // case (hit-map id for the hit-map kinds)
    int iwave = 0;     // wavelength number
    int nx = 0;        // points per row
    int ny = 0;        // rows
    double x0 = 0.0;   // centre of the first point (not used by the plot)
    double y0 = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    std::span<const int> mask;  // nx*ny, row by row: 0 in the aperture, 1 no data (drawn at 0)
    int unitcode = 0;  // the array's format (arrfmt); ZDAT and ZGARR values are in optic units
};

inline constexpr int kPlotScratchUnit = 62;
inline constexpr std::size_t kMaxPlotJobName = 160;

// The run's part of every plot, from its records.
PlotRunInfo plotruninfo(const RunContext& ctx);

// Writes an array of nx values a row (row by row, nx * ny values) to the plot scratch
// channel `unit` as the plot reads it: each row on new lines of up to six values.
void writeplotrows(RunContext& ctx, int unit, std::span<const double> values, std::size_t nx, std::size_t ny);

// The PNG file name of a plot: job name (up to its first blank), the kind's name part, the
// id, "_c" (or "_h" for hit maps) and the case, "_w" and the wavelength in DNDT runs with
// several evaluation wavelengths, "_hit_", the kind's label and ".png". A number wider than
// its field is written in full, so names never hold asterisks and never collide.
std::string plotfilename(const PlotRunInfo& run, int kind, int id, int icase, int iwave, int unitcode);

// Draws the array and writes its PNG file. No file is written when the job name is too
// long (report message), when no grid cell lies wholly inside the aperture, or when the
// grid spacing is zero in both directions (warning); a flat array gives a page without
// axis system and surface.
void plotsurfpng(RunContext& ctx, const PlotRunInfo& run, const SurfPlotRequest& req);

}  // namespace marvex
