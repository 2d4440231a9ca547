// CORD cards of NASTRAN models in every field form, and their order over include files.
#include "model/nastran_cord.hpp"

#include "common/fortran_format.hpp"
#include "model/nastran_include.hpp"
#include "model/nastran_bulkline.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

using test::large;
using test::small;

// A missing id is recorded as a failure but does not end the test: findcord gives -1, and max
// turns that into entry 0 so that the index stays in range. The reference points into ctx's table,
// so ctx must outlive it and the table must not be rebuilt while it is held.
const CordEntry& nastrancord_entry(const RunContext& ctx, int id)
{
    int k = findcord(ctx.cordtab, id);
    EXPECT_GE(k, 0) << id;
    return ctx.cordtab.entries[static_cast<std::size_t>(std::max(k, 0))];
}

void nastrancord_expectvec(const std::array<double, 3>& v, double x, double y, double z)
{
    EXPECT_NEAR(v[0], x, 1e-12);
    EXPECT_NEAR(v[1], y, 1e-12);
    EXPECT_NEAR(v[2], z, 1e-12);
}

// The order matters: readinclude fills the include list whose files readcord searches after the
// model file, and leaves the model channel rewound.
void readmodelcords(test::ModelRun& run)
{
    readinclude(run.ctx);
    readcord(run.ctx);
}

TEST(ReadCord, EveryFieldFormIsRead)
{
    test::ModelRun run;
    run.model(small({"CORD2R", "5", "0", "0.", "0.", "0.", "0.", "0.", "1."}) + small({"", "1.", "0.", "0."}) +
              small({"CORD2R", "6", "0", "100", "0", "0", "100", "0", "200"}) + small({"", "200", "0", "100"}) +
              large({"CORD2C*", "8", "0", "1.0", "2.0"}) + large({"*", "3.0", "1.0", "2.0", "4.0"}) +
              large({"*", "1.0", "3.0", "3.0"}) +
              "CORD2S,7,0,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n" +
              small({"cord2r", "9", "0", "0.", "0.", "0.", "0.", "0.", "1."}) + small({"", "0.", "1.", "0."}));
    readmodelcords(run);
    // Five cards give six entries, because entry 0 does not come from the model.
    EXPECT_EQ(run.ctx.cordtab.entries.size(), 6u);
    nastrancord_expectvec(nastrancord_entry(run.ctx, 5).origin, 0, 0, 0);
    nastrancord_expectvec(nastrancord_entry(run.ctx, 6).origin, 1, 0, 0);  // no decimal points: two implied decimals
    const CordEntry& c8 = nastrancord_entry(run.ctx, 8);
    EXPECT_EQ(c8.type, CordKind::Cyl);
    nastrancord_expectvec(c8.origin, 1, 2, 3);
    EXPECT_NEAR(c8.axis(1, 0), 1.0, 1e-12);  // its x axis is basic y
    EXPECT_EQ(nastrancord_entry(run.ctx, 7).type, CordKind::Sph);
    const CordEntry& c9 = nastrancord_entry(run.ctx, 9);
    // axis(i, j) is the basic component i of local axis j. Here z is (0,0,1) and x is (0,1,0), so
    // y = z cross x = (-1,0,0).
    EXPECT_NEAR(c9.axis(1, 0), 1.0, 1e-12);
    EXPECT_NEAR(c9.axis(0, 1), -1.0, 1e-12);
}

TEST(ReadCord, Cord1IsSkippedAndUnknownLetterGivesTypeZero)
{
    std::string cord1 = small({"CORD1R", "3", "1", "2", "3"});
    std::string model = cord1 + small({"CORD2G", "4", "0", "0.", "0.", "0.", "0.", "0.", "1."}) + small({"", "1.", "0.", "0."});
    test::ModelRun run;
    run.openreport();
    run.model(model);
    readmodelcords(run);
    // The skipped card leaves no entry, and reading goes on behind it: system 4 is still entered,
    // though without a type.
    EXPECT_EQ(findcord(run.ctx.cordtab, 3), -1);
    EXPECT_EQ(nastrancord_entry(run.ctx, 4).type, CordKind::None);
    auto screen = test::splitlines(run.screen);
    ASSERT_EQ(screen.size(), 4u);
    EXPECT_EQ(screen[2], "     *** coordinate system type 1 not supported");
    EXPECT_EQ(screen[3], rtrim(cord1.substr(0, cord1.size() - 1)));

    // With diagprt 0 the same cards are read without a word on the screen.
    test::ModelRun quiet;
    quiet.ctx.outopts.diagprt = 0;
    quiet.model(model);
    readmodelcords(quiet);
    EXPECT_EQ(quiet.screen, "");
}

TEST(ReadCord, IncludedCardsFollowTheModelsAndEachFileIsAnnounced)
{
    test::ModelRun run;
    run.openreport();
    run.ctx.outopts.diagprt = 2;
    run.write("one.bdf", small({"CORD2R", "20", "0", "0.", "0.", "1.", "0.", "0.", "2."}) + small({"", "1.", "0.", "1."}));
    run.write("two.bdf", small({"CORD2R", "30", "20", "0.", "0.", "1.", "0.", "0.", "2."}) + small({"", "1.", "0.", "1."}));
    run.model("INCLUDE 'one.bdf'\nINCLUDE 'two.bdf'\n" + small({"CORD2R", "10", "0", "0.", "0.", "0.", "0.", "0.", "1."}) +
              small({"", "1.", "0.", "0."}));
    readmodelcords(run);
    const auto& e = run.ctx.cordtab.entries;
    ASSERT_EQ(e.size(), 4u);
    // The model file is read to its end before the includes, so 10 comes first although both
    // INCLUDE lines stand above it.
    EXPECT_EQ(e[1].id, 10);
    EXPECT_EQ(e[2].id, 20);
    EXPECT_EQ(e[3].id, 30);
    // System 20 has its origin at basic (0,0,1) and its axes along the basic ones; 30 puts its own
    // at (0,0,1) of system 20, so 1 + 1 = 2 along basic z.
    nastrancord_expectvec(e[3].origin, 0, 0, 2);
    std::string report = run.report();
    EXPECT_NE(report.find("  Search for Coord in include file# =    1\n"), std::string::npos);
    EXPECT_NE(report.find("  Search for Coord in include file# =    2\n"), std::string::npos);
}

TEST(ReadCord, LettersInAFieldStopWithTheFormatError)
{
    test::ModelRun run;
    std::string bad = small({"", "1.", "0.", "X."});
    run.model(small({"CORD2R", "5", "0", "0.", "0.", "0.", "0.", "0.", "1."}) + bad);
    // Called outside stopcode, so the stop caught next can only come from readcord.
    readinclude(run.ctx);
    EXPECT_EQ(run.stopcode([&] { readcord(run.ctx); }), 1);
    auto screen = test::splitlines(run.screen);
    ASSERT_EQ(screen.size(), 4u);
    EXPECT_EQ(screen[0], " **Format Error while reading coord systems");
    EXPECT_EQ(screen[2], " " + std::string(rtrim(bad.substr(0, bad.size() - 1))));
    EXPECT_EQ(screen[3], "   in file " + run.path("model.bdf") + ", line 2");
}

TEST(ReadCord, EndOfFileInsideACardKeepsWhatWasRead)
{
    test::ModelRun run;
    // The continuation with the third point is absent. The origin needs just the first point,
    // (1,0,0), so the system is entered all the same.
    run.model(small({"CORD2R", "5", "0", "1.", "0.", "0.", "1.", "0.", "1."}));
    readmodelcords(run);
    nastrancord_expectvec(nastrancord_entry(run.ctx, 5).origin, 1, 0, 0);
}

TEST(ReadCord, MoreModelCardsThanTheTableHoldsStop)
{
    test::ModelRun run;
    std::string model;
    // The ids all differ, so the stop comes from the number of cards and not from a repeated id.
    for (int i = 1; i <= 5001; ++i) {
        model += small({"CORD2R", std::to_string(i), "0", "0.", "0.", "0.", "0.", "0.", "1."}) + small({"", "1.", "0.", "0."});
    }
    run.model(model);
    readinclude(run.ctx);
    EXPECT_EQ(run.stopcode([&] { readcord(run.ctx); }), 1);
    EXPECT_NE(run.screen.find("**Error: too many coordinate systems"), std::string::npos);
    EXPECT_NE(run.screen.find("  # input="), std::string::npos);
}

}  // namespace
}  // namespace marvex
