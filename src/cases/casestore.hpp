// What the driver keeps of the run's cases: the case store and the results array filled
// from it. One member of the driver's state, alive from the case reading to End-of-Job.
#pragma once

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"

namespace marvex {

struct CaseStore {
    CaseTab tab;
    ResultsArray results;
    // Input cases read, kept by the case phase when load combinations replace them.
    int ninputdist = 0, ninputact = 0;
};

}  // namespace marvex
