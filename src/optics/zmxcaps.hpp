// What Zemax can carry: the capability table of the Zemax polynomial writer. Given the
// prescription shape, the fitted family and its orders, and the run's options, it names
// the first row that refuses the surface (or, for row 16, only warns) with its lines.
#pragma once

#include <string>
#include <vector>

#include "records/rec_cases.hpp"

namespace marvex {

struct ZmxCapInput {
    int fit = 0, shape = 0;    // fitted family and prescription shape (`polytype`)
    int n = 0, m = 0;          // fit orders
    bool offaxis = false;
    DispComp dispcomp = DispComp::Sag;
    double conic = 0.0;
    int aspmaxn = 0;           // highest even power of an asphere prescription (0: odd or none)
    bool phaseform = false;    // phase mode or optical-path run
    bool phasemode = false;    // phase mode
    int radcor = 0;            // the run's kRadcor* level (records/rec_run.hpp)
};

// Line markers in `follow`: "#" the number line ("NO polynomials written for ..."), "@"
// the row-16 line that names the SID; anything else is written as it stands.
struct ZmxCapRow {
    int row = 0;               // 0: accepted; 1..23, 24 (no Zemax type) or 25 (phase)
    std::string first;         // the warning line
    std::vector<std::string> follow;
    bool everycase = false;    // warnings file for every case, not only case 1
    bool stops = true;         // false for row 16: the surface is still written
};

inline constexpr int kZmxRowNoType = 24, kZmxRowPhase = 25;

ZmxCapRow zmxcapability(const ZmxCapInput& in);

}  // namespace marvex
