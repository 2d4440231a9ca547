// Coordinate systems of listing models. An ANSYS listing, and the exchange file of an
// ABAQUS or SolidWorks Simulation model, may carry a "COORDINATE SYS" ... "END COOR"
// block; its systems join the deck's CORD cards in the run's coordinate-system table.
//  - readcordlist (ANSYS, ABAQUS): one free-format line per system, origin and three
//    rotation angles; ABAQUS systems come from the deck alone, so its block is not read.
//  - readcordsw (SolidWorks Simulation): pairs of lines, an assembly path and the origin
//    and rotation matrix; every part occurrence has its own placement system, and the
//    named systems the deck asks for (CORDN) are defined relative to their occurrence's.
// Both build the table (buildcord) and, with PARAM OUTNAS DEBUG, copy it as CORD cards
// into the model copy.
#pragma once

namespace marvex {

struct RunContext;

void readcordlist(RunContext& ctx);
void readcordsw(RunContext& ctx);

}  // namespace marvex
