// Hit-map visualisation files and plot.
#include "cases/hitviz.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "cases/inputcases.hpp"
#include "common/fortran_format.hpp"
#include "run/nfield.hpp"
#include "run/plotsurfpng.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "records/cordtab.hpp"

namespace marvex {

namespace {

// A number with leading zeros to three places, written in full when wider.
std::string mapnumber(std::int64_t v)
{
    // Counts the decimal digits, so that the field is never narrower than the number: 7 gives
    // "007", 1234 stays "1234", and -5 gives "-005" because the sign gets a column of its own.
    int need = 1;
    for (std::int64_t a = v < 0 ? -v : v; a >= 10; a /= 10) ++need;
    const int m = std::max(3, need);
    return fmt_i(v, m + (v < 0 ? 1 : 0), m);
}

double runwavelength(const RunContext& ctx)
{
    // A wavelength of zero counts as 1, which leaves the map values undivided and avoids a
    // division by zero in the writer and the plot.
    return ctx.solreals.wavelength != 0.0 ? ctx.solreals.wavelength : 1.0;
}

std::string fields8(RunContext& ctx, std::span<double> v)
{
    std::string buf;
    nfield(ctx, 8, v, buf);
    // The padding fills the text to 8 columns per value, so whatever is appended after it starts
    // on a field boundary.
    return padto(buf, 8 * v.size());
}

}  // namespace

std::string hitvizstem(const RunContext& ctx, int mode, int hiid)
{
    return std::string(uptoblank(ctx.jobname)) + (mode == kModeDist ? "_vis_dh" : "_vis_ah") + mapnumber(hiid);
}

bool hitvizopen(RunContext& ctx, int mode, int hiid)
{
    const int mod = ctx.units.arrbdf, res = ctx.units.arrnod;
    // Both channels are closed before the format is looked up. When this call then returns false,
    // hitvizwrite finds them closed and writes nothing, instead of adding to the files of an
    // earlier entry.
    ctx.io.close(mod);
    ctx.io.close(res);
    const FeaProg fea = ctx.runcontrol.feaprog;
    const char* ext = fea == FeaProg::Nastran ? ".bdf"
                      : fea == FeaProg::Ansys ? ".prp"
                      : fea == FeaProg::Cosmos ? ".gfm"
                                               : nullptr;
    if (ext == nullptr) return false;
    const std::string stem = hitvizstem(ctx, mode, hiid);
    // Model and results files are needed together: if either fails to open, both are closed, a
    // warning is written and the run goes on without them.
    if (!ctx.io.open(mod, stem + ext, FileStatus::Unknown) || !ctx.io.open(res, stem + ".nod", FileStatus::Unknown)) {
        ctx.io.close(mod);
        ctx.io.close(res);
        writewarn(ctx, {" **Warning: hit-map visualisation files cannot be written:", "   " + stem});
        return false;
    }
    // The preprocessor has to be entered before the node and element commands that hitvizwrite
    // adds to this file.
    if (fea == FeaProg::Ansys) {
        ctx.io.write(mod, listdirected({"/PREP7"}));
        ctx.io.write(mod, listdirected({"/NOPR"}));
    }
    return true;
}

// The mesh language follows the FE program and the results language follows the post-processor,
// each chosen by itself. One pass over the pixels writes both nodes and results; a second pass
// joins the nodes into quadrilaterals. It relies on hitvizopen having opened both channels and
// returns at once if either is closed.
void hitvizwrite(RunContext& ctx, const HitEntry& e, int slot, const HitGeom& geo, const std::vector<double>& grid,
                 double nodatalim)
{
    const int mod = ctx.units.arrbdf, res = ctx.units.arrnod;
    if (!ctx.io.isopen(mod) || !ctx.io.isopen(res)) return;
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, listdirected({"  Write visualization files"}));
    const FeaProg fea = ctx.runcontrol.feaprog;
    const FeaPost post = ctx.runcontrol.feapost;
    const std::int64_t nx = geo.nx, ny = geo.ny;
    // The slot-based number keeps three digits each for row and column, so neither may exceed 999.
    // Slot 2, row 3, column 4 gives 2003004. Larger maps and COSMOS models count straight through
    // the rows from 1: with nx = 5 the same pixel is 14.
    const bool large = nx > 999 || ny > 999;
    const bool slotnumbered = fea != FeaProg::Cosmos && !large;
    const std::int64_t base = static_cast<std::int64_t>(slot) * 1000000;
    auto nodeid = [&](std::int64_t j, std::int64_t i) { return slotnumbered ? base + 1000 * j + i : (j - 1) * nx + i; };
    const double wl = runwavelength(ctx);
    const int acid = std::abs(e.cid);

    if (fea == FeaProg::Nastran) ctx.io.write(mod, "$ Input HitMap Visualization model files");
    if (fea == FeaProg::Cosmos) ctx.io.write(mod, fmt("(A,I4)", {"C* Viz Nodes in hitmat coord sys =", e.cid}));
    switch (post) {
    case FeaPost::Patran:
        ctx.io.write(res, "! Hitmap Input nodal file");
        ctx.io.write(res, fmt("(I9,8X,A,12X,A,8X,A,8X,A)", {nx * ny, "0", "0.0", "0", "1"}));
        ctx.io.write(res, "! NodCols: 0=Grid, 1=Input");
        ctx.io.write(res, fmt("(A,I8)", {"! Surface=", slot}));
        break;
    case FeaPost::Cosmos:
        ctx.io.write(res, fmt("(3I8)", {nx * ny, 0, 1}));
        ctx.io.write(res, "          HitMap");  // column 11
        break;
    case FeaPost::Ansys:
        for (const char* l : {"/post1", "/graphics,full", "dnsol,all,U,x,0,0,0,0,0,0", "dof,temp", "*set,int_surf,'temp'", "/nopr"})
            ctx.io.write(res, listdirected({l}));
        break;
    default: break;
    }

    if (fea == FeaProg::Nastran && e.cid != 0) {
        const int at = findcord(ctx.cordtab, e.cid);
        if (at >= 0) {
            const CordEntry& c = ctx.cordtab.entries[static_cast<std::size_t>(at)];
            // CORD2R defines a system by three points in the reference system, here 0: the origin,
            // a point on the z axis and a point in the xz plane. The last two are the origin plus
            // the third and the first axis column. With origin (1, 2, 3) and unrotated axes they
            // are (1, 2, 4) and (2, 2, 3); the third goes on the continuation line.
            double v[6] = {c.origin[0], c.origin[1], c.origin[2], c.origin[0] + c.axis(0, 2), c.origin[1] + c.axis(1, 2),
                           c.origin[2] + c.axis(2, 2)};
            double w[3] = {c.origin[0] + c.axis(0, 0), c.origin[1] + c.axis(1, 0), c.origin[2] + c.axis(2, 0)};
            ctx.io.write(mod, fmt("(A,2I8)", {"CORD2R  ", acid, 0}) + fields8(ctx, v));
            ctx.io.write(mod, "+       " + fields8(ctx, w));
        }
    }

    for (std::int64_t j = 1; j <= ny; ++j) {
        for (std::int64_t i = 1; i <= nx; ++i) {
            // Rows and columns run in the order in which the grid is stored, and the spacings keep
            // their sign, so a map with negative dx is laid out from its largest x downwards.
            const double x = geo.x1 + static_cast<double>(i - 1) * geo.dx;
            const double y = geo.y1 + static_cast<double>(j - 1) * geo.dy;
            const std::int64_t id = nodeid(j, i);
            if (fea == FeaProg::Nastran) {
                double p[3] = {x, y, 0.0};
                ctx.io.write(mod, fmt("(A,2I8)", {"GRID    ", id, acid}) + fields8(ctx, p));
            } else if (fea == FeaProg::Ansys) {
                ctx.io.write(mod, fmt("(A,I9,3(A,F10.5))", {"N,", id, ",", x, ",", y, ",", 0.0}));
            } else {
                ctx.io.write(mod, fmt("(A,I6,3(A,F8.4),A)", {"ND,", id, ",", x, ",", y, ",", 0.0, ",0,0,0,0,0,0"}));
            }
            const double s = grid[static_cast<std::size_t>((j - 1) * nx + (i - 1))];
            // The node is already written at this point, so a pixel without data loses only its
            // result line and the elements can still refer to its node. The negated test also
            // skips a value that is not a number.
            if (!(std::fabs(s) < nodatalim)) continue;
            const double val = s / wl;
            switch (post) {
            case FeaPost::Patran: ctx.io.write(res, fmt("(I8,1PE13.5)", {id, val})); break;
            case FeaPost::Ansys: ctx.io.write(res, fmt("(A,I9,A,1PE13.5)", {"dnsol,", id, ",temp,,", val})); break;
            // This running number equals what nodeid gives for a COSMOS model, where slot
            // numbering is switched off.
            case FeaPost::Cosmos: ctx.io.write(res, fmt("(I8,1PE11.3)", {(j - 1) * nx + i, val})); break;
            case FeaPost::Femap: ctx.io.write(res, fmt("(I8,A,1PE13.5)", {id, ",", val})); break;
            default: break;
            }
        }
    }

    if (fea == FeaProg::Cosmos) ctx.io.write(mod, fmt("(A,I4)", {"C*  Viz Elements for Surface=", slot}));
    if (fea == FeaProg::Ansys) {
        const std::string s = std::to_string(slot);
        // TYPE and REAL set the attributes that later EN commands take, so these lines must come
        // before the elements.
        for (const std::string& l : {"ET," + s + ",PLANE42", "TYPE," + s, "REAL," + s + ",1.0", "REAL," + s})
            ctx.io.write(mod, listdirected({l}));
    }
    // The element number runs on across rows and is not reset. A map of 4 by 3 pixels has 3 x 2 =
    // 6 elements, which for slot 2 are 2000001 to 2000006.
    std::int64_t eid = slotnumbered ? base + 1 : 1;
    for (std::int64_t j = 1; j < ny; ++j) {
        for (std::int64_t i = 1; i < nx; ++i, ++eid) {
            // The corners go round the cell in turn; swapping two neighbours would make the
            // quadrilateral cross itself.
            const std::int64_t c1 = nodeid(j, i), c2 = nodeid(j, i + 1), c3 = nodeid(j + 1, i + 1), c4 = nodeid(j + 1, i);
            if (fea == FeaProg::Nastran) {
                ctx.io.write(mod, fmt("(A,6I8)", {"CQUAD4  ", eid, slot, c1, c2, c3, c4}));
            } else if (fea == FeaProg::Ansys) {
                ctx.io.write(mod, fmt("(A,I9,4(A,I9))", {"EN,", eid, ",", c1, ",", c2, ",", c3, ",", c4}));
            } else {
                ctx.io.write(mod, fmt("(A,I6,A,4(A,I6),A)", {"EL,", eid, ",SF,0,4", ",", slot, ",", 1, ",", 1, ",", -1,
                                                              ",0,0,0,0,0,0"}));
                ctx.io.write(mod, fmt("(4(A,I6),A)", {",", c1, ",", c2, ",", c3, ",", c4, ",0,0,0,0,0,0"}));
            }
        }
    }
    // The channels are flushed but stay open; the next hitvizopen closes them.
    ctx.io.flush(mod);
    ctx.io.flush(res);
}

void hitvizplot(RunContext& ctx, int mode, const HitEntry& e, int slot, const HitGeom& geo,
                const std::vector<double>& grid, double nodatalim)
{
    const std::size_t nx = static_cast<std::size_t>(geo.nx), ny = static_cast<std::size_t>(geo.ny);
    std::vector<int> mask(nx * ny);
    // 1 marks a pixel without data, using the same limit as the interpolation.
    for (std::size_t p = 0; p < mask.size(); ++p) mask[p] = std::fabs(grid[p]) >= nodatalim ? 1 : 0;
    const int unit = kPlotScratchUnit;
    // Closing the unit first and reopening it as scratch starts this plot with an empty file, free
    // of rows from an earlier one.
    ctx.io.close(unit);
    ctx.io.open(unit, "", FileStatus::Scratch);
    const double wl = runwavelength(ctx);
    std::vector<FArg> row;
    for (std::size_t j = 0; j < ny; ++j) {
        // Each map row starts a new line and is split into groups of six: nx = 8 gives one line of
        // six values and one of two.
        for (std::size_t i = 0; i < nx; i += 6) {
            row.clear();
            for (std::size_t k = i; k < std::min(nx, i + 6); ++k) {
                // Pixels without data are masked; their value only has to fit the field.
                const double v = mask[j * nx + k] ? 0.0 : grid[j * nx + k] / wl;
                row.emplace_back(v);
            }
            ctx.io.write(unit, "(1X,1P6E12.5)", std::span<const FArg>(row));
        }
    }
    const PlotRunInfo run = plotruninfo(ctx);
    SurfPlotRequest req;
    req.kind = mode == kModeDist ? plotkind::kHitDist : plotkind::kHitAct;
    req.id = slot;
    req.icase = e.hiid;
    req.nx = geo.nx;
    req.ny = geo.ny;
    // The plot origin is the centre of the first pixel, not the outer edge, and the spacings keep
    // their sign to match the row order just written.
    req.x0 = geo.x1;
    req.y0 = geo.y1;
    req.dx = geo.dx;
    req.dy = geo.dy;
    req.mask = mask;
    plotsurfpng(ctx, run, req);
}

}  // namespace marvex
