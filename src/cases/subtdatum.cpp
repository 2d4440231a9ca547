// Datum subtraction: the datum motion of each load case, its report, the datum optics
// files of the master datum and the subtraction from the associated surfaces.
#include "cases/subtdatum.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cases/datumfiles.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

using Motion = std::array<double, 6>;

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The six block-1 values of (load case, entry).
std::int64_t block1(RunContext& ctx, const ResultsArray& ra, std::int64_t lc, std::int64_t entry)
{
    // Row 6 is the last of the six values; taking 6 off gives the position just before the first,
    // and callers add 1 to 6.
    return ra.row(ctx, RowGroup::DistFirst, lc, entry, 6) - 6;
}

// Weighted least-squares normal equations of u = T + R x r over the translations.
struct Normal {
    // The unknowns run T1 T2 T3 R1 R2 R3. The matrix is symmetric, because [r]x changes sign when
    // transposed, and both halves are filled so that datummotion can pick out the rows and columns
    // it needs.
    double a[6][6] = {};
    double b[6] = {};

    void add(double w, const Vec3& r, const Vec3& u)
    {
        // [r]x, the matrix of v -> r x v.
        const double rx[3][3] = {{0, -r[2], r[1]}, {r[2], 0, -r[0]}, {-r[1], r[0], 0}};
        const Vec3 ru = cross(r, u);
        for (int i = 0; i < 3; ++i) {
            a[i][i] += w;
            b[i] += w * u[static_cast<std::size_t>(i)];
            b[i + 3] += w * ru[static_cast<std::size_t>(i)];
            for (int j = 0; j < 3; ++j) {
                // R x r equals -[r]x R, which gives the minus sign here and the plus sign in the
                // transposed block below.
                a[i][j + 3] -= w * rx[i][j];
                a[i + 3][j] += w * rx[i][j];
                double rr = 0.0;  // ([r]x [r]x)(i, j)
                for (int k = 0; k < 3; ++k) rr += rx[i][k] * rx[k][j];
                // The transpose of [r]x is its negative, hence the subtraction. With w = 1 and r =
                // (2,0,0) it adds 4 to the R2 and R3 diagonals and 0 to R1: a point tells nothing
                // about rotation about its own radius.
                a[i + 3][j + 3] -= w * rr;
            }
        }
    }
};

[[noreturn]] void subtdatum_singular(RunContext& ctx)
{
    stoprun(ctx, {"   **Error: Tilt calculation singular=> NO soln"}, StopTo::Screen);
}

// The motion of one load case from the datum's entries.
Motion datummotion(RunContext& ctx, const GridArrays& g, const ResultsArray& ra, std::int64_t lc,
                   const std::vector<std::int64_t>& entries, const std::array<bool, 6>& active)
{
    Normal ne;
    for (std::int64_t e : entries) {
        const auto row = static_cast<std::size_t>(e - 1);
        const std::int64_t pos = block1(ctx, ra, lc, e);
        Motion u{};
        for (std::size_t c = 0; c < 6; ++c) u[c] = ra.get(pos + 1 + static_cast<std::int64_t>(c));
        const Vec3 r{g.gridxyz[row][kNodeX], g.gridxyz[row][kNodeY], g.gridxyz[row][kNodeZ]};
        const double w = g.gridwt[row][1];
        // A weight of exactly 1 marks an entry that alone carries the datum. The return below
        // drops the sums that earlier entries put into ne, and the first such entry decides.
        if (entries.size() < 2 || w == 1.0) {
            // One node carries the datum: its own motion, the translation referred to the
            // datum system's origin.
            if (std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]) > 1e-6) {
                // This undoes the lever arm that subtract applies: u = T + R x r gives T = u - R x
                // r. With R3 = 0.001 at r = (10,0,0), T2 loses 0.01.
                const Vec3 rr = cross(Vec3{u[3], u[4], u[5]}, r);
                for (std::size_t c = 0; c < 3; ++c) u[c] -= rr[c];
            }
            return u;
        }
        // Only the translations enter the fit. The rotations come from how these vary over the
        // points; the entries' own rotation values are not used.
        ne.add(w, r, Vec3{u[0], u[1], u[2]});
    }

    int idx[6];
    int n = 0;
    // Leaving out the fixed components keeps their rows from making the system singular. With only
    // T3, R1 and R2 active, idx holds 2, 3, 4 and n is 3.
    for (int c = 0; c < 6; ++c)
        if (active[static_cast<std::size_t>(c)]) idx[n++] = c;
    double a[36], b[6], vv[6];
    int indx[6];
    for (int j = 0; j < n; ++j) {
        b[j] = ne.b[idx[j]];
        // The matrix is packed column by column with n rows, so element (i, j) of a 3 by 3 system
        // lies at i + 3j.
        for (int i = 0; i < n; ++i) a[i + j * n] = ne.a[idx[i]][idx[j]];
    }
    int ierr = 0;
    solvescaled(a, n, n, b, 1, n, ierr, indx, vv);
    if (ierr != 0) subtdatum_singular(ctx);
    Motion m{};
    for (int j = 0; j < n; ++j) {
        // solvescaled leaves the solution in b. A value that is infinite or not a number stops the
        // run even when ierr is 0, before it can spread into the results.
        if (!std::isfinite(b[j])) subtdatum_singular(ctx);
        // Components that are not active keep their initial 0 in m.
        m[static_cast<std::size_t>(idx[j])] = b[j];
    }
    return m;
}

void reportmotion(ChannelTable& io, int unit, int did, const std::vector<Motion>& motion)
{
    reportlines(io, unit,
                {"", "     DID LID  " + std::string(9, ' ') + "T1" + "         T2         T3         R1         R2         R3"});
    for (std::size_t i = 0; i < motion.size(); ++i) {
        const Motion& m = motion[i];
        reportlines(io, unit, {fmt("(I8,I4,2X,6(1PE11.3))",
                                    {did, static_cast<long long>(i + 1), m[0], m[1], m[2], m[3], m[4], m[5]})});
    }
}

// Removes the datum motion from every entry of the slots it is associated with.
void subtract(RunContext& ctx, const GridArrays& g, ResultsArray& ra, int dvcid, const std::vector<bool>& corrected,
              const std::vector<Motion>& motion)
{
    // Slots count from 1 and element 0 is a filler, so the vector is one longer than the slot
    // count.
    const int nslot = static_cast<int>(corrected.size()) - 1;
    for (std::int64_t e = 1; e <= g.ngt; ++e) {
        const auto row = static_cast<std::size_t>(e - 1);
        const int s = g.gridtab[row][0];
        if (s < 1 || s > nslot || !corrected[static_cast<std::size_t>(s)]) continue;
        const int vcid = g.gridtab[row][4];
        const Vec3 x{g.gridxyz[row][kNodeX], g.gridxyz[row][kNodeY], g.gridxyz[row][kNodeZ]};
        Vec3 rp{}, rnat{};
        // The motion is given in the datum's axes, so its lever arm must be too: rp is the entry's
        // position in dvcid.
        transpt(ctx, dvcid, vcid, x, rp, rnat);
        // The transform from the datum's axes to the entry's at its point is linear: its
        // six columns are built once and applied to every load case.
        double jm[6][6];
        for (std::size_t k = 0; k < 6; ++k) {
            Vec6 unit{}, out{}, outloc{};
            unit[k] = 1.0;
            transvec(ctx, vcid, vcid, x, dvcid, unit, out, outloc);
            for (std::size_t i = 0; i < 6; ++i) jm[i][k] = out[i];
        }
        for (std::size_t n = 0; n < motion.size(); ++n) {
            const Motion& m = motion[n];
            const Vec3 rot{m[3], m[4], m[5]};
            const Vec3 rr = cross(rot, rp);
            const double v[6] = {m[0] + rr[0], m[1] + rr[1], m[2] + rr[2], m[3], m[4], m[5]};
            const std::int64_t pos = block1(ctx, ra, static_cast<std::int64_t>(n) + 1, e);
            for (std::size_t i = 0; i < 6; ++i) {
                double d = 0.0;
                for (std::size_t k = 0; k < 6; ++k) d += jm[i][k] * v[k];
                // The results change in place, so an entry associated with two datums loses both
                // motions in turn.
                ra.at(pos + 1 + static_cast<std::int64_t>(i)) -= d;
            }
        }
    }
}

}  // namespace

std::array<bool, 6> datumactive(int nseg, SymmType symm, bool axisym)
{
    return sectordofs(nseg, symm, axisym, AxiRow::Alone);
}

void subtdatum(RunContext& ctx, GridArrays& g, ResultsArray& ra)
{
    const int ndatum = ctx.cardcounts.datum + ctx.cardcounts.ndatums;
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kMaxSlots));
    const std::int64_t ndist = ra.ndt;
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, "  Begin Subt Datum from disturbance");
    reportlines(ctx, {"", "  " + std::string(78, '-'), "", "  AVERAGE RIGID BODY MOTION of DATUM",
                      "  All results have Datum RB motion subtracted",
                      "     DID=DatumID (0=master datum),     Lid=Loadcase#",
                      "     T1=Decenter X,   T2=Decenter Y,   T3=Despace Z",
                      "     R1=Tilt about X, R2=Tilt about Y, R3=Spin about Z (radians)"});

    // The entries of every datum slot, in entry order, from one pass over the entries.
    const int lowest = std::max(nslot + 1 - ndatum, 1);
    std::vector<std::vector<std::int64_t>> entries(static_cast<std::size_t>(nslot) + 1);
    for (std::int64_t e = 1; e <= g.ngt; ++e) {
        const int s = g.gridtab[static_cast<std::size_t>(e - 1)][0];
        if (s >= lowest && s <= nslot) entries[static_cast<std::size_t>(s)].push_back(e);
    }

    const std::array<bool, 6> active =
        datumactive(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, ctx.runcontrol.axisym != 0);
    for (int i = 1; i <= ndatum; ++i) {
        const int slot = nslot + 1 - i;
        if (slot < 1) break;
        const auto us = static_cast<std::size_t>(slot);
        const std::vector<std::int64_t>& own = entries[us];
        if (own.empty()) stoprun(ctx, {"   **Error: No grids found for Datum"});
        const int sid = ctx.surftab.id[us];
        const int dvcid = ctx.surftab.vcid[us];

        std::vector<Motion> motion(static_cast<std::size_t>(ndist));
        // Every load case is measured before subtract changes a result for this datum. If an
        // earlier datum was associated with this slot, its motion is already gone from the values
        // read here.
        for (std::int64_t n = 1; n <= ndist; ++n)
            motion[static_cast<std::size_t>(n - 1)] = datummotion(ctx, g, ra, n, own, active);
        reportmotion(ctx.io, ctx.units.report, sid - ctx.datumbase, motion);
        if (i == 1 && datumfileswanted(ctx)) writedatumfiles(ctx, ctx.surftab.opticid[us], motion);

        // One flag per slot makes overlapping cards harmless: surface 4, covered by both 1-5 and
        // 3-8 for this datum, still loses the motion once.
        std::vector<bool> corrected(static_cast<std::size_t>(nslot) + 1, false);
        for (int k = 1; k <= ctx.cardcounts.datsur; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            if (ctx.datumlist.id[uk] != sid) continue;
            for (int s = 1; s <= nslot; ++s) {
                const int id = ctx.surftab.id[static_cast<std::size_t>(s)];
                if (ctx.datumlist.first[uk] <= id && id <= ctx.datumlist.last[uk]) corrected[static_cast<std::size_t>(s)] = true;
            }
        }
        subtract(ctx, g, ra, dvcid, corrected, motion);

        // The weights are cleared only now because datummotion reads them for each load case; with
        // zeros the fit would have an empty matrix.
        for (std::int64_t e : own) g.gridwt[static_cast<std::size_t>(e - 1)] = {0.0, 0.0, 0.0};
        ctx.model.nodcnt.perslot[us] = 0;
    }
}

}  // namespace marvex
