// Hit-map cases (`readhitmap`): each DHINP (AHINP) entry names a map of values over a
// surface in one of six file layouts. The map is scaled, interpolated at every weighted
// node-surface entry of the surface in the map's coordinate system, and written as case
// scratch records along the VCID z axis or the entry's normal; entries with one map id
// form one case. Disturbance nodes the map does not cover lose their weight on the
// surface; actuator maps leave the weights alone.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readhitmap(RunContext& ctx, CaseTab& tab, GridArrays& g, int mode);

}  // namespace marvex
