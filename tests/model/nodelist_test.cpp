// The node list grouped by owner, the element node check and the model copies.
#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "common/fortran_format.hpp"
#include "common/parallelblocks.hpp"
#include "driver/readmodel.hpp"
#include "model/chkelemgrids.hpp"
#include "run/transforms.hpp"
#include "../support/textfiles.hpp"
#include "model/nastran_include.hpp"
#include "model/modelcopy.hpp"
#include "model/nodelist.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_grid.hpp"
#include "modeltest.hpp"
#include "../support/onecore.hpp"

namespace marvex {
namespace {

using test::small;

std::vector<int> grids_of(ElemView e)
{
    std::vector<int> g;
    for (int j = 1; j <= e.nn(); ++j) g.push_back(e.grid(j));
    return g;
}

struct Loaded {
    ElemTable elemtab;
    std::vector<NodeRec> nodes;
};

Loaded nodelist_readall(test::ModelRun& run, const std::string& model)
{
    run.model(model);
    readinclude(run.ctx);
    readelemnas(run.ctx);
    Loaded l;
    l.elemtab = groupelems(run.ctx, run.ctx.model.keptrecs);
    readgrid(run.ctx, l.elemtab, run.ctx.model.temprecs);
    l.nodes = loadnodes(run.ctx);
    return l;
}

std::string nodelist_grid(int id, double x, double y, double z, int cd = 0)
{
    return small({"GRID", std::to_string(id), "", fmt_f(x, 8, 3), fmt_f(y, 8, 3), fmt_f(z, 8, 3), std::to_string(cd)});
}

TEST(LoadNodes, GroupsByOwnerAndDropsDuplicates)
{
    test::ModelRun run;
    run.addslot(1, 3);
    run.addrange(1, 1, 9);
    run.addslot(2, 3);
    run.addrange(2, 5, 9);
    // Grid 5 twice at one position (a second id at another position stops the read).
    Loaded l = nodelist_readall(run, nodelist_grid(5, 0, 0, 0) + nodelist_grid(1, 0, 0, 0) + nodelist_grid(5, 0, 0, 0, 3));
    std::vector<std::pair<int, int>> got;
    for (const NodeRec& r : l.nodes) got.emplace_back(r.owner(), r.gid());
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 5}, {1, 1}, {2, 5}}));
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[1], 2);
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[2], 1);
    EXPECT_EQ(run.ctx.model.nodcnt.total, 3);
    EXPECT_EQ(l.nodes[0].i[3], 0);  // the first record of the grid is kept

    test::ModelRun aero;
    aero.ctx.runcontrol.soltype = SolType::Aero;
    aero.addslot(1, 3);
    aero.addrange(1, 1, 9);
    EXPECT_EQ(nodelist_readall(aero, nodelist_grid(5, 0, 0, 0) + nodelist_grid(5, 0, 0, 0, 3)).nodes.size(), 2u);
}

// Node records already in owner order, groups of many records taken on the cores: the
// first record of an owner and grid id is kept, the later ones are dropped with their
// warnings in record order, at every thread count; in a small group, a large one and a
// group whose ids come again after one of another group.
TEST(LoadNodes, DuplicatesOfLargeGroupsAtEveryThreadCount)
{
    struct Loaded {
        std::vector<std::array<std::int32_t, 4>> list;  // owner, grid id, cd, place in its group
        std::vector<int> counts;
        std::string screen;
    };
    auto load = [](int cores) {
        test::ModelRun run;
        for (int s = 1; s <= 3; ++s) run.addslot(10 + s, 3);
        std::mt19937 rng(5);
        auto& recs = run.ctx.model.noderecs;
        const int sizes[] = {0, 500, 40000, 20000};
        for (int s = 1; s <= 3; ++s) {
            for (int k = 0; k < sizes[s]; ++k) {
                NodeRec r;
                r.i = {s, 1 + static_cast<int>(rng() % 30000), 0, k, 0};  // i[3]: the record's place in its group
                recs.push_back(r);
                ++run.ctx.model.nodcnt.perslot[static_cast<std::size_t>(s)];
            }
        }
        run.ctx.model.nodcnt.total = static_cast<int>(recs.size());
        std::optional<testing::FirstCores> guard;
        if (cores > 0) guard.emplace(cores);
        Loaded l;
        for (const NodeRec& r : loadnodes(run.ctx)) l.list.push_back({r.i[0], r.i[1], r.i[2], r.i[3]});
        const NodeCounts& c = run.ctx.model.nodcnt;
        l.counts = {c.total, c.perslot[1], c.perslot[2], c.perslot[3]};
        l.screen = run.screen;
        return l;
    };
    const Loaded serial = load(1);
    // What is kept: the first record of every owner and grid id, in record order.
    std::set<std::pair<int, int>> had;
    std::size_t kept = 0, at = 0;
    std::mt19937 rng(5);
    for (int s = 1; s <= 3; ++s) {
        for (int k = 0; k < (s == 1 ? 500 : s == 2 ? 40000 : 20000); ++k) {
            const int gid = 1 + static_cast<int>(rng() % 30000);
            if (!had.insert({s, gid}).second) continue;
            ++kept;
            ASSERT_LT(at, serial.list.size());
            EXPECT_EQ(serial.list[at][0], s);
            EXPECT_EQ(serial.list[at][1], gid);
            EXPECT_EQ(serial.list[at][3], k);
            ++at;
        }
    }
    EXPECT_EQ(serial.list.size(), kept);
    EXPECT_EQ(serial.counts[0], static_cast<int>(kept));
    EXPECT_EQ(test::splitlines(serial.screen).size(), 60500 - kept);
    for (int cores : {2, 3, 5, 0}) {
        SCOPED_TRACE("cores " + std::to_string(cores));
        const Loaded o = load(cores);
        EXPECT_EQ(o.list, serial.list);
        EXPECT_EQ(o.counts, serial.counts);
        EXPECT_EQ(o.screen, serial.screen);
    }
}

TEST(LoadNodes, EquationGenerationValuesFollowTheirRecords)
{
    test::ModelRun run;
    run.addslot(1, 3);
    run.addslot(2, 3);
    // Written as slot 2, slot 1, slot 2, slot 1 with a duplicate: grouped as 1, 1, 2, 2.
    std::vector<std::pair<int, int>> written{{2, 7}, {1, 5}, {2, 8}, {1, 5}, {1, 6}};
    for (std::size_t k = 0; k < written.size(); ++k) {
        NodeRec rec;
        rec.i = {written[k].first, written[k].second, 0, 0, 0};
        run.ctx.model.noderecs.push_back(rec);
        run.ctx.model.nodeeqn.push_back({static_cast<double>(k), 10.0 + static_cast<double>(k), 0.5});
        ++run.ctx.model.nodcnt.total;
        ++run.ctx.model.nodcnt.perslot[static_cast<std::size_t>(written[k].first)];
    }
    std::vector<NodeRec> list = loadnodes(run.ctx);
    ASSERT_EQ(list.size(), 4u);
    ASSERT_EQ(run.ctx.model.nodeeqn.size(), 4u);
    std::vector<double> first;
    for (std::size_t k = 0; k < list.size(); ++k) {
        first.push_back(run.ctx.model.nodeeqn[k][0]);
        EXPECT_EQ(run.ctx.model.nodeeqn[k][1], 10.0 + run.ctx.model.nodeeqn[k][0]);
    }
    EXPECT_EQ(first, (std::vector<double>{1, 4, 0, 2}));  // the second record of grid 5 in slot 1 is dropped

    // A run without the values keeps none.
    test::ModelRun plain;
    plain.addslot(1, 3);
    NodeRec rec;
    rec.i = {1, 5, 0, 0, 0};
    plain.ctx.model.noderecs.push_back(rec);
    EXPECT_EQ(loadnodes(plain.ctx).size(), 1u);
    EXPECT_TRUE(plain.ctx.model.nodeeqn.empty());
}

TEST(LoadNodes, DuplicateWarningLine)
{
    test::ModelRun run;  // no warnings file and no report: the warning reaches the screen
    run.addslot(12, 3);
    run.addrange(12, 1, 9);
    nodelist_readall(run, nodelist_grid(5, 0, 0, 0) + nodelist_grid(5, 0, 0, 0, 3));
    EXPECT_EQ(run.screen, "  **Warning: duplicate model node ignored=       5  SID=      12\n");
}

TEST(ChkElemGrids, GridIdsBecomeNodeListPositions)
{
    test::ModelRun run;
    run.addslot(1, 1);
    run.addrange(1, 1, 1);
    run.addslot(2, 1);
    run.addrange(2, 2, 2);
    Loaded l = nodelist_readall(run, small({"CTRIA3", "1", "1", "10", "11", "12"}) + small({"CTRIA3", "2", "1", "12", "11", "13"}) +
                                small({"CTRIA3", "3", "2", "20", "21", "22"}) + nodelist_grid(10, 0, 0, 0) + nodelist_grid(11, 1, 0, 0) +
                                nodelist_grid(12, 0, 1, 0) + nodelist_grid(13, 1, 1, 0) + nodelist_grid(20, 0, 0, 0) + nodelist_grid(21, 1, 0, 0) +
                                nodelist_grid(22, 0, 1, 0));
    chkelemgrids(run.ctx, l.elemtab, l.nodes);
    ASSERT_EQ(l.elemtab.size(), 3u);
    EXPECT_EQ(l.elemtab[0].grid(3), l.elemtab[1].grid(1));  // the shared grid 12
    EXPECT_EQ(l.elemtab[2].grid(1), 4 + 1);                  // slot 2 starts after slot 1's 4 nodes
    for (ElemView e : l.elemtab) {
        for (int j = 1; j <= e.nn(); ++j) {
            EXPECT_EQ(l.nodes[static_cast<std::size_t>(e.grid(j) - 1)].owner(), e.owner());
        }
    }
}

TEST(ChkElemGrids, MissingGridStops)
{
    test::ModelRun run;
    run.openreport();
    run.addslot(1, 1);
    run.addrange(1, 1, 1);
    Loaded l = nodelist_readall(run, small({"CQUAD4", "1", "1", "10", "11", "12", "99"}) + nodelist_grid(10, 0, 0, 0) + nodelist_grid(11, 1, 0, 0) +
                                nodelist_grid(12, 0, 1, 0));
    EXPECT_EQ(run.stopcode([&] { chkelemgrids(run.ctx, l.elemtab, l.nodes); }), 1);
    EXPECT_EQ(run.screen, listdirected({"**Error, cannot find grid=", 99}) + "\n");
    EXPECT_EQ(run.report(), run.screen);
}

// A plate of n x n quads over `nslot` surfaces, written column by column so that the
// surfaces' elements come interleaved; surface s takes the quads of rows s and s + 1 of
// every nslot rows (grids of two and three surfaces). Its grids come shuffled, numbered
// `scale` apart, one of them given twice at its place; `missing` grids are left out.
struct PlateModel {
    std::string text;
    std::map<int, std::set<int>> owners;  // grid id -> the surfaces of its elements
};

PlateModel nodelist_platemodel(int n, int nslot, int scale, std::vector<int> missing = {})
{
    PlateModel m;
    auto id = [&](int i, int j) { return (i * (n + 1) + j + 1) * scale; };
    int eid = 0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int prop = i % nslot + 1;
            m.text += small({"CQUAD4", std::to_string(++eid), std::to_string(prop), std::to_string(id(i, j)), std::to_string(id(i + 1, j)),
                             std::to_string(id(i + 1, j + 1)), std::to_string(id(i, j + 1))});
            for (int s = 1; s <= nslot; ++s) {
                if (prop != s && prop != s % nslot + 1) continue;
                for (int g : {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)}) m.owners[g].insert(s);
            }
        }
    }
    std::vector<std::pair<int, int>> grids;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) grids.emplace_back(i, j);
    std::shuffle(grids.begin(), grids.end(), std::mt19937(7));
    grids.push_back(grids[grids.size() / 3]);
    for (auto [i, j] : grids) {
        if (std::find(missing.begin(), missing.end(), id(i, j)) != missing.end()) continue;
        m.text += nodelist_grid(id(i, j), i * 0.5, j * 0.25, 0);
    }
    return m;
}

// What reading the plate, its node list and the element check leave.
struct PlateOutcome {
    std::vector<std::int32_t> elems;
    std::vector<std::uint64_t> nodes;
    std::vector<int> counts;
    std::string screen;
    int code = -1;
};

PlateOutcome nodelist_readplate(const PlateModel& m, int nslot, int cores)
{
    test::ModelRun run;
    for (int s = 1; s <= nslot; ++s) {
        run.addslot(s, 1);
        run.addrange(s, s, s);
        run.addrange(s, s % nslot + 1, s % nslot + 1);
    }
    run.model(m.text);
    PlateOutcome out;
    std::optional<testing::FirstCores> guard;
    if (cores > 0) guard.emplace(cores);
    readinclude(run.ctx);
    const TextBlocks sizes{std::size_t{1} << 16, std::size_t{1} << 12};
    readelemnas(run.ctx, sizes);
    ElemTable elemtab = groupelems(run.ctx, run.ctx.model.keptrecs);
    readgrid(run.ctx, elemtab, run.ctx.model.temprecs, sizes);
    std::vector<NodeRec> nodes = loadnodes(run.ctx);
    out.code = run.stopcode([&] { chkelemgrids(run.ctx, elemtab, nodes); });
    for (ElemView e : elemtab) out.elems.insert(out.elems.end(), e.data(), e.data() + e.size());
    for (const NodeRec& r : nodes) {
        out.nodes.insert(out.nodes.end(), r.i.begin(), r.i.end());
        for (double v : r.x) out.nodes.push_back(std::bit_cast<std::uint64_t>(v));
    }
    const NodeCounts& c = run.ctx.model.nodcnt;
    out.counts = {c.total, c.shared};
    for (int s = 1; s <= nslot; ++s) out.counts.push_back(c.perslot[static_cast<std::size_t>(s)]);
    out.screen = run.screen;
    if (cores != 1) return out;
    // The serial read itself: every element grid became an entry of its owner and grid,
    // the list is grouped by owner with each grid once per owner, and every grid has one
    // entry for each surface of its elements.
    if (out.code == -1) {
        for (std::size_t k = 0; k < elemtab.size(); ++k) {
            ElemView e = elemtab[k];
            for (int j = 1; j <= e.nn(); ++j) EXPECT_EQ(nodes[static_cast<std::size_t>(e.grid(j) - 1)].owner(), e.owner()) << k;
        }
    }
    std::map<int, std::set<int>> listed;
    int last = 0;
    for (const NodeRec& r : nodes) {
        EXPECT_GE(r.owner(), last);
        last = r.owner();
        EXPECT_TRUE(listed[r.gid()].insert(r.owner()).second) << r.gid();
    }
    for (const auto& [gid, owners] : m.owners)
        if (listed.contains(gid)) {
            EXPECT_EQ(listed[gid], owners) << gid;
        }
    EXPECT_EQ(static_cast<std::size_t>(c.total), nodes.size());
    return out;
}

// The element grouping, the grids' owners, the grid blocks' join, the node list and the
// element check run on the cores in fixed blocks: the same plate read at every thread
// count leaves the same tables, warnings and stop, for one surface and for several, with
// grid ids dense and sparse.
TEST(LoadNodes, ThePlateReadsAlikeAtEveryThreadCount)
{
    const int n = 100;  // 10000 elements: two blocks of the element loops
    for (int nslot : {1, 3}) {
        for (int scale : {1, 997}) {
            for (bool missing : {false, true}) {
                SCOPED_TRACE(std::to_string(nslot) + " surfaces, scale " + std::to_string(scale) + (missing ? ", grids missing" : ""));
                // Grids of elements in the second element block and in the first.
                const std::vector<int> gone{(50 * (n + 1) + 91) * scale, (50 * (n + 1) + 11) * scale};
                const PlateModel m = nodelist_platemodel(n, nslot, scale, missing ? gone : std::vector<int>{});
                const PlateOutcome serial = nodelist_readplate(m, nslot, 1);
                EXPECT_EQ(serial.code, missing ? 1 : -1) << serial.screen.substr(0, 1000);
                EXPECT_NE(serial.screen.find("duplicate model node ignored"), std::string::npos);
                if (missing && nslot == 1) {
                    EXPECT_NE(serial.screen.find(listdirected({"**Error, cannot find grid=", gone[1]})), std::string::npos);
                }
                for (int cores : {2, 3, 5, 0}) {
                    SCOPED_TRACE("cores " + std::to_string(cores));
                    const PlateOutcome o = nodelist_readplate(m, nslot, cores);
                    EXPECT_EQ(o.code, serial.code);
                    EXPECT_EQ(o.elems, serial.elems);
                    EXPECT_EQ(o.nodes, serial.nodes);
                    EXPECT_EQ(o.counts, serial.counts);
                    EXPECT_EQ(o.screen, serial.screen);
                }
            }
        }
    }
}

// A grid given again at another place, past many blocks of grid cards, stops the read at
// its card after the grids before it, at every thread count; one given again at its place
// does not.
TEST(ReadGrid, AGridMovedPastManyBlocksStopsAlikeAtEveryThreadCount)
{
    const PlateModel m = nodelist_platemodel(60, 2, 1);
    std::vector<std::string> lines = test::splitlines(m.text);
    const std::size_t at = lines.size() - lines.size() / 4;
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        text += lines[k] + "\n";
        if (k == at) text += nodelist_grid(62, 0.5, 0, 0) + nodelist_grid(62, 0.5, 0.5, 0);  // grid (1, 0) again, then elsewhere
    }
    auto read = [&](int cores) {
        test::ModelRun run;
        for (int s = 1; s <= 2; ++s) {
            run.addslot(s, 1);
            run.addrange(s, s, s);
        }
        run.model(text);
        std::optional<testing::FirstCores> guard;
        if (cores > 0) guard.emplace(cores);
        const TextBlocks sizes{std::size_t{1} << 15, std::size_t{1} << 11};
        PlateOutcome out;
        out.code = run.stopcode([&] {
            readinclude(run.ctx);
            readelemnas(run.ctx, sizes);
            ElemTable elemtab = groupelems(run.ctx, run.ctx.model.keptrecs);
            readgrid(run.ctx, elemtab, run.ctx.model.temprecs, sizes);
        });
        for (const NodeRec& r : run.ctx.model.noderecs) out.nodes.insert(out.nodes.end(), r.i.begin(), r.i.end());
        out.counts = {run.ctx.model.nodcnt.total, run.ctx.model.nodcnt.shared};
        out.screen = run.screen;
        out.screen.replace(out.screen.find(run.dir.string()), run.dir.string().size(), "DIR");
        return out;
    };
    const PlateOutcome serial = read(1);
    EXPECT_EQ(serial.code, 1);
    EXPECT_NE(serial.screen.find("GRID id=62 is given twice with different coordinates\n " + testing::asonscreen(nodelist_grid(62, 0.5, 0.5, 0))),
              std::string::npos) << serial.screen;
    EXPECT_GT(serial.counts[0], 2500);
    EXPECT_LT(serial.counts[0], 3721 + 61);
    for (int cores : {2, 3, 5, 0}) {
        SCOPED_TRACE("cores " + std::to_string(cores));
        const PlateOutcome o = read(cores);
        EXPECT_EQ(o.code, serial.code);
        EXPECT_EQ(o.nodes, serial.nodes);
        EXPECT_EQ(o.counts, serial.counts);
        EXPECT_EQ(o.screen, serial.screen);
    }
}

// The plate with the card of grid `gid` (at its place, in the plate's order) replaced by
// `card`; `line` is set to that card's line number.
std::string nodelist_withcard(const PlateModel& m, int gid, const std::string& card, int& line)
{
    std::string text;
    int k = 0;
    bool done = false;
    for (const std::string& l : test::splitlines(m.text)) {
        ++k;
        if (!done && l.rfind("GRID", 0) == 0 && std::stoi(l.substr(8, 8)) == gid) {
            text += card;
            line = k;
            done = true;
            continue;
        }
        text += l + "\n";
    }
    return text;
}

// A grid on a surface whose CP the model does not define stops the read at the transform
// that places it, and the stop names the grid card, its file and its line, whether the
// grids are read one by one or in blocks, at every thread count. A CD that the model does
// not define is noted with the first grid card that gives it, so that the transform of
// that grid's results, later in the run, names the card too.
TEST(ReadGrid, AGridInASystemTheModelLacksIsNamedByTheStop)
{
    const PlateModel m = nodelist_platemodel(60, 2, 1);
    int cpline = 0, cdline = 0;
    const std::string cpcard = small({"GRID", "62", "77", "0.500", "0.000", "0.000"});
    const std::string cdcard = nodelist_grid(63, 0.5, 0.25, 0, 78);
    const std::string cptext = nodelist_withcard(m, 62, cpcard, cpline);
    const std::string cdtext = nodelist_withcard(m, 63, cdcard, cdline);
    auto read = [&](const std::string& text, int cores, TextBlocks sizes, const std::function<void(RunContext&)>& after) {
        test::ModelRun run;
        for (int s = 1; s <= 2; ++s) {
            run.addslot(s, 1);
            run.addrange(s, s, s);
        }
        run.model(text);
        std::optional<testing::FirstCores> guard;
        if (cores > 0) guard.emplace(cores);
        PlateOutcome out;
        out.code = run.stopcode([&] {
            readinclude(run.ctx, sizes);
            readelemnas(run.ctx, sizes);
            ElemTable elemtab = groupelems(run.ctx, run.ctx.model.keptrecs);
            readgrid(run.ctx, elemtab, run.ctx.model.temprecs, sizes);
            after(run.ctx);
        });
        out.screen = run.screen;
        const std::size_t at = out.screen.find(run.dir.string());
        if (at != std::string::npos) out.screen.replace(at, run.dir.string().size(), "DIR");
        return out;
    };
    const std::string cpstop = listdirected({"***COORDINATE SYSTEM NOT FOUND, kid=", 77}) +
                               "\n   CP 77, which no CORD2R, CORD2C or CORD2S card defines, is named by GRID 62:\n " +
                               testing::asonscreen(cpcard) + "   in file DIR/model.bdf, line " + std::to_string(cpline) + "\n";
    const std::string cdstop = listdirected({"***COORDINATE SYSTEM NOT FOUND, CID=", 78}) +
                               "\n   CD 78, which no CORD2R, CORD2C or CORD2S card defines, is named by GRID 63:\n " +
                               testing::asonscreen(cdcard) + "   in file DIR/model.bdf, line " + std::to_string(cdline) + "\n";
    // The results of grid 63 turned from its CD, as a case reader does.
    auto turn = [](RunContext& ctx) {
        Vec6 out{}, outloc{};
        transvec(ctx, 0, 0, {0.5, 0.25, 0.0}, 78, {1, 0, 0, 0, 0, 0}, out, outloc);
    };
    const TextBlocks blocks{std::size_t{1} << 15, std::size_t{1} << 11};
    for (const TextBlocks sizes : {TextBlocks{0, 0}, blocks}) {
        for (int cores : {1, 2, 3, 0}) {
            SCOPED_TRACE("window " + std::to_string(sizes.window) + ", cores " + std::to_string(cores));
            const PlateOutcome cp = read(cptext, cores, sizes, [](RunContext&) {});
            EXPECT_EQ(cp.code, 1);
            EXPECT_EQ(cp.screen, cpstop);
            const PlateOutcome cd = read(cdtext, cores, sizes, turn);
            EXPECT_EQ(cd.code, 1);
            EXPECT_EQ(cd.screen, cdstop);
        }
    }
    // Without the note (a system no grid names), the stop is the transform's alone.
    const PlateOutcome plain = read(m.text, 1, blocks, turn);
    EXPECT_EQ(plain.code, 1);
    EXPECT_EQ(plain.screen, listdirected({"***COORDINATE SYSTEM NOT FOUND, CID=", 78}) + "\n");
}

TEST(ChkElemGrids, ConvertedLensElementsCountFromTheirLensesNodes)
{
    test::ModelRun run;
    run.addslot(1, 3);
    run.addrange(1, 1, 2);
    run.addlens(1, 1, 1);
    run.ctx.model.lenszones.rows = {{1, 1, 1, 3, 0, 0, 0, 0}};
    Loaded l = nodelist_readall(run, nodelist_grid(1, 0, 0, 0) + nodelist_grid(2, 1, 0, 0) + nodelist_grid(3, 0, 1, 0));
    ElemRec e;
    e.at(1) = -1;
    e.at(2) = 3;
    e.grid(1) = 1;
    e.grid(2) = 2;
    e.grid(3) = 3;
    ElemTable lens{e};
    chkelemgrids(run.ctx, lens, l.nodes);
    EXPECT_EQ(grids_of(lens[0]), (std::vector<int>{3, 4, 5}));  // after slot 1's two nodes

    lens[0].grid(3) = 4;  // beyond the lens's own nodes
    lens[0].grid(1) = 1;
    lens[0].grid(2) = 2;
    EXPECT_EQ(run.stopcode([&] { chkelemgrids(run.ctx, lens, l.nodes); }), 1);
}

}  // namespace
}  // namespace marvex
