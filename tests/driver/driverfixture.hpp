// Test support for the driver's phases: a run context at its defaults with the warnings
// file and a report open in a temporary folder, the job named after a file there, the
// banner texts fixed, and the screen captured.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/setdefaults.hpp"
#include "driver/banner.hpp"
#include "driver/driverstate.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing {

struct DriverRun {
    TempDir dir;
    RunContext ctx;
    DriverState ds;
    std::string screen;

    DriverRun()
    {
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.jobname = padto(dir.file("job"), kFileLen);
        ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Append);
        setbannertexts(ds.banner, "16-DEC-2026", "21:13:45");
    }

    // A file in the run's folder with the given lines; returns its path padded as a deck
    // file name.
    std::string input(const std::string& name, const std::vector<std::string>& lines = {"x"})
    {
        std::ofstream out(dir.file(name));
        for (const auto& l : lines) out << l << '\n';
        return padto(dir.file(name), kFileLen);
    }

    static std::vector<std::string> lines(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return splitlines(s.str());
    }
    std::vector<std::string> report()
    {
        ctx.io.flush(ctx.units.report);
        return lines(dir.file("job.fit"));
    }
    // Runs a phase that must stop the run with status 1.
    template <class Call>
    void expectstop(Call&& call)
    {
        try {
            call();
            ADD_FAILURE() << "the run did not stop";
        } catch (const RunStop& stop) {
            EXPECT_EQ(stop.code, 1);
        }
    }
};

inline bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

}  // namespace marvex::testing
