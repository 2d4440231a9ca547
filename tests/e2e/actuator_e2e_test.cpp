// End to end through the engine binary: an ACT run on a flat disc whose disturbance cases
// are combinations of five actuator influence functions. The run corrects them, reports
// "TABLE-ACTUATION" and writes the correctability files, the check-file blocks, the
// actuator matrix and the SUBSEQ entries; decks asking for what this build does not
// solve stop at the start of the actuator phase.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

using ActE2eField = std::function<double(double, double)>;

const std::vector<ActE2eField>& acte2e_influence()
{
    static const std::vector<ActE2eField> f = {
        [](double, double) { return 1.0e-3; },
        [](double x, double) { return 1.0e-5 * x; },
        [](double, double y) { return 1.0e-5 * y; },
        [](double x, double y) { return 1.0e-7 * (x * x + y * y); },
        [](double x, double y) { return 1.0e-3 * std::exp(-((x - 30) * (x - 30) + y * y) / 800.0); },
    };
    return f;
}

// Seven disturbance cases: combinations of the influence functions, case 4 zero.
const std::vector<std::vector<double>> kActE2eCoef = {
    {1.0, 2.0, -1.0, 0.5, 1.0}, {0.0, 0.0, 0.0, 3.0, 0.0}, {0.0, 0.0, 0.0, 0.0, -2.0}, {0.0, 0.0, 0.0, 0.0, 0.0},
    {0.5, 0.5, 0.5, 0.5, 0.5},  {0.0, 1.0, 0.0, -1.0, 0.0}, {2.0, 0.0, 0.0, 1.0, 1.0}};

// Nodes of ids above 10000 (a second disc) take `second` times the values.
std::string acte2e_punch(const std::vector<DiscNode>& nodes, int firstsub, const std::vector<std::vector<double>>& coef,
                         double second = 1.0)
{
    int line = 1;
    auto row = [&line](const std::string& t) { return punchrow(t, line); };
    std::string p;
    for (std::size_t c = 0; c < coef.size(); ++c) {
        char sub[40];
        std::snprintf(sub, sizeof sub, "$SUBCASE ID =%12d", firstsub + static_cast<int>(c));
        p += row("$TITLE   = CASE") + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") + row("$REAL OUTPUT") +
             row(sub);
        for (const DiscNode& n : nodes) {
            double z = 0.0;
            for (std::size_t k = 0; k < coef[c].size(); ++k) z += coef[c][k] * acte2e_influence()[k](n.x, n.y);
            if (n.id > 10000) z *= second;
            char b[100];
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
            p += row(b);
        }
    }
    return p;
}

std::string acte2e_deck(const std::string& radcor, const std::vector<std::string>& more)
{
    std::string d = "$ flat disc corrected by actuators\n" + cardline({"OUTNAME%disc"}) +
                    cardline({"SOL", "ACT", "1.0", "SAG", radcor}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
                    cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%disc.bdf\nDFFILE% dist.pch\nAFFILE% act.pch\n" +
                    cardline({"DIAGPRT", "STD"}) + cardline({"SURFACE", "1", "DISC", "PROP", "0"}) +
                    cardline({"SURDEF", "1", "1"}) + cardline({"SURGEOM", "1", "FLAT"}) +
                    cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) + cardline({"SUBT", "1", "ALL", "NONE"});
    for (const std::string& m : more) d += m + "\n";
    return d;
}

void acte2e_files(const fs::path& dir)
{
    const std::vector<DiscNode> nodes = discnodes(100.0, 4, 12);
    writefile(dir / "disc.bdf", discmodel("$ flat disc", nodes, 4, 12, [](double, double) { return 0.0; }));
    std::vector<std::vector<double>> unit(5, std::vector<double>(5, 0.0));
    for (int k = 0; k < 5; ++k) unit[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)] = 1.0;
    writefile(dir / "act.pch", acte2e_punch(nodes, 11, unit));
    writefile(dir / "dist.pch", acte2e_punch(nodes, 1, kActE2eCoef));
}

std::vector<std::string> acte2e_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::vector<std::string> acte2e_rows(const fs::path& file)
{
    std::vector<std::string> rows;
    for (const std::string& l : acte2e_lines(readfile(file)))
        if (!l.empty() && l[0] != '$') rows.push_back(l);
    return rows;
}

TEST(ActuatorEndToEnd, CorrectsTheCasesAndWritesTheReportAndFiles)
{
    TempDir dir;
    acte2e_files(dir.path);
    writefile(dir.path / "disc.dat",
              acte2e_deck("LIN", {cardline({"OUTCOR1", "YES"}), cardline({"OUTCOR2", "YES"}), cardline({"OUTACT", "YES"}),
                                  cardline({"OUTSUB", "YES"}), cardline({"PARAM", "CHECK", "YES"})}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("  Begin Actuator Solution"), std::string::npos);
    const std::string rep = readfile(dir.path / "disc.fit");
    const std::size_t table = rep.find("**TABLE-ACTUATION");
    ASSERT_NE(table, std::string::npos) << rep;
    EXPECT_NE(rep.find("  Total number of Actuators =    5   U=1=> Used, U=0=> Not Used"), std::string::npos);
    EXPECT_NE(rep.find("    Load <--------Surface RMS (waves)------> <--Correctability(%)-->  <Act-Max>"),
              std::string::npos);
    // Every non-zero case is corrected completely; the zero case shows 0.00.
    const std::vector<std::string> lines = acte2e_lines(rep.substr(table));
    int rmsrows = 0;
    for (std::size_t i = 0; i < lines.size() && rmsrows < 7; ++i) {
        if (lines[i].rfind("          A)Input", 0) != 0) continue;
        for (std::size_t k = i + 1; k < i + 8 && k < lines.size(); ++k, ++rmsrows) {
            const std::string& l = lines[k];
            ASSERT_GE(l.size(), 68u) << l;
            const std::string ac = l.substr(52, 8);
            if (k - i == 4)
                EXPECT_EQ(ac, "    0.00") << l;
            else
                EXPECT_EQ(ac, "  100.00") << l;
        }
        break;
    }
    EXPECT_EQ(rmsrows, 7);
    // Seven cases: two blocks of the actuator table, the second with one column.
    std::size_t blocks = 0;
    for (std::size_t p = rep.find("\n  Act_Id "); p != std::string::npos; p = rep.find("\n  Act_Id ", p + 1)) ++blocks;
    EXPECT_EQ(blocks, 2u);
    EXPECT_NE(rep.find("\n  Act_Id        7    \n"), std::string::npos);

    // Correctability files: one surface, so both list the seven cases in order.
    const auto cor1 = acte2e_rows(dir.path / "disc_cor1.csv"), cor2 = acte2e_rows(dir.path / "disc_cor2.csv");
    ASSERT_EQ(cor1.size(), 7u);
    EXPECT_EQ(cor1, cor2);
    EXPECT_EQ(cor1[0].substr(0, 6), "    1,");
    EXPECT_EQ(std::count(cor1[0].begin(), cor1[0].end(), ','), 24);
    const std::string cor1text = readfile(dir.path / "disc_cor1.csv");
    EXPECT_NE(cor1text.find("\n$ ACTUATOR CORRECTION\n$ Correctability Results\n$    ,        ,      ,"), std::string::npos);

    // Check file: the correction block and five actuator values a case, no comma.
    const std::string chk = readfile(dir.path / "disc.check");
    EXPECT_NE(chk.find("$ ACTCORR        1       0\n"), std::string::npos) << chk;
    const std::size_t forc = chk.find("$ ACTFORC        0       1\n");
    ASSERT_NE(forc, std::string::npos);
    const std::string values = acte2e_lines(chk.substr(forc))[1];
    EXPECT_EQ(values.size(), 80u);
    EXPECT_NE(values.back(), ',');

    // Actuator matrix and SUBSEQ entries: five FE subcases, no warning, no trailing comma.
    EXPECT_TRUE(fs::exists(dir.path / "disc_act_01.csv"));
    const std::string sub = readfile(dir.path / "disc.subseq");
    EXPECT_EQ(sub.find("WARNING"), std::string::npos);
    EXPECT_NE(sub.find("$ LOADCASE=    1,  SURFACE ID=         1\nSUBSEQ ="), std::string::npos) << sub;
    for (const std::string& l : acte2e_lines(sub))
        if (l.rfind("SUBSEQ", 0) == 0) {
            EXPECT_NE(l.back(), ',') << l;
        }
}

// Two discs of the same nodes, the second with ids and element ids 10000 higher and
// property 2; the disturbance of the second is twice that of the first.
void acte2e_twodiscs(const fs::path& dir)
{
    const std::vector<DiscNode> nodes = discnodes(100.0, 4, 12);
    std::string m = "$ two discs\n" + cardline({"PSHELL", "1", "1", "10."}) + cardline({"PSHELL", "2", "1", "10."}) +
                    cardline({"MAT1", "1", "7.0+4", "", "0.17"});
    std::vector<DiscNode> all = nodes;
    for (int off : {0, 10000}) {
        for (const DiscNode& n : nodes) m += cardline({"GRID", std::to_string(n.id + off), "", num(n.x), num(n.y), num(0.0)});
        if (off > 0)
            for (const DiscNode& n : nodes) all.push_back({n.id + off, n.x, n.y});
        auto id = [off](int i, int k) { return off + (i == 0 ? 1 : 100 * i + k % 12 + 1); };
        int e = 1 + off;
        const std::string prop = off > 0 ? "2" : "1";
        for (int k = 0; k < 12; ++k)
            m += cardline({"CTRIA3", std::to_string(e++), prop, std::to_string(id(0, 0)), std::to_string(id(1, k)),
                           std::to_string(id(1, k + 1))});
        for (int i = 1; i < 4; ++i)
            for (int k = 0; k < 12; ++k)
                m += cardline({"CQUAD4", std::to_string(e++), prop, std::to_string(id(i, k)), std::to_string(id(i + 1, k)),
                               std::to_string(id(i + 1, k + 1)), std::to_string(id(i, k + 1))});
    }
    writefile(dir / "disc.bdf", m + "ENDDATA\n");
    std::vector<std::vector<double>> unit(5, std::vector<double>(5, 0.0));
    for (int k = 0; k < 5; ++k) unit[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)] = 1.0;
    writefile(dir / "act.pch", acte2e_punch(all, 11, unit));
    writefile(dir / "dist.pch", acte2e_punch(all, 1, kActE2eCoef, 2.0));
}

TEST(ActuatorEndToEnd, TwoSurfacesFillTheCorrectabilityFilesInTheirOrders)
{
    for (const char* diagprt : {"STD", "NONE"}) {
        SCOPED_TRACE(diagprt);
        TempDir dir;
        acte2e_twodiscs(dir.path);
        std::string deck = acte2e_deck("LIN", {cardline({"OUTCOR1", "YES"}), cardline({"OUTCOR2", "YES"}),
                                               cardline({"OUTACT", "YES"}), cardline({"SURFACE", "2", "DISC2", "PROP", "0"}),
                                               cardline({"SURDEF", "2", "2"}), cardline({"SURGEOM", "2", "FLAT"}),
                                               cardline({"FITPOLY", "2", "ZRN", "4", "4", "100."}),
                                               cardline({"SUBT", "2", "ALL", "NONE"})});
        deck = std::regex_replace(deck, std::regex("DIAGPRT STD"), std::string("DIAGPRT ") + diagprt);
        writefile(dir.path / "disc.dat", deck);
        const auto run = runbinary(dir.path, {"disc.dat"});
        ASSERT_EQ(run.status, 0) << run.screen;
        const auto cor1 = acte2e_rows(dir.path / "disc_cor1.csv"), cor2 = acte2e_rows(dir.path / "disc_cor2.csv");
        ASSERT_EQ(cor1.size(), 14u);
        ASSERT_EQ(cor2.size(), 14u);
        for (std::size_t i = 0; i < 14; ++i) {
            // File 2 by surface then case, file 1 by case then surface.
            EXPECT_EQ(cor2[i].substr(0, 5), fmt_i(static_cast<std::int64_t>(i % 7 + 1), 5));
            EXPECT_EQ(cor2[i].substr(35, 8), fmt_i(static_cast<std::int64_t>(i / 7 + 1), 8));
            EXPECT_EQ(cor1[i], cor2[(i % 2) * 7 + i / 2]);
        }
        EXPECT_TRUE(fs::exists(dir.path / "disc_act1_01.csv"));
        EXPECT_TRUE(fs::exists(dir.path / "disc_act2_01.csv"));
        const bool tables = readfile(dir.path / "disc.fit").find("**TABLE-ACTUATION") != std::string::npos;
        EXPECT_EQ(tables, std::string(diagprt) == "STD");
    }
}

TEST(ActuatorEndToEnd, RadialCorrectionChoiceSelectsThePreparation)
{
    struct Case {
        const char* radcor;
        std::size_t actfits;  // rigid-body fits of the actuator cases
    } cases[] = {{"LIN", 2}, {"NONE", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radcor);
        TempDir dir;
        acte2e_files(dir.path);
        writefile(dir.path / "disc.dat", acte2e_deck(c.radcor, {}));
        const auto run = runbinary(dir.path, {"disc.dat"});
        ASSERT_EQ(run.status, 0) << run.screen;
        std::size_t n = 0;
        for (std::size_t p = run.screen.find("Begin Rigid Body calc on Actuators"); p != std::string::npos;
             p = run.screen.find("Begin Rigid Body calc on Actuators", p + 1))
            ++n;
        EXPECT_EQ(n, c.actfits);
        EXPECT_NE(readfile(dir.path / "disc.fit").find("**TABLE-ACTUATION"), std::string::npos);
    }
}

TEST(ActuatorEndToEnd, DecksThisBuildCannotSolveStopBeforeTheCorrection)
{
    struct Case {
        std::string card;
        int status;
        const char* says;
    } cases[] = {
        {cardline({"ACTPRM", "", "3"}), 0, " Genetic optimization results summary"},
        {cardline({"ACTPRM", "", "0", "-0.1"}), 1, "ACTPRM field 3"},
        {cardline({"ACTPRM", "", "0", "1.5"}), 1, "ACTPRM field 3"},
        {cardline({"ACTPRM", "", "-2"}), 0, "ACTPRM layout count -2 is below 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        TempDir dir;
        acte2e_files(dir.path);
        writefile(dir.path / "disc.dat", acte2e_deck("LIN", {c.card}));
        const auto run = runbinary(dir.path, {"disc.dat"});
        EXPECT_EQ(run.status, c.status) << run.screen;
        const std::string rep = readfile(dir.path / "disc.fit");
        if (c.status == 1) {
            EXPECT_NE(run.screen.find(c.says), std::string::npos) << run.screen;
            EXPECT_EQ(rep.find("TABLE-ACTUATION"), std::string::npos);
            EXPECT_EQ(run.screen.find("Begin Rigid Body calc on Actuators"), std::string::npos);
        } else {
            EXPECT_NE(rep.find(c.says), std::string::npos);
            EXPECT_NE(rep.find("**TABLE-ACTUATION"), std::string::npos);
        }
    }
}

// A card line without its line end (the deck builder adds one).
std::string acte2e_card(const std::vector<std::string>& fields)
{
    std::string c = cardline(fields);
    c.pop_back();
    return c;
}

TEST(ActuatorEndToEnd, StrokeBoundsAndConstraintsSearchOnlyTheCasesThatNeedIt)
{
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        bool searched;
    } cases[] = {
        {"strokes inside their bounds", {acte2e_card({"ACTPRM", "LIMIT"}), acte2e_card({"AFCASE", "11", "15", "-10.", "10."})}, false},
        {"constraint requests without rows", {acte2e_card({"ACEPRM", "DATA", "GEN"})}, false},
        {"a stroke outside its bound", {acte2e_card({"ACTPRM", "LIMIT"}), acte2e_card({"AFCASE", "12", "", "-0.1", "0.1"})}, true},
        {"a constraint equation",
         {acte2e_card({"PARAM", "OUTGMAT", "YES"}), acte2e_card({"ACEPRM", "DATA"}), acte2e_card({"ACEQN", "5", "LT", "10."}),
          acte2e_card({"", "11", "15", "1."})},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        acte2e_files(dir.path);
        writefile(dir.path / "disc.dat", acte2e_deck("LIN", c.cards));
        const auto run = runbinary(dir.path, {"disc.dat"});
        EXPECT_EQ(run.status, 0) << run.screen;
        const std::string rep = readfile(dir.path / "disc.fit");
        EXPECT_NE(rep.find("**TABLE-ACTUATION"), std::string::npos);
        EXPECT_EQ(run.screen.find("not available"), std::string::npos) << run.screen;
        EXPECT_EQ(rep.find("  Begin bounded search for loadcase =") != std::string::npos, c.searched);
    }
}

TEST(ActuatorEndToEnd, ConstraintListingAndRegionFileOfABoundedRun)
{
    TempDir dir;
    acte2e_files(dir.path);
    writefile(dir.path / "pos.txt", "11 0. 0.\n12 1. 0.\n");
    writefile(dir.path / "disc.dat",
              acte2e_deck("LIN", {acte2e_card({"PARAM", "OUTGMAT", "YES"}), acte2e_card({"ACEPRM", "", "GEN", "CSV"}),
                                  acte2e_card({"ACEGEN1", "1", "RECT", "2.", "", "0.25"}), "        pos.txt"}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    const std::string rep = readfile(dir.path / "disc.fit");
    EXPECT_NE(rep.find("  Row=     2  Constraint id=       2  type=LT"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Constraint values for ACEQN constraints"), std::string::npos);
    EXPECT_EQ(readfile(dir.path / "disc_ace.csv"), "       1,0.250000,      11,FEA,+1.0,      12,FEA,-1.0,\n"
                                                   "       2,0.250000,      11,FEA,-1.0,      12,FEA,+1.0,\n");
}

}  // namespace
}  // namespace marvex::testing::e2e
