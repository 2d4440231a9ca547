// The COSMOS actuator reader: actuator influence functions from a COSMOS results file
// (AFFILE%), in the listing or the output-file form. Each load case that ACTTYP and AFCASE
// select is one actuator case, numbered from 1 in the order met (tables of one load case
// collect in its case); every data line feeds each surface entry of its grid, turned into
// the slot's VCID and moved by the slot's normal offset, as one record on the actuator case
// scratch channel 52. Actuator cases carry no scale factors. Entries left without data in
// a case are reported by the missing-node rule, as for the other actuator readers: a file
// cut short stops the run unless PARAM NODATA is YES.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readcosact(RunContext& ctx, CaseTab& tab, const GridArrays& g);

}  // namespace marvex
