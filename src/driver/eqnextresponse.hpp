// External-response values of the EQNEXT entries: at the end of a FIT or ACT run each entry
// that answers the run's design-response id gives the largest magnitude of its quantity over
// the disturbance cases of its surface. The structural optimiser reads that value back as
// the response of its DRESP3 entry; under DR3TEST the report lists it case by case.
#pragma once

#include <cstdint>

#include "records/rec_output.hpp"

namespace marvex {

struct RunContext;
struct DriverState;
struct FitStatTab;
struct RbSet;

// The value of one quantity and component (TX..RZ 1..6, TV 7, RV 8) for slot s and case c.
// Returns false when the quantity is not evaluated for the run's solution (residuals in ACT
// runs, corrections in FIT runs, the line of sight, which the line-of-sight report answers).
bool eqnextvalue(EqnQty qty, EqnComp comp, bool correction, const RbSet& rb, const FitStatTab& stats, int s,
                 std::int64_t c, double& value);

// Step 8 of the common output stage: sets ds.dr3id under DR3TEST and stores the running
// maximum of every matching entry and slot in ds.dresp (the last one walked stays).
void eqnextresponse(RunContext& ctx, DriverState& ds);

}  // namespace marvex
