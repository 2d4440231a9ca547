// The NASTRAN cards of the polynomial and residual equations: MPC* equations with any
// dependent term, the dummy GRID of a residual, DRESP1 per dummy grid and the DRESP2 and
// DEQATN cards that form the weighted RMS and the peak-to-valley of the residual. Every
// line stays within columns 1-72, so the continuation lines that follow a first line are
// read as its continuations, and no card holds an empty line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eqngen/eqncards.hpp"
#include "records/rec_output.hpp"

namespace marvex {

struct RunContext;

// dep x (its id, comp) + Σ terms = 0 as MPC* large-field lines (no ruler) written to the
// channel; the writers of many cards append them to a block (appendmpccard).
void writepolympccard(RunContext& ctx, int unit, int setid, const EqnCoefTerm& dep, const std::vector<EqnCoefTerm>& terms);

// "GRID    " id, CP = CD = vcid, x y z in 8-column reals, PS 12456.
std::string polydummygrid(RunContext& ctx, std::int64_t id, int vcid, double x, double y, double z);

// The DRESP1 of a dummy grid: its id as identifier, label and attribute.
std::string polydresp1(std::int64_t id);

// prefix followed by num with at least mindigits digits, right-aligned in 8 columns (longer
// when the number needs it).
std::string polylabel(const char* prefix, std::int64_t num, int mindigits);

// The response cards of one slot's residual.
struct PolyRespPlan {
    std::int64_t base = 0;     // R: residual base plus the slot offset
    int digits = 3;            // term digits t (>= 2)
    ResResp type = ResResp::Both;  // the responses written: the RMS, the peak-to-valley or both
    int weightw = 12, weightd = 6;  // the weight's scientific field (a negative weight takes one more column)
    std::vector<std::int64_t> ids;  // dummy grids in entry order
    std::vector<double> weights;
};

// Every DRESP2 id the plan writes, in the order written.
std::vector<std::int64_t> polyrespids(const PolyRespPlan& p);
// Whether the plan writes the RMS responses, and the peak-to-valley responses.
constexpr bool writesrms(ResResp r) { return r != ResResp::Pv; }
constexpr bool writespv(ResResp r) { return r != ResResp::Rms; }
// Empty when the plan's ids stay in their kinds' ranges within the slot's block; otherwise
// the reason.
std::string polyrespcheck(const PolyRespPlan& p);
void writepolyresponses(RunContext& ctx, int unit, const PolyRespPlan& p);

}  // namespace marvex
