// The mesh listing and the element cards of the aperture mesher read back through the
// model's own card readers: every listed GRID card must give the grid's id, its listing
// system and its coordinates (nine significant digits), and every CQUAD4 and CTRIA3 card,
// in the listing and on the bulk-data channel, the element as meshed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../model/bulkreadback.hpp"
#include "../shapes/runsupport.hpp"
#include "run/runcontext.hpp"
#include "surface/meshaper.hpp"
#include "surface/meshpattern.hpp"

namespace marvex {
namespace {

using testing::openfile;
using testing::TempDir;

// Compares cards with mesh rows, where m[1] is the node count, m[2] the element id, m[3] the
// property id and the nodes start at m[4].
void expectelems(const std::vector<NasElemCard>& read, const MeshResult& out)
{
    // The sizes must agree before the loop, which indexes both lists with the same e.
    ASSERT_EQ(read.size(), out.elems.size());
    for (std::size_t e = 0; e < read.size(); ++e) {
        const MeshElem& m = out.elems[e];
        const NasElemCard& r = read[e];
        EXPECT_EQ(r.type, m[1] == 4 ? NasElem::CQUAD4 : NasElem::CTRIA3) << e;
        EXPECT_EQ(r.eid, m[2]);
        EXPECT_EQ(r.pid, m[3]);
        // A triangle compares three nodes only; its fourth slot in the mesh row is left out.
        for (int j = 0; j < m[1]; ++j) EXPECT_EQ(r.g[static_cast<std::size_t>(j)], m[static_cast<std::size_t>(4 + j)]) << e;
    }
}

TEST(MeshaperRoundTrip, ListedGridsAndElementCardsReadBackAsMeshed)
{
    struct Case {
        const char* name;
        MeshShape shape;
        int nseg;
    };
    const Case cases[] = {
        {"polar quads and triangles", {meshcode::kPolarqr, 3, 5, 123.456789, 0.0375, 0}, 0},
        {"rectangle of triangles, half", {meshcode::kRectt, 3, 2, 0.3333333, 250.125, 0}, 2},
        {"hexagon", {meshcode::kHex, 2, 0, 1.0e-3, 15, 0}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir tmp;
        RunContext ctx;
        const std::string list = openfile(ctx, tmp, 48, "mesh.txt");
        const std::string bulk = openfile(ctx, tmp, 45, "slmp.bdf");
        MeshCall c;
        c.slot = 2;
        c.shape = k.shape;
        c.nseg = k.nseg;
        c.gid0 = 10001;
        c.eid0 = 700;
        c.pid = 55;
        c.listcid = 7;
        MeshResult n;
        // The first call runs in the default mode for its counts, which become the capacities of
        // the second, filling call.
        meshaper(ctx, c, n);
        c.mode = MeshMode::Elements;
        c.gcap = n.ngrid;
        c.ecap = n.nelem;
        c.listunit = 48;
        c.feaprog = FeaProg::Nastran;
        c.bulkunit = 45;
        MeshResult out;
        meshaper(ctx, c, out);
        // Both files are closed before they are read, so that what was written is on disk.
        ctx.io.closeall();
        ASSERT_GT(out.elems.size(), 0u);

        // Reading into a context of its own means that the cards alone supply the ids and
        // coordinates compared.
        RunContext back;
        resetcord(back.cordtab);
        test::BulkBack read = test::readbulkback(back, list, false);
        EXPECT_TRUE(read.others.empty());
        ASSERT_EQ(read.grids.size(), out.gid.size());
        for (std::size_t g = 0; g < out.gid.size(); ++g) {
            const GridCard& r = read.grids[g];
            EXPECT_EQ(r.gid, out.gid[g]);
            // The listing system given as listcid goes into both system fields of the card.
            EXPECT_EQ(r.cp, 7);
            EXPECT_EQ(r.cd, 7);
            // Nine significant digits leave a relative error of up to 5e-9. The added 1 keeps the
            // allowance above zero for a zero coordinate; at 250.125 it is about 2.5e-6.
            for (std::size_t a = 0; a < 3; ++a)
                EXPECT_NEAR(r.xyz[a], out.xyz[g][a], 1e-8 * (1 + std::abs(out.xyz[g][a]))) << r.gid << " value " << a;
        }
        expectelems(read.elems, out);

        RunContext back2;
        resetcord(back2.cordtab);
        test::BulkBack cards = test::readbulkback(back2, bulk, false);
        // The bulk-data channel gets element cards only; the grids appear in the listing alone.
        EXPECT_TRUE(cards.grids.empty());
        expectelems(cards.elems, out);
    }
}

}  // namespace
}  // namespace marvex
