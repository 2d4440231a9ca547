// The run database as a restart sees it: an EQNGEN run of the example mirror with EQNEXT
// entries goes through the driver's phases up to the design-response block, which writes
// `example_dr3.sdb`; a fresh run then does the restart set-up of a host's evaluation (the
// database read and the set-up values derived again) and every field of the run-wide
// records, the channel numbers, the model records, the coordinate table and the
// surface-model arrays must equal the writing run's, except the few named below with
// their reasons.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/checkoptions.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"
#include "driver/dr3restart.hpp"
#include "driver/driverstate.hpp"
#include "driver/rundriver.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "../support/e2edeck.hpp"
#include "../support/fieldwalk.hpp"
#include "../support/intempdir.hpp"
#include "../support/runbinary.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::e2e::card;

// Fields that may differ between the writing run and the restored one, each with its reason.
const std::vector<std::string> kDr3RoundTripAllowed = {
    // Restart step 9: the EQNEXT entry of the host's id sets the solution type and the case
    // counts of the layout.
    "runcontrol.soltype", "dr3layout.w[4]", "dr3layout.w[5]", "dr3layout.w[6]", "dr3layout.w[7]", "dr3layout.w[8]",
    // The evaluation answers the host's id, not the DR3TEST listing of the writing run.
    "paramcopy.dr3test",
    // Case sizes: the case phase sets them from the host's values; the writing run's are
    // those of its equation stage.
    "ds.sizes.ndist", "ds.sizes.nact", "ds.sizes.mxx",
    // Not read by the case phase or any later phase: where the cases come from result files
    // (an evaluation takes them from the host), the model read's own tables, the named
    // components of listing models (the database is written for NASTRAN models only), and
    // the true element area the geometry summary prints.
    "dffile.form", "model.cardlines", "model.comptab", "grids.slotarea",
    // The equation blocks of the rigid-body equations: set by the equation stage, which an
    // evaluation does not run.
    "paramcopy.eqnblk",
    // No place in the database and not derived, so nothing can restore them: the deck's
    // title lines and the deck's lines kept for the phases that re-read cards.
    "titles", "decklines",
    // Derived again from the restored raw weights: equal to rounding, checked below.
    "grids.slotwt",
};

struct Dr3RoundTrip : testing::InTempDir {
    std::string screen;

    void writeinputs(const std::vector<std::string>& more)
    {
        const fs::path ex = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";
        for (const char* f : {"example.bdf", "example.pch"}) fs::copy_file(ex / f, dir / f);
        std::string deck = testing::readfile(ex / "example.dat");
        deck = std::regex_replace(deck, std::regex("SOL     FIT     "), "SOL     EQNGEN  ");
        for (const std::string& m : more) deck += m + "\n";
        std::ofstream(dir / "example.dat") << deck;
    }

    // The command-line run as far as it goes for an EQNGEN deck: through the equation stage,
    // whose design-response block writes the database as its last act.
    void writingrun(RunContext& ctx, DriverState& ds)
    {
        ctx.io.capturescreen(&screen);
        try {
            setdefaults(ctx);
            ASSERT_TRUE(ctx.io.open(ctx.units.warn, "", FileStatus::Scratch));
            ctx.args = {"example.dat"};
            readdeck(ctx);
            checkoptions(ctx);
            ASSERT_EQ(ctx.cardcounts.inputerror, 0) << screen;
            runphases(ctx, ds);
            // Its files closed as a run's end closes them: the report's lock goes with it.
            ctx.io.closeall();
        } catch (const RunStop&) {
            FAIL() << "the writing run stopped:\n" << screen;
        }
    }

    void restart(RunContext& ctx, DriverState& ds, const Dr3Host& host)
    {
        ctx.io.capturescreen(&screen);
        try {
            setdefaults(ctx);
            ASSERT_TRUE(ctx.io.open(ctx.units.warn, "", FileStatus::Scratch));
            ds.host = &host;
            dr3restartsetup(ctx, ds);
        } catch (const RunStop&) {
            FAIL() << "the restart stopped:\n" << screen;
        }
    }

    static Dr3Host host(const std::string& id, const std::string& path)
    {
        Dr3Host h;
        h.restartflag = 1;
        h.words.push_back(padto(id, 8));
        for (std::size_t k = 0; k < path.size(); k += 8) h.words.push_back(padto(path.substr(k, 8), 8));
        return h;
    }
};

TEST_F(Dr3RoundTrip, RestartSetUpHoldsTheWritingRunFieldByField)
{
    writeinputs({card({"EQNPOL", "YES"}), card({"EQNEXT", "YES", "90001", "FIT", "RBM", "1", "TZ"}),
                 card({"", "1", "0", "1", "DRESP1"}), card({"EQNEXT", "YES", "90002", "FIT", "INPRMS", "1"}),
                 card({"", "1", "0", "5001", "DRESP1"})});
    RunContext w;
    DriverState wds;
    writingrun(w, wds);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(fs::exists(dir / "example_dr3.sdb")) << screen;

    // The second entry's id: its solution differs from the writing run's.
    RunContext r;
    DriverState rds;
    const Dr3Host h = host("90002", (dir / "example_dr3.sdb").string());
    restart(r, rds, h);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(r.runcontrol.soltype, SolType::Fit);
    EXPECT_EQ(rds.dr3id, 90002);

    testing::FieldWalk walk;
    walk.compare(static_cast<const DeckRecords&>(w), static_cast<const DeckRecords&>(r), "");
    walk.compare(w.units, r.units, "units");
    walk.compare(w.cordtab, r.cordtab, "cordtab");
    walk.compare(w.model, r.model, "model");
    walk.compare(wds.grids, rds.grids, "grids");
    walk.compare(wds.model, rds.model, "ds.model");
    walk.compare(wds.sizes, rds.sizes, "ds.sizes");
    walk.compare(wds.termtab, rds.termtab, "ds.termtab");
    EXPECT_GT(walk.leaves, 1000000u);
    const auto left = testing::notallowed(walk.diffs, kDr3RoundTripAllowed);
    EXPECT_TRUE(left.empty()) << left.size() << " fields differ:\n" << testing::difflines(left);
    // The overridden fields did change, so the comparison sees them.
    EXPECT_LT(testing::notallowed(walk.diffs, {"runcontrol.soltype"}).size(), walk.diffs.size());
    const int nslot = w.cardcounts.nslot;
    ASSERT_GE(nslot, 1);
    for (int s = 1; s <= nslot; ++s)
        for (std::size_t c = 0; c < 2; ++c) {
            const double a = wds.grids.slotwt[static_cast<std::size_t>(s)][c];
            EXPECT_NEAR(rds.grids.slotwt[static_cast<std::size_t>(s)][c], a, 1e-12 * std::abs(a)) << "slot " << s;
        }
}

}  // namespace
}  // namespace marvex
