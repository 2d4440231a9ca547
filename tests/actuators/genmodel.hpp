// Test support for the actuator layout search: a run held in memory with square surfaces of
// grids, actuator influence functions (smooth bumps with their tilts) and load cases made of
// given multiples of the actuators plus a small field no actuator can correct. The layout
// cards come from a deck read into the same run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../deck/deckrun.hpp"
#include "../support/intempdir.hpp"
#include "actuators/acecon.hpp"
#include "actuators/genfitness.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

// One actuator: where its bump sits and on which surface it acts (0: every surface).
struct GenModelAct {
    double cx = 0.0, cy = 0.0;
    int surface = 0;
    int id = 0;
};

// One load case: a multiple of each actuator, plus `rest` times a field orthogonal to none.
struct GenModelCase {
    std::vector<double> coef;
    double rest = 0.0;
    double second = 1.0;  // factor of the case on surfaces after the first
};

class GenModel : public InTempDir {
protected:
    DeckRun run;
    RunContext& ctx = run.ctx;
    GridArrays grids;
    ResultsArray ra;
    CaseTab cases;
    Acecon acecon;
    ActDerived derived;
    std::vector<std::array<double, 3>> fitaxes;
    std::vector<int> sel;
    int side = 8;  // grids per side of a surface

    // Reads the layout cards (and any other cards) into the run.
    void deck(const std::vector<std::string>& lines)
    {
        run.read(lines);
        ASSERT_EQ(run.status, 0) << run.screen;
        ASSERT_TRUE(ctx.io.open(ctx.units.report, "job.fit", FileStatus::Replace));
        ctx.solreals.wavelength = 1.0e-3;
    }

    static double bump(const GenModelAct& a, double x, double y)
    {
        return 1.0e-3 * std::exp(-((x - a.cx) * (x - a.cx) + (y - a.cy) * (y - a.cy)) / 0.3);
    }
    static double restfield(double x, double y) { return 1.0e-3 * (x * x * x * y - 0.5 * y * y * x + 0.2 * x * y * y * y); }

    // Builds nsurf surfaces of side × side grids on [-1, 1]², the actuators and the cases.
    void model(int nsurf, const std::vector<GenModelAct>& acts, const std::vector<GenModelCase>& lcs)
    {
        const int per = side * side;
        const std::int64_t ngt = static_cast<std::int64_t>(nsurf) * per;
        const auto nat = static_cast<std::int64_t>(acts.size());
        const auto ndt = static_cast<std::int64_t>(lcs.size());
        ctx.cardcounts.nsurf = ctx.cardcounts.nslot = nsurf;
        for (int s = 1; s <= nsurf; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = s;
        grids.ngrid = grids.ngt = ngt;
        grids.gridtab.resize(static_cast<std::size_t>(ngt));
        grids.gridwt.resize(static_cast<std::size_t>(ngt));
        grids.gridxyz.resize(static_cast<std::size_t>(ngt));
        grids.gridnorm.resize(static_cast<std::size_t>(ngt));
        ra.ngt = ngt;
        ra.ndt = ndt;
        ra.nat = nat;
        ra.stride = kRecordValues;
        for (int p = 0; p < kRecordValues; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
        ra.dist.assign(static_cast<std::size_t>(kRecordValues * ngt * ndt), 0.0);
        ra.act.assign(static_cast<std::size_t>(kActValues * ngt * nat), 0.0);
        ra.mxx = kRecordValues * ngt * ndt + kActValues * ngt * nat;
        const double d = 1.0e-4;
        for (int s = 1; s <= nsurf; ++s) {
            grids.slotwt[static_cast<std::size_t>(s)][0] = 4.0;
            for (int i = 0; i < per; ++i) {
                const std::int64_t e = static_cast<std::int64_t>(s - 1) * per + i + 1;
                const auto ie = static_cast<std::size_t>(e - 1);
                const double x = -1.0 + 2.0 * (i % side) / (side - 1), y = -1.0 + 2.0 * (i / side) / (side - 1);
                grids.gridtab[ie] = {s, static_cast<std::int32_t>(e), 0, 0, 0};
                grids.gridwt[ie] = {1.0 / per, 1.0 / per, 0.0};
                grids.gridxyz[ie] = {x, y, 0.0, std::hypot(x, y), std::atan2(y, x) * 57.29577951308232, x, y, 0.0, 0.0, 0.0};
                grids.gridnorm[ie] = {0.0, 0.0, 1.0};
                auto field = [&](std::int64_t lc, bool act, auto f) {
                    double* v = act ? ra.act.data() + ((lc - 1) * ngt + (e - 1)) * kActValues
                                    : ra.dist.data() + ((lc - 1) * ngt + (e - 1)) * kRecordValues;
                    const double z = f(x, y);
                    v[act ? 2 : 8] = z;
                    v[3] = (f(x, y + d) - f(x, y - d)) / (2 * d);
                    v[4] = -(f(x + d, y) - f(x - d, y)) / (2 * d);
                };
                for (std::int64_t j = 1; j <= nat; ++j) {
                    const GenModelAct& a = acts[static_cast<std::size_t>(j - 1)];
                    const bool acts_here = a.surface == 0 || a.surface == s;
                    field(j, true, [&](double u, double w) { return acts_here ? bump(a, u, w) : 0.0; });
                }
                for (std::int64_t c = 1; c <= ndt; ++c) {
                    const GenModelCase& lc = lcs[static_cast<std::size_t>(c - 1)];
                    field(c, false, [&](double u, double w) {
                        double z = lc.rest * restfield(u, w);
                        for (std::size_t j = 0; j < lc.coef.size(); ++j)
                            if (acts[j].surface == 0 || acts[j].surface == s) z += lc.coef[j] * bump(acts[j], u, w);
                        return s > 1 ? lc.second * z : z;
                    });
                }
            }
        }
        cases.act.clear();
        for (std::size_t j = 0; j < acts.size(); ++j)
            cases.act.push_back(ActRow{acts[j].id != 0 ? acts[j].id : static_cast<std::int32_t>(11 + j), srctype::kFea});
        createacecon(acecon, 1, 1, nat, ndt);
        sel.assign(static_cast<std::size_t>(nat), 1);
    }

    FitnessFactors factors() { return fitnessfactors(ctx, FitnessInput{grids, ra, cases, fitaxes, acecon}); }

    // The selection flags of the 1-based cases listed.
    std::vector<int> flags(const std::vector<int>& on) const
    {
        std::vector<int> f(static_cast<std::size_t>(ra.nat), 0);
        for (int j : on) f[static_cast<std::size_t>(j - 1)] = 1;
        return f;
    }

    std::string report()
    {
        if (ctx.io.isopen(ctx.units.report)) ctx.io.flush(ctx.units.report);
        return slurp("job.fit");
    }

    // Runs f; false when the run stopped (the stop's code must be 1).
    template <class F>
    bool runs(F f)
    {
        try {
            f();
        } catch (const RunStop& stop) {
            EXPECT_EQ(stop.code, 1);
            return false;
        }
        return true;
    }
};

}  // namespace marvex::testing
