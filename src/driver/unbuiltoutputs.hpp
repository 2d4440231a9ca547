// The outputs a deck can request whose writers this build does not have yet. A run that
// asks for one stops where the driver would write it, with " **Error: <what> are (is) not
// available in this build" and exit status 1, so that no run ends with status 0 without
// the files it asked for. The capabilities are one table in unbuiltoutputs.cpp, one line
// each: when a writer is built, its line goes and its call takes the place.
#pragma once

namespace marvex {

struct RunContext;

// Where on the analysis paths the driver reaches a group of outputs.
enum class OutputPlace {
    InputData,        // outputs of the data as read (before the preliminary rigid-body fit)
    SegmentRelative,  // segment motion relative to the parent, after the curvature step
    ModifiedData,     // outputs of the modified data, before the polynomial fit
    FitResidual,      // outputs of the fitted polynomials and the fit residual
    SystemAnalysis,   // the system wavefront analysis at the end of the fitting paths
    CommonOutputs,    // the common output stage after the fitting paths
};

// Whether the nonlinear path calls the place (some outputs differ between the two paths).
// Stops the run at the first unbuilt output that the deck requests at this place.
void stopunbuiltoutputs(RunContext& ctx, OutputPlace place, bool nonlinear = false);

// The text of the stop for the first unbuilt output requested at this place, or nullptr.
// Exposed for the tests of the table.
const char* unbuiltoutput(const RunContext& ctx, OutputPlace place, bool nonlinear, const char** verb = nullptr);

}  // namespace marvex
