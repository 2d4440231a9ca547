// The common output stage: which writers run for which switches and solution types, in
// which order and with which evaluation-wavelength index; the Monte Carlo analysis after
// the files and the line of sight; and the wavelength passes of a thermo-optic run.
#include "driver/commonoutput.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driverfixture.hpp"

namespace marvex {
namespace {

using testing::DriverRun;

// Replaces the output stage's writers with recorders that append a name and a number to one shared
// log, so a test can compare the whole sequence of calls in one vector. Each run builds a fresh
// DriverRun, sets its switches, clears the log, calls the stage and compares; an extra, absent or
// reordered call fails alike. commonoutputfiles drives the file writers, commonoutputresults the
// line of sight, Monte Carlo and EQNEXT, and commonoutputnextwavelength decides whether the pass
// loop goes round again. The log is a static that outlives the tests, hence the clearing before
// each sequence.
std::vector<std::string>& commonouttest_log()
{
    static std::vector<std::string> log;
    return log;
}

// The number's meaning depends on the writer: the wavelength index for the five file writers, the
// coded mode for "los", and a fixed 0 for "eqnext" and "montecarlo", which receive no index.
void commonouttest_record(const char* what, int index)
{
    commonouttest_log().push_back(std::string(what) + " " + std::to_string(index));
}

// Initialised by position, so the order must follow the members of CommonOutputWriters. The first
// five lambdas have the same signature; two of them swapped would show up only as wrong names in
// the log.
const CommonOutputWriters kCommonOutRecorders{
    [](RunContext&, DriverState&, int w) { commonouttest_record("codev", w); },
    [](RunContext&, DriverState&, int w) { commonouttest_record("zemax", w); },
    [](RunContext&, DriverState&, int w) { commonouttest_record("oslo", w); },
    [](RunContext&, DriverState&, int w) { commonouttest_record("nodal", w); },
    [](RunContext&, DriverState&, int w) { commonouttest_record("plotcof", w); },
    [](RunContext&, DriverState&, LosMode mode) {
        // The expected lists rely on 0 for the disturbance cases and 1 for the corrected cases, so
        // "los 1" in an ACT run is a mode and not a wavelength.
        commonouttest_record("los", codeof(mode));
        return true;
    },
    [](RunContext&, DriverState&) { commonouttest_record("eqnext", 0); },
    [](RunContext&, DriverState&) { commonouttest_record("montecarlo", 0); },
};

// One run of the file stage. The deck function changes a context that is already at its defaults,
// so a row states only its departures; calls is the complete expected log, and an empty list means
// that no writer may run.
struct CommonOutRow {
    const char* what;
    SolType sol;
    std::function<void(RunContext&)> deck;
    // False enters the stage past the optics writers: the CODE V row with false expects no "codev"
    // entry although its switches ask for one.
    bool opticsfiles;
    int iwave;
    std::vector<std::string> calls;
};

// An optics file needs both settings. opt = 1 with OptProg::None gives no optics entry, and
// neither does OptProg::Codev without opt.
void commonouttest_optics(RunContext& c, OptProg optprog)
{
    c.outopts.opt = 1;
    c.runcontrol.optprog = optprog;
}

TEST(CommonOutput, FilesFollowTheirSwitchesInOrder)
{
    // Turns on five switches that reach only two writers: nplot and the three cof switches share
    // plotcof, so the expected log has one "nodal" and one "plotcof" entry, not five.
    const auto all = [](RunContext& c) {
        c.outopts.nod = 1;
        c.outopts.nplot = 1;
        c.outopts.cof1 = 1;
        c.outopts.cof4 = 1;
        c.outopts.cof5 = 1;
    };
    const CommonOutRow rows[] = {
        {"nothing requested", SolType::Fit, [](RunContext&) {}, true, 0, {}},
        {"OUTOPT with OPTPROG NONE, other outputs on", SolType::Fit,
         [&](RunContext& c) {
             commonouttest_optics(c, OptProg::None);
             all(c);
         },
         true, 0, {"nodal 0", "plotcof 0"}},
        {"CODE V and every output", SolType::Fit,
         [&](RunContext& c) {
             commonouttest_optics(c, OptProg::Codev);
             all(c);
         },
         true, 0, {"codev 0", "nodal 0", "plotcof 0"}},
        {"Zemax", SolType::Fit, [](RunContext& c) { commonouttest_optics(c, OptProg::Zemax); }, true, 0, {"zemax 0"}},
        {"OSLO and OUTNOD, ACT run", SolType::Act,
         [](RunContext& c) {
             commonouttest_optics(c, OptProg::Oslo);
             c.outopts.nod = 1;
         },
         true, 0, {"oslo 0", "nodal 0"}},
        {"OPTPROG CODEV without OUTOPT", SolType::Fit,
         [](RunContext& c) {
             c.runcontrol.optprog = OptProg::Codev;
             c.outopts.cof1 = 1;
         },
         true, 0, {"plotcof 0"}},
        {"OUTPLOT alone", SolType::Fit, [](RunContext& c) { c.outopts.nplot = 2; }, true, 0, {"plotcof 0"}},
        {"OUTCOF4 alone", SolType::Fit, [](RunContext& c) { c.outopts.cof4 = 1; }, true, 0, {"plotcof 0"}},
        {"OUTCOF5 alone, nonlinear run", SolType::Fit,
         [](RunContext& c) {
             c.outopts.cof5 = 1;
             // The nonlinear setting must not suppress the plotcof writer that cof5 asks for.
             c.runcontrol.radcor = 1;
         },
         true, 0, {"plotcof 0"}},
        {"entered after the optics files", SolType::Fit,
         [&](RunContext& c) {
             commonouttest_optics(c, OptProg::Codev);
             all(c);
         },
         false, 0, {"nodal 0", "plotcof 0"}},
        {"path differences, CODE V, pass 1", SolType::Dnds,
         [&](RunContext& c) {
             commonouttest_optics(c, OptProg::Codev);
             all(c);
         },
         true, 1, {"codev 1", "nodal 1", "plotcof 1"}},
        {"path differences, OSLO, pass 2", SolType::Dndt,
         [](RunContext& c) {
             commonouttest_optics(c, OptProg::Oslo);
             c.outopts.nod = 1;
         },
         true, 2, {"oslo 2", "nodal 2"}},
        {"path differences, Zemax, pass 1", SolType::Dnde, [](RunContext& c) { commonouttest_optics(c, OptProg::Zemax); }, true, 1,
         {"zemax 1"}},
        {"birefringence, index 0", SolType::Bire, [](RunContext& c) { c.outopts.nod = 1; }, false, 0, {"nodal 0"}},
    };
    for (const CommonOutRow& r : rows) {
        // A new run for each row keeps the switches set by one deck function from leaking into the
        // next row.
        DriverRun run;
        run.ctx.runcontrol.soltype = r.sol;
        r.deck(run.ctx);
        commonouttest_log().clear();
        commonoutputfiles(run.ctx, run.ds, r.opticsfiles, r.iwave, kCommonOutRecorders);
        EXPECT_EQ(commonouttest_log(), r.calls) << r.what;
    }
}

TEST(CommonOutput, RunResultsByLineOfSightAndSolution)
{
    struct Row {
        const char* what;
        SolType sol;
        int losflag;
        std::vector<std::string> calls;
    } rows[] = {
        {"FIT without line of sight", SolType::Fit, 0, {"eqnext 0"}},
        {"FIT: the disturbance cases", SolType::Fit, 1, {"los 0", "eqnext 0"}},
        {"ACT: the corrected cases", SolType::Act, 1, {"los 1", "eqnext 0"}},
        {"DNDT: the disturbance cases", SolType::Dndt, 1, {"los 0", "eqnext 0"}},
        {"DNDT with MONTE YES: no Monte Carlo", SolType::Dndt, 0, {"eqnext 0"}},
    };
    for (const Row& r : rows) {
        DriverRun run;
        run.ctx.runcontrol.soltype = r.sol;
        run.ctx.sysopt.losflag = r.losflag;
        // Monte Carlo is switched on for both DNDT rows, yet neither list has "montecarlo": the
        // solution type has to hold it back. The next test shows the same switch taking effect for
        // FIT and ACT.
        if (r.sol == SolType::Dndt) run.ctx.mcprm.on = 1;
        commonouttest_log().clear();
        commonoutputresults(run.ctx, run.ds, kCommonOutRecorders);
        EXPECT_EQ(commonouttest_log(), r.calls) << r.what;
    }
}

TEST(CommonOutput, MonteCarloRunsAfterTheFilesAndTheLineOfSight)
{
    for (const SolType sol : {SolType::Fit, SolType::Act}) {
        DriverRun run;
        run.ctx.runcontrol.soltype = sol;
        run.ctx.mcprm.on = 1;
        run.ctx.sysopt.losflag = 1;
        commonouttest_optics(run.ctx, OptProg::Codev);
        run.ctx.outopts.nod = 1;
        run.ctx.outopts.cof1 = 1;
        commonouttest_log().clear();
        // The log is not cleared between the two calls, so a single comparison covers the order
        // across them as well as within each.
        commonoutputfiles(run.ctx, run.ds, true, 0, kCommonOutRecorders);
        commonoutputresults(run.ctx, run.ds, kCommonOutRecorders);
        // Only the line-of-sight mode depends on the solution type; Monte Carlo comes after it and
        // before EQNEXT in both.
        const std::vector<std::string> want = {"codev 0", "nodal 0", "plotcof 0", sol == SolType::Act ? "los 1" : "los 0",
                                               "montecarlo 0", "eqnext 0"};
        EXPECT_EQ(commonouttest_log(), want);
    }
}

TEST(CommonOutput, ThermoOpticRunsMakeOnePassPerEvaluationWavelength)
{
    // The evlwvl count matters for DNDT alone: 3 gives three passes, while DNDS with 3 and AERO
    // with 2 still make one.
    struct Row {
        SolType sol;
        int evlwvl;
        int passes;
    } rows[] = {{SolType::Dndt, 3, 3}, {SolType::Dndt, 1, 1}, {SolType::Dndt, 0, 1}, {SolType::Dnds, 3, 1},
                {SolType::Aero, 2, 1}};
    for (const Row& r : rows) {
        DriverRun run;
        run.ctx.runcontrol.soltype = r.sol;
        run.ctx.cardcounts.evlwvl = r.evlwvl;
        run.ctx.outopts.nod = 1;
        run.ctx.outopts.cof1 = 1;
        run.ctx.sysopt.losflag = 1;
        commonouttest_log().clear();
        // The output block of the path-difference branch, reduced to its wavelength count.
        int iwave = 0;
        // The body runs before the question is asked, so a count of 0 still gives one pass, and
        // the increment at the top makes the first index 1. For DNDT with evlwvl 3 the answer is
        // true after passes 1 and 2 and false after 3.
        do {
            ++iwave;
            commonouttest_record("block", iwave);
            commonoutputfiles(run.ctx, run.ds, false, iwave, kCommonOutRecorders);
        } while (commonoutputnextwavelength(run.ctx, iwave));
        // Outside the loop, so the line of sight and EQNEXT are logged once, after the last pass,
        // however many passes were made.
        commonoutputresults(run.ctx, run.ds, kCommonOutRecorders);
        std::vector<std::string> want;
        // Three entries per pass, then the two results: three passes give 3·3 + 2 = 11 entries.
        for (int w = 1; w <= r.passes; ++w)
            for (const char* c : {"block", "nodal", "plotcof"}) want.push_back(std::string(c) + " " + std::to_string(w));
        want.push_back("los 0");
        want.push_back("eqnext 0");
        EXPECT_EQ(commonouttest_log(), want) << static_cast<int>(r.sol) << " " << r.evlwvl;
    }
}

}  // namespace
}  // namespace marvex
