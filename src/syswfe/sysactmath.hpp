// The numerics of the system active control: each model's system influence matrix ZACT
// (the system coefficient change per unit stroke, from the actuators' rigid-body motions
// and influence fits through the model's sensitivities), the weighted normal equations of
// the strokes, the stroke summaries, the estimate of the fit error, and the corrected
// surface data written back into the results array.
#pragma once

#include <Eigen/Core>
#include <array>
#include <cstdint>
#include <vector>

namespace marvex {

struct LomRecord;
struct RbSet;
struct ResultsArray;
struct GridArrays;
struct CurvRes;

// One slot's influence fits: nzc places per actuator, coef (nzc × nat) in waves.
struct SysActSlotFit {
    int nzc = 0;
    std::vector<double> coef;
};

struct SysZactInput {
    const LomRecord& lom;                     // the model's sensitivities (n rows)
    const std::vector<int>& lomnrb;           // per slot (index s): rigid-body columns, 0 none
    const std::vector<int>& lomnpol;          // per slot (index s): polynomial columns, 0 none
    const std::vector<int>& rbsub;            // SUBT field 2 per slot (index s): -1 NONE, 0 DEC, 1 ALL, 2 BFP
    const RbSet& actrb;                       // rigid-body motion of each actuator per slot
    const std::vector<SysActSlotFit>& fits;   // per slot (index s-1)
    const std::vector<int>& sel;              // selection flag per actuator: 1 takes part
};

// ZACT (n × nat); columns of actuators that take no part are 0.
Eigen::MatrixXd syszact(const SysZactInput& in);

// Adds one model of weight w: H += w·Zᵀ·diag(zwt)·Z and F −= w·Zᵀ·diag(zwt)·S, with S the
// model's system coefficients (n × ncase). Each row is weighted by zwt, not by zwt².
void sysnormaleqs(const Eigen::MatrixXd& zact, const std::vector<double>& zwt, const Eigen::MatrixXd& syscoef, double w,
                  Eigen::MatrixXd& h, Eigen::MatrixXd& f);

// The gain matrix G = H⁻¹·Mᵀ (nat × n) that maps a system coefficient vector to strokes,
// M (n × nat) the sum over the models of −w·zwt(r)·ZACT(r, a). H is inverted by the
// engine's scaled solver; actuators that take no part (zero rows and columns) get zero rows.
Eigen::MatrixXd sysgainmatrix(const Eigen::MatrixXd& h, const Eigen::MatrixXd& m);

// Most positive, most negative and largest-magnitude stroke of one case over the actuators
// 1..natread that take part, starting from the first such actuator (all 0 when none).
struct SysStrokeRange {
    double max = 0.0, min = 0.0, abs = 0.0;
};
SysStrokeRange sysstrokerange(const double* c, std::int64_t natread, const std::vector<int>& sel);

// The stroke-weighted mean of the actuators' root-sum-square fit errors (percent) of one
// case. fitpct (nsurf × nat, slot fastest) holds the percentages; a slot without polynomial
// (haspoly[s-1] false) adds nothing.
double sysactfiterr(const double* c, int nat, const std::vector<double>& fitpct, int nsurf, const std::vector<bool>& haspoly);

// What the correction of the surface data reads.
struct SysCorrectInput {
    const GridArrays& grids;        // slot, vertex-system coordinates and normal of each entry
    int nsurf = 0;
    bool norm = false;              // NORM runs: the correction along the entry's normal
    const std::vector<int>& rbsub;  // SUBT field 2 per slot (index s)
    const RbSet& distrb;            // disturbance rigid-body motion per slot and case
    const RbSet& actrb;             // actuator rigid-body motion per slot
    const std::vector<int>& sel;    // selection flag per actuator
    const Eigen::MatrixXd& c;       // strokes (nat × ndt)
};

// Adds to every entry of slots 1..nsurf and every case the stroke-weighted actuator values
// with the disturbance's and the actuators' rigid-body motions restored, sets value 13 to
// the correction along the direction and value 14 to value 9 plus it. Blocks of entries run
// in parallel; every entry's result depends on that entry alone.
void syscorrectdata(ResultsArray& ra, const SysCorrectInput& in);

// distcurv(s, c, 1..2) += Σ over the taking-part actuators a of C(a, c)·actcurv(s, a, 1..2),
// for slots 1..nsurf; actcurv is indexed (s-1)·nat + (a-1). Value 3 is left as it is.
void syscorrectcurv(CurvRes& curv, int nsurf, const std::vector<std::array<double, 2>>& actcurv, const std::vector<int>& sel,
                    const Eigen::MatrixXd& c);

// The six values a rigid-body motion (Tx, Ty, Tz, Rx, Ry, Rz) adds at the point (x, y, z)
// by SUBT field 2: DEC the in-plane translation and the clocking, ALL the full motion,
// NONE and BFP nothing.
std::array<double, 6> sysrbrestore(int rbsub, const std::array<double, 6>& t, double x, double y, double z);

}  // namespace marvex
