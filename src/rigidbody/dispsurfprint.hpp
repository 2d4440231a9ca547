// The surface displacement print (`dispsurfprint`): the six values of every node entry of
// every case as they stand in the results array, so that each correction step of the
// fitting path can be followed in the report at high print levels.
#pragma once

#include <string_view>

#include "rigidbody/rbmode.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct CaseTab;

// The disturbance cases (block 1) or the actuator cases.
void dispsurfprint(RunContext& ctx, RbMode mode, const GridArrays& g, const ResultsArray& ra, const CaseTab& tab,
                   std::string_view title1, std::string_view title2);

}  // namespace marvex
