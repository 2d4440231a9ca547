// CODE V polynomial capability check (`covcheck`): whether a surface's fitted polynomial
// can be written as a CODE V special surface, given the fitted family and orders, the
// surface's prescription shape and whether the polynomial is off axis.
//
// CODE V carries standard Zernike (ZRN, and ZRN1 renormalised), Fringe and extended
// Fringe Zernike, the odd asphere (ASPH, ASPHE) and the XY polynomial, within its order
// limits, on axis (off axis only the extended Fringe set), and combined with a prescription
// only of a family it can add to. A refusal writes its reasons to the warnings file and, as
// comments, into the sequence file, for every case; the polynomial block then writes
// nothing for the surface and case. Two combinations are accepted with a warning.
#pragma once

namespace marvex {

struct RunContext;

struct CovCheckInput {
    int optid = 0;    // optics surface number, named in the messages
    int fit = 0;      // fitted family (`polytype` code)
    int shape = 0;    // prescription shape (`polytype` code)
    int n = 0, m = 0; // fitted orders
    int radcor = 0;   // the run's kRadcor* level (records/rec_run.hpp)
    bool offaxis = false;  // the slot is fitted off axis (`isoffaxis` of its fit frame)
};

// The rule that decides (1 to 21) and its verdict; the lines of a refusal.
struct CovCheckRule {
    int rule = 21;
    bool refused = false;
};

// Tries the rules in order, writes the warnings of the rules passed and the refusal lines,
// and returns the deciding rule. The result flag of the block is `refused`.
CovCheckRule covcheck(RunContext& ctx, const CovCheckInput& in);

}  // namespace marvex
