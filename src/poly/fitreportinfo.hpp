// What the fit listings, the fit report and the coefficient files print besides the fit
// itself: the run's banner and options, the cases, and per slot its identity, its
// subtractions and its rigid-body motion. The driver fills these from its run records.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/codes.hpp"
#include "records/casekinds.hpp"
#include "records/casesource.hpp"
#include "records/rec_cases.hpp"
#include "records/rec_surface.hpp"

namespace marvex {

struct FitCaseInfo {
    int id = 0;            // case id (the Subcase column)
    int source = srctype::kFea;  // the `srctype` code of the case's source
    double value = 0.0;    // load step, time or frequency
    int mode = 0;          // mode number of an eigenvalue case
    int step = 0;          // step number
    double scaleinp = 1.0; // input scale factor
    std::array<std::string, 3> titles;  // 60 characters each
};

struct FitRunInfo {
    std::string maker, product, version, date, time;  // banner: 15, 8, 20, 11, 8 characters
    SolType soltype = SolType::Fit;
    DispComp dispcomp = DispComp::Sag;
    int lincomb = 0;       // 1: the disturbance cases are linear combinations
    CaseKind casekind = CaseKind::None;  // the kind of the cases (eigenvalue cases list their mode)
    int sysswitch = 0;     // 1: the run does the system analysis
    int nsurfslots = 999;  // slots above this are segments
    OptProg optprog = OptProg::None;
    int outcof1 = 0, outcof2 = 0, outcof3 = 0, check = 0, outnodx = 0, etable = 0;
    int tag = 0;           // tag of the call copied into the coefficient records
    std::string valuelabel = "Load Step  =";  // 12 characters
    std::string unitlabel = "in";              // FE length unit, 2 characters
    std::vector<FitCaseInfo> cases;
};

struct FitSlotInfo {
    int optid = 0;
    std::string optlabel;     // 16 characters
    int surgeom = 0;          // SURGEOM code
    int rbsub = kRbsubAll;    // SUBT field 2 (kRbsub*)
    int powsub = kPowsubNone; // SUBT field 3 (kPowsub*)
    int fitframe = 0;         // 1: fitted relative to the offset (FCID) frame
    int rbframe = 0;          // 1: rigid body reported in the offset frame (rb already turned into it)
    double rnorm = 1.0;       // normalising radius of the coefficient files (Rnorm)
    double roc0 = 0.0;        // undeformed radius of curvature
    std::vector<std::array<double, 6>> rb;   // per case: Tx, Ty, Tz, Rx, Ry, Rz as reported
    std::vector<std::array<double, 3>> roc;  // per case: dRoC, or power and bias change
};

}  // namespace marvex
