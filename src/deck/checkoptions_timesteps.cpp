// The TSTEP cards of a transient run none of whose segments gives a time step: a segment
// of 0 steps or of a time increment that is not above 0 takes none, and a run with no
// other segment would read its model and end with no response at all. The deck is an input
// error, and the warnings name each segment's card, deck line and the field that gives it
// nothing, since "no TSTEP card" would send the user looking for a card the deck has.
//
// Where a segment's fields stand: a small-field TSTEP line holds one segment in fields 1-3
// and a second in fields 4-6; a TSTEP* line holds one in large fields 1-3 and the step
// count of the next in large field 4, whose increment comes in large field 1 of the '*'
// line after it. A segment that shares its deck line with the one before it is the
// second of that line.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/checkoptions_steps.hpp"

namespace marvex::optchecks {

namespace {

// Where the field of a segment that gives it no step stands ("TSTEP on deck line 18, field
// 1"), as the messages of the deck name fields; `before` is the place of the segment before.
std::string timesteps_where(const RunContext& ctx, int k, bool nosteps)
{
    const DeckPlace* here = placeof(ctx, ctx.cardcounts.tstep, k);
    const DeckPlace* before = k > 1 ? placeof(ctx, ctx.cardcounts.tstep, k - 1) : nullptr;
    const std::string card = cardat(ctx, ctx.cardcounts.tstep, k, "TSTEP");
    const bool large = here && here->card.find('*') != std::string::npos;
    const bool second = here && before && before->line == here->line;
    if (large) {
        if (nosteps) return card + ", large field 1";
        return second ? "the '*' line after " + card + ", large field 1" : card + ", large field 2";
    }
    // A second small-field segment is stored only when its field 4 is not 0.
    if (nosteps) return card + ", field 1";
    return card + (second ? ", field 5" : ", field 2");
}

// The increment as the report prints reals, without the blanks before it.
std::string timesteps_real(double v)
{
    std::string s = fmt("(1PE10.3)", {v});
    return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
}

}  // namespace

void notimestep(RunContext& ctx, std::string_view sol)
{
    const TstepSeg& t = ctx.dyninp.tstep;
    const int n = std::min(ctx.cardcounts.tstep, static_cast<int>(kMaxBigList));
    std::vector<std::string> lines{" **Error: SOL " + std::string(sol) +
                                   " has nothing to do: no TSTEP segment gives a time step"};
    for (int k = 1; k <= n; ++k) {
        auto uk = static_cast<std::size_t>(k);
        const bool nosteps = t.nsteps[uk] < 1;
        lines.push_back("   " + timesteps_where(ctx, k, nosteps) + ": " +
                        (nosteps ? fmt_i(t.nsteps[uk], 0) + " steps" : "increment " + timesteps_real(t.dt[uk])));
    }
    lines.emplace_back("   (a segment takes 1 or more steps of an increment above 0)");
    inputerror(ctx, lines);
}

}  // namespace marvex::optchecks
