// PNG surface plot of one rectangular array: file name, triangles of the aperture cells,
// normalised coordinates, and the plot sequence of the plotting layer.
#include "run/plotsurfpng.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "platform/plotpage.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// A number with leading zeros to `digits` places, written in full when it is wider.
std::string widenum(std::int64_t v, int digits)
{
    // Counts the decimal digits, so the field can widen instead of overflowing: 1234 asked for in
    // 3 places is written in 4. A minus sign gets a column of its own on top, so -5 in 3 places
    // becomes "-005".
    int need = 1;
    for (std::int64_t a = v < 0 ? -v : v; a >= 10; a /= 10) ++need;
    int m = std::max(digits, need);
    return fmt_i(v, m + (v < 0 ? 1 : 0), m);
}

// What the kind code of an array selects.
struct KindText {
    std::string_view namepart;
    std::string label;
    std::string_view title;
};

// The heat-map codes are negative, so the last layer, -22, is the lower bound and the entry face,
// -11, the upper one.
bool lenskind(int kind) { return kind >= plotkind::kHeat3dLast && kind <= plotkind::kHeat3dEntry; }
bool hitmapkind(int kind) { return kind == plotkind::kHitDist || kind == plotkind::kHitAct; }
// The mid-plane layers of a 3-D heat map.
bool midlayerkind(int kind) { return kind >= plotkind::kHeat3dLast && kind < plotkind::kHeat3dExit; }

// The one place that ties a kind to its file name part, label and title; a new kind needs a case
// here, or the throw at the end is reached. The unit code matters for the diffractive kind alone.
KindText kindtext(int kind, int unitcode)
{
    switch (kind) {
    case datakind::kInput: return {"_sur_plt_s", "dz-fea", "dz FEA input displacement"};
    case datakind::kModified: return {"_sur_plt_s", "ds-mod", "ds after Radial Correct,RB subt"};
    case datakind::kFitResidual: return {"_sur_plt_s", "ds-rsd", "ds After ALL Poly removed"};
    case datakind::kCorrected: return {"_sur_plt_s", "dcorrd", "dc Corrected = input-actuated"};
    case datakind::kCorrResidual: return {"_sur_plt_s", "ds-rsd", "dc Corrected ALL Poly removed"};
    case datakind::kOpd: return {"_opd_plt_s", "opdtot", "OPD Total"};
    case datakind::kBire: return {"_bir_plt_s", "birtot", "BIRE Total"};
    case datakind::kCao: return {"_cao_plt_s", "caodeg", "Diffractive surface delta-WFE"};
    case datakind::kDiffractive:
        // The diffractive path difference has no title of its own; it is named like its label.
        if (unitcode == arrfmt::kGrdint) return {"_dif_plt_s", "difwfe", "Diffractive surface delta-WFE"};
        return {"_dif_plt_s", "difopd", "Diffractive surface delta-OPD"};
    case plotkind::kHitDist: return {"_sur_plt_s", "dh-inp", "Input Disturbance Hitmap"};
    case plotkind::kHitAct: return {"_sur_plt_s", "ah-inp", "Input Actuator Hitmap"};
    case datakind::kPolynomials: return {"_pol_grd_s", "polfit", "Hitmap of Fitted Polynomials"};
    case plotkind::kHeat2d: return {"_sload2d_s", "qmap2d", "Hitmap of 2D heat input scaled"};
    case plotkind::kHeat3dEntry: return {"_q3dentr_L", "qmap3d", "Hitmap of 3D heat input scaled"};
    case plotkind::kHeat3dExit: return {"_q3dexit_L", "qmap3d", "Hitmap of 3D heat input scaled"};
    case plotkind::kSlopeX: return {"_sur_plt_s", "slopex", "slope x"};
    case plotkind::kSlopeY: return {"_sur_plt_s", "slopey", "slope y"};
    case plotkind::kTwist: return {"_sur_plt_s", "twstxy", "twist"};
    default: break;
    }
    // The name part stays empty because plotfilename builds it from the layer number.
    if (midlayerkind(kind)) {
        // Mid-plane layers of a 3-D heat map: named and titled like the 3-D map itself.
        return {"", "qmap3d", "Hitmap of 3D heat input scaled"};
    }
    throw std::invalid_argument("plotsurfpng: unknown plot kind " + widenum(kind, 1));
}

// The tests run from general to special and a later match overwrites an earlier one, so their
// order matters.
std::string_view unitsline(int kind, int unitcode)
{
    bool optic = unitcode == arrfmt::kZdat || unitcode == arrfmt::kZgarr;
    std::string_view units = optic ? "Units=optic units" : "Units=waves";
    const bool path = kind == datakind::kOpd || kind == datakind::kDiffractive;
    if (path || hitmapkind(kind)) units = "Units=waves";
    if (kind == datakind::kBire) units = "Units=waves/len";
    if (kind == datakind::kCao) units = "Units=degree";
    // Covers -22 to -10, that is the 3-D layers, both faces and the 2-D map.
    if (kind >= plotkind::kHeat3dLast && kind <= plotkind::kHeat2d) units = "Units=heat/area";
    if (kind >= plotkind::kSlopeX && kind <= plotkind::kTwist) units = "Units=radians";
    // Has to follow the line that sets waves for the path differences, since it replaces that
    // answer when the array is in an optic format.
    if (path && optic) units = "Units=radians";
    return units;
}

// The left text is padded to 51 columns so that the second text starts in column 52 on each line
// of the header, whatever the length of the title.
std::string textline(std::string_view left, std::string_view from52)
{
    std::string line = padto(left, 51);
    line += from52;
    return padto(line, 200);
}

// Reads the ny rows of nx values of the plot scratch file, six values a line.
std::vector<double> readrows(RunContext& ctx, int nx, int ny)
{
    const int unit = kPlotScratchUnit;
    std::vector<double> z(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    if (!ctx.io.isopen(unit)) {
        stoprun(ctx, {" **Error: plot scratch file (channel 62) is not open"});
    }
    // The channel is read from its first line, so the scratch file must hold this array's rows
    // from the start.
    ctx.io.rewind(unit);
    std::string line;
    std::size_t p = 0;
    for (int j = 0; j < ny; ++j) {
        // Each row begins on a new line, as writeplotrows writes it: with nx = 8 a row takes two
        // lines, of six and two values. The width given here must therefore equal the one used in
        // writing.
        for (int k = 0; k < nx; k += 6) {
            if (!ctx.io.read(unit, line)) {
                std::string where = "   row " + widenum(j + 1, 1) + " of " + widenum(ny, 1);
                stoprun(ctx, {" **Error: plot scratch file (channel 62) ends before its last row", where});
            }
            for (int i = 0; i < 6 && k + i < nx; ++i) {
                // Column 1 is the leading blank, so the values stand in columns 2-13, 14-25 and so
                // on.
                std::string_view field = column(line, 2 + 12 * static_cast<std::size_t>(i), 12);
                double v = 0.0;
                // A NaN or an infinity stops the run here, which keeps the minimum and maximum
                // taken later finite.
                if (!readreal(field, 5, v) || !std::isfinite(v)) {
                    std::string where = "   line " + widenum(ctx.io.lineno(unit), 1) + ": \"" + std::string(field) + "\"";
                    stoprun(ctx, {" **Error: bad value in plot scratch file (channel 62)", where});
                }
                z[p++] = v;
            }
        }
    }
    return z;
}

}  // namespace

PlotRunInfo plotruninfo(const RunContext& ctx)
{
    PlotRunInfo run;
    run.jobname = ctx.jobname;
    run.soltype = ctx.runcontrol.soltype;
    run.nevlwvl = ctx.cardcounts.evlwvl;
    run.lenabbr = padto(ctx.unitnames[0], 2);
    return run;
}

// The values must hold at least nx * ny numbers, since they are indexed by row without a check. An
// empty row writes no line.
void writeplotrows(RunContext& ctx, int unit, std::span<const double> values, std::size_t nx, std::size_t ny)
{
    std::string line;
    for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx; i += 6) {
            line = " ";
            for (std::size_t k = i; k < std::min(nx, i + 6); ++k) line += fmt_e(values[j * nx + k], 12, 5, 0, 1);
            ctx.io.write(unit, line);
        }
}

// For job "plate", kind kHitDist, id 2 and case 1 the name is
// "plate_sur_plt_s002_h001_hit_dh-inp.png". An unknown kind throws before a name is made.
std::string plotfilename(const PlotRunInfo& run, int kind, int id, int icase, int iwave, int unitcode)
{
    KindText kt = kindtext(kind, unitcode);
    std::string name(uptoblank(run.jobname));
    if (midlayerkind(kind)) {
        // The layer number is the distance below the exit code: kind -13 gives "_q3dm001_L" and
        // kind -22 gives "_q3dm010_L".
        name += "_q3dm" + widenum(plotkind::kHeat3dExit - kind, 3) + "_L";
    } else {
        name += kt.namepart;
    }
    name += widenum(id, 3);
    name += hitmapkind(kind) ? "_h" : "_c";
    name += widenum(icase, 3);
    if (run.soltype == SolType::Dndt && run.nevlwvl > 1) name += "_w" + widenum(iwave, 2);
    name += "_hit_" + kt.label + ".png";
    return name;
}

void plotsurfpng(RunContext& ctx, const PlotRunInfo& run, const SurfPlotRequest& req)
{
    // The plot owns no file channel (the plotting layer writes the PNG file itself), so it
    // closes none: the hit-map, Zernike and actuator files on channels 15, 16 and 17 stay
    // open where their readers left them.

    std::string_view job = uptoblank(run.jobname);
    // Too long a name costs the plot but not the run: the note goes out and the caller carries on.
    if (job.size() > kMaxPlotJobName) {
        reportlines(ctx, {"", "  ***jobname length too long for png fplots",
                          "     length=" + fmt_i(static_cast<std::int64_t>(job.size()), 4) + "  limit=160 characters"});
        return;
    }
    const std::string file = plotfilename(run, req.kind, req.id, req.icase, req.iwave, req.unitcode);
    const KindText kt = kindtext(req.kind, req.unitcode);

    // Checked before the casts, because a negative size would turn into a huge unsigned one.
    if (req.nx < 0 || req.ny < 0) throw std::invalid_argument("plotsurfpng: negative array size");
    const std::size_t nx = static_cast<std::size_t>(req.nx);
    const std::size_t ny = static_cast<std::size_t>(req.ny);
    if (req.mask.size() != nx * ny) throw std::invalid_argument("plotsurfpng: mask size is not nx*ny");
    // The triangle lists hold point numbers as int, so the last point number has to fit that type.
    if (nx * ny > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        writewarn(ctx, {" **Warning: array too large for a PNG plot, no plot created:", "   " + file});
        return;
    }

    // Two triangles per grid cell whose four corners lie in the aperture; corners are point
    // numbers counted from 1, points numbered row by row.
    std::vector<int> i1, i2, i3;
    const auto& mask = req.mask;
    // Written as j + 1 < ny because ny - 1 would wrap round for an empty array. Fewer than two
    // rows or columns give no cell.
    for (std::size_t j = 0; j + 1 < ny; ++j) {
        for (std::size_t k = 0; k + 1 < nx; ++k) {
            std::size_t p = j * nx + k;
            std::size_t q = p + nx;
            if (mask[p] != 0 || mask[p + 1] != 0 || mask[q] != 0 || mask[q + 1] != 0) continue;
            int ip = static_cast<int>(p) + 1, iq = static_cast<int>(q) + 1;
            // Both triangles share the diagonal from p to q + 1 and run round in the same sense.
            // With nx = 3 the first cell has p = 0 and q = 3, which gives the triangles 1-2-5 and
            // 1-5-4.
            i1.push_back(ip), i2.push_back(ip + 1), i3.push_back(iq + 1);
            i1.push_back(ip), i2.push_back(iq + 1), i3.push_back(iq);
        }
    }
    // Leaves before the scratch file is touched, without a message. Past this point nx and ny are
    // both at least 2, so nx - 1 and ny - 1 below cannot wrap.
    if (i1.empty()) return;

    // The larger half extent of the grid. With nx = 5, ny = 3 and both spacings 2 the halves are 4
    // and 2, so RNORM is 4, x runs from -1 to 1 and y from -0.5 to 0.5; one radius for both axes
    // keeps the proportions.
    const double rnorm = std::max(std::fabs(req.dx) * static_cast<double>(nx - 1) / 2.0,
                                  std::fabs(req.dy) * static_cast<double>(ny - 1) / 2.0);
    // The negated comparison also catches a NaN, which would pass a plain test for rnorm <= 0.
    if (!(rnorm > 0.0) || !std::isfinite(rnorm)) {
        // Every point at one x and y: there is no plane to draw the array over.
        writewarn(ctx, {" **Warning: no PNG plot created, normalising radius RNORM is 0", "   " + file});
        return;
    }

    std::vector<double> z = readrows(ctx, req.nx, req.ny);
    std::vector<double> x(nx * ny), y(nx * ny);
    constexpr double big = 1e20;
    double xmin = big, xmax = -big, ymin = big, ymax = -big, zmin = big, zmax = -big;
    for (std::size_t j = 0; j < ny; ++j) {
        for (std::size_t k = 0; k < nx; ++k) {
            std::size_t p = j * nx + k;
            // Coordinates are measured from the middle of the grid, so the position of the first
            // point in the request has no effect.
            x[p] = (static_cast<double>(k) - static_cast<double>(nx - 1) / 2.0) * req.dx / rnorm;
            y[p] = (static_cast<double>(j) - static_cast<double>(ny - 1) / 2.0) * req.dy / rnorm;
            // The value is cleared before the skip below, and points outside the aperture do not
            // count towards the ranges, so the colour scale follows the aperture alone.
            if (mask[p] == 1) z[p] = 0.0;
            if (mask[p] != 0) continue;
            xmin = std::min(xmin, x[p]), xmax = std::max(xmax, x[p]);
            ymin = std::min(ymin, y[p]), ymax = std::max(ymax, y[p]);
            zmin = std::min(zmin, z[p]), zmax = std::max(zmax, z[p]);
        }
    }
    if (zmin == big) zmin = -1.0;
    if (zmax == -big) zmax = 1.0;

    plotkit::PlotKit kit;
    openplotpage(kit, file, "X/RNORM", "Y/RNORM");
    // The page is already open, so a flat array skips just the drawing and still ends in the close
    // below.
    if (xmin < xmax && ymin < ymax && zmin < zmax) {
        std::string title = "Marvex: " + padto(kt.title, 32);
        std::array<std::string, 4> lines = {
            textline(title, (lenskind(req.kind) ? "Lens Id=" : "Surface=") + widenum(req.id, 8)),
            textline("", (hitmapkind(req.kind) ? "HitMapId=" : "Loadcase=") + widenum(req.icase, 3)),
            textline("", unitsline(req.kind, req.unitcode)),
            textline("", "RNORM=" + fmt("(1PE10.3)", {rnorm}) + " " + padto(run.lenabbr, 2)),
        };
        drawplotmap(kit, lines, job, zmin, zmax, x, y, z, i1, i2, i3);
    }
    // The result of the close tells whether the PNG was written; a failure is a warning and the
    // run goes on.
    if (!closeplotpage(kit)) {
        writewarn(ctx, {" **Warning: PNG plot could not be written:", "   " + file});
    }
}

}  // namespace marvex
