// The model read phase of the driver: from the FE model file to the run's coordinate
// systems, kept elements and node records; CGNS and OVERFLOW flow models are first
// converted into element, node and density records on the flow scratch files. It runs after the input and output files are
// open (the model file on channel 12) and before the surface set-up, which loads the node
// records (loadnodes), checks the element grids (chkelemgrids) and writes the model
// copies (modelcopy.hpp).
#pragma once

#include <vector>

#include "common/textblocks.hpp"
#include "model/cgns_convert.hpp"
#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;
struct RunBanner;

// What the phase hands to the phases after it.
struct ModelTables {
    ElemTable elemtab;              // kept elements grouped by owner: slots 1..n, then lenses 1, 2, ...
    std::vector<ElemRec> tmp3dtab;  // temporary 3-D elements in the order read
    int nelem = 1;                  // elements kept, at least 1 (array dimension)
    int ngrid = 1;                  // node entries, at least 1 (array dimension)
    CfdCounts cfd;                  // nodes, elements and cases of a converted CGNS or OVERFLOW model
};

// `start` holds the run's start date and time for the timing lines of CGNS conversions
// (none are written without it).
void readmodel(RunContext& ctx, ModelTables& tables, const RunBanner* start = nullptr, TextBlocks sizes = {});

// The kept element records grouped by owner (slot 1 .. nslot, then lens 1 .. nlens), each
// group in the order kept; records of any other owner are dropped.
ElemTable groupelems(const RunContext& ctx, ElemTable recs);

}  // namespace marvex
