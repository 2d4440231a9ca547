// MARC input files. The elements stand in the "connectivity" block, the nodes in the
// "coordinates" block; an "extended" line before a block widens every field, and the
// "sizing" line gives the number of elements. Each reader reads the file from its start:
// no coordinate systems are taken from it (every node is in the basic system), the
// element reader keeps the surface and solid elements the deck selects, and the node
// reader assigns every node by the rules of node assignment.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;

void readcordmarc(RunContext& ctx);
void readelemmarc(RunContext& ctx);
void readnodemarc(RunContext& ctx, const ElemTable& elemtab, const std::vector<ElemRec>& tmp3dtab);

// The two field layouts of a MARC file, and the search for a block shared by the readers.
struct MarcLayout {
    bool extended = false;
    int sizingelems = -1;  // from the "sizing" line; -1 when the file has none
    int sizingnodes = -1;
    std::size_t intwidth() const { return extended ? 10 : 5; }
};

inline constexpr std::size_t kMarcWidth = 160;  // MARC lines are read as 160-character records

// Reads the model file from its start up to the line whose columns 1-8 hold `keyword`
// ("connecti", "coordina") and leaves the block's control line, the line after it, in
// `line`; on the way an "extended" line switches the layout and a "sizing" line gives the
// counts. False at the end of the file; a "sizing" line it cannot read stops the run as a
// format error of the reader's `item` ("elements", "nodes").
bool marcblock(RunContext& ctx, std::string_view keyword, std::string_view item, MarcLayout& layout, std::string& line);

// A line that begins with a letter is a keyword line: a block of numbers ends there.
bool marckeyword(std::string_view line);

}  // namespace marvex
