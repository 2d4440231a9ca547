// The case store: one descriptor row per disturbance case and per actuator case, the
// case-description lines that the report and the optics file headers carry, and the
// punch header parser's memory of the run's first selected block. Every case reader finds
// or creates its rows here (`findcase`) and selects FE subcases by the deck's DISTYP,
// DFCASE and DFCASE1 cards (`selcase`); the results-array fill and the later stages read
// the rows by case index (1-based: row n is dist[n - 1]).
//
// The capacities `mxdis` and `mxact` are limits, not allocations: rows are created as the
// readers meet new cases. A lookup index keyed by the case identity keeps `findcase` at
// constant cost per block, so reading is linear in the number of blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/casekinds.hpp"
#include "records/casesource.hpp"
#include "common/invariant.hpp"

namespace marvex {

struct RunContext;

inline constexpr std::size_t kCaseTextLen = 60;  // title, subtitle, label

struct CaseRow {
    std::int32_t subcase = 0;
    std::int32_t step = 0;
    std::int32_t srctype = 0;
    std::string title = std::string(kCaseTextLen, ' ');
    std::string subtitle = std::string(kCaseTextLen, ' ');
    std::string label = std::string(kCaseTextLen, ' ');
    double scaleinp = 0.0;
    double stepval = 0.0;
    CaseKind casekind = CaseKind::None;  // the kind of the block that created the row
};

struct ActRow {
    std::int32_t actsub = 0;
    std::int32_t actsrc = 0;
};

// One 80-character case-description line and the load case it belongs to (0: every case).
struct CaseLine {
    std::string text;
    int lc = 0;
};

// The punch header parser's run-wide memory: how many blocks it has selected and the
// identity of the first, whose reappearance means the file repeats its content and the
// reading starts over. Shared by every punch reader of the run, never reset.
struct PchMemory {
    std::int64_t nselected = 0;
    int subcase = 0;
    PchKind pchkind = PchKind::None;
    int elemcode = 0;
    int moderead = 0;
    double stepval = 0.0;
};

// The identity a reader looks a case up by.
struct CaseIdentity {
    int subcase = 0;
    int step = 1;          // mode number of an eigenvalue case, 1 otherwise
    double stepval = 0.0;  // frequency, time or load factor (eigenvalue cases: the frequency)
    CaseKind casekind = CaseKind::Static;
};

// The texts a new case row takes.
struct CaseTexts {
    std::string_view title, subtitle, label;
};

struct CaseTab {
    int mxdis = 0;  // capacity of the disturbance part
    int mxact = 0;  // capacity of the actuator part
    std::vector<CaseRow> dist;
    std::vector<ActRow> act;
    std::vector<CaseLine> caselines;  // grows with the cases; no capacity
    std::string caselabel = "Load Step  =";
    PchMemory pchmem;

    // findcase's lookup: rows by (subcase, step) and by (subcase, step value); candidate
    // lists in increasing row order, checked against the rows as they stand.
    std::unordered_map<std::uint64_t, std::vector<int>> bystep, byvalue;

    // Row n of the disturbance cases (1..dist.size()) and of the actuator cases (1..act.size()).
    CaseRow& row(int n)
    {
        MARVEX_INVARIANT(n >= 1 && static_cast<std::size_t>(n) <= dist.size(),
                         "disturbance case row inside 1..rows");
        return dist[static_cast<std::size_t>(n - 1)];
    }
    const CaseRow& row(int n) const
    {
        MARVEX_INVARIANT(n >= 1 && static_cast<std::size_t>(n) <= dist.size(),
                         "disturbance case row inside 1..rows");
        return dist[static_cast<std::size_t>(n - 1)];
    }
    ActRow& actrow(int n)
    {
        MARVEX_INVARIANT(n >= 1 && static_cast<std::size_t>(n) <= act.size(),
                         "actuator case row inside 1..rows");
        return act[static_cast<std::size_t>(n - 1)];
    }
};

// The step of a case as the readers' progress lines give it after the subcase, by the kind
// of its block: "  Step =", "  Mode =", "  Freq =" or "  Time =" and the load factor, mode
// number, frequency or time; "" for the kinds without a step.
std::string stepsuffix(CaseKind kind, int step, double stepval);

// Creates an empty store with the capacities of the deck: mxdis = max(MAXDIS, 5000);
// mxact = max(MAXACT, 5000) for solution type ACT, max(MAXACT, 1) otherwise.
void createcasetab(RunContext& ctx, CaseTab& tab);

// Forgets every disturbance row (the punch header parser's restart; `ndt` is set to 0 by
// the caller).
void resetdistcases(CaseTab& tab);

// Finds the disturbance case of this identity among rows 1..ndt (the last match wins) or
// creates row ndt + 1, raising ctx.casecnt.ndt. A matched eigenvalue case takes the new
// frequency. A new row beyond `mxdis` stops the run with the case-limit message.
int findcase(RunContext& ctx, CaseTab& tab, const CaseIdentity& id, const CaseTexts& texts, double scaleinp,
             int src);

// Creates disturbance row ndt + 1 of a static case (step 1, step value 1) whatever rows
// already hold its subcase: the readers of vector, polynomial, hit-map and Zernike-file
// cases keep their own cases apart from those of other sources. Raises ctx.casecnt.ndt;
// beyond `mxdis` the run stops with the case-limit message.
int addcase(RunContext& ctx, CaseTab& tab, int subcase, const CaseTexts& texts, double scaleinp, int src);

// Sets row n of the actuator part, creating the rows up to it; beyond `mxact` the run stops
// with the actuator case-limit message.
void setactcase(RunContext& ctx, CaseTab& tab, int n, int actsub, int actsrc);

struct Selection {
    bool selected = false;
    double tfac = 1.0;  // translation factor
    double rfac = 1.0;  // rotation factor
};

// Whether the step range (low, high) of a DFCASE1 card holds `quantity` (a mode number or
// a step value): low (1 - FSTTOL) <= quantity <= high (1 + FSTTOL). Every reader that selects
// eigenvector modes by these ranges uses this one test, so they all take the same modes.
bool steprangeholds(const RunContext& ctx, double low, double high, double quantity);

// The deck's FE-subcase selection of one result block.
Selection selcase(const RunContext& ctx, int subcase, int step, double stepval, CaseKind casekind);

// The case-limit stops (report, exit status 1).
[[noreturn]] void dislimitstop(RunContext& ctx, int mxdis);
[[noreturn]] void actlimitstop(RunContext& ctx, int mxact);

}  // namespace marvex
