// Racking of segmented optics, nodal part (`writracknod`): every slot's own rigid-body
// motion is taken out of the results array (parent entries become residuals after the
// parent's motion, segment entries residuals after the segment's own motion), and the
// nodal racking table <job>_rack_nod.csv (channel 84, opened by the driver) lists per
// segment node the displacement as read, the parent's motion, the residual after it, the
// segment's relative motion and the residual after the segment's own motion.
//
// Memory: besides the results array it keeps only what the "Initial" columns print, the
// six values of each segment node's parent entry per case, and only when the table is
// written; the entries of each segment are gathered once for all cases.
#pragma once

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct CaseTab;
struct RbRes;
struct RbSet;

// rb: the disturbance motion of every slot (VCID); rackrb: the segments' relative motion
// as writrackrb left it. Changes block 1 of every case and surface entry of ra in place,
// whether or not the table is written (`companion`). A missing FCID stops the run.
void writracknod(RunContext& ctx, const GridArrays& g, ResultsArray& ra, const CaseTab& cases, const RbRes& rb,
                 const RbSet& rackrb, bool companion);

}  // namespace marvex
