// Test harness of the dynamic response: a run context in memory with the run's defaults,
// its report and warnings files in a fresh folder (also the job's folder), the screen
// captured; surface slots, a results array of normal displacements and the modal factors
// written to the modal-factor scratch channel as the modal set-up leaves them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <complex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "dynamics/freqresp.hpp"
#include "los/loscoeftab.hpp"
#include "modal/modalsolve.hpp"
#include "records/cordtab.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex::dyntest {

// A results array holding every value plane, all 0.
inline ResultsArray resultsof(std::int64_t ngt, std::int64_t ndt)
{
    ResultsArray ra;
    ra.ngt = ngt;
    ra.ndt = ndt;
    ra.mxx = 18 * ngt * ndt;
    ra.stride = 18;
    for (int p = 0; p < 18; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
    ra.dist.assign(static_cast<std::size_t>(18 * ngt * ndt), 0.0);
    return ra;
}
// The normal displacement of grid g (0-based) in mode m (0-based).
inline double& normalof(ResultsArray& ra, std::int64_t m, std::int64_t g)
{
    return ra.dist[static_cast<std::size_t>((m * ra.ngt + g) * 18 + 8)];
}

inline std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

inline std::vector<std::string> linesof(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct DynRun {
    std::filesystem::path dir;
    RunContext ctx;
    std::string screen;
    // The driver's tables of the run.
    ResultsArray ra;
    std::vector<std::int32_t> slotofgrid;
    std::vector<double> areawt;
    std::vector<std::array<double, 6>> modalrb;
    std::vector<std::array<double, 2>> curv;
    std::vector<int> modeno;
    std::vector<double> modefreq;
    LosCoefTab lostab;  // the line-of-sight coefficients; the motion is modalrb's
    int nmode = 0;

    DynRun()
    {
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("marvex_dyn_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.jobname = (dir / "job").string();
        ctx.outopts.diagprt = 1;
        ctx.runcontrol.lenunit = LenUnit::Mm;
        ctx.runcontrol.soltype = SolType::Harm;
        ctx.solreals.wavelength = 1.0;
        resetcord(ctx.cordtab);
        EXPECT_TRUE(ctx.io.open(ctx.units.report, path("job.fit"), FileStatus::Replace));
        EXPECT_TRUE(ctx.io.open(ctx.units.warn, path("warnings.txt"), FileStatus::Replace));
    }
    ~DynRun()
    {
        ctx.io.capturescreen(nullptr);
        ctx.io.closeall();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    DynRun(const DynRun&) = delete;
    DynRun& operator=(const DynRun&) = delete;

    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string file(const std::string& name)
    {
        for (int unit : {ctx.units.report, ctx.units.warn, ctx.units.dyntran, ctx.units.dynrand, ctx.units.dynfrfn,
                         ctx.units.dynmode, ctx.units.segdyn, ctx.units.check, ctx.units.sum1, ctx.units.sum2})
            if (ctx.io.isopen(unit)) ctx.io.flush(unit);
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string report() { return file("job.fit"); }

    // Surfaces and segments: slot ids in order; the slot count follows. Modes: nm.
    void slots(std::vector<int> sids, int nseg, int nm)
    {
        ctx.cardcounts.nsurf = static_cast<int>(sids.size()) - nseg;
        ctx.cardcounts.nseg = nseg;
        ctx.cardcounts.nslot = static_cast<int>(sids.size());
        for (std::size_t s = 0; s < sids.size(); ++s) ctx.surftab.id[s + 1] = sids[s];
        nmode = nm;
        modalrb.assign(sids.size() * static_cast<std::size_t>(nm), {});
        curv.assign(modalrb.size(), {});
        modeno.resize(static_cast<std::size_t>(nm));
        modefreq.assign(static_cast<std::size_t>(nm), 0.0);
        for (int m = 0; m < nm; ++m) modeno[static_cast<std::size_t>(m)] = m + 1;
        lostab = LosCoefTab(static_cast<int>(sids.size()));
    }
    std::array<double, 6>& rb(int slot, int mode) { return modalrb[static_cast<std::size_t>((slot - 1) * nmode + mode - 1)]; }
    std::array<double, 2>& roc(int slot, int mode) { return curv[static_cast<std::size_t>((slot - 1) * nmode + mode - 1)]; }

    // Grid entries: the slot of each and its area weight; normal displacements all 0.
    void grids(std::vector<int> slot, std::vector<double> wt)
    {
        slotofgrid.assign(slot.begin(), slot.end());
        areawt = wt;
        ra = resultsof(static_cast<std::int64_t>(slot.size()), nmode);
    }

    // Modal factors q[step][mode] at the frequencies f, on the scratch channel.
    void factors(const std::vector<double>& f, const std::function<std::complex<float>(std::size_t, int)>& q)
    {
        const int scr = ctx.units.modalscr;
        ctx.io.close(scr, CloseMode::Delete);
        ASSERT_TRUE(ctx.io.open(scr, "", FileStatus::Scratch));
        for (std::size_t j = 0; j < f.size(); ++j)
            for (int m = 0; m < nmode; ++m) ctx.io.write(scr, factscrfreqrecord(f[j], q(j, m)));
        nstep = static_cast<int>(f.size());
    }
    int nstep = 0;

    FreqRespIn input()
    {
        FreqRespIn in;
        in.results = &ra;
        in.slotofgrid = slotofgrid;
        in.areawt = areawt;
        in.nslot = ctx.cardcounts.nslot;
        in.ndt = nmode;
        in.nstep = nstep;
        in.modalrb = modalrb;
        in.curv = curv;
        in.modeno = modeno;
        in.modefreq = modefreq;
        in.lostab = &lostab;
        in.rbres = modalrb;
        in.stamp = {"MARVEX ENGINE  ", "MARVEX  ", "Version = 1.0       ", "18-DEC-2026", "10:00:00"};
        return in;
    }
    FreqRespResult run() { return freqresp(ctx, input()); }

    // Runs f and returns the exit status of the stop it ends with, or -1 when it returns.
    int stopcode(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const RunStop& s) {
            return s.code;
        }
        return -1;
    }
};

}  // namespace marvex::dyntest
