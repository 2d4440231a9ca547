// Real NASTRAN models written by pre-processors and by NASTRAN: every GRID, CORD and kept
// element as written, checked against an independent reading of the same text in the
// test and against the model summaries NASTRAN printed in the f06 files.
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "driver/readmodel.hpp"
#include "model/chkelemgrids.hpp"
#include "model/nodelist.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& rel)
{
    return test::fixturedir() + "/" + rel;
}

// GTEST_SKIP returns from the function it stands in, so this is a macro for use directly in a test
// body; inside a helper it would end the helper and let the test go on.
#define NEED_FIXTURES()                                                                          \
    if (!fs::exists(test::fixturedir())) GTEST_SKIP() << "no NASTRAN fixtures at " << test::fixturedir()

// An independent, deliberately plain reading of bulk-data cards: fixed 8- or 16-column
// fields (a '*' after the keyword and its '*' continuation lines), or comma-separated.
struct Card {
    // Still holds the '*' of a large-field card, which tells such cards from the others.
    std::string key;
    std::vector<std::string> f;  // fields after the keyword, trimmed
};

std::string trim(const std::string& s)
{
    auto b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Lines that begin with the keyword are split by one of three forms, and f[0] is the first field
// after the keyword in each. Continuation lines are gathered for large-field cards alone, so for
// the other forms f ends with the first line.
std::vector<Card> cards(const std::string& file, const std::string& keyword)
{
    auto lines = test::splitlines(test::readfile(file));
    std::vector<Card> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string l = lines[i];
        if (l.rfind(keyword, 0) != 0) continue;
        Card c;
        // A comma or asterisk decides the form only within the first 8 columns, the keyword field.
        if (l.find(',') != std::string::npos && l.find(',') < 8) {
            std::stringstream s(l);
            std::string tok;
            std::getline(s, c.key, ',');
            while (std::getline(s, tok, ',')) c.f.push_back(trim(tok));
        } else if (l.find('*') != std::string::npos && l.find('*') < 8) {
            c.key = trim(l.substr(0, 8));
            // Padding or cutting to 72 columns gives four full fields even on a short line and
            // keeps the continuation field from column 73 out.
            l.resize(72, ' ');
            for (std::size_t p = 8; p < 72; p += 16) c.f.push_back(trim(l.substr(p, 16)));
            // Moving i along keeps these lines with their card. Example: a large-field GRID has
            // its id, system, x and y in f[0] to f[3], and its z comes from the '*' line as f[4].
            while (i + 1 < lines.size() && !lines[i + 1].empty() && lines[i + 1][0] == '*') {
                std::string n = lines[++i];
                n.resize(72, ' ');
                for (std::size_t p = 8; p < 72; p += 16) c.f.push_back(trim(n.substr(p, 16)));
            }
        } else {
            c.key = trim(l.substr(0, 8));
            l.resize(72, ' ');
            for (std::size_t p = 8; p < 72; p += 8) c.f.push_back(trim(l.substr(p, 8)));
        }
        // The prefix test above also lets longer keywords through, so the whole key is compared
        // here.
        if (c.key == keyword || c.key == keyword + "*") out.push_back(c);
    }
    return out;
}

int fixtures_ival(const std::string& s)
{
    // A blank field counts as 0; stoi would throw on an empty string.
    return s.empty() ? 0 : std::stoi(s);
}
double fixtures_rval(const std::string& s)
{
    return s.empty() ? 0.0 : std::stod(s);
}

// GRID id -> coordinates as written.
std::map<int, std::array<double, 3>> gridtext(const std::vector<std::string>& files)
{
    std::map<int, std::array<double, 3>> out;
    for (const auto& file : files) {
        for (const Card& c : cards(file, "GRID")) {
            // f[1], the grid's coordinate system, is left out: these are the numbers on the card,
            // not basic coordinates. An id that occurs again replaces the earlier entry.
            out[fixtures_ival(c.f[0])] = {fixtures_rval(c.f[2]), fixtures_rval(c.f[3]), fixtures_rval(c.f[4])};
        }
    }
    return out;
}

// A count printed in an f06 file: the first integer after the words (runs of blanks
// count as one blank; blanks and '=' may stand between the words and the count).
int f06count(const std::string& text, const std::string& words)
{
    std::string flat;
    for (char c : text)
        if (c != ' ' || flat.empty() || flat.back() != ' ') flat.push_back(c);
    // Words with no number behind them, as in a heading, are passed over and the search goes on.
    // Example: "GRID POINTS    =     72" is first squeezed to single blanks, then the blanks and
    // '=' are skipped and 72 is returned.
    for (std::size_t at = flat.find(words); at != std::string::npos; at = flat.find(words, at + 1)) {
        std::size_t p = at + words.size();
        while (p < flat.size() && (flat[p] == ' ' || flat[p] == '=')) ++p;
        std::size_t q = p;
        while (q < flat.size() && std::isdigit(static_cast<unsigned char>(flat[q]))) ++q;
        if (q > p) return std::stoi(flat.substr(p, q - p));
    }
    // The failure is recorded without ending the test, and -1 matches no count.
    ADD_FAILURE() << "no count after " << words;
    return -1;
}

struct Model {
    ModelTables tables;
    std::vector<NodeRec> nodes;
};

// Slots, lenses and coordinate systems must be set on the run before the call. readmodel fills the
// context and the tables, loadnodes takes the nodes from the context, and chkelemgrids comes last
// because it needs both elements and nodes.
Model fixtures_readall(test::ModelRun& run, const std::string& file)
{
    run.openmodel(file);
    run.ctx.outopts.diagprt = 0;
    Model m;
    readmodel(run.ctx, m.tables);
    m.nodes = loadnodes(run.ctx);
    chkelemgrids(run.ctx, m.tables.elemtab, m.nodes);
    return m;
}

// Checks one direction: a node missing from the text fails, but a grid of the text missing from
// the nodes does not, so the callers compare counts as well. The ASSERT ends this helper, not the
// calling test.
void expectcoordinates(const std::vector<NodeRec>& nodes, const std::map<int, std::array<double, 3>>& text)
{
    for (const NodeRec& n : nodes) {
        auto it = text.find(n.gid());
        ASSERT_NE(it, text.end()) << n.gid();
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(n.x[static_cast<std::size_t>(k)], it->second[static_cast<std::size_t>(k)]) << n.gid();
    }
}

TEST(NastranFixtures, PlateOfQuads)
{
    NEED_FIXTURES();
    test::ModelRun run;
    run.addslot(1, 1);
    run.addrange(1, 1, 1);
    Model m = fixtures_readall(run, fixture("plate/plate.bdf"));
    auto quads = cards(fixture("plate/plate.bdf"), "CQUAD4");
    // A set, because neighbouring quads share grids and the run counts a shared grid once.
    std::set<int> used;
    int pid1 = 0;
    for (const Card& c : quads) {
        if (fixtures_ival(c.f[1]) != 1) continue;
        ++pid1;
        // f[0] is the element id and f[1] the property, so the corners are f[2] to f[5].
        for (int k = 2; k < 6; ++k) used.insert(fixtures_ival(c.f[static_cast<std::size_t>(k)]));
    }
    std::string f06 = test::readfile(fixture("plate/plate.f06"));
    EXPECT_EQ(pid1, f06count(f06, "CQUAD4"));
    EXPECT_EQ(run.ctx.model.elmcnt.total, pid1);
    EXPECT_EQ(run.ctx.model.nodcnt.total, static_cast<int>(used.size()));
    EXPECT_EQ(static_cast<int>(gridtext({fixture("plate/plate.bdf")}).size()), f06count(f06, "GRID"));
    expectcoordinates(m.nodes, gridtext({fixture("plate/plate.bdf")}));
    for (ElemView e : m.tables.elemtab) EXPECT_EQ(e.nn(), 4);
}

TEST(NastranFixtures, TetrahedraAsALensAndTheirFaceOnASurface)
{
    NEED_FIXTURES();
    std::string file = fixture("solid_bending/solid_bending.bdf");
    test::ModelRun run;
    // A vertex system whose x-y plane is the plane x = 1 of the model.
    run.addcord(9, CordKind::Rect, 0, {1, 0, 0}, {2, 0, 0}, {1, 1, 0});
    // The three points of system 9 give its axes: z runs from (1, 0, 0) to (2, 0, 0), along model
    // x; x goes towards (1, 1, 0), along model y; y completes the right-handed set, along model z.
    int face = run.addslot(1, 1, 9, 9);
    run.addrange(1, 1, 1);
    run.addlens(2, 1, face);
    run.addlensrange(2, 1, 1);
    Model m = fixtures_readall(run, file);

    auto tetras = cards(file, "CTETRA");
    auto grids = gridtext({file});
    std::set<int> used, onface;
    for (const Card& c : tetras) {
        for (int k = 2; k < 6; ++k) {
            int g = fixtures_ival(c.f[static_cast<std::size_t>(k)]);
            used.insert(g);
            // The surface has no shells here; it is expected to get the grids of the tetrahedra
            // that lie in its plane. A grid at x = 0.9995 counts as on it, one at 0.998 does not.
            if (std::fabs(grids[g][0] - 1.0) <= 0.001) onface.insert(g);
        }
    }
    EXPECT_EQ(run.ctx.model.elmcnt.perlens[1], static_cast<int>(tetras.size()));
    EXPECT_EQ(run.ctx.model.elmcnt.tempslot[1], static_cast<int>(tetras.size()));
    EXPECT_EQ(run.ctx.model.nodcnt.perlens[1], static_cast<int>(used.size()));
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[1], static_cast<int>(onface.size()));
    // Without this, a model with no grid on the plane would pass as 0 = 0.
    EXPECT_GT(onface.size(), 0u);
    for (const NodeRec& n : m.nodes) {
        const auto& g = grids[n.gid()];
        // Both owners take the lens's and the surface's system 9: local z is model x - 1.
        EXPECT_NEAR(n.x[2], g[0] - 1.0, 1e-12);
        EXPECT_NEAR(n.x[0], g[1], 1e-12);
        EXPECT_NEAR(n.x[1], g[2], 1e-12);
    }
}

TEST(NastranFixtures, MixedModelWithAnIncludeFileAndCoordinateSystems)
{
    NEED_FIXTURES();
    std::string file = fixture("solid_shell_bar/static_solid_shell_bar.bdf");
    std::string inc = fixture("solid_shell_bar/geom.inc");
    test::ModelRun run;
    run.addslot(1, 1);
    run.addrange(1, 4, 4);
    run.addslot(2, 1);
    run.addrange(2, 6, 7);
    run.addslot(3, 3);  // every grid
    // Kind 3 selects by grid id, so this slot also takes grids that no kept element uses, as the
    // comparison with NASTRAN's number of grid points needs.
    run.addrange(3, 1, 99999999);
    run.addlens(5, 1, 1);
    run.addlensrange(5, 2, 2);
    Model m = fixtures_readall(run, file);
    EXPECT_EQ(run.ctx.model.inclist.count(), 1);

    // Element and grid counts against the model summary NASTRAN printed.
    std::string f06 = test::readfile(fixture("solid_shell_bar/static_solid_shell_bar.f06"));
    std::map<int, int> shells, solids;  // nn -> count
    // An owner above 0 is a surface slot, below 0 a lens. The two are counted apart because a
    // CQUAD4 and a CTETRA both have 4 grids.
    for (ElemView e : m.tables.elemtab) ++(e.owner() > 0 ? shells : solids)[e.nn()];
    EXPECT_EQ(shells[4], f06count(f06, "NUMBER OF CQUAD4 ELEMENTS"));
    EXPECT_EQ(shells[3], f06count(f06, "NUMBER OF CTRIA3 ELEMENTS"));
    EXPECT_EQ(solids[8], f06count(f06, "NUMBER OF CHEXA ELEMENTS"));
    EXPECT_EQ(solids[6], f06count(f06, "NUMBER OF CPENTA ELEMENTS"));
    EXPECT_EQ(solids[4], f06count(f06, "NUMBER OF CTETRA ELEMENTS"));
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[3], f06count(f06, "NUMBER OF GRID POINTS"));

    // Per property against an independent count of the element cards.
    std::map<int, int> perpid;
    for (const char* key : {"CQUAD4", "CTRIA3"})
        for (const Card& c : cards(inc, key)) ++perpid[fixtures_ival(c.f[1])];
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[1], perpid[4]);
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[2], perpid[6] + perpid[7]);
    int solidcards = 0;
    for (const char* key : {"CHEXA", "CPENTA", "CTETRA"}) solidcards += static_cast<int>(cards(inc, key).size());
    EXPECT_EQ(run.ctx.model.elmcnt.perlens[1], solidcards);

    auto grids = gridtext({file, inc});
    std::vector<NodeRec> all;
    for (const NodeRec& n : m.nodes)
        if (n.owner() == 3) all.push_back(n);
    expectcoordinates(all, grids);

    // The coordinate systems of the model file.
    EXPECT_EQ(run.ctx.cordtab.entries.size(), 1u + cards(file, "CORD2R").size() + cards(file, "CORD2C").size() +
                                                   cards(file, "CORD2S").size());
    for (const char* key : {"CORD2R", "CORD2C", "CORD2S"}) {
        auto lines = test::splitlines(test::readfile(file));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(key, 0) != 0) continue;
            // Columns 9 to 16 hold the id, 25 to 48 point A and 49 to 72 point B. The reference
            // system in between is not read, so the checks below suit systems defined in basic
            // coordinates.
            std::string l = lines[i];
            l.resize(72, ' ');
            int id = fixtures_ival(trim(l.substr(8, 8)));
            Vec3 a{fixtures_rval(trim(l.substr(24, 8))), fixtures_rval(trim(l.substr(32, 8))), fixtures_rval(trim(l.substr(40, 8)))};
            Vec3 b{fixtures_rval(trim(l.substr(48, 8))), fixtures_rval(trim(l.substr(56, 8))), fixtures_rval(trim(l.substr(64, 8)))};
            int k = findcord(run.ctx.cordtab, id);
            ASSERT_GE(k, 0) << id;
            const CordEntry& e = run.ctx.cordtab.entries[static_cast<std::size_t>(k)];
            EXPECT_EQ(e.type, key[5] == 'R' ? CordKind::Rect : key[5] == 'C' ? CordKind::Cyl : CordKind::Sph);
            // The z axis is the unit vector from A to B. Example: A = (0, 0, 0) and B = (0, 0, 2)
            // give len 2 and the axis (0, 0, 1), whose components axis(r, 2) must match.
            double len = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
            for (int r = 0; r < 3; ++r) {
                auto u = static_cast<std::size_t>(r);
                EXPECT_DOUBLE_EQ(e.origin[u], a[u]) << id;
                EXPECT_NEAR(e.axis(r, 2), (b[u] - a[u]) / len, 1e-15) << id;
            }
        }
    }
}

TEST(NastranFixtures, ShellsInSmallAndLargeFieldPerProperty)
{
    NEED_FIXTURES();
    std::string file = fixture("msc64/d173.bdf");
    test::ModelRun run;
    run.addslot(1, 1);
    run.addrange(1, 1, 99999999);
    Model m = fixtures_readall(run, file);
    std::map<int, int> perpid;
    std::set<int> used;
    int large = 0;
    for (const char* key : {"CQUAD4", "CTRIA3"}) {
        for (const Card& c : cards(file, key)) {
            ++perpid[fixtures_ival(c.f[1])];
            int n = key[1] == 'Q' ? 4 : 3;
            for (int k = 0; k < n; ++k) used.insert(fixtures_ival(c.f[static_cast<std::size_t>(2 + k)]));
            if (c.key.back() == '*') ++large;
        }
    }
    // If the model had no large-field card, the counts below could agree without that form being
    // read at all.
    EXPECT_GT(large, 0);
    std::map<int, int> keptpid;
    for (ElemView e : m.tables.elemtab) ++keptpid[e.pid()];
    // Comparing whole maps also catches a property that appears on one side alone.
    EXPECT_EQ(keptpid, perpid);
    EXPECT_EQ(run.ctx.model.nodcnt.total, static_cast<int>(used.size()));
    expectcoordinates(m.nodes, gridtext({file}));
}

TEST(NastranFixtures, GridsWithRightAlignedFields)
{
    NEED_FIXTURES();
    test::ModelRun run;
    run.addslot(1, 3);
    run.addrange(1, 1, 2);
    Model m = fixtures_readall(run, fixture("cbush/cbush.dat"));
    ASSERT_EQ(m.nodes.size(), 2u);
    for (const NodeRec& n : m.nodes) {
        // 10, 15 and 7 are exact in binary, so no tolerance is needed.
        EXPECT_EQ(n.x[0], 10.0);
        EXPECT_EQ(n.x[1], 15.0);
        EXPECT_EQ(n.x[2], 7.0);
        EXPECT_EQ(n.i[3], 0);
    }
}

}  // namespace
}  // namespace marvex
