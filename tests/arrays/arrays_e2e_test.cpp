// End to end through the engine binary: a flat disc of faces with a circular aperture and a
// central obstruction, whose punched cases are planes a + b x + c y with the matching
// rotations, asks for interferogram arrays of the input, modified, residual and polynomial
// data. The files carry the plane in waves inside the apertures and no data outside; the
// nonlinear path gives the same input arrays; a second run reads an array back as a hit
// map; print levels and PARAM XHITOUT behave as the driver says; requests with a
// visualisation option get the mesh and results files of the FE post-processor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "arrfixture.hpp"

namespace marvex {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;
using testing::e2e::cardline;
using Node = testing::e2e::DiscNode;

constexpr double kDiscLambda = 6.328e-4;  // mm
constexpr double kDiscRadius = 40.0;
constexpr int kDiscRings = 8, kDiscSpokes = 96;

const std::vector<testing::Plane> kDiscCases = {{1e-4, 2e-6, -3e-6}, {-5e-5, -1e-6, 4e-6}};

std::vector<Node> platenodes() { return testing::e2e::discnodes(kDiscRadius, kDiscRings, kDiscSpokes); }

std::string platepunch(const std::vector<Node>& nodes)
{
    int line = 1;
    std::string p;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    for (std::size_t c = 0; c < kDiscCases.size(); ++c) {
        const testing::Plane& pl = kDiscCases[c];
        p += row("$TITLE   = PLANE " + std::to_string(c + 1)) + row("$SUBTITLE=") + row("$LABEL   =") +
             row("$DISPLACEMENTS") + row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(c + 1));
        for (const Node& n : nodes) {
            char b[100];
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, pl.at(n.x, n.y));
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", pl.c, -pl.b, 0.0);
            p += row(b);
        }
    }
    return p;
}

// A HITOUT request of a 33 x 33 CENTER array on surface 1 (bounds from the surface).
std::string hitoutlines(const std::string& kind, const std::string& format = "GRDINT", const std::string& vis = "")
{
    return cardline({"HITOUT", "1", kind, "SAG", format, "", "", "", "CENTER"}) +
           cardline({"", "33", "33", "", "", "", "", "", vis}) + cardline({"", "ISO"});
}

struct PlateDeck {
    std::string radcor = "LIN";
    std::string diag = "STD";
    std::string cards;           // HITOUT and further cards
    std::string cases = "DFFILE% plate.pch\n";
};

std::string platedeck(const PlateDeck& o)
{
    return "$ flat plate with a planar tilt for the array outputs\n" + cardline({"OUTNAME%plate"}) +
           cardline({"SOL", "FIT", "6.328-4", "SAG", o.radcor}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
           cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%plate.bdf\n" + o.cases + cardline({"DIAGPRT", o.diag}) +
           cardline({"SURFACE", "1", "PLATE", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) +
           cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "2", "2", "40."}) +
           cardline({"SUBT", "1", "NONE", "NONE"}) + cardline({"SURAPER", "1", "ELLI", "40.", "40."}) +
           cardline({"SUROBST", "1", "ELLI", "5.", "5."}) + o.cards;
}

struct PlateRun {
    TempDir dir;
    testing::BinaryRun run;
    explicit PlateRun(const PlateDeck& o)
    {
        const std::vector<Node> nodes = platenodes();
        writefile(dir.path / "plate.bdf",
                  testing::e2e::discmodel("$ flat plate", nodes, kDiscRings, kDiscSpokes, [](double, double) { return 0.0; }));
        writefile(dir.path / "plate.pch", platepunch(nodes));
        writefile(dir.path / "plate.dat", platedeck(o));
        run = runbinary(dir.path, {"plate.dat"});
    }
    testing::IntFile file(const std::string& stem, int lc, const std::string& ext = ".int") const
    {
        char c[8];
        std::snprintf(c, sizeof c, "%03d", lc);
        return testing::readintgrid(dir.file("plate" + stem + "001_c" + c + ext));
    }
    std::string report() const { return readfile(dir.path / "plate.fit"); }
};

// The array points: x from -40 by 2.5, y from 40 down by 2.5.
double discx(std::size_t k) { return -kDiscRadius + 2.5 * static_cast<double>(k % 33); }
double discy(std::size_t k) { return kDiscRadius - 2.5 * static_cast<double>(k / 33); }
// Outside the aperture (widened by its tolerance) or inside the obstruction (narrowed).
bool discexcluded(std::size_t k)
{
    const double r = std::hypot(discx(k), discy(k));
    return r > kDiscRadius * 1.001 || r < 5.0 * 0.999;
}

int discexcludedcount()
{
    int n = 0;
    for (std::size_t k = 0; k < 33 * 33; ++k) n += discexcluded(k) ? 1 : 0;
    return n;
}

double discplanemax(const testing::Plane& pl)
{
    double top = 0.0;
    for (std::size_t k = 0; k < 33 * 33; ++k)
        if (!discexcluded(k)) top = std::max(top, std::abs(pl.at(discx(k), discy(k)) / kDiscLambda));
    return top;
}

// Checks an array pair against the plane of case lc (zero: the residual's zero field).
void expectdiscplane(const testing::IntFile& one, const testing::IntFile& two, int lc, bool zero)
{
    ASSERT_TRUE(one.found && two.found);
    ASSERT_EQ(one.ints.size(), 33u * 33u);
    ASSERT_EQ(two.ints.size(), 33u * 33u);
    const testing::Plane& pl = kDiscCases[static_cast<std::size_t>(lc - 1)];
    const double top = discplanemax(pl);
    for (std::size_t k = 0; k < 33 * 33; ++k) {
        if (discexcluded(k)) {
            EXPECT_EQ(one.ints[k], 32767) << k;
            EXPECT_EQ(two.ints[k], 32767) << k;
            continue;
        }
        const double v = testing::intvalue(one, two, k);
        const double want = zero ? 0.0 : pl.at(discx(k), discy(k)) / kDiscLambda;
        EXPECT_NEAR(v, want, (zero ? 1e-9 : 6e-6) * top) << k;
    }
}

int textcount(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ArraysEndToEnd, PlaneFieldInEveryDataKindWithNoDataOutsideTheApertures)
{
    struct Row {
        const char* cards;
        const char* stem;
        bool zero;
    };
    const std::string input = hitoutlines("INPUT") + hitoutlines("POLY");
    const std::string mod = hitoutlines("MOD"), rsd = hitoutlines("RSD");
    const Row rows[] = {{input.c_str(), "_sur_grd_s", false},
                        {input.c_str(), "_pol_grd_s", false},
                        {mod.c_str(), "_sur_grd_s", false},
                        {rsd.c_str(), "_sur_grd_s", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.cards).substr(8, 16) + r.stem);
        PlateDeck o;
        o.cards = r.cards;
        PlateRun run(o);
        ASSERT_EQ(run.run.status, 0) << run.run.screen;
        for (int lc = 1; lc <= 2; ++lc) {
            const testing::IntFile one = run.file(r.stem, lc), two = run.file(r.stem, lc, "x2.int");
            expectdiscplane(one, two, lc, r.zero);
            if (r.zero) continue;
            // SSZ = 10000 / M, M the largest magnitude written
            const double top = discplanemax(kDiscCases[static_cast<std::size_t>(lc - 1)]);
            EXPECT_NEAR(one.ssz, 10000.0 / top, 1e-4 * one.ssz);
            EXPECT_EQ(one.grd.substr(0, 32), "GRD  33  33 SUR WVL  6.32800E-01");
            EXPECT_EQ(one.grd.substr(one.grd.size() - 27), " NDA 32767 XSC  1.00000E+00");
        }
        const std::string rep = run.report();
        const std::string nodata = "Number NODATA pts  =" + fmt_i(discexcludedcount(), 8);
        EXPECT_GE(textcount(rep, nodata), 2) << nodata;
        const testing::IntFile one = run.file(r.stem, 1);
        EXPECT_EQ(textcount(readfile(run.dir.path / ("plate" + std::string(r.stem) + "001_c001.int")), "! INR S001   4.0000E+01"), 1);
        ASSERT_FALSE(one.lines.empty());
    }
}

TEST(ArraysEndToEnd, InputArraysOfTheNonlinearPathEqualThoseOfTheLinearPath)
{
    PlateDeck lin, nl;
    lin.cards = nl.cards = hitoutlines("INPUT");
    nl.radcor = "NL";
    PlateRun a(lin), b(nl);
    ASSERT_EQ(a.run.status, 0) << a.run.screen;
    ASSERT_EQ(b.run.status, 0) << b.run.screen;
    for (int lc = 1; lc <= 2; ++lc) {
        for (const char* ext : {".int", "x2.int"}) {
            const testing::IntFile fa = a.file("_sur_grd_s", lc, ext), fb = b.file("_sur_grd_s", lc, ext);
            ASSERT_TRUE(fa.found && fb.found);
            EXPECT_EQ(fa.grd, fb.grd);
            EXPECT_EQ(fa.ints, fb.ints);
        }
    }
}

TEST(ArraysEndToEnd, AnArrayReadBackAsAHitMapGivesThePlaneAgain)
{
    PlateDeck first;
    first.cards = hitoutlines("INPUT");
    PlateRun a(first);
    ASSERT_EQ(a.run.status, 0) << a.run.screen;
    // The second run takes the first array as its case, and writes its input array again.
    PlateDeck second;
    second.cases = cardline({"DISTYP", "NO", "NONE", "NONE", "NONE", "FILE"});
    second.cards = hitoutlines("INPUT") + cardline({"DHINP", "1", "1", "SAG", "GRDINT", "", "", "", "CENTER"}) +
                   cardline({"", "", "", "-40.", "40.", "40.", "-40."}) + "        first.int\n" + cardline({"", "YES"});
    const std::filesystem::path dir = a.dir.path / "second";
    std::filesystem::create_directories(dir);
    const std::vector<Node> nodes = platenodes();
    writefile(dir / "plate.bdf",
              testing::e2e::discmodel("$ flat plate", nodes, kDiscRings, kDiscSpokes, [](double, double) { return 0.0; }));
    std::filesystem::copy_file(a.dir.path / "plate_sur_grd_s001_c001.int", dir / "first.int");
    writefile(dir / "plate.dat", platedeck(second));
    const testing::BinaryRun run = runbinary(dir, {"plate.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const testing::IntFile one = testing::readintgrid((dir / "plate_sur_grd_s001_c001.int").string());
    const testing::IntFile two = testing::readintgrid((dir / "plate_sur_grd_s001_c001x2.int").string());
    ASSERT_EQ(one.ints.size(), 33u * 33u);
    const double top = discplanemax(kDiscCases[0]);
    int compared = 0;
    for (std::size_t k = 0; k < 33 * 33; ++k) {
        if (discexcluded(k) || one.ints[k] == 32767) continue;
        ++compared;
        EXPECT_NEAR(testing::intvalue(one, two, k), kDiscCases[0].at(discx(k), discy(k)) / kDiscLambda, 1e-4 * top) << k;
    }
    EXPECT_GT(compared, 500);
}

TEST(ArraysEndToEnd, PrintLevelsAndXhitout)
{
    struct Row {
        const char* diag;
        const char* param;
        bool files;
        bool reportlines;
    };
    const Row rows[] = {{"NONE", "", true, false}, {"STD", "", true, true}, {"STD", "YES", false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.diag) + r.param);
        PlateDeck o;
        o.diag = r.diag;
        o.cards = hitoutlines("INPUT") + (*r.param ? cardline({"PARAM", "XHITOUT", r.param}) : std::string());
        PlateRun run(o);
        ASSERT_EQ(run.run.status, 0) << run.run.screen;
        EXPECT_EQ(run.file("_sur_grd_s", 2).found, r.files);
        const std::string rep = run.report();
        EXPECT_EQ(rep.find("Array Interpolation on INPUT w NO MODS") != std::string::npos, r.reportlines);
        EXPECT_EQ(rep.find("Output HitMap Array in HOCID") != std::string::npos, r.reportlines);
        EXPECT_EQ(rep.find("Interpolation Complete") != std::string::npos, r.reportlines);
    }
}

TEST(ArraysEndToEnd, MeshesAndResultsForTheFePostProcessor)
{
    struct Row {
        std::string cards;
        bool vector, nodal;
    };
    const Row rows[] = {
        {hitoutlines("INPUT", "GRDINT", "DIS"), true, false},
        {hitoutlines("MOD", "GRDINT", "BOTH"), true, true},
        {hitoutlines("INPUT", "ZDAT", "NOD"), false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cards.substr(0, 40));
        PlateDeck o;
        o.cards = r.cards;
        PlateRun run(o);
        ASSERT_EQ(run.run.status, 0) << run.run.screen;
        const std::string bdf = readfile(run.dir.path / "plate_viz.bdf");
        EXPECT_EQ(textcount(bdf, "GRID    "), 33 * 33);
        EXPECT_EQ(textcount(bdf, "CQUAD4  "), 32 * 32);
        EXPECT_EQ(std::filesystem::exists(run.dir.path / "plate_viz.pch"), r.vector);
        for (const char* c : {"001", "002"}) {
            const auto nod = run.dir.path / (std::string("plate_sur_viz_c") + c + ".nod");
            EXPECT_EQ(std::filesystem::exists(nod), r.nodal);
            if (!r.nodal) continue;
            const auto lines = testing::splitlines(readfile(nod));
            ASSERT_GT(lines.size(), 4u);
            EXPECT_EQ(lines.size(), 4u + 33u * 33u - static_cast<std::size_t>(discexcludedcount()));
        }
    }
}

// The visualisation mesh and its vector file are a model and a punch file the engine reads
// again: a second run on them carries each case's plane into its own arrays, while the
// area-weight block (load kind) is passed over.
TEST(ArraysEndToEnd, MeshAndVectorFileReadBackAsAModelAndItsCases)
{
    PlateDeck o;
    o.cards = hitoutlines("INPUT", "GRDINT", "DIS");
    PlateRun first(o);
    ASSERT_EQ(first.run.status, 0) << first.run.screen;
    PlateDeck again;
    again.cases = "DFFILE% plate_viz.pch\n";
    // The mesh nodes outside the aperture carry no values.
    // The array is placed by its bounds: the second model's nodes reach beyond the rim.
    again.cards = cardline({"HITOUT", "1", "INPUT", "SAG", "GRDINT", "", "", "", "CENTER"}) +
                  cardline({"", "33", "33", "-40.", "40.", "40.", "-40."}) + cardline({"", "ISO"}) +
                  cardline({"PARAM", "NODATA", "YES"});
    std::string deck = platedeck(again);
    deck.replace(deck.find("OUTNAME%plate"), 13, "OUTNAME%again");
    deck.replace(deck.find("MODFILE%plate.bdf"), 17, "MODFILE%plate_viz.bdf");
    writefile(first.dir.path / "again.dat", deck);
    const testing::BinaryRun second = runbinary(first.dir.path, {"again.dat"});
    ASSERT_EQ(second.status, 0) << second.screen;
    for (int lc = 1; lc <= 2; ++lc) {
        SCOPED_TRACE(lc);
        char c[8];
        std::snprintf(c, sizeof c, "%03d", lc);
        const std::string stem = std::string("again_sur_grd_s001_c") + c;
        const testing::IntFile one = testing::readintgrid(first.dir.file(stem + ".int"));
        const testing::IntFile two = testing::readintgrid(first.dir.file(stem + "x2.int"));
        ASSERT_TRUE(one.found && two.found);
        ASSERT_EQ(one.ints.size(), 33u * 33u);
        const testing::Plane& pl = kDiscCases[static_cast<std::size_t>(lc - 1)];
        const double top = discplanemax(pl);
        int compared = 0;
        for (std::size_t k = 0; k < 33 * 33; ++k) {
            // Points with values in both runs (the nodes of the second model beyond the rim
            // and inside the obstruction carry none).
            if (discexcluded(k) || one.ints[k] == 32767) continue;
            ++compared;
            EXPECT_NEAR(testing::intvalue(one, two, k), pl.at(discx(k), discy(k)) / kDiscLambda, 2e-5 * top) << k;
        }
        EXPECT_GT(compared, 400);
    }
}

TEST(ArraysEndToEnd, MeshNumberingLimitStopsBeforeAnyFeSideFile)
{
    auto wide = [](const std::string& vis) {
        return cardline({"HITOUT", "1", "INPUT", "SAG", "GRDINT", "", "", "", "CENTER"}) +
               cardline({"", "1001", "3", "", "", "", "", "", vis}) + cardline({"", "ISO"});
    };
    PlateDeck o;
    o.cards = wide("NOD");
    PlateRun run(o);
    EXPECT_EQ(run.run.status, 1);
    EXPECT_NE(run.run.screen.find("surface SID =       1 cannot be numbered"), std::string::npos) << run.run.screen;
    EXPECT_NE(run.run.screen.find("the array has    1001 points per row and       3 rows"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(run.dir.path / "plate_viz.bdf"));
    EXPECT_FALSE(std::filesystem::exists(run.dir.path / "plate_sur_viz_c001.nod"));

    PlateDeck plain;
    plain.cards = wide("");
    PlateRun ok(plain);
    EXPECT_EQ(ok.run.status, 0) << ok.run.screen;
    EXPECT_TRUE(ok.file("_sur_grd_s", 1).found);
}

// A request for a grid of one column would write no array: the deck is refused, naming
// the card's line and the field, before any analysis (the run used to end with status 0).
TEST(ArraysEndToEnd, DegenerateRequestIsAnInputErrorNamingItsField)
{
    PlateDeck o;
    o.cards = cardline({"HITOUT", "1", "INPUT", "SAG", "GRDINT", "", "", "", "CENTER"}) + cardline({"", "1", "33"}) +
              cardline({"", "ISO"});
    PlateRun run(o);
    EXPECT_EQ(run.run.status, 1) << run.run.screen;
    EXPECT_FALSE(run.file("_sur_grd_s", 1).found);
    const std::string rep = run.report();
    EXPECT_EQ(textcount(rep, ", line 2 field 2, columns 9-16: 1 points along x"), 1) << rep;
    EXPECT_EQ(textcount(rep, "is refused:"), 0) << rep;
}

}  // namespace
}  // namespace marvex
