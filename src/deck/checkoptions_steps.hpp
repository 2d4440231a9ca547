// The steps of the option checks, in the files that hold them by concern, and the few
// services they share. checkoptions (deck/checkoptions.cpp) runs the steps once, in the
// order listed here: later steps read what earlier ones derived (the slot count after the
// datums are dropped, the unit factor of the prescribed coefficients, the fit flags).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marvex {

class ChannelTable;
struct RunContext;

namespace optchecks {

// checkoptions_run.cpp: run-wide options.
void symmetry(RunContext& ctx);        // symmetry sections and types
void solution(RunContext& ctx);        // solution type combinations, racking outputs
void paramcopies(RunContext& ctx);     // working copies of SYSWFE and of PARAM values
void binaryresults(RunContext& ctx);   // OP2 / OP4 result files of NASTRAN
void runcopies(RunContext& ctx);       // print level and slot count copies
void units(RunContext& ctx);           // unit labels and factors, wavelength units
void pretolerance(RunContext& ctx);    // blank PARAM PRETOL
void cosmosfiles(RunContext& ctx);     // COSMOS geometry and listing files
void statespace(RunContext& ctx);      // state-space lists and the PSD switch
void syspairs(RunContext& ctx);        // field/wavelength pairs of the system WFE

// checkoptions_slots.cpp: the slots of segments, datums and gratings.
void segments(RunContext& ctx);        // segments inherit their parent surface
void datums(RunContext& ctx);          // datums take the selection of their reference
void gratings(RunContext& ctx);        // grating fit slots
void gratingfactors(RunContext& ctx);  // line-density unit factors

// checkoptions_prescribed.cpp: prescribed shapes and their polynomial coefficients.
void prescribed(RunContext& ctx);

// checkoptions_fit.cpp: fit frames, fit flags and per-surface checks.
void fitframes(RunContext& ctx);
void fitflags(RunContext& ctx);
void normwarnings(RunContext& ctx);
void meanindex(RunContext& ctx);
void subtractions(RunContext& ctx);
void lenses(RunContext& ctx);
void grazing(RunContext& ctx);

// checkoptions_hitmap.cpp: hit-map selectors.
void hitmaps(RunContext& ctx);

// checkoptions_dynamics.cpp: the values of the dynamics cards the run reads (input errors).
void dynamicsvalues(RunContext& ctx);

// checkoptions_work.cpp: what the run is given to do (input errors).
void solutionwork(RunContext& ctx);    // the solution type has the cards that give it work

// Shared services.

// One warning block on the warnings file: a line "  " and then the lines given.
void warnblock(RunContext& ctx, std::initializer_list<std::string_view> lines);

// An input error: one warning block of the lines given, then the run is marked as having an
// input error, so that the driver ends it at the input-error branch (header, echo, warnings,
// exit status 1). Every option check that finds one calls this.
void inputerror(RunContext& ctx, std::initializer_list<std::string_view> lines);
void inputerror(RunContext& ctx, const std::vector<std::string>& lines);

// The limit message of the deck reader ("**Exceeded limit on # of ..."), written to the
// report channel `unit`, for a table of `capacity` entries named `name` (blank-padded to 8
// characters).
void limitmessage(ChannelTable& io, int unit, std::string_view name, int capacity);
// The limit message, then the stop of the deck reader's limit violations.
[[noreturn]] void limitstop(RunContext& ctx, std::string_view name, int capacity);

// The surface slots 1..n by their surface id, built once per step that looks slots up.
struct SlotIndex {
    SlotIndex(const RunContext& ctx, int n);
    // The first slot with this id, or 0.
    int first(int sid) const;
    // Every slot with this id, in slot order (empty when none).
    const std::vector<int>& all(int sid) const;

private:
    std::unordered_map<int, std::vector<int>> slots_;
};

// The slot count in use, never above the table capacity.
int slotsinuse(const RunContext& ctx);

}  // namespace optchecks

}  // namespace marvex
