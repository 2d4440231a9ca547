// Displacement exports (`writdisp`): the surface displacements of every disturbance case
// at one stage of the run, written back for the FE programs and their post-processors —
// a nodal results file per case for PATRAN, ANSYS or COSMOS, a NASTRAN punch file of all
// cases, and for racking NASTRAN SPCD* enforced-displacement cards. Each value is turned
// from the surface's vertex frame (VCID) into the frame the FE program expects for that
// node: the grid's displacement system CD (NASTRAN and every program but ANSYS), or the
// ANSYS node's rotated nodal frame (`nodefromrb`). Entries of segment slots go to the
// segment companions of the files.
#pragma once

#include "common/geometry.hpp"
#include "report/reportfields.hpp"
#include "run/transforms.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct CaseTab;

struct DispExportData {
    const GridArrays& g;     // entries: grid id, CD, VCID, position; weights; segment roles; node angles
    const ResultsArray& ra;  // block 1 of every case and entry: the stage being exported
    const CaseTab& cases;    // case ids, sources, texts and input scale factors
    const RunStamp& stamp;
};

// The displacements an export holds: after the radial correction and the rigid-body
// subtraction, after all polynomials, after the actuator correction, after the actuator
// correction and all polynomials (the numbers of the data kinds of the same stages,
// records/datakind.hpp), and the racking displacements after every slot's own rigid-body
// motion.
enum class DispExport : int {
    Modified = 2,
    Residual = 3,
    Corrected = 4,
    CorrResidual = 5,
    Racking = 6,
};

// Files are written when OUTDIS or OUTRSD is YES (post-processor files and the punch), and
// for the racking export with OUTSPCD YES the SPCD files. An entry of area weight exactly 0 is written nowhere. A system missing from
// the coordinate-system table, a grid id wider than the 8-column grid fields or a file
// that cannot be created stops the run.
void writdisp(RunContext& ctx, DispExport kind, const DispExportData& d);

// The six values v (translations t, rotations r) given in system cid, in an ANSYS node's
// rotated nodal frame with the node angles THXY, THYZ, THZX (degrees): Rᵀ·M·t and Rᵀ·M·r,
// M the axes of cid, R = rotmat3(angles).
Vec6 nodefromrb(RunContext& ctx, int cid, const Vec6& v, const Vec3& angles);

}  // namespace marvex
