// One pass over a NASTRAN model: the model file (channel 12) from its first line, then
// every INCLUDE file in list order. The coordinate, element and grid readers walk the
// model this way; a card's continuation lines are taken from the same file only.
//
// An include file is open only while it is read, on a channel of its own: a model may be
// split over more files than a process may hold open at once, and no include file can
// take the channel of another file of the run, however many there are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;

// The channel of the include file being read; no other file of the run uses it.
inline constexpr int kIncludeUnit = 1200;

struct ModelWalk {
    int file = 0;                 // 0 the model file, n include file n
    std::string_view announce;    // report line at the start of an include file (DIAGPRT >= 2)
};

// Channel of the model file (0) or of include file n (the include channel).
int modelunit(const RunContext& ctx, int file);

// Name of the model file (0) or of include file n, and the message line that names the
// INCLUDE entry at `line` of that file.
std::string modelfilename(const RunContext& ctx, int file);
std::string includeentryline(const RunContext& ctx, int file, std::int64_t line);

// Opens include file n (1-based) of the include list on the include channel, closing the
// one read before. Stops the run when the file cannot be opened, naming it and the line of
// the INCLUDE entry.
void openincludefile(RunContext& ctx, int n);

// Rewinds the model channel and starts a walk at its first line. `announce` is the text
// written before the include number when the walk moves into an include file, e.g.
// "Search for Elems in include file# =".
void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce);

// Next line of the model as an 80-column card image; at the end of a file the walk moves
// on to the next include file. False when every file has been read (the include channel
// is then closed).
bool nextline(RunContext& ctx, ModelWalk& walk, std::string& line);

// Next line of the current file only (a continuation line); false at its end.
bool nextinfile(RunContext& ctx, ModelWalk& walk, std::string& line);

// Name of the current file and the number of the line last read, for messages.
std::string walkfile(const RunContext& ctx, const ModelWalk& walk);
std::int64_t walkline(const RunContext& ctx, const ModelWalk& walk);

}  // namespace marvex
