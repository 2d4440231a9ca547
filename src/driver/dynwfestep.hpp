// The mode-shape fits and the system wavefront error of a dynamics run, after the modal
// response: the RMS of every mode after its rigid-body subtraction, the fit of every mode
// with the surfaces' polynomials and its fitting errors, and with SYSWFE YES the system
// analysis of the modes followed by the system wavefront response (HARM, RAND) or its
// transient step (TRAN); STATE runs stop after the system analysis.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Runs when SYSWFE is YES or SSGEN is positive; leaves the fits of the modes in ds.fits.
void dynwfesteps(RunContext& ctx, DriverState& ds);

}  // namespace marvex
