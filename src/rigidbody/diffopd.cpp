// Diffractive path difference. Three passes in order, each over the diffractive slots,
// their entries and the cases: 1/Deff, the spacing change from the elastic displacement
// (the displacement less the slot's rigid-body motion), then the path difference that
// the spacing change gives.
#include "rigidbody/diffopd.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

// Fills three columns of dt for the diffractive slots and, at high print levels, lists them. The
// third loop reads the spacing change that the second one stored, so the two cannot be swapped,
// and dt must have been created with room for the entries beforehand. Results, node table and
// rigid-body motion are only read. Slots with diffraction order 0 are passed over in every loop,
// so their entries keep what they held.
void diffopd(RunContext& ctx, int nslot, const GridArrays& g, const ResultsArray& ra, const RbSet& rb, DiffTab& dt)
{
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    // The smaller count bounds both the reads from ra and the writes to dt: with 5 result cases
    // and a table of 3, only cases 1 to 3 are handled.
    const std::int64_t ndt = std::min(ra.ndt, dt.ndt);
    auto diffractive = [&](int s) { return ctx.surftab.diforder[static_cast<std::size_t>(s)] != 0; };

    for (int s = 1; s <= nslot; ++s) {
        if (!diffractive(s)) continue;
        const SlotRange& sr = ranges[static_cast<std::size_t>(s)];
        for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
            const double deff = g.gratdata[static_cast<std::size_t>(e - 1)][3];
            // A Deff of 1e-20 or less yields 0 instead of a division; the path difference below
            // uses the same limit, so both columns are zero together.
            for (std::int64_t c = 1; c <= ndt; ++c) dt.at(e, 1, c) = deff > 1e-20 ? 1.0 / deff : 0.0;
        }
    }
    for (int s = 1; s <= nslot; ++s) {
        if (!diffractive(s)) continue;
        const SlotRange& sr = ranges[static_cast<std::size_t>(s)];
        for (std::int64_t c = 1; c <= ndt; ++c) {
            // A slot or case beyond the rigid-body set gets zero motion, so its whole displacement
            // counts as elastic.
            const std::array<double, 6> m = s <= rb.nslot && c <= rb.ncase ? rb.at(s, c) : std::array<double, 6>{};
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                const double* u = sixvalues(ra, false, c, e);
                const double x = g.gridxyz[ie][kNodeX], y = g.gridxyz[ie][kNodeY], z = g.gridxyz[ie][kNodeZ];
                // The rigid part is the translation plus the rotation vector crossed with the
                // position. With m[5] = 0.001 and y = 10 the rigid x motion is -0.01, so 0.01 is
                // added back to u[0].
                const double e1 = u[0] - m[0] - m[4] * z + m[5] * y;
                const double e2 = u[1] - m[1] - m[5] * x + m[3] * z;
                const double e3 = u[2] - m[2] - m[3] * y + m[4] * x;
                const auto& a = g.gratdata[ie];
                // The dot product keeps only the displacement along the vector in gratdata; motion
                // at right angles to it changes no spacing.
                dt.at(e, 2, c) = a[0] * e1 + a[1] * e2 + a[2] * e3;
            }
        }
    }
    for (int s = 1; s <= nslot; ++s) {
        if (!diffractive(s)) continue;
        const double lambda = ctx.surftab.difwave[static_cast<std::size_t>(s)];
        const SlotRange& sr = ranges[static_cast<std::size_t>(s)];
        for (std::int64_t c = 1; c <= ndt; ++c)
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const double deff = g.gratdata[static_cast<std::size_t>(e - 1)][3];
                // A widened spacing gives a negative path difference: lambda 0.5, spacing change
                // 0.01 and Deff 2 give -0.5 * 0.01 / 2 = -0.0025.
                dt.at(e, 3, c) = deff > 1e-20 ? -lambda * dt.at(e, 2, c) / deff : 0.0;
            }
    }

    // The table is complete by now, so leaving here drops only the listing.
    if (ctx.outopts.diagprt <= kDiagMed || !ctx.reportopen()) return;
    const int rep = ctx.units.report;
    for (int s = 1; s <= nslot; ++s) {
        if (!diffractive(s)) continue;
        ctx.io.write(rep,
                     "(/,2X,'Diffractive Surface calculations for SID=',I3,/,2X,'  Deff=effective spacing (fe units)',"
                     "/,2X,'  Dspace=spacing change (fe units)',/,2X,'  OPD=optical path error (fe units)',/,2X,"
                     "'     Gid   Lid       1/Deff       Dspace','          OPD')",
                     {ctx.surftab.id[static_cast<std::size_t>(s)]});
        const SlotRange& sr = ranges[static_cast<std::size_t>(s)];
        for (std::int64_t c = 1; c <= ndt; ++c)
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e)
                ctx.io.write(rep, "(2X,I8,I6,3(1PE13.5))",
                             {g.gridtab[static_cast<std::size_t>(e - 1)][1], c, dt.at(e, 1, c), dt.at(e, 2, c),
                              dt.at(e, 3, c)});
    }
}

}  // namespace marvex
