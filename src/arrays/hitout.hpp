// The hit-map run (`hitout`) of the path-integration solutions: for every surface slot that
// a HITOUT request names it lays the path data of every disturbance case onto the
// request's array, for the lens surface and for each extra-output layer of the lens whose
// first surface the slot is, and writes one array file per surface, case and layer (per
// wavelength too in thermo-optic runs with several evaluation wavelengths) in the request's
// format; on request also the visualisation mesh and per-case nodal files of the arrays.
// Data kinds: 6 the path difference (DNDT, DNDS, DNDE, AERO), 7 the birefringence and 8
// the crystal-axis angle (BIRE with CODE V).
//
// A request applies to a slot when its data selection is not NONE, its format is not FEM
// and its surface id is the slot's; of several, the last in deck order. The array points
// are located in the surface's mesh once per call (hitshape.hpp); every case and layer
// then forms weighted sums. Cases run outermost, then slots, then layers from 0 up.
#pragma once

namespace marvex {

struct RunContext;
struct ArrTables;

// The request that serves slot s in the hit-map run, or 0.
int hitrequest(const RunContext& ctx, int s);

// One call of data kind `kind` (6, 7 or 8); iwvl: the evaluation wavelength's number (file
// names carry it in thermo-optic runs with more than one evaluation wavelength). A lens with
// more than 19 extra-output layers stops the run with "**Error: # extra output layers > 19".
void hitout(RunContext& ctx, int kind, const ArrTables& t, int iwvl);

}  // namespace marvex
