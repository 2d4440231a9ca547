// A run in a temporary folder for the flow-model conversion tests: a run context with its
// defaults, the report open on a file there, and helpers to read files back as lines.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/setdefaults.hpp"

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing {

// A converted element record: the given fields, then zeros up to 24 fields of 8 columns.
inline std::string rec24(std::initializer_list<long> v)
{
    std::string s;
    for (long x : v) s += fmt_i(x, 8);
    for (std::size_t n = v.size(); n < 24; ++n) s += "       0";
    return s;
}

class FlowRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = std::make_unique<RunContext>();
        setdefaults(*ctx);
        ctx->jobname = padto(path("job"), 492);
        ASSERT_TRUE(ctx->io.open(ctx->units.report, path("job.fit"), FileStatus::Replace));
    }
    void TearDown() override { ctx.reset(); }

    std::string path(const std::string& name) const { return tmp.file(name); }

    static std::string slurp(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::vector<std::string> lines(const std::string& p) { return splitlines(slurp(p)); }
    std::string report()
    {
        if (ctx->io.isopen(ctx->units.report)) ctx->io.flush(ctx->units.report);
        return slurp(path("job.fit"));
    }
    void flushall()
    {
        for (int u : {ctx->units.report, ctx->units.cfdscr, ctx->units.densscr, 222, 223})
            if (ctx->io.isopen(u)) ctx->io.flush(u);
    }

    // Deck entries: surface slots and their SURDEF ranges, lenses and their LENDEF ranges,
    // and the surface and lens name tables; each returns or appends the next entry.
    int addslot(int id, int sel)
    {
        auto k = static_cast<std::size_t>(++ctx->cardcounts.nslot);
        ctx->surftab.id[k] = id;
        ctx->surftab.seltype[k] = sel;
        return static_cast<int>(k);
    }
    void addsurdef(int sid, int first, int last)
    {
        auto e = static_cast<std::size_t>(++ctx->cardcounts.surdef);
        ctx->surfrange.sid[e] = sid;
        ctx->surfrange.first[e] = first;
        ctx->surfrange.last[e] = last;
    }
    int addlens(int id, int sel)
    {
        auto l = static_cast<std::size_t>(++ctx->cardcounts.lens);
        ctx->lenstab.id[l] = id;
        ctx->lenstab.sel[l] = sel;
        return static_cast<int>(l);
    }
    void addlendef(int lensid, int first, int last)
    {
        auto e = static_cast<std::size_t>(++ctx->cardcounts.lendef);
        ctx->lensrange.lensid[e] = lensid;
        ctx->lensrange.first[e] = first;
        ctx->lensrange.last[e] = last;
    }
    void addsurfname(const std::string& name, int sid)
    {
        auto e = static_cast<std::size_t>(++ctx->cardcounts.surdef1);
        ctx->surfcomp.name.set(e, name);
        ctx->surfcomp.sid[e] = sid;
    }
    void addlensname(const std::string& name, int lensid)
    {
        auto e = static_cast<std::size_t>(++ctx->cardcounts.lendef1);
        ctx->lenscomp.name.set(e, name);
        ctx->lenscomp.lensid[e] = lensid;
    }

    // Runs f, expecting the run to stop with exit status 1; keeps what it wrote to the screen.
    template <class F>
    void expectstop(F&& f)
    {
        screen = screenofstop(*ctx, std::forward<F>(f));
    }

    TempDir tmp;
    std::unique_ptr<RunContext> ctx;
    std::string screen;
};

}  // namespace marvex::testing
