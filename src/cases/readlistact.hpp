// Actuator influence cases of ANSYS, ABAQUS and SolidWorks Simulation models from the
// "NODAL DISP" section of the actuator listing (the AFFILE% file on the actuator channel).
// Every block the ACTTYP and AFCASE cards select becomes an actuator case keyed by its case
// id (blocks of one id make one case); every data line feeds each surface entry of its grid
// within the current assembly instance, turned into the slot's VCID and carried to the
// optical surface at the slot's normal offset, as one case scratch record on channel 52.
// At the end every surface entry must have a value in every actuator case.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readlistact(RunContext& ctx, CaseTab& tab, const GridArrays& g);

}  // namespace marvex
