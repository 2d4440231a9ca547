// Found flags of one case reader: one bit per (node-surface entry, case), set when the
// entry receives its value in the case. Cases are rows of bits, so doubling the case
// dimension keeps the flags already set. After its last case a reader applies the
// missing-node rule: entries that lack a value in some case are listed in the warnings,
// and the run stops unless PARAM NODATA is YES.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "common/invariant.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;

struct CaseFound {
    std::int64_t ngt = 0;
    std::int64_t words = 0;  // 64-bit words per case row
    int ncase = 0;           // case dimension
    std::vector<std::uint64_t> bits;

    // Entry 1..ngt in case 1..ncase.
    bool test(std::int64_t entry, int lc) const
    {
        MARVEX_INVARIANT(entry >= 1 && entry <= ngt && lc >= 1 && lc <= ncase,
                         "found flag inside entries 1..ngt, cases 1..ncase");
        auto i = static_cast<std::size_t>((lc - 1) * words + (entry - 1) / 64);
        return (bits[i] >> ((entry - 1) % 64)) & 1U;
    }
    void set(std::int64_t entry, int lc)
    {
        MARVEX_INVARIANT(entry >= 1 && entry <= ngt && lc >= 1 && lc <= ncase,
                         "found flag inside entries 1..ngt, cases 1..ncase");
        auto i = static_cast<std::size_t>((lc - 1) * words + (entry - 1) / 64);
        bits[i] |= std::uint64_t{1} << ((entry - 1) % 64);
    }
};

// Starting case dimension of the disturbance readers: PARAM MAXDIS when above 0, else by
// solution type (FIT 100, ACT 50, HARM, RAND and TRAN 1000, others 10).
int foundstartdis(const RunContext& ctx);

void createfound(CaseFound& f, std::int64_t ngt, int ncase);
void clearfound(CaseFound& f);
// Doubles the case dimension until it holds case lc.
void growfound(CaseFound& f, int lc);

// The texts of one reader's missing-node rule.
struct MissingTexts {
    std::string_view warning;  // " **Warning: Displacement data missing for nodes", ...
    std::string_view fatal;    // " **FATAL ERROR: Missing nodal data"
};

// Checks every entry that `serves` accepts against cases 1..ndt. The first missing entry
// writes a blank line and the warning; the grid ids of all missing entries follow, eight a
// line. Without PARAM NODATA YES the run then stops (case scratch channel deleted, warnings
// copied into the report when DIAGPRT is above 0). Returns the number of missing entries.
std::int64_t missingnodes(RunContext& ctx, const CaseFound& f, const GridArrays& g, int ndt,
                          const std::function<bool(std::int32_t slot)>& serves, const MissingTexts& texts);

}  // namespace marvex
