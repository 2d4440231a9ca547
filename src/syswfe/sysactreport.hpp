// The report lines and files of the system active control: the opening frame, the
// actuator gain matrix `<job>_act_matG.csv` with its report line, the stroke listing, the
// TABLE-ACTUATION section with the input and corrected system RMS and the stroke tables.
// The NASTRAN SUBSEQ entries come from the writer the per-surface correction uses.
#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <string>
#include <vector>

#include "actuators/strokeflag.hpp"
#include "report/reportfields.hpp"

namespace marvex {

struct TermTab;

// Empty line, two dash lines, empty line, "**Begin SYSTEM WFE Active Control", empty
// line, two dash lines.
std::vector<std::string> sysactframe();

// The rows of the gain matrix file: per actuator (row of g, nat × ncol) the values of the
// system columns whose flags are set in the system term table (cosine column 2k-1 by flag
// a, sine column 2k by flag b of term k), each followed by a comma.
std::vector<std::string> sysgainrows(const Eigen::MatrixXd& g, const TermTab& systerms, int nzpsys);

// "  Matrix=G    #rows=" nat " #cols=" n.
std::string sysgainline(int nat, int n);

// The stroke listing at DIAGPRT 4: a heading and per actuator its strokes of every case.
std::vector<std::string> sysstrokelisting(const Eigen::MatrixXd& c);

// What TABLE-ACTUATION prints.
struct SysActuationTable {
    RunStamp stamp;
    double lambda = 0.0;                 // wavelength in FE units
    std::vector<double> inrms, corrrms;  // per case, waves
    std::vector<double> smax, smin, sabs;
    std::vector<StrokeFlag> boundstat;   // per case
    int limits = 0;                      // 1: LIMIT, label line per block
    int naug = 0;                        // ARBAUG count
    std::vector<int> actids;             // per actuator
    std::vector<int> sel;                // per actuator: 1 listed
    const Eigen::MatrixXd* c = nullptr;  // strokes (nat × ndt)
};
std::vector<std::string> sysactuationlines(const SysActuationTable& t);

}  // namespace marvex
