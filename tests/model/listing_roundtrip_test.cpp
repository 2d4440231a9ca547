// The model copy of a listing model (PARAM OUTNAS DEBUG) read back through the NASTRAN
// card readers: the coordinate systems copied as small-field CORD2R/CORD2C/CORD2S cards
// must rebuild the table the listing gave, and the GRID cards the listed nodes, each to
// the digits an 8-column field holds.
#include <cmath>

#include "bulkreadback.hpp"
#include "model/listing_cord.hpp"
#include "model/listing_node.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

struct ListingrtNode {
    int id;
    Vec3 x;
};

// Values across the bands of the 8-column form: fixed forms of one, two and more integer
// digits, values snapped at the band edges, and exponent forms.
const ListingrtNode kNodes[] = {
    {7, {-9.9999996, 0.5, 1.0}},
    {8, {123.456789, -0.0123456, 1.0e-7}},
    {9, {-0.99999999, 99999.9, -4.2e-12}},
    {10, {3.14159265, -31.4159265, 0.000314159}},
};

std::string listingrt_listing()
{
    std::string text = " COORDINATE SYS\n 11 1 10.0 0.0 5.0 30.0 0.0 0.0\n 12 0 1.25 -2.5 3.75 10.0 20.0 -30.0\n"
                       " 13 2 -100.5 0.001 0.0 0.0 90.0 45.0\n END COOR\n NODE OUTPUT\n";
    for (const ListingrtNode& n : kNodes) text += " " + std::to_string(n.id) + " " + fmt_es(n.x[0], 16, 9) + " " + fmt_es(n.x[1], 16, 9) + " " + fmt_es(n.x[2], 16, 9) + "\n";
    return text + " END NODE\n";
}

TEST(ListingCopyRoundTrip, CopiedSystemsAndGridsReadBackAsListed)
{
    test::ModelRun run("lisw");
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.ctx.outopts.outnas = Outnas::Debug;
    run.model(listingrt_listing(), "model.lis");
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.copybdf, run.path("job_copy.bdf"), FileStatus::Unknown));
    readcordlist(run.ctx);
    readnodelist(run.ctx, {}, {});
    run.ctx.io.close(run.ctx.units.copybdf);

    test::ModelRun again("lisr");
    test::BulkBack back = test::readbulkback(again.ctx, run.path("job_copy.bdf"));
    EXPECT_TRUE(back.others.empty());
    ASSERT_EQ(back.ncord, 3);
    for (int id : {11, 12, 13}) {
        int w = findcord(run.ctx.cordtab, id), r = findcord(again.ctx.cordtab, id);
        ASSERT_GE(w, 0);
        ASSERT_GE(r, 0) << "system " << id << " not read back";
        const CordEntry& a = run.ctx.cordtab.entries[static_cast<std::size_t>(w)];
        const CordEntry& b = again.ctx.cordtab.entries[static_cast<std::size_t>(r)];
        EXPECT_EQ(b.type, a.type) << id;
        // Six digits of each point; the axes are differences of points as far out as the origin.
        const double scale = 1 + std::abs(a.origin[0]) + std::abs(a.origin[1]) + std::abs(a.origin[2]);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(b.origin[i], a.origin[i], 1e-5 * scale) << id;
        for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(b.m[i], a.m[i], 2e-5 * scale) << id << " axis value " << i;
    }

    ASSERT_EQ(back.grids.size(), std::size(kNodes));
    for (std::size_t k = 0; k < std::size(kNodes); ++k) {
        const GridCard& g = back.grids[k];
        EXPECT_EQ(g.gid, kNodes[k].id);
        EXPECT_EQ(g.cp, 0);
        EXPECT_EQ(g.cd, 0);
        for (std::size_t c = 0; c < 3; ++c) {
            // An 8-column field keeps at least five significant digits (four decimals of
            // the short exponent form's mantissa).
            const double v = kNodes[k].x[c];
            EXPECT_NEAR(g.xyz[c], v, 5e-5 * std::abs(v) + 1e-12) << "grid " << g.gid << " value " << c;
        }
    }
}

}  // namespace
}  // namespace marvex
