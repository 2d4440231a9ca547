// Run-control cards: SOL, FEAPROG, OPTPROG, SYMM, MODFILE%, OPTFILE% and OUTNAME%.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/intempdir.hpp"
#include "deckrun.hpp"

namespace marvex::testing {
namespace {

TEST(RunControlCards, StoredValues)
{
    runcases({
        {"no SOL card: ACT", {}, [](Rec c) { return codeof(c.runcontrol.soltype); }, 1},
        {"no SOL card: wavelength 1", {}, [](Rec c) { return c.solreals.wavelength; }, 1.0},
        {"no OPTPROG card: MM", {}, [](Rec c) { return codeof(c.runcontrol.optunit); }, 1},
        {"blank SOL type is FIT", {card({"SOL", ""})}, [](Rec c) { return codeof(c.runcontrol.soltype); }, 0},
        {"blank wavelength gives 1.0", {card({"SOL", "ACT"})}, [](Rec c) { return c.solreals.wavelength; }, 1.0},
        {"explicit zero wavelength gives 1.0", {card({"SOL", "ACT", "0."})}, [](Rec c) { return c.solreals.wavelength; }, 1.0},
        {"wavelength as written", {card({"SOL", "FIT", "0.6328"})}, [](Rec c) { return c.solreals.wavelength; }, 0.6328},
        {"DNDT forces SAG", {card({"SOL", "DNDT", "", "NORM", "NL"})}, [](Rec c) { return codeof(c.runcontrol.dispcomp); }, codeof(DispComp::Sag)},
        {"DNDT forces LIN", {card({"SOL", "DNDT", "", "NORM", "NL"})}, [](Rec c) { return c.runcontrol.radcor; }, 0},
        {"DNDT is an optical-path solution", {card({"SOL", "DNDT"})}, [](Rec c) { return c.runcontrol.opdsol; }, 1},
        {"RACK keeps NORM in the small form", {card({"SOL", "RACK", "", "NORM", "NL"})}, [](Rec c) { return codeof(c.runcontrol.dispcomp); }, codeof(DispComp::Norm)},
        {"RACK keeps NL in the small form", {card({"SOL", "RACK", "", "NORM", "NL"})}, [](Rec c) { return c.runcontrol.radcor; }, 1},
        {"RACK forces SAG in SOL*", {lcard({"SOL*", "RACK", "", "NORM", "NL"})}, [](Rec c) { return codeof(c.runcontrol.dispcomp); }, codeof(DispComp::Sag)},
        {"RACK forces LIN in SOL*", {lcard({"SOL*", "RACK", "", "NORM", "NL"})}, [](Rec c) { return c.runcontrol.radcor; }, 0},
        {"ZMAP forces SAG", {card({"SOL", "ZMAP", "", "NORM"})}, [](Rec c) { return codeof(c.runcontrol.dispcomp); }, codeof(DispComp::Sag)},
        {"FIT keeps NLTG", {card({"SOL", "FIT", "", "", "NLTG"})}, [](Rec c) { return c.runcontrol.radcor; }, 3},
        {"radcor NONE", {card({"SOL", "FIT", "", "", "NONE"})}, [](Rec c) { return c.runcontrol.radcor; }, -1},
        {"SOL* with '*' after the keyword", {lcard({"SOL  *", "MESH"})}, [](Rec c) { return codeof(c.runcontrol.soltype); }, -4},
        {"opdsol stays after HARM", {card({"SOL", "AERO"}), card({"SOL", "HARM"})}, [](Rec c) { return c.runcontrol.opdsol; }, 1},
        {"later SOL wins", {card({"SOL", "AERO"}), card({"SOL", "HARM"})}, [](Rec c) { return codeof(c.runcontrol.soltype); }, 2},
        {"NXNAST is NASTRAN", {card({"FEAPROG", "NXNAST"})}, [](Rec c) { return codeof(c.runcontrol.feaprog); }, 1},
        {"NXNAST flavour", {card({"FEAPROG", "NXNAST"})}, [](Rec c) { return codeof(c.runcontrol.nasflavour); }, codeof(NasFlavour::Nx)},
        {"a flavour keeps forcing NASTRAN", {card({"FEAPROG", "NXNAST"}), card({"FEAPROG", "ANSYS"})},
         [](Rec c) { return codeof(c.runcontrol.feaprog); }, 1},
        {"blank FE unit is IN", {card({"FEAPROG", "NASTRAN", "MM"}), card({"FEAPROG", "NASTRAN"})},
         [](Rec c) { return codeof(c.runcontrol.lenunit); }, 0},
        {"FE unit M", {card({"FEAPROG", "ANSYS", "M"})}, [](Rec c) { return codeof(c.runcontrol.lenunit); }, 3},
        {"post-processor", {card({"FEAPROG", "ANSYS", "M", "FEMAP"})}, [](Rec c) { return codeof(c.runcontrol.feapost); }, 4},
        {"temperature unit", {card({"FEAPROG", "ANSYS", "M", "", "K"})}, [](Rec c) { return codeof(c.runcontrol.tempunit); }, 2},
        {"force unit, small form", {card({"FEAPROG", "ANSYS", "M", "", "", "DYNE"})}, [](Rec c) { return codeof(c.runcontrol.forceunit); }, 5},
        {"FEAPROG* has no force unit",
         {lcard({"FEAPROG*", "ABAQUS", "MM", "N"})}, [](Rec c) { return codeof(c.runcontrol.forceunit); }, 0},
        {"FEAPROG* temperature unit", {lcard({"FEAPROG*", "ABAQUS", "MM", "ABAQUS", "FAHR"})},
         [](Rec c) { return codeof(c.runcontrol.tempunit); }, 1},
        {"optics program", {card({"OPTPROG", "ZEMAX", "IN"})}, [](Rec c) { return codeof(c.runcontrol.optprog); }, 2},
        {"optics unit IN", {card({"OPTPROG", "ZEMAX", "IN"})}, [](Rec c) { return codeof(c.runcontrol.optunit); }, 0},
        {"blank optics unit is MM", {card({"OPTPROG", "ZEMAX", "IN"}), card({"OPTPROG", "CODEV"})},
         [](Rec c) { return codeof(c.runcontrol.optunit); }, 1},
        {"unknown optics unit keeps", {card({"OPTPROG", "CODEV", "CM"}), card({"OPTPROG", "CODEV", "YD"})},
         [](Rec c) { return codeof(c.runcontrol.optunit); }, 2},
        {"SYMM AXI sections", {card({"SYMM", "AXI", "6"})}, [](Rec c) { return c.runcontrol.nseg; }, 1},
        {"SYMM AXI flag", {card({"SYMM", "AXI", "6"})}, [](Rec c) { return c.runcontrol.axisym; }, 1},
        {"SYMM FULL sections", {card({"SYMM", "FULL", "6"})}, [](Rec c) { return c.runcontrol.nseg; }, 0},
        {"SYMM SS keeps sections", {card({"SYMM", "SS", "6"})}, [](Rec c) { return c.runcontrol.nseg; }, 6},
        {"SYMM SA blank sections", {card({"SYMM", "SA"})}, [](Rec c) { return c.runcontrol.nseg; }, 0},
        {"SYMM* AA", {lcard({"SYMM*", "AA", "4"})}, [](Rec c) { return codeof(c.runcontrol.symmtype); }, codeof(SymmType::AA)},
        {"axisym never cleared", {card({"SYMM", "AXI"}), card({"SYMM", "FULL"})}, [](Rec c) { return c.runcontrol.axisym; }, 1},
    });
}

// Every word of SOL and FEAPROG reads to the typed code of its own name, in both forms,
// so the codes and the deck's word tables agree number for number.
TEST(RunControlCards, EveryWordReadsToItsTypedCode)
{
    const std::pair<const char*, SolType> sols[] = {
        {"FIT", SolType::Fit},         {"ACT", SolType::Act},       {"HARM", SolType::Harm},
        {"RAND", SolType::Rand},       {"TRAN", SolType::Tran},     {"DNDT", SolType::Dndt},
        {"DNDS", SolType::Dnds},       {"BIRE", SolType::Bire},     {"DNDE", SolType::Dnde},
        {"AERO", SolType::Aero},       {"RACK", SolType::Rack},     {"STATE", SolType::State},
        {"MULTI", SolType::Multi},     {"EQNGEN", SolType::Eqngen}, {"MESH", SolType::Mesh},
        {"SLUMP", SolType::Slump},     {"SLOAD2D", SolType::Sload2d}, {"SLOAD3D", SolType::Sload3d},
        {"COMP3D", SolType::Comp3d},   {"ZMAP", SolType::Zmap}};
    const std::pair<const char*, FeaProg> progs[] = {
        {"NONE", FeaProg::None},     {"NASTRAN", FeaProg::Nastran}, {"ANSYS", FeaProg::Ansys},
        {"COSMOS", FeaProg::Cosmos}, {"ABAQUS", FeaProg::Abaqus},   {"MARC", FeaProg::Marc},
        {"CGNS", FeaProg::Cgns},     {"OFLOW", FeaProg::Oflow},     {"SWSIMUL", FeaProg::Swsimul}};
    const std::pair<const char*, FeaPost> posts[] = {
        {"NONE", FeaPost::None},     {"PATRAN", FeaPost::Patran}, {"ANSYS", FeaPost::Ansys},
        {"COSMOS", FeaPost::Cosmos}, {"FEMAP", FeaPost::Femap},   {"ABAQUS", FeaPost::Abaqus},
        {"MENTAT", FeaPost::Mentat}, {"NX", FeaPost::Nx},         {"ANSYSMCH", FeaPost::AnsysMch}};
    for (bool large : {false, true}) {
        auto line = [large](std::string_view key, std::string_view a, std::string_view b = "", std::string_view c = "") {
            return large ? lcard({std::string(key) + "*", a, b, c}) : card({key, a, b, c});
        };
        for (const auto& [word, code] : sols) {
            DeckRun run({line("SOL", word)});
            EXPECT_EQ(run.ctx.runcontrol.soltype, code) << word << (large ? " SOL*" : " SOL");
        }
        for (const auto& [word, code] : progs) {
            DeckRun run({line("FEAPROG", word)});
            EXPECT_EQ(run.ctx.runcontrol.feaprog, code) << word << (large ? " FEAPROG*" : " FEAPROG");
        }
        for (const auto& [word, code] : posts) {
            DeckRun run({line("FEAPROG", "ANSYS", "MM", word)});
            EXPECT_EQ(run.ctx.runcontrol.feapost, code) << word << (large ? " FEAPROG*" : " FEAPROG");
        }
    }
}

TEST(FileNameCards, GivenFlagAndName)
{
    runcases({
        {"a name", {"MODFILE%model.bdf"}, [](Rec c) { return c.cardcounts.modfile; }, 1},
        {"NONE", {"MODFILE%NONE"}, [](Rec c) { return c.cardcounts.modfile; }, 0},
        {"a name beginning NONE", {"MODFILE%NONEXIST.bdf"}, [](Rec c) { return c.cardcounts.modfile; }, 0},
        {"a name after column 24", {"MODFILE%" + std::string(16, ' ') + "late.bdf"}, [](Rec c) { return c.cardcounts.modfile; }, 1},
        {"a blank name", {"MODFILE%"}, [](Rec c) { return c.cardcounts.modfile; }, 0},
        {"OPTFILE%", {"OPTFILE%lens.zmx"}, [](Rec c) { return c.cardcounts.optfile; }, 1},
    });
    // The name starts at its first character after the '%', whatever the blanks before it.
    DeckRun run({"MODFILE%  my model.bdf", "OPTFILE%NONE"});
    EXPECT_EQ(run.ctx.filenames.modfile, padto("my model.bdf", 492));
    EXPECT_EQ(run.ctx.filenames.optfile, padto("NONE", 492));
    // A name that fills its field to column 500 is whole; one that goes on past it would
    // be read cut: the run stops naming the line, the card and the limit.
    DeckRun run2({"MODFILE%" + std::string(492, 'n')});
    EXPECT_EQ(run2.ctx.filenames.modfile, std::string(492, 'n'));
    EXPECT_EQ(run2.status, 0);
    DeckRun run3({"$ first line", "MODFILE%" + std::string(600, 'n')});
    EXPECT_EQ(run3.status, 1);
    EXPECT_NE(run3.screen.find(" **Error: File name too long in deck"), std::string::npos) << run3.screen;
    EXPECT_NE(run3.screen.find(", line 2\n   card MODFILE%: the name goes on past column 500"), std::string::npos)
        << run3.screen;
}

// Each word of SOL decides what the whole run computes: a word its field does not take
// stops the reader at the card, naming the deck line, the field and the word and listing
// the words the field takes, where a passed-over word would have run another analysis.
TEST(RunControlCards, AWordSolDoesNotTakeStopsAtTheDeck)
{
    struct Case {
        const char* what;
        std::string sol;
        std::vector<std::string> screen;
    };
    const std::vector<Case> cases = {
        {"a solution type no table lists", card({"SOL", "FITT"}),
         {" **Error: deck test.dat, line 2, SOL field 2, columns 9-16: unknown solution type \"FITT\"",
          "   SOL takes FIT, ACT, HARM, RAND, TRAN, DNDT, DNDS, BIRE, DNDE, AERO, RACK,",
          "   STATE, MULTI, EQNGEN, MESH, SLUMP, SLOAD2D, SLOAD3D, COMP3D or ZMAP"}},
        {"a solution type in lower case", card({"SOL", "harm"}),
         {" **Error: deck test.dat, line 2, SOL field 2, columns 9-16: unknown solution type \"harm\"",
          "   words are upper case: write HARM",
          "   SOL takes FIT, ACT, HARM, RAND, TRAN, DNDT, DNDS, BIRE, DNDE, AERO, RACK,",
          "   STATE, MULTI, EQNGEN, MESH, SLUMP, SLOAD2D, SLOAD3D, COMP3D or ZMAP"}},
        {"a displacement component", card({"SOL", "FIT", "", "NORMAL"}),
         {" **Error: deck test.dat, line 2, SOL field 4, columns 25-32: unknown displacement component \"NORMAL\"",
          "   SOL takes SAG or NORM"}},
        {"a surface calculation, even where the type forces LIN", card({"SOL", "DNDT", "", "", "NONLIN"}),
         {" **Error: deck test.dat, line 2, SOL field 5, columns 33-40: unknown surface calculation \"NONLIN\"",
          "   SOL takes NONE, LIN, NL, NLTP or NLTG"}},
        {"the large form", lcard({"SOL*", "FIT", "", "", "LINEAR"}),
         {" **Error: deck test.dat, line 2, SOL* field 5, columns 57-72: unknown surface calculation \"LINEAR\"",
          "   SOL* takes NONE, LIN, NL, NLTP or NLTG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeckRun run({card({"DIAGPRT", "STD"}), c.sol, card({"SOL", "ACT"})});
        EXPECT_EQ(run.status, 1);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < run.screen.size();) {
            std::size_t end = run.screen.find('\n', at);
            lines.push_back(run.screen.substr(at, end - at));
            at = end == std::string::npos ? run.screen.size() : end + 1;
        }
        EXPECT_EQ(lines, c.screen);
    }
}

// FEAPROG field 2 takes a program or a NASTRAN flavour: a word that is neither is warned,
// naming both lists, and the program stays as it was (a run would otherwise stop later,
// far from the card, with "NO surface has a grid").
TEST(RunControlCards, AProgramFeaprogDoesNotTakeIsWarnedWithEveryWord)
{
    DeckRun run({card({"FEAPROG", "ANSYS"}), card({"FEAPROG", "NASTRAM", "MM"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.ctx.runcontrol.feaprog, FeaProg::Ansys);
    EXPECT_EQ(run.ctx.runcontrol.lenunit, LenUnit::Mm);
    EXPECT_NE(run.screen.find(" **Warning: line 2, FEAPROG field 2, columns 9-16:\n   unknown word \"NASTRAM\" ignored\n"
                              "   FEAPROG field 2, columns 9-16 takes NONE, NASTRAN, ANSYS, COSMOS, ABAQUS,\n"
                              "   MARC, CGNS, OFLOW, SWSIMUL, MSCNAST, NXNAST, TMGNAST, COSNAST or NEINAST\n"),
              std::string::npos)
        << run.screen;
    // A flavour makes the program NASTRAN and keeps it so for a later card.
    DeckRun flavour({card({"FEAPROG", "NXNAST"}), card({"FEAPROG", "ANSYS"})});
    EXPECT_EQ(flavour.ctx.runcontrol.nasflavour, NasFlavour::Nx);
    EXPECT_EQ(flavour.ctx.runcontrol.feaprog, FeaProg::Nastran);
    // The units of a blank field: inches for the model, millimetres for the optics.
    DeckRun units({card({"FEAPROG", "NASTRAN", "M"}), card({"FEAPROG", "NASTRAN"}), card({"OPTPROG", "ZEMAX", "IN"}),
                   card({"OPTPROG", "ZEMAX"})});
    EXPECT_EQ(units.ctx.runcontrol.lenunit, LenUnit::In);
    EXPECT_EQ(units.ctx.runcontrol.optunit, LenUnit::Mm);
    EXPECT_EQ(units.screen, "");
}

// A wavelength below 0 would turn the sign of every result in waves, and a negative number
// of sections gives no sector: both are input errors naming the card, the field and the
// value.
TEST(RunControlCards, ValuesThePageDoesNotAllowAreInputErrors)
{
    struct Case {
        const char* what;
        std::string line;
        std::string error;  // empty: no error
    };
    const std::vector<Case> cases = {
        {"negative wavelength", card({"SOL", "FIT", "-.6328"}),
         " **Error: SOL on deck line 1, field 3, columns 17-24: the wavelength -0.6328 is\n   negative\n"
         "   the wavelength is a length in the FE length unit (blank or 0. gives 1.0)\n"},
        {"negative sections", card({"SYMM", "SS", "-4"}),
         " **Error: SYMM on deck line 1, field 3, columns 17-24: -4 sections\n"
         "   the number of sections is 0 or more: the model covers 360/n degrees\n"},
        {"AXI takes one section whatever field 3 says", card({"SYMM", "AXI", "-4"}), ""},
        {"FULL takes none", lcard({"SYMM*", "FULL", "-4"}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeckRun run({c.line});
        ASSERT_EQ(run.status, 0) << run.screen;
        EXPECT_EQ(run.ctx.cardcounts.inputerror, c.error.empty() ? 0 : 1);
        EXPECT_EQ(run.screen, c.error.empty() ? "" : "\n" + c.error);
    }
}

// OUTNAME% opens the report in the working directory: these run in a folder of their own.
using OutnameCard = InTempDir;

TEST_F(OutnameCard, TwoWordNameKeptWholeReportNamedByTheFirstWord)
{
    DeckRun run({"OUTNAME%job one"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.ctx.jobname, padto("job one", 492));
    EXPECT_EQ(run.ctx.reportfile, padto("job.fit", 492));
    EXPECT_TRUE(run.ctx.reportopen());
    EXPECT_TRUE(std::filesystem::exists(dir / "job.fit"));
}

// A blank name names no report: no hidden ".fit" is written (the option checks stop the
// run naming the card).
TEST_F(OutnameCard, BlankNameOpensNoReportAnIndentedOneGivesItsOwnName)
{
    DeckRun run({"OUTNAME%"});
    EXPECT_EQ(run.ctx.jobname, padto(" ", 492));
    EXPECT_FALSE(run.ctx.reportopen());
    EXPECT_FALSE(std::filesystem::exists(dir / ".fit"));
    DeckRun run2({"OUTNAME%  indented"});
    EXPECT_EQ(run2.ctx.jobname, padto("indented", 492));
    EXPECT_EQ(run2.ctx.reportfile, padto("indented.fit", 492));
    EXPECT_TRUE(std::filesystem::exists(dir / "indented.fit"));
}

TEST_F(OutnameCard, LimitMessagesBeforeTheReportAreWrittenIntoIt)
{
    std::vector<std::string> lines;
    for (int k = 0; k < 1000; ++k) lines.push_back(card({"SEGMENT", "1", std::to_string(k + 2)}));
    lines.push_back("OUTNAME%early");
    DeckRun run(lines);
    run.ctx.io.closeall();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(slurp(dir / "early.fit"),
              "\n  **Exceeded limit on # of SEGMENT  per run =     999\n"
              "\n  **Exceeded limit on # of SURFACE  per run =     999\n"
              "\n  **Program stopped because Array limit violations\n");
    EXPECT_NE(run.screen.find("SEGMENT  per run =     999"), std::string::npos);
}

// The report of a job is written by one run at a time: a run whose report another run
// holds stops at OUTNAME% with a message on the screen alone, and writes nothing into that
// report, also when the report it reaches is that of a second OUTNAME% card. The lock of
// a report goes with it when a later OUTNAME% card connects the channel to another file.
TEST_F(OutnameCard, AReportHeldByAnotherRunStopsTheRunAtOnce)
{
    std::ofstream("second.fit") << "the other run's report\n";
    ChannelTable other;
    ASSERT_TRUE(other.open(31, "second.fit", FileStatus::Append));
    ASSERT_EQ(other.lock(31), FileLock::Taken);
    DeckRun run({"OUTNAME%first", "OUTNAME%second"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.screen, " **Error: Job second is already running in this folder:\n"
                          "   second.fit is locked by another run\n");
    EXPECT_FALSE(run.ctx.reportopen());
    EXPECT_EQ(slurp(dir / "second.fit"), "the other run's report\n");
    EXPECT_EQ(slurp(dir / "first.fit"), "");

    other.close(31);
    DeckRun unheld({"OUTNAME%first", "OUTNAME%second"});
    ASSERT_EQ(unheld.status, 0) << unheld.screen;
    ChannelTable probe;
    ASSERT_TRUE(probe.open(31, "first.fit", FileStatus::Append));
    EXPECT_EQ(probe.lock(31), FileLock::Taken);  // given up with the first report
    ASSERT_TRUE(probe.open(31, "second.fit", FileStatus::Append));
    EXPECT_EQ(probe.lock(31), FileLock::HeldElsewhere);  // held by the run's report
}

}  // namespace
}  // namespace marvex
