// Coefficient rows of a surface's rigid-body motion for the FE equation writers
// (`rbeqncoef`, forms CORR and CORR1; `rbeqncoef2`, form CORR2).
//
// For the n grids of a slot (m = 3n displacement columns along the slot's VCID) the rows
// are built on A = C·Bᵀ·W, the weighted least-squares rigid-body fit, and the sliding
// correction M = I − S·(I − B·A) = I − S + S·B·A (S block-diagonal 3 x 3 from the surface
// slopes). Every product is taken through that structure: Y·M = Y − Y·S + ((Y·S)·B)·A and
// Y·R_D = Y − ((Y·B)·D)·A cost O(rows x m) time and memory, and no m x m matrix is ever
// held. CORR and CORR2 apply M twice, CORR1 once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/rec_run.hpp"
#include "records/rec_surface.hpp"
#include "records/symmetry.hpp"
#include "records/surfshape.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;

// One slot as the builders see it: its grids in node-table order, their positions and
// azimuths (degrees) in VCID and their rigid-body weights, the shape that gives the slide
// blocks, the model's symmetry and the slot's SUBT rigid-body option.
struct RbCoefSlot {
    int slot = 0;
    int sid = 0;
    SurfShape shape;
    std::vector<double> x, y, z, thetadeg, w;
    int nseg = 0;
    SymmType symmtype = SymmType::SS;
    int axisym = 0;
    int subt = kRbsubAll;  // SUBT field 2 (kRbsub*)
    std::size_t ngrids() const { return x.size(); }
};

// The slot's grids from the surface set-up's arrays (entries first..first+count-1).
RbCoefSlot rbcoefslot(const RunContext& ctx, const GridArrays& g, int slot, std::int64_t first, std::int64_t count);

// The six component switches (Tx, Ty, Tz, Rx, Ry, Rz) the model's symmetry leaves on: the
// axisymmetric flag leaves Tz and the section rules act on what is left (AxiRow::Narrows).
std::array<bool, 6> rbcoefmask(int nseg, SymmType symmtype, int axisym);

// The fitted rigid-body operator of a slot: the mask, the masked inverse C (6 x 6), the
// rows A (6 x m, column-major) and the slide blocks S_k (row-major 3 x 3 per grid).
struct RbCoefOps {
    std::size_t n = 0;
    std::array<bool, 6> mask{};
    std::array<double, 36> c{};
    std::vector<double> a, s;
    std::vector<double> x, y, z;  // positions, for the products with B
    bool singular = false;        // the normal matrix of the switched-on components is singular
};

RbCoefOps rbcoefops(const RbCoefSlot& in);

// Z = Y·M for Y of r rows (column-major, leading dimension r, m columns); Z may be Y.
void rbcoef_applym(const RbCoefOps& op, const double* y, int r, double* z);
// Z = Y·(I − B·D·A), D the diagonal switches d; Z may be Y.
void rbcoef_applyrd(const RbCoefOps& op, const std::array<bool, 6>& d, const double* y, int r, double* z);

// What rbeqncoef writes: the six rigid-body rows, or the polynomial rows corrected.
enum class RbCoefRows : int { Rigid = 1, Poly = 2 };

// Rigid: p receives the six rows Tx..Rz (nrow 6). Poly: the nrow polynomial rows in p
// are post-multiplied by the slot's rigid-body removal and the correction. A slot with one
// grid, Poly with SUBT BFP and a value outside the set leave p as it came. Returns true when the
// normal matrix was singular (the rows are written as computed; the caller warns).
// rbeqncoef serves CORR and CORR1 (`paramcopy.eqncorr`) and lists its operators at DIAGPRT 4;
// rbeqncoef2 is CORR2, the same rows as CORR.
bool rbeqncoef(RunContext& ctx, RbCoefRows rows, const RbCoefSlot& in, int nrow, double* p);
bool rbeqncoef2(RunContext& ctx, RbCoefRows rows, const RbCoefSlot& in, int nrow, double* p);

// Poly in two steps, for a writer that takes the polynomial rows a block at a time: the
// slot's operator, built once with the listings and bookkeeping of the form (CORR, CORR1
// or CORR2), and its application to any block of rows (column-major, leading dimension
// nrow, 3n columns). Each row's result does not depend on the other rows of the block, so
// the rows come out as Poly on all rows at once gives them.
struct RbRowCorrection {
    bool apply = false;        // false: the rows stay as they come (one grid, SUBT BFP)
    RbCoefOps op;
    bool removal = false;      // SUBT ALL or DEC: the rigid-body removal R_D first
    std::array<bool, 6> d{};   // its switches
    int passes = 0;            // applications of the correction M
};
RbRowCorrection rbrowcorrection(RunContext& ctx, const RbCoefSlot& in, EqnCorr form);
void rbcorrectrows(const RbRowCorrection& rc, double* p, int nrow);

}  // namespace marvex
