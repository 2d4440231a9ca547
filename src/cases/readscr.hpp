// Putting cases into the results array: `readscr` adds the case scratch records of one
// mode (disturbances from channel 51, actuators from channel 52) at the positions
// numrow gives; `augrbact` appends the deck's ARBAUG rigid-body motions of whole surfaces
// as extra actuator cases, written straight into the array.
#pragma once

#include "records/rec_output.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;
struct ResultsArray;

// The caller has rewound the mode's scratch channel.
void readscr(RunContext& ctx, LoadKind mode, const GridArrays& g, ResultsArray& ra);

// Adds the rigid-body actuator cases after the `natread` cases read and sets `nat`.
void augrbact(RunContext& ctx, CaseTab& tab, const GridArrays& g, ResultsArray& ra);

}  // namespace marvex
