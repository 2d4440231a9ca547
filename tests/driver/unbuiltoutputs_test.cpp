// The requested outputs whose writers this build does not have: which request stops the
// run at which place of the analysis paths, with which text, and the stop itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/unbuiltoutputs.hpp"
#include "driverfixture.hpp"

namespace marvex {
namespace {

using namespace testing;

// Every row expects nullptr, so the test holds that unbuiltoutput returns no stop text for any of
// these combinations of request, place and linearity.
TEST(UnbuiltOutputs, EachRequestStopsAtItsPlace)
{
    using P = OutputPlace;
    // A row is a set of deck settings, the place in the analysis where the question is asked, and
    // the nonlinear flag passed along with it.
    struct Case {
        const char* what;
        // Applied to a fresh context after the solution type is set to FIT, so a row needs to
        // state only what differs from that.
        std::function<void(RunContext&)> deck;
        P place;
        bool nonlinear;
        const char* stop;  // nullptr: the run goes on
    } cases[] = {
        {"nothing requested", [](RunContext&) {}, P::CommonOutputs, false, nullptr},
        {"HITOUT, input data", [](RunContext& c) { c.cardcounts.hitout = 1; }, P::InputData, false, nullptr},
        {"HITOUT, residual", [](RunContext& c) { c.cardcounts.hitout = 2; }, P::FitResidual, true, nullptr},
        {"HITOUT under XHITOUT",
         [](RunContext& c) {
             // Same request and place as the plain input data row, with xhitout added, so the two
             // rows differ in that switch alone.
             c.cardcounts.hitout = 1;
             c.paramcopy.xhitout = 1;
         },
         P::InputData, false, nullptr},
        {"OUTDATA INPUT at the input data", [](RunContext& c) { c.outopts.datasel = 1; }, P::InputData, false, nullptr},
        {"OUTDATA INPUT at the modified data", [](RunContext& c) { c.outopts.datasel = 1; }, P::ModifiedData, false, nullptr},
        {"OUTDATA MOD", [](RunContext& c) { c.outopts.datasel = 2; }, P::ModifiedData, true, nullptr},
        {"OUTDATA RSD, ACT, linear",
         [](RunContext& c) {
             // This row and the next have the same settings and place and differ only in the
             // nonlinear flag, covering both values for ACT.
             c.outopts.datasel = 5;
             c.runcontrol.soltype = SolType::Act;
         },
         P::FitResidual, false, nullptr},
        {"OUTDATA RSD, ACT, nonlinear",
         [](RunContext& c) {
             c.outopts.datasel = 5;
             c.runcontrol.soltype = SolType::Act;
         },
         P::FitResidual, true, nullptr},
        {"OUTVEC RSD in the second field", [](RunContext& c) { c.outopts.vecsel2 = 5; }, P::FitResidual, false, nullptr},
        {"OUTVEC INPUT", [](RunContext& c) { c.outopts.vecsel1 = 1; }, P::InputData, false, nullptr},
        {"OUTSEG with segments",
         [](RunContext& c) {
             // Paired with the row below, which asks for the same output while nseg keeps its
             // default.
             c.outopts.seg = 1;
             c.cardcounts.nseg = 2;
         },
         P::SegmentRelative, false, nullptr},
        {"OUTSEG without segments", [](RunContext& c) { c.outopts.seg = 1; }, P::SegmentRelative, false, nullptr},
        {"OUTSUM2", [](RunContext& c) { c.outopts.sum2 = 1; }, P::ModifiedData, false, nullptr},
        {"OUTDIS, FIT", [](RunContext& c) { c.outopts.dis = 1; }, P::ModifiedData, true, nullptr},
        {"OUTDIS, RACK",
         [](RunContext& c) {
             // RACK replaces the FIT set by the loop; the row above asks for the same output under
             // FIT, there with the nonlinear flag on.
             c.outopts.dis = 1;
             c.runcontrol.soltype = SolType::Rack;
         },
         P::ModifiedData, false, nullptr},
        {"OUTRSD, FIT", [](RunContext& c) { c.outopts.rsd = 1; }, P::FitResidual, false, nullptr},
        {"OUTRSD at the modified data", [](RunContext& c) { c.outopts.rsd = 1; }, P::ModifiedData, false, nullptr},
        {"SYSWFE (the analysis is built)", [](RunContext& c) { c.paramcopy.syswfe = 1; }, P::SystemAnalysis, false, nullptr},
        {"OUTOPT with CODE V (written)",
         [](RunContext& c) {
             // The optics program is chosen together with the request; a later row sets opt alone
             // and leaves optprog at its default.
             c.outopts.opt = 1;
             c.runcontrol.optprog = OptProg::Codev;
         },
         P::CommonOutputs, false, nullptr},  // the CODE V files are written
        {"OUTOPT with Zemax (written)",
         [](RunContext& c) {
             c.outopts.opt = 1;
             c.runcontrol.optprog = OptProg::Zemax;
         },
         P::CommonOutputs, true, nullptr},  // the Zemax macros are written
        {"OUTOPT with OSLO (written)",
         [](RunContext& c) {
             c.outopts.opt = 1;
             c.runcontrol.optprog = OptProg::Oslo;
         },
         P::CommonOutputs, false, nullptr},  // the OSLO command files are written
        {"OUTOPT without an optics program", [](RunContext& c) { c.outopts.opt = 1; }, P::CommonOutputs, false, nullptr},
        {"OUTNOD (written)", [](RunContext& c) { c.outopts.nod = 1; }, P::CommonOutputs, false, nullptr},
        {"OUTPLOT", [](RunContext& c) { c.outopts.nplot = 3; }, P::CommonOutputs, false, nullptr},
        {"OUTCOF5", [](RunContext& c) { c.outopts.cof5 = 1; }, P::CommonOutputs, false, nullptr},
        {"OUTCOF2 (written by the fit)", [](RunContext& c) { c.outopts.cof2 = 1; }, P::CommonOutputs, false, nullptr},
        {"line of sight (written)", [](RunContext& c) { c.sysopt.losflag = 1; }, P::CommonOutputs, false, nullptr},
        {"line-of-sight coefficients read from the deck (written)", [](RunContext& c) { c.sysopt.losread = 1; },
         P::CommonOutputs, false, nullptr},
        {"Monte Carlo, FIT (the analysis is built)", [](RunContext& c) { c.mcprm.on = 1; }, P::CommonOutputs, false, nullptr},
        {"Monte Carlo, RACK",
         [](RunContext& c) {
             // The same Monte Carlo switch as the row above, under RACK instead of FIT.
             c.mcprm.on = 1;
             c.runcontrol.soltype = SolType::Rack;
         },
         P::CommonOutputs, false, nullptr},
        {"OUTNOD asked, input data place", [](RunContext& c) { c.outopts.nod = 1; }, P::InputData, false, nullptr},
    };
    for (const Case& c : cases) {
        RunContext ctx;
        // Must come before the deck call: the rows labelled RACK or ACT overwrite it, while one
        // such as "OUTRSD, FIT" relies on it staying.
        ctx.runcontrol.soltype = SolType::Fit;
        c.deck(ctx);
        // A null result means the run goes on; otherwise the result is the text of the stop.
        const char* got = unbuiltoutput(ctx, c.place, c.nonlinear);
        // Null is checked as a pointer and a stop by its characters, since equal texts need not
        // share an address. The message tests got before streaming it, as a null C string must not
        // be printed.
        if (c.stop == nullptr)
            EXPECT_EQ(got, nullptr) << c.what << ": " << (got ? got : "");
        else
            EXPECT_STREQ(got, c.stop) << c.what;
    }
}

// Goes through stopunbuiltoutputs, the call that acts on the answer, where the table above only
// asks unbuiltoutput for it.
TEST(UnbuiltOutputs, ARequestWithItsWriterBuiltGoesOn)
{
    // The Monte Carlo analysis was the last output without its writer: asking for it no
    // longer stops the run at the common output stage.
    DriverRun r;
    r.ctx.runcontrol.soltype = SolType::Fit;
    r.ctx.mcprm.on = 1;
    // Called without a stop wrapper, so the test also relies on the call returning normally; the
    // nonlinear argument is left out.
    stopunbuiltoutputs(r.ctx, OutputPlace::CommonOutputs);
    // Checks the captured screen as well, so the call may not return quietly after printing the
    // refusal.
    EXPECT_EQ(r.screen.find("not available in this build"), std::string::npos) << r.screen;
}

}  // namespace
}  // namespace marvex
