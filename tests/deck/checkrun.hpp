// Test helper for the option checks and the input echo: a run of the start-up steps in
// process (defaults, warnings file, deck, option checks, and the echo when asked), in a
// temporary working folder so that the report of the OUTNAME% card lands there. The
// screen, the warnings and the report are collected for the assertions.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/cardbuf.hpp"
#include "deck/checkoptions.hpp"
#include "deck/echoinput.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"
#include "deckrun.hpp"
#include "reportlines.hpp"
#include "../support/intempdir.hpp"
#include "../support/stopcapture.hpp"

namespace marvex::testing {

class CheckRun : public InTempDir {
protected:
    // Reads the deck, then lets `adjust` change the records as cards not yet read by the
    // deck reader would, then runs the option checks (and the echo when `echo` is set).
    // Returns the exit status of a stop, 0 otherwise.
    int run(const std::vector<std::string>& lines, const std::function<void(RunContext&)>& adjust = {},
            bool echo = false)
    {
        ctx.io.closeall();
        screen.clear();
        ctx.io.capturescreen(&screen);
        int status = 0;
        try {
            setdefaults(ctx);
            ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
            readdecklines(ctx, "test.dat", lines);
            // A deck of these tests without OUTNAME% stands for one whose job name is given
            // (without a report): the checks of the job name have tests of their own.
            if (allblank(ctx.jobname) && !hasoutname(lines)) ctx.jobname = padto("job", ctx.jobname.size());
            if (adjust) adjust(ctx);
            checkoptions(ctx);
            if (echo) echoinput(ctx);
        } catch (const RunStop& stop) {
            status = stop.code;
        }
        return status;
    }

    // The lines written to the warnings file so far.
    std::vector<std::string> warnings()
    {
        std::vector<std::string> lines;
        if (!ctx.io.isopen(ctx.units.warn)) return lines;
        ctx.io.rewind(ctx.units.warn);
        for (std::string line; ctx.io.read(ctx.units.warn, line);) lines.push_back(line);
        return lines;
    }

    // The report file's lines (the report channel is closed first).
    std::vector<std::string> report(const std::string& name = "job.fit")
    {
        ctx.io.close(ctx.units.report);
        return splitlines(slurp(dir / name));
    }

    RunContext ctx;
    std::string screen;

private:
    static bool hasoutname(const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines)
            if (l.rfind("OUTNAME%", 0) == 0) return true;
        return false;
    }
};

}  // namespace marvex::testing
