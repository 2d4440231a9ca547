// Array geometry, default bounds, placement and point numbers (see arrdef.hpp).
#include "arrays/arrdef.hpp"
#include "common/angles.hpp"

#include <algorithm>
#include <cmath>

#include "arrays/arrkind.hpp"
#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Columns of the ten node coordinates: x, y, z, r, theta in VCID, then in FCID.
constexpr std::size_t kArrDefFx = 5, kArrDefFy = 6, kArrDefFz = 7, kArrDefFtheta = 9;

}  // namespace

// Each pair of bounds is tested by itself, and a pair counts as not given when both ends are
// exactly 0 and the request has no rotation. The first matching slot with a non-zero extent fills
// the pair, so later slots of the same id find it filled and leave it alone.
void fillbounds(RunContext& ctx, const GridArrays& g, bool hitrun)
{
    HitReq& h = ctx.hitreq;
    const int nhit = std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut));
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
    const bool axi = ctx.runcontrol.axisym == 1;
    for (int e = 1; e <= nhit; ++e) {
        const auto se = static_cast<std::size_t>(e);
        for (int s = 1; s <= nslot; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            // nodemin is read below without a length test of its own, so it must reach as far as
            // nodemax.
            if (ctx.surftab.id[ss] != h.sid[se] || ss >= g.nodemax.size()) continue;
            const auto& hi = g.nodemax[ss];
            const auto& lo = g.nodemin[ss];
            // A turned request takes no defaults: zero bounds stay zero, and arrdegenerate then
            // reports that they span no distance.
            const bool norot = h.angle[se] == 0.0;
            if (!hitrun && isgrazing(ctx.surftab.geomtype[ss])) {
                if (h.x0[se] == 0.0 && h.x1[se] == 0.0 && norot) h.x0[se] = lo[kArrDefFz], h.x1[se] = hi[kArrDefFz];
                // Azimuth runs from the largest value down to the smallest, so dy comes out
                // negative here for every format, OASIS included.
                if (h.y0[se] == 0.0 && h.y1[se] == 0.0 && norot) h.y0[se] = hi[kArrDefFtheta], h.y1[se] = lo[kArrDefFtheta];
                continue;
            }
            if (h.x0[se] == 0.0 && h.x1[se] == 0.0 && norot) {
                h.x1[se] = hi[kArrDefFx];
                // An axisymmetric model gives only its greatest x, which serves as the half-width
                // both ways: 50 yields x from -50 to 50 and, below, y from 50 to -50.
                h.x0[se] = axi ? -hi[kArrDefFx] : lo[kArrDefFx];
            }
            if (h.y0[se] == 0.0 && h.y1[se] == 0.0 && norot) {
                // The array runs from the top row down, except in OASIS grids.
                const bool oasis = h.format[se] == arrfmt::kOasis;
                const double top = axi ? hi[kArrDefFx] : hi[kArrDefFy], bottom = axi ? -hi[kArrDefFx] : lo[kArrDefFy];
                h.y0[se] = oasis ? bottom : top;
                h.y1[se] = oasis ? top : bottom;
            }
        }
    }
}

// Must pass before arrdef is called, because arrdef divides by nx - 1 and ny - 1 for CENTER
// placement and by nx and ny for CORNER. That is why the least count is 2 for the one and 1 for
// the other.
std::string arrdegenerate(const RunContext& ctx, int e)
{
    const HitReq& h = ctx.hitreq;
    const auto se = static_cast<std::size_t>(e);
    const bool corner = h.place[se] == kHitPlaceCorner;
    const int least = corner ? 1 : 2;
    if (h.nx[se] < least || h.ny[se] < least)
        return corner ? "it asks for fewer than one point along x or y" : "it asks for fewer than two points along x or y";
    if (h.x1[se] == h.x0[se] || h.y1[se] == h.y0[se]) return "its x or y bounds span no distance";
    // Only CORNER placement can get this far with a single row or column; CENTER was turned away
    // above.
    if (h.format[se] == arrfmt::kGrdint && (h.nx[se] < 2 || h.ny[se] < 2))
        return "an interferogram file needs two rows and two columns at least";
    return "";
}

void warnunserved(RunContext& ctx, const std::vector<int>& reqs, int sid, std::string_view what)
{
    // The last entry is the one served because arrrequest also keeps the last match in deck order;
    // the two must stay in step.
    if (reqs.size() < 2) return;
    std::string others;
    for (std::size_t k = 0; k + 1 < reqs.size(); ++k) others += fmt_i(reqs[k], 5);
    writewarn(ctx, {" ", fmt("(A,A,A,I8)", {" **Warning: several HITOUT requests for ", std::string(what), " of surface SID =", sid}),
                    fmt("(A,I5)", {"   served: request", reqs.back()}), "   not served: requests" + others});
}

ArrDef arrdef(const RunContext& ctx, int e, int s)
{
    const HitReq& h = ctx.hitreq;
    const auto se = static_cast<std::size_t>(e), ss = static_cast<std::size_t>(s);
    ArrDef a;
    a.slot = s;
    a.nx = h.nx[se], a.ny = h.ny[se];
    a.xstart = h.x0[se], a.xend = h.x1[se], a.ystart = h.y0[se], a.yend = h.y1[se];
    a.rotang = h.angle[se];
    // With bounds -10 to 10 and nx = 5, CORNER gives dx = 4, first centre -8 and corner -10, while
    // CENTER gives dx = 5, first centre -10 and corner -12.5.
    if (h.place[se] == kHitPlaceCorner) {
        a.dx = (a.xend - a.xstart) / a.nx;
        a.dy = (a.yend - a.ystart) / a.ny;
        a.x0 = a.xstart + a.dx / 2.0, a.y0 = a.ystart + a.dy / 2.0;
        a.xcorner = a.xstart, a.ycorner = a.ystart;
    } else {
        a.dx = (a.xend - a.xstart) / (a.nx - 1);
        a.dy = (a.yend - a.ystart) / (a.ny - 1);
        a.x0 = a.xstart, a.y0 = a.ystart;
        a.xcorner = a.xstart - a.dx / 2.0, a.ycorner = a.ystart - a.dy / 2.0;
    }
    // The middle of the bounds is the array's centre under both placements. It is turned
    // counterclockwise by rotang about the origin first and offset afterwards; the other order
    // would turn the offset too.
    const double xm = (a.xstart + a.xend) / 2.0, ym = (a.ystart + a.yend) / 2.0;
    const double c = std::cos(a.rotang * kDegToRad), sn = std::sin(a.rotang * kDegToRad);
    a.xcentre = xm * c - ym * sn + ctx.surftab.offx[ss];
    a.ycentre = ym * c + xm * sn + ctx.surftab.offy[ss];
    // dy may be negative, hence the absolute value. The radius spans row centres, not cell edges:
    // CORNER bounds 10 to -10 with ny = 5 give dy = -4 and a radius of 8.
    a.radius = std::abs((a.ny - 1) * a.dy / 2.0);
    const FeaProg p = ctx.runcontrol.feaprog;
    a.ptmult = p == FeaProg::Nastran || p == FeaProg::Ansys ? s : 0;
    return a;
}

// There is one entry per slot, so a later array on the same slot overwrites it. The angle is not a
// length and stays unscaled.
void storeplace(RunContext& ctx, const ArrDef& a)
{
    const auto ss = static_cast<std::size_t>(a.slot);
    const double f = ctx.optunitfactor;
    ctx.arrplace.radius[ss] = a.radius * f;
    ctx.arrplace.xcentre[ss] = a.xcentre * f;
    ctx.arrplace.ycentre[ss] = a.ycentre * f;
    ctx.arrplace.rotang[ss] = a.rotang;
}

std::int64_t arrpointid(const RunContext& ctx, const ArrDef& a, std::int64_t meshbase, int col, int row)
{
    // With meshbase 100 and nx = 5, column 3 of row 2 becomes 108. In the other scheme slot 3, row
    // 12, column 7 gives 3012007, whose digit groups stay apart while row and column are below
    // 1000.
    if (ctx.runcontrol.feaprog == FeaProg::Cosmos) return meshbase + static_cast<std::int64_t>(row - 1) * a.nx + col;
    return static_cast<std::int64_t>(a.ptmult) * 1000000 + 1000 * static_cast<std::int64_t>(row) + col;
}

// Prints the lengths in FE units as they stand in the ArrDef, so they differ from the file block
// of filegeometry wherever the optics unit factor is not 1.
void reportgeometry(RunContext& ctx, const ArrDef& a, int lc, DispComp sagnorm)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    ctx.io.write(rep,
                 "(/,4X,'Output HitMap Array in HOCID',/,4X,'Surface#, Loadcase#       =',I5,8X,I5,/,4X,"
                 "'Number data points: nx,ny =',I5,8X,I5,/,4X,'Size of Spacing:    dx,dy =',2(1PE13.5),/,4X,"
                 "'Start pixel center: x,y   =',2(1PE13.5),/,4X,'Start pixel corner: x,y   =',2(1PE13.5),/,4X,"
                 "'Output HitMap Array in VCID',/,4X,'Array center:       x,y   =',2(1PE13.5),/,4X,"
                 "'Array radius, rotation ang=',2(1PE13.5))",
                 {a.slot, lc, a.nx, a.ny, a.dx, a.dy, a.x0, a.y0, a.xcorner, a.ycorner, a.xcentre, a.ycentre, a.radius,
                  a.rotang});
    if (surfacedatasol(ctx.runcontrol.soltype))
        ctx.io.write(rep, sagnorm == DispComp::Norm ? "    Surface NORMAL displacement" : "    Surface SAG displacement");
}

std::vector<std::string> filegeometry(const RunContext& ctx, const ArrDef& a)
{
    const double f = ctx.optunitfactor;
    // Every record begins with "!" so that the readers take it as a comment; a new line in this
    // format needs the same start.
    return fmtrecords("('! ',/,'! Array dimensions',/,'! Number data points: nx,ny =',I5,8X,I5,/,"
                      "'! Size of Spacing:    dx,dy =',2(1PE13.5),/,'! Start pixel center: x,y   =',2(1PE13.5),/,"
                      "'! Start pixel corner: x,y   =',2(1PE13.5),/,'! Output HitMap Array in VCID',/,"
                      "'! Array center:       x,y   =',2(1PE13.5),/,'! Array radius, rotation ang=',2(1PE13.5))",
                      {a.nx, a.ny, a.dx * f, a.dy * f, a.x0 * f, a.y0 * f, a.xcorner * f, a.ycorner * f,
                       a.xcentre * f, a.ycentre * f, a.radius * f, a.rotang});
}

}  // namespace marvex
