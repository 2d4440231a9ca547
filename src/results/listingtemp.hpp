// Temperature listing reader: the disturbance cases of the thermo-optic solution (DNDT) of
// ANSYS, ABAQUS and SolidWorks Simulation models from the "NODAL TEMP" section of the
// result listing (channel 13). Temperatures act only inside lens solids, so every data line
// feeds the lens entries of its grid (within the current assembly instance) with its
// temperature times the case's scale factor, as the third of the six values of a case
// scratch record on channel 51. With PARAM OUTNAS DEBUG every temperature is echoed as a
// TEMP* card to <job>_copy.pch. At the end every lens entry must have a value in every case.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readtemp(RunContext& ctx, CaseTab& tab, const GridArrays& g);

}  // namespace marvex
