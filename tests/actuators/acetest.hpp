// Test support for the stroke bounds and constraint rows of an actuator run: a deck read
// into a run held in memory, the actuator cases of the run, the report written into a
// temporary folder, and the driver's set-up (counting, sizing, actconstr) run on them. Every
// set-up that returns checks that the rows filled are the rows counted.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../deck/deckrun.hpp"
#include "../support/intempdir.hpp"
#include "actuators/acecon.hpp"
#include "actuators/actconstr.hpp"
#include "casedata/casetab.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex::testing {

struct AceAct {
    int id;
    int src;  // `srctype`
};

class AceSetup : public InTempDir {
protected:
    // Reads the deck and sets the actuator cases (FEA cases first, then vector-file ones).
    void deck(const std::vector<std::string>& lines, const std::vector<AceAct>& acts)
    {
        run.read(lines);
        ASSERT_EQ(run.status, 0) << run.screen;
        RunContext& ctx = run.ctx;
        ctx.jobname = "job";
        tab.act.clear();
        ctx.casecnt.afea = ctx.casecnt.avec = 0;
        for (const AceAct& a : acts) {
            tab.act.push_back(ActRow{a.id, a.src});
            if (a.src == srctype::kFea) ++ctx.casecnt.afea;
            if (a.src == srctype::kVec) ++ctx.casecnt.avec;
        }
        ctx.casecnt.nat = static_cast<int>(acts.size());
        // Each deck gets a report of its own (the reader closed the last one).
        std::filesystem::remove("job.fit");
        ASSERT_TRUE(ctx.io.open(ctx.units.report, "job.fit", FileStatus::Replace));
    }

    // A text file in the folder.
    static void file(const std::string& name, const std::string& text)
    {
        std::ofstream(name, std::ios::binary) << text;
    }

    // The set-up of the driver; false when the run stopped (screen and code kept).
    bool setup(std::int64_t ndt = 2, std::uint64_t memlimit = 0)
    {
        RunContext& ctx = run.ctx;
        screen.clear();
        ctx.io.capturescreen(&screen);
        bool ok = true;
        try {
            sizeacecon(ctx, derived, acecon, static_cast<std::int64_t>(tab.act.size()), ndt, memlimit);
            filled = actconstr(ctx, acecon, derived, tab);
            EXPECT_EQ(filled, derived.ncon) << "rows filled and rows counted differ";
        } catch (const RunStop& stop) {
            EXPECT_EQ(stop.code, 1);
            ok = false;
        }
        ctx.io.capturescreen(nullptr);
        return ok;
    }

    std::string report()
    {
        if (run.ctx.io.isopen(run.ctx.units.report)) run.ctx.io.flush(run.ctx.units.report);
        return slurp("job.fit");
    }

    // Row r of the matrix, columns 1..cols.
    std::vector<double> row(int r) const
    {
        std::vector<double> v;
        for (int c = 1; c <= acecon.cols; ++c) v.push_back(acecon.at(r, c));
        return v;
    }

    DeckRun run;
    CaseTab tab;
    Acecon acecon;
    ActDerived derived;
    int filled = -1;
    std::string screen;
};

}  // namespace marvex::testing
