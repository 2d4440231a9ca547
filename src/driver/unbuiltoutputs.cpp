// The table of requested outputs whose writers this build does not have (see
// unbuiltoutputs.hpp). One line per capability: where the driver reaches it, the text of
// the stop and whether the deck asks for it there.
#include "driver/unbuiltoutputs.hpp"

#include <array>

#include "driver/casephase.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

constexpr unsigned unbuilt_at(OutputPlace p) { return 1u << static_cast<unsigned>(p); }

struct UnbuiltOutput {
    unsigned places;  // the places where the driver reaches it (unbuilt_at bits)
    const char* what;
    const char* verb;
    // Whether the deck requests the output at this place (nonlinear: on the nonlinear path).
    bool (*requested)(const RunContext& ctx, OutputPlace place, bool nonlinear);
};

// Every output the driver reaches has its writer now; a capability built later without
// its writer adds its row here.
constexpr std::array<UnbuiltOutput, 0> kUnbuiltOutputs{};

}  // namespace

const char* unbuiltoutput(const RunContext& ctx, OutputPlace place, bool nonlinear, const char** verb)
{
    for (const UnbuiltOutput& u : kUnbuiltOutputs) {
        if ((u.places & unbuilt_at(place)) == 0 || !u.requested(ctx, place, nonlinear)) continue;
        if (verb) *verb = u.verb;
        return u.what;
    }
    return nullptr;
}

void stopunbuiltoutputs(RunContext& ctx, OutputPlace place, bool nonlinear)
{
    const char* verb = "are";
    if (const char* what = unbuiltoutput(ctx, place, nonlinear, &verb)) notavailable(ctx, what, verb);
}

}  // namespace marvex
