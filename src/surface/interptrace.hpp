// Where the interpolation core writes its messages and, at print level DEBUG, its per-point
// trace lines: the report channel, the print level, the identifier of the point being
// interpolated and the grid ids of the node entries. A caller that passes none gets no
// lines; the values never depend on it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "records/rec_run.hpp"

namespace marvex {

class ChannelTable;

struct InterpTrace {
    ChannelTable* io = nullptr;  // the run's channels (no lines without them)
    int unit = 0;                // the report channel
    int diagprt = 0;             // print level: messages above 0, trace lines above 3
    int ptid = 0;                // identifier of the point, printed in the lines
    // Node identity rows: the grid id of node entry e is gridtab[e - 1][1].
    std::span<const std::array<std::int32_t, 5>> gridtab;

    bool messages() const { return io != nullptr && diagprt > kDiagNone; }
    bool lines() const { return io != nullptr && diagprt > kDiagHigh; }
    // Grid id of node entry e (1-based); 0 for an entry outside the table.
    std::int32_t gid(std::int32_t e) const
    {
        if (e < 1 || static_cast<std::size_t>(e) > gridtab.size()) return 0;
        return gridtab[static_cast<std::size_t>(e - 1)][1];
    }
};

// The trace of a call, or nullptr when it writes nothing: lets the routines test one
// pointer.
inline const InterpTrace* activetrace(const InterpTrace* t) { return t != nullptr && t->messages() ? t : nullptr; }

}  // namespace marvex
