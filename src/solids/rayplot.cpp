// The ray-path plot file of the path integrators. NASTRAN cards follow the small-field
// GRID and PLOTEL and the large-field CORD2R* layouts; grid coordinates go through the
// engine's 8-column field formatter. ANSYS node coordinates are written F10.5 where they
// fit and in a wider field where they do not (ANSYS reads comma-separated values of any
// width), never as asterisks.
#include "solids/rayplot.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "model/offsetcord.hpp"
#include "records/cordtab.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Streams one plot file in a fixed order of calls: rayplotopen picks the form and resets the ids,
// then each lens goes through rayplotlens, its grids and segments, and rayplotendlens. RayPlot
// carries the state between them. Grids are written as they come, while segments wait in elems
// until the lens ends. NASTRAN grids name the lens system through cp; ANSYS nodes rely on the CSYS
// last made active.
constexpr std::int64_t kRayPlotMaxId = 99999999;

void rayplot_checkid(RunContext& ctx, const RayPlot& rp, std::int64_t id)
{
    if (id <= kRayPlotMaxId) return;
    stoprun(ctx, {" **Error: ray-path plot ids do not fit their 8-column fields",
                  fmt("(A,I12,A)", {"   OUTRVIZ id offset =", rp.offset, "; lower the offset"})});
}

// An ANSYS coordinate: F10.5 when it fits, otherwise the shortest exponent form.
std::string rayplot_ansyscoord(double v)
{
    // F10.5 holds 9999.99999 but not 12345.678, whose five decimals need 11 columns; fmt_f then
    // gives asterisks and the exponent form is used.
    const std::string f = fmt_f(v, 10, 5);
    if (f.find('*') == std::string::npos) return f;
    return fmt("(1PE18.10)", {v});
}

}  // namespace

void rayplotopen(RunContext& ctx, RayPlot& rp, int offset, bool otherempty, bool bypost)
{
    rp.ansys = bypost ? ctx.runcontrol.feapost == FeaPost::Ansys : ctx.runcontrol.feaprog == FeaProg::Ansys;
    rp.mute = bypost && ctx.runcontrol.feapost != FeaPost::Ansys && ctx.runcontrol.feapost != FeaPost::Patran;
    // The file is still opened when none is set, so the job leaves an empty one.
    rp.none = rp.mute || (otherempty && !rp.ansys && ctx.runcontrol.feaprog != FeaProg::Nastran);
    rp.offset = offset;
    // rayplotgrid increments before use, so the first grid is offset + 1.
    rp.counter = offset;
    rp.elems.clear();
    const std::string name = std::string(uptoblank(ctx.jobname)) + (rp.ansys ? "_vray.prp" : "_vray.bdf");
    if (!ctx.io.open(ctx.units.losbdf, name, FileStatus::Unknown))
        stoprun(ctx, {" **Error: can not open ray-path plot file", "   File = " + name});
    if (rp.mute)
        writewarn(ctx, " **Warning: ray-path plot written for PATRAN and ANSYS post-processors only");
    if (rp.ansys) {
        ctx.io.write(ctx.units.losbdf, "/PREP7");
        // MESH200 carries no stiffness, so these lines add none to the model they are loaded over.
        ctx.io.write(ctx.units.losbdf, "ET, 200, MESH200");
        ctx.io.write(ctx.units.losbdf, "KEYOPT, 200, 1, 2");
    }
}

void rayplotlens(RunContext& ctx, RayPlot& rp, int lens, int vcid)
{
    const int unit = ctx.units.losbdf;
    rp.elems.clear();
    // Reset before the early returns, so a lens without a system of its own gets its grids in
    // system 0, not in that of the previous lens.
    rp.cp = 0;
    if (rp.none) return;
    if (rp.ansys) ctx.io.write(unit, "CSYS,  0");
    if (vcid == 0) return;
    const int at = findcord(ctx.cordtab, vcid);
    if (at < 0) return;
    // ANSYS keeps local systems 1 to 10 to itself (CSKP rejects them).
    const std::int64_t id = static_cast<std::int64_t>(rp.offset) + lens + (rp.ansys && rp.offset < 10 ? 10 : 0);
    // In the ANSYS form offset 5 and lens 3 give 18, while offset 10 and lens 1 give 11 with
    // nothing added. The check comes before id is narrowed to int below.
    rayplot_checkid(ctx, rp, id);
    const CordEntry& e = ctx.cordtab.entries[static_cast<std::size_t>(at)];
    // Maps lens coordinates to basic ones: the origin plus x, y and z times the columns of the
    // axis matrix.
    auto basic = [&](double x, double y, double z) {
        Vec3 b{};
        for (int r = 0; r < 3; ++r)
            b[static_cast<std::size_t>(r)] = e.origin[static_cast<std::size_t>(r)] + e.axis(r, 0) * x + e.axis(r, 1) * y + e.axis(r, 2) * z;
        return b;
    };
    if (!rp.ansys) {
        // CORD2R wants the origin, a point on the z axis and a point in the xz plane, in that
        // order.
        for (const std::string& l : cordcardlarge("CORD2R* ", static_cast<int>(id), 0, basic(0, 0, 0), basic(0, 0, 1), basic(1, 0, 0)))
            ctx.io.write(unit, l);
        rp.cp = static_cast<int>(id);
        return;
    }
    ctx.io.write(unit, "CSYS, 0");
    // CSKP wants the origin, a point on the x axis and one in the xy plane, hence other points
    // than the CORD2R card.
    const Vec3 pts[3] = {basic(0, 0, 0), basic(1, 0, 0), basic(0, 1, 0)};
    for (int k = 0; k < 3; ++k)
        ctx.io.write(unit, fmt("(\"K\",\",\",I8,3(\",\",1PE18.10))", {k + 1, pts[k][0], pts[k][1], pts[k][2]}));
    ctx.io.write(unit, fmt("(\"CSKP,\",I8,\", CART, 1, 2, 3\")", {id}));
    // The local system outlives its keypoints, so the next lens can use numbers 1 to 3 again.
    ctx.io.write(unit, "KDELE, 1, 3");
    ctx.io.write(unit, fmt("(\"CSYS,\",I8)", {id}));
    rp.cp = static_cast<int>(id);
}

std::int64_t rayplotgrid(RunContext& ctx, RayPlot& rp, const Vec3& p)
{
    const std::int64_t id = ++rp.counter;
    // Checked before the none test, so an offset that is too high stops the run even when no lines
    // are written.
    rayplot_checkid(ctx, rp, id);
    const int unit = ctx.units.losbdf;
    if (rp.none) return id;
    if (rp.ansys) {
        ctx.io.write(unit, "N," + fmt_i(id, 9) + "," + rayplot_ansyscoord(p[0]) + "," + rayplot_ansyscoord(p[1]) + "," +
                               rayplot_ansyscoord(p[2]));
        return id;
    }
    double v[3] = {p[0], p[1], p[2]};
    std::string buf;
    nfield(ctx, 8, std::span<double>(v, 3), buf);
    ctx.io.write(unit, "GRID    " + fmt_i(id, 8) + fmt_i(rp.cp, 8) + padto(buf, 24));
    return id;
}

void rayplotsegment(RayPlot& rp, std::int64_t a, std::int64_t b)
{
    // With grids 101, 102 and 103 in a chain the elements are 101 and 102. Ids stay unique only
    // while no grid starts two segments.
    rp.elems.push_back({a, a, b});
}

void rayplotendlens(RunContext& ctx, RayPlot& rp)
{
    const int unit = ctx.units.losbdf;
    // Segments are noted even when nothing is plotted, so the list is dropped here.
    if (rp.none) {
        rp.elems.clear();
        return;
    }
    if (rp.ansys) {
        ctx.io.write(unit, "TYPE, 200");
        for (const auto& e : rp.elems) ctx.io.write(unit, fmt("(\"EN\",3(\",\",I8))", {e[0], e[1], e[2]}));
    } else {
        for (const auto& e : rp.elems) ctx.io.write(unit, fmt("(\"PLOTEL  \",3I8)", {e[0], e[1], e[2]}));
    }
    rp.elems.clear();
}

}  // namespace marvex
