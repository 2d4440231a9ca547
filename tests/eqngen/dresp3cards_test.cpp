// The DRESP1/DRESP3 cards and the subcase structure of the EQNEXT entries: exact text for a
// small surface, the USRDATA lines, the case selections, the id list of several entries,
// the stops for ids that do not fit or repeat, and the cards read back through the model's
// bulk-data field reader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "eqngen/dresp3cards.hpp"
#include "model/nastran_bulkcard.hpp"
#include "model/nastran_bulkline.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

// Fixture for the card tests. The constructor sets up one surface with SID 7 and three grids, a
// test adds EQNEXT entries with entry() and their continuations with term(), and run() calls
// writdresp3 once and returns both written files as lines. Tests may change ctx before run(), and
// afterwards they read the ids, sequence numbers and counts that the writer left in it. Entries,
// continuations and surface slots are numbered from 1, while gridtab is filled from 0.
struct Dr3CardsRun {
    testing::TempDir dir;
    RunContext ctx;
    GridArrays g;
    std::string screen;

    // The screen text goes to a string and the warnings to a scratch unit, so a test can search
    // both after the run. Defaults are set first because the lines below overwrite some of them.
    Dr3CardsRun()
    {
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.jobname = padto("job", kFileLen);
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.cardcounts.nslot = 1;
        ctx.surftab.id[1] = 7;
        ctx.distsel.fea = FeaSel::All;  // DISTYP ALL
        creategridarrays(g, 8, 1);
        grids(1, {101, 102, 103});
    }
    // Appends grids to the table at g.ngt and moves that count on, so a second call adds to the
    // three grids from the constructor instead of replacing them.
    void grids(int slot, const std::vector<int>& ids)
    {
        for (int id : ids) g.gridtab[static_cast<std::size_t>(g.ngt++)] = {slot, id, 0, 0, 0};
    }
    // Takes the surface by its SID, not by its slot. The count is raised to the highest entry
    // number given, so entries can be set in any order.
    void entry(int e, int dr3id, SolType sol, int sid)
    {
        const auto ee = static_cast<std::size_t>(e);
        ctx.eqnext.on[ee] = 1, ctx.eqnext.dr3id[ee] = dr3id, ctx.eqnext.sol[ee] = sol, ctx.eqnext.id[ee] = sid;
        ctx.cardcounts.eqnext = std::max(ctx.cardcounts.eqnext, e);
    }
    // Continuations of all the entries share one table and are numbered in order of the calls,
    // whoever owns them. A set of 0 makes the SET take the case id as its number; first is the
    // response id from which the block counts up.
    void term(int owner, int caseid, int set, int first, EqnResp resp = EqnResp::Dresp1)
    {
        const auto j = static_cast<std::size_t>(++ctx.cardcounts.eqnterm);
        EqnTerm& t = ctx.eqnterm;
        t.owner[j] = owner, t.key[j] = caseid, t.setid[j] = set, t.baseid[j] = first, t.resp[j] = resp;
    }
    static std::vector<std::string> readlines(const std::string& path)
    {
        std::ifstream in(path);
        std::vector<std::string> out;
        // Trailing blanks are dropped, so the expected texts in the tests end at their last
        // visible character.
        for (std::string l; std::getline(in, l);) out.emplace_back(rtrim(l));
        return out;
    }
    // Runs the writer; returns the bulk data and the subcase lines.
    std::pair<std::vector<std::string>, std::vector<std::string>> run()
    {
        ctx.io.open(ctx.units.eqnbdf, dir.file("job_mpc.bdf"), FileStatus::Replace);
        ctx.io.open(ctx.units.dr3cc, dir.file("job_dr3.cc"), FileStatus::Replace);
        writdresp3(ctx, g, ctx.units.dr3cc);
        // Both units are closed before the files are read back, so that the text is complete on
        // disk.
        ctx.io.close(ctx.units.eqnbdf);
        ctx.io.close(ctx.units.dr3cc);
        return {readlines(dir.file("job_mpc.bdf")), readlines(dir.file("job_dr3.cc"))};
    }
    std::string warnings()
    {
        ctx.io.rewind(ctx.units.warn);
        std::string all;
        for (std::string l; ctx.io.read(ctx.units.warn, l);) all += l + "\n";
        return all;
    }
};

const std::string kDr3cardsTestRuler = "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->";

// The expected card in fields of eight columns. The label is a D and the id with leading zeros, so
// id 5 gives D0000005; seven digits are all that the label field has room for.
std::string dr3cardstest_dresp1(int id, int comp, int grid)
{
    return fmt("(A,I8,A,I7.7,A,16X,I8,8X,I8)", {"DRESP1  ", id, "D", id, " DISP   ", comp, grid});
}

// Ids run over the components first and then over the grids: grid 102 is k = 1, so its component 2
// gets id 3 * 1 + 2 = 5, and three grids use up ids 1 to 9. A DRESP3 line holds seven ids after
// the list name, which leaves 8 and 9 for a continuation line with a blank name field.
TEST(Dresp3Cards, ThreeGridsAndOneCaseGiveNineCardsAndTheEntry)
{
    Dr3CardsRun run;
    run.entry(1, 500, SolType::Fit, 7);
    run.term(1, 10, 0, 1);
    auto [bdf, cc] = run.run();
    std::vector<std::string> want = {"$ Begin Write DRESP3 data for DR3ID=     500", kDr3cardsTestRuler};
    for (int k = 0; k < 3; ++k)
        for (int c = 1; c <= 3; ++c) want.push_back(dr3cardstest_dresp1(3 * k + c, c, 101 + k));
    want.insert(want.end(), {kDr3cardsTestRuler, "DRESP3       500 MARVEX  MARVEX FIT",
                             "        DRESP1         1       2       3       4       5       6       7",
                             "                       8       9", "        USRDATA 00000500job_dr3.sdb"});
    EXPECT_EQ(bdf, want);
    const std::vector<std::string> wantcc = {"$",
                                             "$ Subcase structure for Distubances for DR3ID=     500",
                                             "$",
                                             "SUBCASE        10",
                                             "  SET          10=       1 THRU        9",
                                             "  DRSPAN=      10",
                                             "  LOAD  =      10",
                                             "$",
                                             "$ Subcase structure for  DRESP2  for DR3ID=     500",
                                             "$"};
    EXPECT_EQ(cc, wantcc);
    EXPECT_EQ(run.ctx.eqnext.ngrid[1], 3);
    EXPECT_EQ(run.ctx.eqnext.dsub1[1], 1);
    EXPECT_EQ(run.ctx.eqnterm.lastid[1], 9);
    EXPECT_EQ(run.ctx.eqnterm.seq[1], 1);
    EXPECT_EQ(run.ctx.dr3layout.w[0], 9);
    EXPECT_NE(run.screen.find("  Begin Write DRESP3 data"), std::string::npos);
}

// The USRDATA text is the DR3ID in eight digits, the job name and the eight characters _dr3.sdb,
// so its length is the job name plus 16. A line takes 56 characters: 40 gives 56 and just fills
// one line, 41 gives 57 and spills one character, and 376 gives 392, which is seven full lines.
TEST(Dresp3Cards, UsrdataLinesFollowTheJobNameLength)
{
    struct Case {
        std::size_t joblen;
        std::size_t lines;
        std::size_t lastchars;
    } cases[] = {{40, 1, 56}, {41, 2, 1}, {376, 7, 56}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joblen);
        Dr3CardsRun run;
        run.ctx.jobname = padto(std::string(c.joblen, 'j'), kFileLen);
        run.entry(1, 500, SolType::Fit, 7);
        auto [bdf, cc] = run.run();
        std::vector<std::string> usr;
        bool on = false;
        for (const std::string& l : bdf) {
            // USRDATA is the last part of the single entry, so whatever follows its first line
            // belongs to it.
            if (l.rfind("        USRDATA ", 0) == 0) on = true;
            if (on) usr.push_back(l);
        }
        ASSERT_EQ(usr.size(), c.lines);
        const std::string text = dr3usrdata(500, run.ctx.jobname);
        EXPECT_EQ(text.size(), 15 + c.joblen + 1);
        EXPECT_EQ(usr.back().size(), 16 + c.lastchars);
        std::string joined;
        // The first 16 columns are the blank field and the name field, which are not part of the
        // text.
        for (const std::string& l : usr) joined += l.substr(16);
        EXPECT_EQ(joined, text);
    }
}

// One character more than the largest length above: 377 + 16 = 393, past the 7 * 56 = 392 that
// seven lines can hold.
TEST(Dresp3Cards, JobNameTooLongForSevenUsrdataLinesStops)
{
    Dr3CardsRun run;
    run.ctx.jobname = padto(std::string(377, 'j'), kFileLen);
    run.entry(1, 500, SolType::Fit, 7);
    const std::string screen = testing::screenofstop(run.ctx, [&] { run.run(); });
    EXPECT_NE(screen.find("USRDATA text of EQNEXT DR3ID=500 is longer than 392 characters"), std::string::npos) << screen;
}

// The range 10 to 20 is set for all four rows, but it matters just for RANGES: under ALL, cases 3
// and 21 still get their blocks. A case that is not selected gets neither a subcase nor DRESP1
// cards.
TEST(Dresp3Cards, CaseSelectionAndSetIds)
{
    struct Case {
        const char* what;
        FeaSel distyp;
        std::vector<int> cases;
        std::vector<int> blocks;  // case ids that get a subcase block
    } cases[] = {
        {"ALL", FeaSel::All, {3, 10, 21}, {3, 10, 21}},
        {"RANGES, both bounds accepted", FeaSel::Ranges, {9, 10, 20, 21}, {10, 20}},
        {"NONE", FeaSel::None, {10}, {}},
        {"NAMES", FeaSel::Names, {10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dr3CardsRun run;
        run.ctx.distsel.fea = c.distyp;
        run.ctx.cardcounts.dfcase = 1;
        run.ctx.dfcase.lo[1] = 10, run.ctx.dfcase.hi[1] = 20;
        run.entry(1, 500, SolType::Fit, 7);
        int first = 1;
        for (int id : c.cases) {
            // Case 10 names its own set 55 and the others leave it at 0. Steps of 100 keep the
            // blocks of nine ids apart, since repeated ids would stop the run.
            run.term(1, id, id == 10 ? 55 : 0, first);
            first += 100;
        }
        auto [bdf, cc] = run.run();
        std::vector<int> got;
        for (std::size_t i = 0; i < cc.size(); ++i) {
            if (cc[i].rfind("SUBCASE", 0) != 0) continue;
            const int id = std::stoi(cc[i].substr(9));
            got.push_back(id);
            // SET and DRSPAN must carry the same number, the set id, while LOAD keeps the case id.
            // For case 10 that is 55, 55 and 10.
            const int set = id == 10 ? 55 : id;
            EXPECT_EQ(cc[i + 1].substr(0, 18), fmt("(A,I8,A)", {"  SET    ", set, "="}));
            EXPECT_EQ(cc[i + 2], fmt("(A,I8)", {"  DRSPAN=", set}));
            EXPECT_EQ(cc[i + 3], fmt("(A,I8)", {"  LOAD  =", id}));
        }
        EXPECT_EQ(got, c.blocks);
        EXPECT_EQ(run.ctx.eqnext.dsub1[1], static_cast<int>(c.blocks.size()));
        std::size_t cards = 0;
        // The id lists inside DRESP3 start with a blank field, so this prefix counts the response
        // cards alone.
        for (const std::string& l : bdf) cards += l.rfind("DRESP1  ", 0) == 0;
        EXPECT_EQ(cards, 9 * c.blocks.size());
    }
}

// Slot 2 has the same SID as slot 1 but is the datum slot. If its two grids were taken in, there
// would be five grids and the last id would be 15 instead of 9.
TEST(Dresp3Cards, DatumSlotSharingTheSurfaceIdGetsNoCards)
{
    Dr3CardsRun run;
    run.ctx.cardcounts.nslot = 2;
    run.ctx.surftab.id[2] = 7;
    run.ctx.datumslot = 2;
    run.grids(2, {201, 202});
    run.entry(1, 500, SolType::Fit, 7);
    run.term(1, 10, 0, 1);
    auto [bdf, cc] = run.run();
    for (const std::string& l : bdf) EXPECT_EQ(l.find(" 201"), std::string::npos) << l;
    EXPECT_EQ(run.ctx.eqnterm.lastid[1], 9);
}

// Entry 2 owns continuations 2, 3 and 4 of the shared table, yet its sequence starts again at 1
// and runs on through the DRESP2 one. Its surface has one grid, so a block has three ids. Both
// entries use case 10, which is allowed.
TEST(Dresp3Cards, SecondEntryRestartsSequenceAndListsOnlyItsIds)
{
    Dr3CardsRun run;
    run.ctx.cardcounts.nslot = 2;
    run.ctx.surftab.id[2] = 8;
    run.grids(2, {201});
    run.entry(1, 500, SolType::Fit, 7);
    run.entry(2, 600, SolType::Fit, 8);
    run.term(1, 10, 0, 1);
    run.term(2, 10, 0, 100);
    run.term(2, 11, 0, 200);
    run.term(2, 12, 0, 300, EqnResp::Dresp2);
    auto [bdf, cc] = run.run();
    EXPECT_EQ(run.ctx.eqnterm.seq[2], 1);
    EXPECT_EQ(run.ctx.eqnterm.seq[3], 2);
    EXPECT_EQ(run.ctx.eqnterm.seq[4], 3);
    auto at = std::find(bdf.begin(), bdf.end(), "DRESP3       600 MARVEX  MARVEX FIT");
    ASSERT_NE(at, bdf.end());
    EXPECT_EQ(*(at + 1), "        DRESP1       100     101     102     200     201     202");
    EXPECT_EQ(*(at + 2), "        DRESP2       300     301     302");
    EXPECT_EQ((at + 3)->substr(0, 16), "        USRDATA ");
    // The layout holds the counts of the entry written last: six DRESP1 ids from two blocks of
    // three, not the nine of entry 1.
    EXPECT_EQ(run.ctx.dr3layout.w[0], 6);
    EXPECT_EQ(run.ctx.dr3layout.w[2], 3);
    EXPECT_EQ(run.ctx.eqnext.dsub2[2], 1);
}

// ACT adds an Actuators heading that FIT does not have. With no cards to put between them, the two
// rulers follow one another, and the DRESP3 card goes straight on to USRDATA.
TEST(Dresp3Cards, ActWithoutContinuationsWritesHeadingsOnly)
{
    Dr3CardsRun run;
    run.entry(1, 5, SolType::Act, 7);
    auto [bdf, cc] = run.run();
    const std::vector<std::string> wantcc = {"$", "$ Subcase structure for Distubances for DR3ID=       5", "$",
                                             "$", "$ Subcase structure for  Actuators  for DR3ID=       5", "$",
                                             "$", "$ Subcase structure for  DRESP2  for DR3ID=       5", "$"};
    EXPECT_EQ(cc, wantcc);
    const std::vector<std::string> wantbdf = {"$ Begin Write DRESP3 data for DR3ID=       5", kDr3cardsTestRuler, kDr3cardsTestRuler,
                                              "DRESP3         5 MARVEX  MARVEX ACT",
                                              "        USRDATA 00000005job_dr3.sdb"};
    EXPECT_EQ(bdf, wantbdf);
}

// Two different gaps, and both warn instead of stopping: SID 9 is in the surface table but has no
// grids, and SID 44 is not in the table. The second is reported although entry 2 has no
// continuation.
TEST(Dresp3Cards, SurfaceWithoutGridsGetsNoSubcaseAndAWarning)
{
    Dr3CardsRun run;
    run.ctx.cardcounts.nslot = 2;
    run.ctx.surftab.id[2] = 9;
    run.entry(1, 5, SolType::Fit, 9);
    run.entry(2, 6, SolType::Fit, 44);
    run.term(1, 10, 0, 1);
    auto [bdf, cc] = run.run();
    for (const std::string& l : cc) EXPECT_EQ(l.rfind("SUBCASE", 0), std::string::npos) << l;
    const std::string w = run.warnings();
    EXPECT_NE(w.find("EQNEXT DR3ID=5 case 10 gets no subcase"), std::string::npos) << w;
    EXPECT_NE(w.find("surface SID=9 has no grids"), std::string::npos) << w;
    EXPECT_NE(w.find("EQNEXT DR3ID=6 names surface SID=44"), std::string::npos) << w;
}

// The block on surface 7 takes nine ids, so a start of 9999995 ends at 10000003, which has eight
// digits. Entry 1 uses 1000 to 1008, so a start of 1005 clashes at once. A start of 595 runs to
// 603 and meets the DR3ID 600 of its own entry.
TEST(Dresp3Cards, IdsThatDoNotFitOrRepeatStop)
{
    struct Case {
        const char* what;
        int dr3id2;
        int first2;
        const char* says;
    } cases[] = {
        {"DR3ID past eight digits", 100000000, 500, "the DR3ID of EQNEXT entry 2 does not fit its bulk-data field"},
        {"response id past seven digits", 6, 9999995, "response id 10000003"},
        {"overlapping ranges", 6, 1005, "DRESP1 id 1005 would be written twice:"},
        {"DRESP1 id equal to a DR3ID", 600, 595, "DRESP1 id 600 of EQNEXT entry 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dr3CardsRun run;
        run.entry(1, 5000, SolType::Fit, 7);
        run.entry(2, c.dr3id2, SolType::Fit, 7);
        run.term(1, 10, 0, 1000);
        run.term(2, 10, 0, c.first2);
        const std::string screen = testing::screenofstop(run.ctx, [&] { run.run(); });
        EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
        if (std::string(c.what) == "overlapping ranges") {
            EXPECT_NE(screen.find("by EQNEXT entry 1 (DR3ID=5000) continuation 1"), std::string::npos) << screen;
            // It is continuation 2 and not 1, because the message counts in the table that both
            // entries share.
            EXPECT_NE(screen.find("and by EQNEXT entry 2 (DR3ID=6) continuation 2"), std::string::npos) << screen;
        }
    }
}

// The cards read back through the model's bulk-data field reader.
TEST(Dresp3Cards, CardsReadBackAsTheEntriesTheyClaim)
{
    Dr3CardsRun run;
    run.entry(1, 500, SolType::Fit, 7);
    run.term(1, 10, 0, 1);
    run.term(1, 11, 0, 20, EqnResp::Dresp2);
    auto [bdf, cc] = run.run();
    // The fields are views into the card's own lines: the cards must not move once read.
    std::vector<CardFields> cards;
    // A card needs at least one line, so this room is enough and emplace_back does not reallocate.
    cards.reserve(bdf.size());
    std::vector<CardLine> held(bdf.size());
    for (std::size_t i = 0; i < bdf.size(); ++i) {
        if (bdf[i].empty() || bdf[i][0] == '$') continue;
        makecardline(bdf[i], held[i]);
        // A line that does not start a card continues the latest one, so there must already be one
        // open.
        if (startsacard(held[i].card())) {
            cards.emplace_back();
            startcard(cards.back(), held[i], fieldform(held[i].card(), 1, 8));
        } else {
            ASSERT_FALSE(cards.empty());
            EXPECT_TRUE(addcontinuation(cards.back(), held[i]));
        }
    }
    // Nine DRESP1 cards and one DRESP3. The DRESP2 continuation adds ids to the list but no
    // response cards.
    ASSERT_EQ(cards.size(), 10u);
    for (int k = 0; k < 9; ++k) {
        const CardFields& cf = cards[static_cast<std::size_t>(k)];
        EXPECT_EQ(cf.lines[0].card().substr(0, 8), "DRESP1  ");
        int id = 0, atta = 0, att1 = 0;
        // Field 0 is the first one after the card name, so the component is field 5 and the grid
        // field 7.
        cardint(run.ctx, "DRESP1", cf, 0, id);
        cardint(run.ctx, "DRESP1", cf, 5, atta);
        cardint(run.ctx, "DRESP1", cf, 7, att1);
        EXPECT_EQ(id, k + 1);
        EXPECT_EQ(rtrim(std::string(cf.text[1])), fmt("(A,I7.7)", {"D", k + 1}));
        EXPECT_EQ(std::string(cf.text[2]), " DISP   ");
        EXPECT_EQ(atta, k % 3 + 1);
        EXPECT_EQ(att1, 101 + k / 3);
        EXPECT_TRUE(rtrim(cf.text[3]).empty() && rtrim(cf.text[4]).empty() && rtrim(cf.text[6]).empty());
    }
    // DRESP3: ID, LABEL, GROUP, TYPE, then the DRESP1 and DRESP2 lists and USRDATA, each
    // list on lines of its own whose first data field names it.
    const CardFields& d3 = cards[9];
    int id = 0;
    cardint(run.ctx, "DRESP3", d3, 0, id);
    EXPECT_EQ(id, 500);
    EXPECT_EQ(std::string(rtrim(d3.text[1])), " MARVEX");
    EXPECT_EQ(std::string(rtrim(d3.text[2])), " MARVEX");
    EXPECT_EQ(std::string(rtrim(d3.text[3])), "FIT");
    ASSERT_GE(d3.count, 8 * 5);
    EXPECT_EQ(std::string(rtrim(d3.text[8])), "DRESP1");
    std::vector<int> ids;
    // Eight fields to a line put the list names at 8, 16 and so on. The name field of the second
    // line, 16, is blank and is skipped along with the unused fields after id 9.
    for (int k = 9; k < 8 * 3; ++k) {
        if (k % 8 == 0 || rtrim(d3.text[static_cast<std::size_t>(k)]).empty()) continue;
        int v = 0;
        cardint(run.ctx, "DRESP3", d3, k, v);
        ids.push_back(v);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(std::string(rtrim(d3.text[24])), "DRESP2");
    int d2 = 0;
    // The DRESP2 block starts at 20 and covers 20 to 28. Fields 25 to 31 take ids 20 to 26; field
    // 32 is the blank name field, so 27 comes at field 33.
    cardint(run.ctx, "DRESP3", d3, 25, d2);
    EXPECT_EQ(d2, 20);
    cardint(run.ctx, "DRESP3", d3, 33, d2);  // ids 27 and 28 on the DRESP2 continuation
    EXPECT_EQ(d2, 27);
    ASSERT_GE(d3.count, 8 * 6);
    EXPECT_EQ(std::string(rtrim(d3.text[40])), "USRDATA");
}

}  // namespace
}  // namespace marvex
