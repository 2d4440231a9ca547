// The ray-path plot file: the integration paths through the lens solids as two-node line
// elements that the FE pre-processor loads over the model, `<job>_vray.bdf` (NASTRAN bulk
// data: a CORD2R* system per lens, GRID and PLOTEL cards) or `<job>_vray.prp` (ANSYS
// pre-processor commands: keypoints, a local system, nodes and MESH200 elements). Every
// path integrator writes it through these calls.
//
// Ids: the system of lens i is offset + i (in ANSYS, where local systems 1 to 10 are not
// allowed, offset + i + 10 when the offset is below 10); grids count up from offset across
// all lenses; an element takes the id of its first grid. An id that does not fit the 8
// columns of its field stops the run naming the offset.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/geometry.hpp"

namespace marvex {

struct RunContext;

struct RayPlot {
    bool ansys = false;       // the ANSYS form (FEAPROG ANSYS), else NASTRAN
    bool none = false;        // no lines at all (an FE program without a plot form); ids still count
    bool mute = false;        // ... because the post-processor has no plot form (warned once)
    int offset = 0;           // id offset
    std::int64_t counter = 0; // last grid id written
    int cp = 0;               // system of the grids of the current lens
    std::vector<std::array<std::int64_t, 3>> elems;  // the current lens's elements
};

// Opens the file on the plot channel (status unknown) and writes the ANSYS header. The form
// follows the FE program, or with `bypost` the post-processor of FEAPROG: ANSYS gives the
// ANSYS form, PATRAN the bulk-data form, any other leaves `<job>_vray.bdf` empty (with a
// warning). With otherempty a model of another FE program than NASTRAN or ANSYS gets an
// empty file.
void rayplotopen(RunContext& ctx, RayPlot& rp, int offset, bool otherempty = false, bool bypost = false);

// Starts lens i whose entrance vertex system is vcid: the lens's system, when vcid is not
// 0 and is in the system table; the element list is cleared.
void rayplotlens(RunContext& ctx, RayPlot& rp, int lens, int vcid);

// Writes the next grid at p (entrance vertex system) and returns its id.
std::int64_t rayplotgrid(RunContext& ctx, RayPlot& rp, const Vec3& p);

// Notes a completed segment between grids a and b.
void rayplotsegment(RayPlot& rp, std::int64_t a, std::int64_t b);

// Writes the elements of the current lens.
void rayplotendlens(RunContext& ctx, RayPlot& rp);

}  // namespace marvex
