// End to end through the engine binary: an ACT run on a flat disc whose disturbance cases
// are combinations of five actuator influence functions. The run corrects them, reports
// "TABLE-ACTUATION" and writes the correctability files, the check-file blocks, the
// actuator matrix and the SUBSEQ entries; the coefficient file holds the input statistics
// and the corrected fits alone; decks asking for what this build does not solve stop at the
// start of the actuator phase. A curved mirror shows the corrected surfaces' change of
// radius formed from the strokes, by the per-surface correction and by the system control.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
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

// The numbers of every report line that begins with `label`, in report order, read from
// the text after the label.
std::vector<std::vector<double>> acte2e_values(const std::string& rep, const std::string& label)
{
    std::vector<std::vector<double>> out;
    for (const std::string& l : acte2e_lines(rep)) {
        if (l.rfind(label, 0) != 0) continue;
        std::istringstream in(l.substr(label.size()));
        out.emplace_back();
        for (double v; in >> v;) out.back().push_back(v);
    }
    return out;
}

TEST(ActuatorEndToEnd, CoefficientFileHoldsTheInputStatisticsAndTheCorrectedFitsOnly)
{
    TempDir dir;
    acte2e_files(dir.path);
    // A wavelength of a micrometre puts the surfaces at waves the report shows in full.
    std::string deck = acte2e_deck("LIN", {cardline({"OUTCOF1", "YES"})});
    deck = std::regex_replace(deck, std::regex("SOL     ACT     1.0 "), std::string("SOL     ACT     .001"));
    writefile(dir.path / "disc.dat", deck);
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string rep = readfile(dir.path / "disc.fit");

    // The corrected surface's fit report shows the input statistics of the input fit, and
    // the input less its rigid body as the correctability table has it.
    const auto input = acte2e_values(rep, "               Input(wrt zero)");
    const auto inprb = acte2e_values(rep, "               Input - RigidBody");
    ASSERT_EQ(input.size(), 14u) << rep;
    ASSERT_EQ(inprb.size(), 7u);
    const std::vector<std::string> lines = acte2e_lines(rep.substr(rep.find("**TABLE-ACTUATION")));
    std::size_t head = 0;
    while (head < lines.size() && lines[head].rfind("          A)Input", 0) != 0) ++head;
    ASSERT_LT(head + 7, lines.size());
    for (std::size_t c = 0; c < 7; ++c) {
        SCOPED_TRACE(c + 1);
        ASSERT_EQ(input[c].size(), 2u);
        EXPECT_EQ(input[c + 7], input[c]);
        const double b = std::stod(lines[head + 1 + c].substr(20, 12));
        EXPECT_NEAR(inprb[c][0], b, 6e-5 + 1e-4 * b);
        if (c == 3) {
            EXPECT_EQ(input[c][0], 0.0);
        } else {
            EXPECT_GT(input[c][0], 0.01);
            EXPECT_GT(inprb[c][0], 0.01);
        }
    }

    // The file: per case and surface one "inp" line with those input statistics, one
    // "act" line, and every fitted term once, from the corrected fit.
    const std::string cof1 = readfile(dir.path / "disc_cof1.csv");
    EXPECT_NE(cof1.find("$ ACTUATOR CORRECTED Surface fitted coefficients"), std::string::npos);
    std::map<int, std::map<std::string, int>> seen;  // case -> term (or inp/act) -> lines
    for (const std::string& l : acte2e_lines(cof1)) {
        if (l.empty() || l[0] == '$') continue;
        std::vector<std::string> f;
        std::stringstream ls(l);
        for (std::string x; std::getline(ls, x, ',');) f.push_back(x);
        ASSERT_EQ(f.size(), 13u) << l;
        const int lc = std::stoi(f[0]);
        const std::string kind = f[5] == "inp" || f[5] == "act" ? f[5] : f[5] + "," + f[6];
        ++seen[lc][kind];
        if (f[5] == "inp") {
            const auto& want = input[static_cast<std::size_t>(lc - 1)];
            EXPECT_NEAR(std::stod(f[11]), want[0], 6e-5) << l;
            EXPECT_NEAR(std::stod(f[12]), want[1], 6e-5) << l;
        } else if (f[5] == "act") {
            EXPECT_LT(std::stod(f[11]), 1e-3 * std::max(input[static_cast<std::size_t>(lc - 1)][0], 1.0)) << l;
        }
    }
    ASSERT_EQ(seen.size(), 7u);
    for (const auto& [lc, kinds] : seen) {
        EXPECT_EQ(kinds.at("inp"), 1) << lc;
        EXPECT_EQ(kinds.at("act"), 1) << lc;
        EXPECT_GT(kinds.size(), 3u) << lc;
        for (const auto& [kind, n] : kinds) EXPECT_EQ(n, 1) << lc << " " << kind;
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
        {cardline({"ACTPRM", "", "0", "-0.1"}), 1, "ACTPRM field 4"},
        {cardline({"ACTPRM", "", "0", "1.5"}), 1, "ACTPRM field 4"},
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

// The curvature change of the corrected surfaces. A spherical mirror is disturbed by a
// change of its radius, and one of its actuators changes the radius by 1 mm per unit
// stroke; a stroke bound keeps the correction from taking the whole change out. The
// corrected surface's change of radius is then the input's plus the stroke times the
// actuator's: formed so under PARAM OLDROC V18B, and fitted again from the corrected data,
// to the same figure, under the default. The per-surface correction and the system active
// control both form it.

constexpr double kActCurvRadius = 1000.0;  // the mirror's radius of curvature, mm
constexpr double kActCurvBound = 0.2;      // the stroke bound of the radius actuator

double actcurve2e_sag(double x, double y, double radius)
{
    const double r2 = x * x + y * y;
    return r2 / (radius * (1.0 + std::sqrt(1.0 - r2 / (radius * radius))));
}

// Actuators 11-14: piston, tilt about y, tilt about x, and the radius grown by 1 mm.
const std::vector<std::function<double(double, double)>>& actcurve2e_influence()
{
    static const std::vector<std::function<double(double, double)>> f = {
        [](double, double) { return 1.0e-3; },
        [](double x, double) { return 1.0e-5 * x; },
        [](double, double y) { return 1.0e-5 * y; },
        [](double x, double y) {
            return actcurve2e_sag(x, y, kActCurvRadius + 1.0) - actcurve2e_sag(x, y, kActCurvRadius);
        },
    };
    return f;
}

// Case 1: the radius grown by 0.5 mm with a piston and a tilt; case 2: a tilt alone.
const std::vector<std::vector<double>> kActCurvCoef = {{0.3, 0.2, 0.0, 0.5}, {0.0, 0.0, 1.0, 0.0}};

std::string actcurve2e_punch(const std::vector<DiscNode>& nodes, int firstsub, const std::vector<std::vector<double>>& coef)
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
            for (std::size_t k = 0; k < coef[c].size(); ++k) z += coef[c][k] * actcurve2e_influence()[k](n.x, n.y);
            char b[100];
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
            p += row(b);
        }
    }
    return p;
}

// One model of the mirror: sensitivities of the eight system rows to the rigid-body
// planes and to every polynomial coefficient place.
std::string actcurve2e_lomfile()
{
    constexpr int places = 60;
    std::string t = "$ hand-written linear optics model of the mirror\n";
    char b[200];
    std::snprintf(b, sizeof b, "$LOMNUM=%8d%8d%8d\n$LOMDAT=%14.6E%14.6E%14.6E%14.6E%14.6E\n", 1, 1, 1, 0.0, 0.1, 1.0, 632.8, 1.0);
    t += b;
    t += "$WFDATA=      10       2       2  1.000000E+00\n$RBHEAD=       1       8       7\n";
    for (int j = 1; j <= 8; ++j) {
        std::snprintf(b, sizeof b, "%5d", j);
        t += b;
        for (int p = 1; p <= 7; ++p) {
            std::snprintf(b, sizeof b, ",%17.9E", std::sin(0.5 * j + 1.3 * p));
            t += b;
        }
        t += "\n";
    }
    std::snprintf(b, sizeof b, "$SPHEAD=%8d%8d%8d%8d%8d%8d%16.6E%16.6E\n", 1, 8, places, 10, 4, 4, 100.0, 1.0);
    t += b;
    for (int j = 1; j <= 8; ++j) {
        std::snprintf(b, sizeof b, "%5d", j);
        t += b;
        for (int p = 1; p <= places; ++p) {
            std::snprintf(b, sizeof b, ",%17.9E", std::cos(0.7 * j * p + 0.4 * j));
            t += b;
        }
        t += "\n";
    }
    return t;
}

std::string actcurve2e_deck(const std::string& oldroc, bool system)
{
    std::string d = "$ spherical mirror, its radius corrected by actuators\n" + cardline({"OUTNAME%mirror"}) +
                    cardline({"SOL", "ACT", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
                    cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%mirror.bdf\nDFFILE% dist.pch\nAFFILE% act.pch\n" +
                    cardline({"DIAGPRT", "STD"}) + cardline({"SURFACE", "1", "MIRROR", "PROP", "0"}) +
                    cardline({"SURDEF", "1", "1"}) + cardline({"SURGEOM", "1", "CONIC", "1000.", "0."}) +
                    cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) + cardline({"SUBT", "1", "ALL", "NONE"}) +
                    cardline({"ACTPRM", "LIMIT", "0", "0.", "MAXVAL"}) + cardline({"AFCASE", "14", "", "-0.2", "0.2"});
    if (!oldroc.empty()) d += cardline({"PARAM", "OLDROC", oldroc});
    if (system)
        d += "WFEFILE%hand.csv\n" + cardline({"SYSWFE", "YES", "FILE"}) + cardline({"FITWFE", "ZRN", "2", "2"}) +
             cardline({"SYSFLDN", "1"}) + cardline({"SYSWVLN", "1"}) + cardline({"PARAM", "WFEBIAS", "YES"}) +
             cardline({"PARAM", "WFETILT", "YES"});
    return d;
}

std::vector<std::string> actcurve2e_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The change of radius of every fit report in report order: the input fits' cases, then
// the corrected fits' cases.
std::vector<double> actcurve2e_droc(const std::string& rep)
{
    const std::string label = "     Orig-RoC,dRoC       (FE units=mm)";
    std::vector<double> out;
    for (const std::string& l : actcurve2e_lines(rep))
        if (l.rfind(label, 0) == 0) out.push_back(std::stod(l.substr(label.size() + 12, 12)));
    return out;
}

struct ActCurvRun {
    std::string report;
    std::vector<double> droc;
    int status = 0;
    std::string screen;
};

ActCurvRun actcurve2e_run(const std::string& oldroc, bool system)
{
    TempDir dir;
    const std::vector<DiscNode> nodes = discnodes(100.0, 4, 12);
    writefile(dir.path / "mirror.bdf", discmodel("$ spherical mirror", nodes, 4, 12, [](double x, double y) {
                  return actcurve2e_sag(x, y, kActCurvRadius);
              }));
    std::vector<std::vector<double>> unit(4, std::vector<double>(4, 0.0));
    for (std::size_t k = 0; k < 4; ++k) unit[k][k] = 1.0;
    writefile(dir.path / "act.pch", actcurve2e_punch(nodes, 11, unit));
    writefile(dir.path / "dist.pch", actcurve2e_punch(nodes, 1, kActCurvCoef));
    if (system) writefile(dir.path / "hand.csv", actcurve2e_lomfile());
    writefile(dir.path / "mirror.dat", actcurve2e_deck(oldroc, system));
    const auto run = runbinary(dir.path, {"mirror.dat"});
    ActCurvRun out;
    out.status = run.status;
    out.screen = run.screen;
    out.report = readfile(dir.path / "mirror.fit");
    out.droc = actcurve2e_droc(out.report);
    return out;
}

TEST(ActuatorCurvatureEndToEnd, CorrectedRadiusChangeIsTheInputsPlusTheStrokeTimesTheActuators)
{
    const ActCurvRun formed = actcurve2e_run("V18B", false), fitted = actcurve2e_run("", false);
    for (const ActCurvRun* r : {&formed, &fitted}) {
        ASSERT_EQ(r->status, 0) << r->screen;
        ASSERT_EQ(r->droc.size(), 4u) << r->report;
        EXPECT_NE(r->report.find("**bounded"), std::string::npos);
    }
    // The input: the radius grew by 0.5 mm in case 1 and not in case 2.
    EXPECT_NEAR(formed.droc[0], 0.5, 0.005);
    EXPECT_NEAR(formed.droc[1], 0.0, 1e-4);
    // The stroke of the radius actuator stops at its bound, -0.2, and the corrected change
    // is 0.5 - 0.2 = 0.3 mm: formed from the stroke under V18B, fitted again by default.
    const double want = formed.droc[0] - kActCurvBound * 1.0;
    EXPECT_NEAR(formed.droc[2], want, 0.005) << formed.report;
    EXPECT_NEAR(fitted.droc[2], want, 0.005) << fitted.report;
    EXPECT_NEAR(formed.droc[3], 0.0, 1e-3);
    EXPECT_NEAR(fitted.droc[3], 0.0, 1e-3);
}

// The strokes of each actuator in case 1, from the system control's stroke table.
std::vector<double> actcurve2e_strokes(const std::string& rep)
{
    std::vector<double> out;
    const std::vector<std::string> lines = actcurve2e_lines(rep.substr(rep.find("**TABLE-ACTUATION")));
    for (const std::string& l : lines) {
        if (l.size() < 20) continue;
        std::istringstream in(l);
        int id = 0;
        double c = 0.0;
        if (!(in >> id >> c)) continue;
        if (id >= 11 && id <= 14 && static_cast<std::size_t>(id - 11) == out.size()) out.push_back(c);
    }
    return out;
}

TEST(ActuatorCurvatureEndToEnd, SystemControlAddsTheStrokesTimesTheActuatorsChangeOfRadius)
{
    const ActCurvRun formed = actcurve2e_run("V18B", true);
    ASSERT_EQ(formed.status, 0) << formed.screen;
    ASSERT_NE(formed.report.find("**Begin SYSTEM WFE Active Control"), std::string::npos);
    ASSERT_EQ(formed.droc.size(), 4u) << formed.report;
    const std::vector<double> c = actcurve2e_strokes(formed.report);
    ASSERT_EQ(c.size(), 4u) << formed.report;
    EXPECT_GT(std::fabs(c[3]), 0.01);
    // Only the radius actuator changes the radius: about 1 mm per unit stroke.
    EXPECT_NEAR(formed.droc[2], formed.droc[0] + c[3] * 1.0, 0.005 + 0.005 * std::fabs(c[3])) << formed.report;
    EXPECT_GT(std::fabs(formed.droc[2] - formed.droc[0]), 0.01);
}

}  // namespace
}  // namespace marvex::testing::e2e
