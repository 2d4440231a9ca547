// One pass over a NASTRAN model: the model file (channel 12) from its first line, then
// every INCLUDE file in list order (channel 200 + its number), each rewound before it is
// read. The coordinate, element and grid readers walk the model this way; a card's
// continuation lines are taken from the same file only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;

struct ModelWalk {
    int file = 0;                 // 0 the model file, n include file n
    std::string_view announce;    // report line at the start of an include file (DIAGPRT >= 2)
};

// Channel of the model file (0) or of include file n.
int modelunit(const RunContext& ctx, int file);

// Rewinds the model channel and starts a walk at its first line. `announce` is the text
// written before the include number when the walk moves into an include file, e.g.
// "Search for Elems in include file# =".
void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce);

// Next line of the model as an 80-column card image; at the end of a file the walk moves
// on to the next include file. False when every file has been read.
bool nextline(RunContext& ctx, ModelWalk& walk, std::string& line);

// Next line of the current file only (a continuation line); false at its end.
bool nextinfile(RunContext& ctx, ModelWalk& walk, std::string& line);

// Name of the current file and the number of the line last read, for messages.
std::string walkfile(const RunContext& ctx, const ModelWalk& walk);
std::int64_t walkline(const RunContext& ctx, const ModelWalk& walk);

}  // namespace marvex
