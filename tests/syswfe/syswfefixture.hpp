// Test support for the system wavefront analysis: a run in memory with a report file and
// a warnings file in a temporary folder, surface slots with their optic ids, fit settings
// and SUBT codes, and a system polynomial of the FITWFE card.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run/runcontext.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "syswfe/syspoly.hpp"

namespace marvex::testing {

struct SysWfeRun {
    TempDir dir;
    RunContext ctx;
    std::string screen;

    explicit SysWfeRun(int nsurf = 2)
    {
        ctx.io.open(ctx.units.report, dir.file("run.fit"), FileStatus::Unknown);
        ctx.io.open(ctx.units.warn, dir.file("run.warn"), FileStatus::Unknown);
        ctx.io.capturescreen(&screen);
        ctx.cardcounts.nsurf = ctx.cardcounts.nslot = nsurf;
        for (int s = 1; s <= nsurf; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            ctx.surftab.id[ss] = 10 * s;
            ctx.surftab.opticid[ss] = 100 + s;
            ctx.fitopts.fittype[ss] = 10;
            ctx.fitopts.maxn[ss] = 2;
            ctx.fitopts.maxm[ss] = 2;
            ctx.fitopts.normrad[ss] = 50.0;
            ctx.fitopts.rbsub[ss] = 1;
            ctx.fitopts.powsub[ss] = 0;
        }
        ctx.sysopt.fitwfe = 10;
        ctx.sysopt.fitn = 2;
        ctx.sysopt.fitm = 2;
        ctx.solreals.wavelength = 1.0;
        ctx.syswfe.lomnrb.assign(static_cast<std::size_t>(nsurf) + 1, 0);
        ctx.syswfe.lomnpol.assign(static_cast<std::size_t>(nsurf) + 1, 0);
    }
    ~SysWfeRun() { ctx.io.capturescreen(nullptr); }

    SysColumns columns() { return syscolumns(ctx, ctx.sysopt.fitwfe, ctx.sysopt.fitn, ctx.sysopt.fitm); }

    static std::string slurp(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string report()
    {
        ctx.io.flush(ctx.units.report);
        return slurp(dir.file("run.fit"));
    }
    std::string warnings()
    {
        ctx.io.flush(ctx.units.warn);
        return slurp(dir.file("run.warn"));
    }
    void writefile(const std::string& name, const std::string& text)
    {
        std::ofstream out(dir.file(name));
        out << text;
    }

    // Runs a call that must stop the run; returns the screen of the stop.
    template <class Call>
    std::string stopof(Call&& call)
    {
        ctx.io.capturescreen(nullptr);
        std::string s = screenofstop(ctx, call);
        ctx.io.capturescreen(&screen);
        return s;
    }
};

}  // namespace marvex::testing
