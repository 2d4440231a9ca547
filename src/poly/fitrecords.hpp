// The coefficient records of the fits (`fitscrrec`), appended per fitted slot to the
// coefficient scratch channel for the coefficient output of the array phases: one line per
// case and term in use, edit list (I10,3I5,6(1P,E25.16),I5).
#pragma once

#include "fitviews/fittypes.hpp"

namespace marvex {

class ChannelTable;

void writefitrecords(ChannelTable& io, int unit, int sid, int tag, const FitSlotResult& res);

}  // namespace marvex
