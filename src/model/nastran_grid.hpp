// GRID cards of a NASTRAN model file and its include files, in small, large and free
// field. Every grid is handed to node assignment as soon as it is read; in a SLUMP run the
// cards of grids that were not slumped (small, free and large field) are copied to the
// slumped model, so that it holds the whole model's grids. A grid id given twice with different
// coordinates stops the run: which of the two the surfaces would take is not knowable.
#pragma once

#include <vector>

#include "common/geometry.hpp"
#include "common/parallelblocks.hpp"
#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;
struct ModelWalk;
struct CardLine;
struct CardFields;

struct GridCard {
    int gid = 0, cp = 0, cd = 0;
    Vec3 xyz{};
};

// True when the line is a GRID card (keyword GRID exactly, any case, with or without the
// large-field asterisk).
bool isgridcard(const CardLine& line);

// Reads the GRID card whose first line is `line` (a large-field card takes its second
// line from the same file, passing over comment lines). False when the file ends before
// the second line of a large-field card (the grid is dropped). Stops the run on a field it
// cannot read and on a large-field card whose second line does not begin with an asterisk.
bool readgridcard(RunContext& ctx, ModelWalk& walk, const CardLine& line, CardFields& cf, GridCard& card);

// Reads every grid of the model; `elemtab` holds the kept elements grouped by owner and
// `tmp3dtab` the temporary 3-D elements. The cards are decoded on the cores in windows and
// blocks of `sizes` (nastran_blocks.hpp); a window of 0, a SLUMP run and a model read
// through its channel walk them line by line.
void readgrid(RunContext& ctx, const ElemTable& elemtab, const std::vector<ElemRec>& tmp3dtab, TextBlocks sizes = {});

}  // namespace marvex
