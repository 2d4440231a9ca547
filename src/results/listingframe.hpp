// The frame that every reader of result listings shares (ANSYS listings and the exchange
// files of ABAQUS and SolidWorks Simulation models): 500-column lines, keywords compared in
// their own columns from column 2, the section search, the title lines "$---" and "$$--",
// the three-line case header with its case-type word, the complex forms COMPLEXMP and
// COMPLEXRI, the "$INS:" instance lines, list-directed data lines and the format-error stop.
// The displacement, temperature, stress and actuator readers drive it level by level
// (search, header, data) and add their own case selection and bookkeeping.
//
// Grids are found through an id index built once per call, and the instance filter of the
// surfaces and lenses is worked out once per instance change, so a data line costs the
// work for the entries its grid feeds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "records/casekinds.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

// Case-type words a reader accepts (a bit set), tested in this order.
namespace listword {
inline constexpr unsigned kLinearStatic = 1U << 0, kStatic = 1U << 1, kLcStatic = 1U << 2,
                          kNonlinStatic = 1U << 3, kModes = 1U << 4, kHarmonic = 1U << 5, kTransient = 1U << 6;
}

// How a case block gives its values: real, or complex as magnitude and phase (COMPLEXMP)
// or as real and imaginary parts (COMPLEXRI).
enum class ListForm : int { Real = 0, MagPhase = 1, RealImag = 2 };

// One reader's hold on its listing while it reads one section.
struct ListFrame {
    RunContext* ctx = nullptr;
    int unit = 0;
    std::string_view subject;  // the format-error subject, 15 characters
    std::string line;          // the current line, cut to 500 columns
    bool inhand = false;       // `line` is still to be handled
    std::string title1 = std::string(60, ' ');
    std::string title2 = std::string(60, ' ');
    int subcase = 0, step = 0;
    double stepval = 0.0;
    CaseKind casekind = CaseKind::Static;
    ListForm form = ListForm::Real;
    int instance = 0;  // 0 none; -1 an occurrence the deck selects nowhere
};

// Rewinds the channel and starts a frame at its defaults.
ListFrame listframe(RunContext& ctx, int unit, std::string_view subject);

// The next line into f.line (or the one in hand). False at the end of the file.
bool listread(ListFrame& f);

// Reads on until a line holds one of `words` in columns 2-11; its index, or -1 at the end
// of the file.
int listsearch(ListFrame& f, std::span<const std::string_view> words);

enum class ListHead { End, Title, Case, Other };

// Acts on the header-level line in f.line: "END" (or the end of the file inside a case
// header) ends the section; "$---" and "$$--" set the titles; an accepted case-type word
// reads the second line (the complex form after "MODES" and "HARMONIC"; every case header
// starts from real values) and the case line, and sets the case kind. A case line that
// ends early leaves the missing values as they were.
ListHead listheader(ListFrame& f, unsigned accepted);

enum class ListData { Data, Title, End };

// The next data-level line: a "$---" line is left in hand for the header level; "END" and
// the end of the file end the section; instance lines set f.instance and the line after
// them is handled in their place.
ListData listdata(ListFrame& f);

// Reads a data line: the id and values.size() values in the real form, or as many pairs in
// the complex forms, each pair reduced to its real part. Values the line does not reach are
// 0; a value that cannot be converted is the format error.
void listvalues(ListFrame& f, int& id, std::span<double> values);

// The format-error stop for the current line.
[[noreturn]] void listformaterror(ListFrame& f);

// The entries of each grid id (surface entries or lens entries), in entry order. Where the
// ids are dense enough (the usual numbering) their [first, last) ranges of `entries` sit
// in an array indexed by id, one load per data line; sparse ids take the hash map.
struct ListGridIndex {
    std::vector<std::int32_t> entries;
    std::unordered_map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> range;
    std::int64_t lowid = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> dense;  // id - lowid -> range

    std::span<const std::int32_t> of(std::int32_t id) const
    {
        if (!dense.empty()) {
            const std::int64_t at = std::int64_t{id} - lowid;
            if (at < 0 || at >= static_cast<std::int64_t>(dense.size())) return {};
            const auto& r = dense[static_cast<std::size_t>(at)];
            return {entries.data() + r.first, r.second - r.first};
        }
        auto it = range.find(id);
        if (it == range.end()) return {};
        return {entries.data() + it->second.first, it->second.second - it->second.first};
    }
};
ListGridIndex listgridindex(const GridArrays& g, bool lenses);

// The deck's assembly selections as (surface or lens id, instance) pairs.
struct ListInstances {
    std::unordered_set<std::uint64_t> surfrange, surfcomp, lensrange, lenscomp;
};
ListInstances listinstances(const RunContext& ctx);

// Per surface slot (index 1..nslot): 1 when the slot takes data of instance `inst`.
// Instance 0 passes every slot, a negative one none; a positive one passes a slot
// selecting by PROP, ELEM or NODE whose SURDEF entries name it, and a NAME slot whose
// SURDEF1 entries do.
void slotpass(const RunContext& ctx, const ListInstances& li, int inst, std::vector<char>& pass);

// Per lens (index 1..nlens), alike. `bykind`: the lens's selection kind decides which
// entries count (PROP, ELEM, NODE: LENDEF; NAME: LENDEF1; others none); otherwise any
// LENDEF or LENDEF1 entry of the lens counts.
void lenspass(const RunContext& ctx, const ListInstances& li, int inst, bool bykind, std::vector<char>& pass);

// Disturbance case selection of one case header.
enum class ListReader { Disp, Temp, Stress };
struct ListSel {
    bool taken = false;
    bool last = false;  // taken by a LAST entry: the merge switch goes on
    double tfac = 1.0, rfac = 1.0;
};
ListSel listselect(const RunContext& ctx, const ListFrame& f, ListReader reader);

// The disturbance cases of one listing reader: the merge switch and the last case of each
// subcase.
struct ListCases {
    bool merge = false;
    std::unordered_map<int, int> bysubcase;
};
struct ListCaseTexts {
    std::string_view title;     // "FE Displacement Results", ...
    std::string_view begin;     // "   Begin Read of Dist Subcase     =", ...
    std::string_view limit;     // " **Array size error:  # dis case >", ...
    std::string_view limitfix;  // "   Set PARAM MAXDIS to # dis cases", ...
};

// Takes the case of the latest case header: a merged case (merge switch on and the subcase
// already read) or a new row of the case table. Writes the progress line at DIAGPRT above
// 0. Returns the case number; `fresh` tells a new row.
int listtakecase(RunContext& ctx, CaseTab& tab, ListCases& cases, const ListFrame& f, const ListSel& sel,
                 const ListCaseTexts& texts, bool& fresh);

// The missing-node rule over the ids collected by a reader: the warning and the id lines
// on the warnings channel; without PARAM NODATA YES the stop with the missing-data error.
void listmissing(RunContext& ctx, const std::vector<std::int32_t>& ids, std::string_view warning);

}  // namespace marvex
