// Racking of segmented optics, rigid-body part (`writrackrb`): the motion of every segment
// relative to its parent (segment minus parent) in every disturbance case, kept in the
// racking table `rackrb` (in the segment's fit frame when the segment reports in FCID),
// printed to the report and written to a comma-separated companion (<job>_rack_seg.csv
// or <job>_seg_rel.csv, channel 83, opened by the driver).
#pragma once

#include <string_view>

namespace marvex {

struct RunContext;
struct RbRes;
struct RbSet;

// When the racking is written: as read, after the radial correction, after the actuator
// correction.
enum class RackStage : int { AsRead = 0, AfterRadial = 1, AfterActuator = 2 };

// AsRead: racking as read — rb is left as it is; AfterRadial and AfterActuator: the
// segments' motion in the disturbance table of rb becomes parent-relative in place (still in VCID), so later writers see the relative
// motion. Cases 1..rb.dist.ncase; rackrb is sized to the slots and cases when it is not.
// The report table is written when DIAGPRT is above 0, the companion lines when
// `companion` says the driver opened it. A missing FCID stops the run.
void writrackrb(RunContext& ctx, RackStage stage, RbRes& rb, std::string_view title1, std::string_view title2,
                bool companion, RbSet& rackrb);

}  // namespace marvex
