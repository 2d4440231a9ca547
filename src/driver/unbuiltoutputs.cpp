// The table of requested outputs whose writers this build does not have (see
// unbuiltoutputs.hpp). One line per capability: where the driver reaches it, the text of
// the stop and whether the deck asks for it there.
#include "driver/unbuiltoutputs.hpp"

#include "driver/casephase.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

constexpr unsigned unbuilt_at(OutputPlace p) { return 1u << static_cast<unsigned>(p); }

constexpr unsigned kUnbuiltDataStages =
    unbuilt_at(OutputPlace::InputData) | unbuilt_at(OutputPlace::ModifiedData) | unbuilt_at(OutputPlace::FitResidual);

struct UnbuiltOutput {
    unsigned places;  // the places where the driver reaches it (unbuilt_at bits)
    const char* what;
    const char* verb;
    // Whether the deck requests the output at this place (nonlinear: on the nonlinear path).
    bool (*requested)(const RunContext& ctx, OutputPlace place, bool nonlinear);
};

// The stage code (`datasel`) of the data an OUTDATA or OUTVEC request writes at a place;
// 0 where no such output is written. Kept when the lines that use it go.
[[maybe_unused]] int unbuilt_stagecode(const RunContext& ctx, OutputPlace place, bool nonlinear)
{
    switch (place) {
    case OutputPlace::InputData: return 1;
    case OutputPlace::ModifiedData: return 2;
    // On the linear path only FIT writes the residual tables; the nonlinear path writes
    // them for every solution type.
    case OutputPlace::FitResidual: return nonlinear || ctx.runcontrol.soltype == SolType::Fit ? 5 : 0;
    default: return 0;
    }
}

const UnbuiltOutput kUnbuiltOutputs[] = {
    {kUnbuiltDataStages,
     "OUTDATA surface data tables", "are",
     [](const RunContext& c, OutputPlace p, bool nl) {
         const int k = unbuilt_stagecode(c, p, nl);
         return k > 0 && c.outopts.datasel == k;
     }},
    {kUnbuiltDataStages,
     "OUTVEC vector tables", "are",
     [](const RunContext& c, OutputPlace p, bool nl) {
         const int k = unbuilt_stagecode(c, p, nl);
         return k > 0 && (c.outopts.vecsel1 == k || c.outopts.vecsel2 == k);
     }},
    {unbuilt_at(OutputPlace::SystemAnalysis),
     "System wavefront error analysis", "is",
     [](const RunContext& c, OutputPlace, bool) { return c.paramcopy.syswfe == 1; }},
    {unbuilt_at(OutputPlace::CommonOutputs),
     "CODE V optics files (OUTOPT)", "are",
     [](const RunContext& c, OutputPlace, bool) { return c.outopts.opt > 0 && c.runcontrol.optprog == 1; }},
    {unbuilt_at(OutputPlace::CommonOutputs),
     "OSLO command files (OUTOPT)", "are",
     [](const RunContext& c, OutputPlace, bool) { return c.outopts.opt > 0 && c.runcontrol.optprog == 3; }},
    {unbuilt_at(OutputPlace::CommonOutputs),
     "Line-of-sight outputs", "are",
     [](const RunContext& c, OutputPlace, bool) { return c.sysopt.losflag == 1 || c.sysopt.losread == 1; }},
    {unbuilt_at(OutputPlace::CommonOutputs),
     "Monte Carlo analysis", "is",
     [](const RunContext& c, OutputPlace, bool) {
         const SolType s = c.runcontrol.soltype;
         return (s == SolType::Fit || s == SolType::Act) && c.mcprm.on == 1;
     }},
};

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
