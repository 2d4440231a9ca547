// The objects of the actuator layout search: candidate actuators gathered into genes (single
// actuator cases, or GENGRP groups switched together), genes gathered into sets of which a
// fixed number is chosen (GENSET and GENAST, or one set of every gene), and the fixed
// actuators (GENFIX) that every layout uses. Built once per search from the deck tables and
// the actuator case table, checked against each other and listed at ACTDIAG 2 and above.
// A layout is one byte 0 or 1 per gene; layoutflags turns it into the per-case selection
// flags that the fitness evaluation and the correction run read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct CaseTab;

// The form of a layout search: the actuator cases one by one (no sets or groups), groups of
// them (GENGRP) without sets, or sets of groups (GENSET, GENAST). The listing counts them 1..3.
enum class LayoutForm : int { None = 0, Cases = 1, Groups = 2, Sets = 3 };

struct GenLayout {
    LayoutForm form = LayoutForm::None;
    int nsets = 0;                      // S
    std::vector<int> setid;             // per set: its id (ASETID)
    std::vector<int> setsize;           // per set: genes
    std::vector<int> setfirst;          // per set: index (0-based) of its first gene
    std::vector<int> choose;            // per set: genes to choose, k(s)
    std::vector<int> geneid;            // per gene: group id (the actuator id in the Cases form)
    std::vector<int> geneset;           // per gene: its set (0-based)
    std::vector<std::vector<int>> members;    // per gene: 1-based actuator cases
    std::vector<std::vector<int>> memberids;  // per gene: their actuator ids
    std::vector<int> fixedcase;         // per GENFIX entry: the 1-based case it matches
    int ngenes() const { return static_cast<int>(geneid.size()); }
};

// Builds and checks the layout objects; clears the selection flags of cases 1..nat to 0.
// actdiag is the actuator print level (listings above 1). A deck that fails a check stops.
GenLayout buildgenlayout(RunContext& ctx, const CaseTab& cases, std::int64_t nat, int actdiag, std::vector<int>& sel);

// Selection flags of a layout: members of every gene 0, fixed cases 1, members of chosen
// genes 1; other flags keep their value.
void layoutflags(const GenLayout& lay, const std::vector<std::uint8_t>& genes, std::vector<int>& sel);

// The stop of a failed set-up check: "** EXECUTION CANCELLED **" and the error lines on the
// screen (and in the report when DIAGPRT is above 0). The first error line gets five blanks
// in front, the others fourteen.
[[noreturn]] void genstop(RunContext& ctx, const std::vector<std::string>& errors, bool report);

// The three ruler lines of 150 columns that number the columns of the layout listings.
std::vector<std::string> genrulerlines();

// Values of 0/1 written with I1, 150 to a line.
std::vector<std::string> genbitlines(const std::vector<int>& values);

}  // namespace marvex
