// Case copies between the results array and files: `writecopypch` writes the cases as the
// run uses them (in each surface's VCID) to the punch file <job>_copy.pch, and
// `writecasescr` turns the case translations kept in the run database into case scratch
// records, so a run that takes its cases from the database loads them like any other.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;
struct ResultsArray;

// `realoutput` is the text after "$REAL OUTPUT from ": the banner, version, date and time.
void writecopypch(RunContext& ctx, const CaseTab& tab, const GridArrays& g, const ResultsArray& ra,
                  std::string_view realoutput);

// The run database's case values: one array of reals, a 1-based start index, the five
// group counts (disturbance groups 1 and 2, actuator groups 1 and 2, modal group) and the
// three group offsets.
struct DbCases {
    std::span<const double> values;
    std::int64_t start = 1;
    std::array<int, 5> counts{};
    std::array<std::int64_t, 3> offsets{};
};

// The cases `writecasescr` writes: disturbance cases to channel 51, actuator cases to
// channel 52, modal cases to channel 51 with their step values.
enum class DbCaseKind : int { Dist = 0, Act = 1, Modal = 3 };

// The cases of the second group of a kind are numbered after those of the first, so the
// case count equals the cases written.
void writecasescr(RunContext& ctx, DbCaseKind kind, const DbCases& db, const GridArrays& g, CaseTab& tab);

}  // namespace marvex
