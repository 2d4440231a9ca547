// The coefficient table of one surface and case in a fit report (`polyreport`): the
// statistics lines, one line per fitted term with its aberration or polynomial label,
// magnitude, phase and the residual after the terms so far, and the percentage of the
// input that the polynomials leave unfitted.
#pragma once

#include <array>
#include <vector>

#include "fitviews/fittypes.hpp"

namespace marvex {

class ChannelTable;

// mode: 1 input surface, 2 actuator-corrected surface, 3 input system response,
// 4 corrected system response. magphase and resid hold places 2i and 2i+1 of term i for
// case c (index place + nzc*c); stats the six statistics (input RMS, P-V, input less rigid
// body RMS, P-V, actuated RMS, P-V); termrms the RMS of each term at unit magnitude (place
// 2i, modes 3 and 4 only). Returns the percent RMS not fitted.
double polyreport(ChannelTable& io, int unit, int mode, int c, int type, const TermTab& terms, int nzc,
                  const std::vector<double>& magphase, const std::vector<double>& resid,
                  const std::array<double, 6>& stats, int sysswitch, const std::vector<double>* termrms);

// The 15-character label of term (n, m) of a family ("" padded blanks when none).
std::string polylabel(int type, int n, int m);

}  // namespace marvex
