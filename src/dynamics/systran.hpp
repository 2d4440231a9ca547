// The system wavefront error step of a transient dynamics run (`systran`): the response of
// the system wavefront error through the linear optics models is not computed in transient
// analysis. The step says so (begin and end lines, and a warning so that a deck asking for
// SYSWFE in a TRAN run learns why no system table follows) and leaves the LOM scratch
// channel rewound for later readers.
#pragma once

namespace marvex {

struct RunContext;

void systran(RunContext& ctx);

}  // namespace marvex
