// What the driver keeps of the run's cases: the case store and the results array filled
// from it. One member of the driver's state, alive from the case reading to End-of-Job.
#pragma once

#include "cases/casetab.hpp"
#include "cases/resultsarray.hpp"

namespace marvex {

struct CaseStore {
    CaseTab tab;
    ResultsArray results;
};

}  // namespace marvex
