// Displacement listing reader: the disturbance cases of ANSYS, ABAQUS and SolidWorks
// Simulation models from the "NODAL DISP" section of the result listing (channel 13). Every
// case the deck's DISTYP, DFCASE and DFCASE1 cards select becomes a case row; every data
// line feeds each surface entry of its grid (within the current assembly instance), turned
// from the grid's CD into the slot's VCID, carried to the optical surface when the slot
// lies at a normal offset from its nodes, and scaled by the case's factors, as one case
// scratch record on channel 51. With PARAM OUTNAS DEBUG every case is echoed as punch text
// to <job>_copy.pch. At the end every surface entry must have a value in every case.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "casedata/motionframe.hpp"
#include "run/transforms.hpp"
#include "results/listingframe.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;
struct RunBanner;
struct CaseFound;

void readdisp(RunContext& ctx, CaseTab& tab, const GridArrays& g, const RunBanner& banner);

// Moves a small rigid motion (T, R) of the node at `pos` to the point at distance `offset`
// along the unit normal: T becomes T + R x (offset u), R stays; a zero normal gives all six
// values 0. Nothing changes when the offset is exactly 0.
void pointframe(double offset, const Vec3& pos, const Vec3& normal, Vec6& v);

// Whether surface entry k takes the six values `read` of a listing data line in case lc:
// its slot is one of the surfaces, passes the line's instance (`pass`) and has no values
// in the case yet. When it does, `out` holds them turned from the grid's CD into the
// slot's VCID (through the reader's `frame`, motionframe.hpp) and carried to the slot's
// normal offset.
bool listsurfvalues(RunContext& ctx, const GridArrays& g, const std::vector<char>& pass, const CaseFound& found,
                    std::int32_t k, int lc, const Vec6& read, Vec6& out, MotionFrame& frame);

// What a reader of nodal values holds while it reads the data lines of its cases: the
// surface entries by grid id, the deck's assembly selections, the slots that the current
// instance passes, and the frame of the motions.
struct ListSurfaces {
    const GridArrays* g = nullptr;
    ListGridIndex index;
    ListInstances insts;
    std::vector<char> pass;
    int passinst = 0;
    MotionFrame frame;
};
ListSurfaces listsurfaces(const RunContext& ctx, const GridArrays& g);

// Reads the data lines of the case block in hand (case lc) up to the next title line. Each
// line goes to `line` (its grid id and the six values as read); then each surface entry of
// its grid that takes the values (listsurfvalues) goes to `entry` with them in the slot's
// frame and is marked found. False when the listing ends.
bool listcasevalues(RunContext& ctx, ListFrame& f, ListSurfaces& s, CaseFound& found, int lc,
                    const std::function<void(int id, const Vec6& read)>& line,
                    const std::function<void(std::int32_t k, const Vec6& out)>& entry);

}  // namespace marvex
