// The case sets the rigid-body routines run over, and the stages of the radial-growth
// correction.
#pragma once

namespace marvex {

// Which surface a rigid-body routine works on: the disturbance cases (the input surface),
// the actuator-corrected surface, or the actuator influence functions. The print and the
// tables know only the disturbance and actuator sets.
enum class RbMode : int { Dist = 1, Corrected = 2, Actuator = 3 };

// When the radial-growth correction runs: on the disturbances or the actuator cases, before
// the rigid-body subtraction (the in-plane motion taken less the slot's rigid-body motion)
// or after it (the motion as it stands).
enum class RadcorStage : int { DistBefore = 1, DistAfter = 2, ActBefore = 3, ActAfter = 4 };

constexpr bool onactuators(RadcorStage s) { return s == RadcorStage::ActBefore || s == RadcorStage::ActAfter; }
constexpr bool beforesubtraction(RadcorStage s) { return s == RadcorStage::DistBefore || s == RadcorStage::ActBefore; }

}  // namespace marvex
