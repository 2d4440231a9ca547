// Polynomial-defined cases (`readpolycase`): surface deformations written as polynomial
// terms, radius and conic changes and rigid-body motions per surface and case, from the
// deck (DPINP, DPROC, DPCC, DPRB and their actuator mirrors) and from the polynomial file
// (DPFILE%, APFILE%). Each distinct case id becomes one case of the mode; the terms are
// evaluated at every weighted node-surface entry of their surface and written as case
// scratch records, which later stages treat like FE displacements.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readpolycase(RunContext& ctx, CaseTab& tab, const GridArrays& g, int mode);

}  // namespace marvex
