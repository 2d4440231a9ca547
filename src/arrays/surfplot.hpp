// Surface plots (`surfplot`): PNG maps of the surfaces that the deck's OUTPLOT cards name,
// one file per surface, disturbance case and quantity. A plot shows the surface's element
// faces as triangles over the fit-frame x and y of its grid entries divided by the
// surface's RMAX, shaded by the quantity's value at each weighted entry: the displacement
// at each stage of the fit, the corrected surface, the path differences of the
// path-integration runs, the weights. A second pass plots the diffractive layer of the
// grating surfaces of linear FIT runs from the diffractive table.
//
// Each plot is handed, as one page record, to a plotter: the engine's plotting layer
// (drawsurfplotpage) in a run, a recording stand-in in the tests. Work per plot is
// proportional to the surface's own entries and elements: the page holds the surface's
// entries only, numbered from 1 in entry order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/codes.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct DiffTab;
class ElemTable;

// The tables a call plots from. difftab may be null (runs without diffractive surfaces).
struct SurfPlotTables {
    const GridArrays* grids = nullptr;
    const ElemTable* elems = nullptr;  // kept elements; grids as entry numbers from 1
    const ResultsArray* results = nullptr;
    const DiffTab* difftab = nullptr;
    int iwave = 0;                     // wavelength number of the pass (DNDT runs)
};

// One plot as the plotting layer draws it. When `drawn` is false the value range is empty
// and the page holds no text, axis system or surface.
struct SurfPlotPage {
    std::string file;
    bool drawn = false;
    std::array<std::string, 4> lines;  // 200 characters each
    std::string_view job;              // page header text after "Marvex  "
    double zmin = 0.0, zmax = 0.0;
    std::int64_t firstentry = 0;       // grid entry of point 1
    std::span<const double> x, y, z;   // per point of the surface
    std::span<const int> i1, i2, i3;   // triangle corners, points counted from 1
};

// Draws a page; false when its file could not be written.
using SurfPlotter = std::function<bool(const SurfPlotPage&)>;

// The plotting layer: the page of the colour-map plots with the axis names X/RMAX and Y/RMAX.
bool drawsurfplotpage(const SurfPlotPage& page);

// Title (32 characters at most), units line and six-character file tag of quantity q
// (1..13) of the first pass (diffractive false) or q (1..6) of the diffractive pass.
struct SurfPlotLabel {
    std::string_view title, units, tag;
};
SurfPlotLabel surfplotlabel(bool diffractive, SolType soltype, int q);

// The plot file name: job name, stem, slot, case, wavelength part of DNDT runs with several
// evaluation wavelengths, quantity and tag. Numbers wider than their fields are written in
// full.
std::string surfplotname(std::string_view job, bool diffractive, int slot, std::int64_t icase, bool wavepart,
                         int iwave, int q, std::string_view tag);

// Both passes of one call of the output stage.
void surfplot(RunContext& ctx, const SurfPlotTables& tables, const SurfPlotter& plotter = drawsurfplotpage);

}  // namespace marvex
