// Array format writers of the array interpolation run (see arrwriters.hpp).
#include "arrays/arrwriters.hpp"

#include <span>
#include <string>

#include "arrays/arrkind.hpp"
#include "arrays/arrplot.hpp"
#include "arrays/checkrows.hpp"
#include "arrays/csvwrite.hpp"
#include "arrays/interppass.hpp"
#include "arrays/oaswrite.hpp"
#include "arrays/pointvalues.hpp"
#include "arrays/zdattwist.hpp"
#include "arrays/zdatwrite.hpp"
#include "arrays/zgarrwrite.hpp"
#include "records/polytype.hpp"
#include "run/plotsurfpng.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// The Zemax point lines of the whole array in the order Zemax reads them: from the top
// row down, each row from the smallest x.
void arrwriters_zemaxlines(RunContext& ctx, const ArrWriter& w)
{
    // Runs only for held arrays, after all rows are stored, and needs z, sx, sy and tw filled for
    // the whole grid.
    const std::size_t nx = static_cast<std::size_t>(w.def.nx), ny = static_cast<std::size_t>(w.def.ny);
    const int out = ctx.units.gridcsv;
    const ZdatForm form = w.hitrun ? ZdatForm::Short : ZdatForm::Full;
    std::int64_t number = 0;
    for (std::size_t jr = 0; jr < ny; ++jr) {
        // Storage order is undone here rather than in the arrays, so the plots still see the rows
        // as they were computed. With three rows and flipy, stored rows 2, 1, 0 are written in
        // turn.
        const std::size_t r = w.flipy ? ny - 1 - jr : jr;
        for (std::size_t ic = 0; ic < nx; ++ic, ++number) {
            // With four columns and flipx, stored row 1 is read at 7, 6, 5, 4. The line number
            // counts written lines, not stored positions.
            const std::size_t k = r * nx + (w.flipx ? nx - 1 - ic : ic);
            if (w.fmt == arrfmt::kZgarr) ctx.io.write(out, zgarrline(number, w.z[k], w.sx[k], w.sy[k], w.tw[k]));
            else ctx.io.write(out, zdatline(form, w.z[k], w.sx[k], w.sy[k], w.tw[k]));
        }
    }
}

}  // namespace

bool arrtwistdue(const RunContext& ctx, int kind, int s)
{
    // A nonzero kParamZeroslp switches the twist pass off for every kind. Fit polynomials get it
    // only for the fit types EZRN and EZRN1.
    if (ctx.iparam[kParamZeroslp] != 0) return false;
    if (kind != datakind::kPolynomials) return true;
    const int type = ctx.fitopts.fittype[static_cast<std::size_t>(s)];
    return type == polytype::EZRN || type == polytype::EZRN1;
}

// Sets what the row and finish steps will do and writes the header where the format has one here,
// so the output unit must be open before the call.
void arrwritebegin(RunContext& ctx, ArrWriter& w, const ArrDef& a, int e, int kind, int lc, bool hitrun, int wave)
{
    const auto se = static_cast<std::size_t>(e);
    w.def = a;
    w.kind = kind, w.lc = lc;
    w.fmt = ctx.hitreq.format[se];
    w.vis = ctx.hitreq.vis[se];
    w.check = checkrowson(ctx);
    w.png = w.vis == vizopt::kPng;
    const bool zeroslp = ctx.iparam[kParamZeroslp] != 0;
    w.hitrun = hitrun, w.wave = wave;
    const bool zemax = w.fmt == arrfmt::kZdat || w.fmt == arrfmt::kZgarr;
    w.twist = !hitrun && zemax && arrtwistdue(ctx, kind, a.slot);
    w.slopeplots = !hitrun && w.fmt == arrfmt::kZdat && w.png && !zeroslp;
    // A negative dx stores each row from its largest x, and a positive dy stores the bottom row
    // first; both are the reverse of the order Zemax reads.
    w.flipx = zemax && a.dx < 0.0;
    w.flipy = zemax && a.dy > 0.0;
    // Lines are held back when they cannot be written row by row: the twist needs the slopes of
    // the whole grid, and a flip may need the last row or column first.
    w.hold = w.twist || w.flipx || w.flipy;
    w.slopes = w.twist || w.slopeplots || w.hold;
    const std::size_t n = static_cast<std::size_t>(a.nx) * static_cast<std::size_t>(a.ny);
    // Clearing first makes the later resize fill with zeros when a writer is used again, and
    // leaves z empty when nothing has to be kept, which arrwriterow tests.
    w.z.clear(), w.sx.clear(), w.sy.clear(), w.tw.clear(), w.mask.clear();
    if (w.png || w.slopes) {
        w.z.resize(n);
        w.mask.resize(n);
    }
    if (w.slopes) w.sx.resize(n), w.sy.resize(n), w.tw.resize(n);
    w.row.assign(static_cast<std::size_t>(a.nx), 0.0);

    const int out = ctx.units.gridcsv;
    switch (w.fmt) {
    case arrfmt::kGrdint: intbegin(ctx, w.grdint, a.nx); break;
    case arrfmt::kOasis: oasheader(ctx, out, a.nx, a.ny, a.dx, a.dy, a.x0, a.y0); break;
    case arrfmt::kZdat: ctx.io.write(out, zdatgridheader(ctx, a.nx, a.ny, a.dx, a.dy, a.xcentre, a.ycentre)); break;
    case arrfmt::kZgarr: ctx.io.write(out, zgarrheader(ctx, a.nx, a.ny, a.dx, a.dy, a.xcentre, a.ycentre)); break;
    default: break;
    }
}

// Row r counts from 0. Rows must come in ascending order, because formats that are not held are
// written as they arrive.
void arrwriterow(RunContext& ctx, ArrWriter& w, int r, const ArrPassValues& v)
{
    const std::size_t nx = static_cast<std::size_t>(w.def.nx);
    const std::size_t first = static_cast<std::size_t>(r) * nx;
    // The third component of the interpolated vector is the value that goes into the file.
    for (std::size_t c = 0; c < nx; ++c) w.row[c] = v.vout[first + c][2];
    if (!w.z.empty())
        for (std::size_t c = 0; c < nx; ++c) w.z[first + c] = w.row[c], w.mask[first + c] = v.nodata[first + c];
    const int out = ctx.units.gridcsv;
    switch (w.fmt) {
    case arrfmt::kGrdint: introw(ctx, w.grdint, w.row); break;
    case arrfmt::kOasis:
        oasrow(ctx, out, w.row);
        if (w.check) checkrowvalues(ctx, w.row);
        break;
    case arrfmt::kCsv:
        csvwrite(ctx, out, w.row);
        if (w.check) checkrowvalues(ctx, w.row);
        break;
    case arrfmt::kZdat:
    case arrfmt::kZgarr:
        for (std::size_t c = 0; c < nx; ++c) {
            const std::size_t k = first + c;
            const std::array<double, 3> s = zmxarrayslopes(ctx, v.vout[k], w.def.rotang);
            const double z = w.row[c];
            if (w.slopes) w.sx[k] = s[0], w.sy[k] = s[1], w.tw[k] = s[2];
            if (w.fmt == arrfmt::kZgarr) {
                // The stored index can serve as the line number here because an array that is not
                // held has no flips, so stored and written order agree.
                if (!w.hold) ctx.io.write(out, zgarrline(static_cast<std::int64_t>(k), z, s[0], s[1], s[2]));
                continue;
            }
            if (!w.hold) ctx.io.write(out, zdatline(w.hitrun ? ZdatForm::Short : ZdatForm::Full, z, s[0], s[1], s[2]));
            if (w.check) checkpointvalues(ctx, z, s[0], s[1], s[2]);
        }
        break;
    default: break;
    }
}

void arrwritefinish(RunContext& ctx, ArrWriter& w, const IntFinish& f)
{
    const ArrDef& a = w.def;
    // These steps need every row to have passed through arrwriterow, since the plots, the twist
    // and the held lines read the stored grid.
    if (w.fmt == arrfmt::kOasis) oasfinish(ctx, ctx.units.gridcsv);
    if (w.png) arrplotstep(ctx, w.kind, a.slot, w.lc, w.wave, a, w.mask, w.fmt, w.z);
    if (w.fmt == arrfmt::kGrdint) intfinish(ctx, w.grdint, f);
    if (w.twist) {
        const double fo = ctx.optunitfactor;
        TwistGrid g;
        // The spacing is scaled by ctx.optunitfactor first, because the twist formed from
        // neighbouring slopes depends on the distance between points.
        g.nx = a.nx, g.ny = a.ny, g.dx = a.dx * fo, g.dy = a.dy * fo;
        g.mask = w.mask, g.sx = w.sx, g.sy = w.sy;
        // This replaces the point-by-point twist stored by arrwriterow, and must come before the
        // held lines and the twist plot, which both read tw.
        w.tw = zdattwist(g);
    }
    // For a held array arrwriterow has written no point lines, so without this call the file would
    // have only its header.
    if (w.hold) arrwriters_zemaxlines(ctx, w);
    if (w.slopeplots) {
        // The slope plots reuse the stored grids and the same mask, with wavelength number 0.
        arrplotstep(ctx, plotkind::kSlopeX, a.slot, w.lc, 0, a, w.mask, w.fmt, w.sx);
        arrplotstep(ctx, plotkind::kSlopeY, a.slot, w.lc, 0, a, w.mask, w.fmt, w.sy);
        arrplotstep(ctx, plotkind::kTwist, a.slot, w.lc, 0, a, w.mask, w.fmt, w.tw);
    }
}

}  // namespace marvex
