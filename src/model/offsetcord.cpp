// Created and dragged coordinate systems of surfaces, and their CORD2R* cards.
#include "model/offsetcord.hpp"

#include <cmath>
#include <unordered_map>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "records/polytype.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/buildcord.hpp"
#include "model/slotshape.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// Nine significant digits take at most 15 columns with a sign and a two-digit exponent, as in
// -1.23456789E+00, so a blank still parts the value from the field before it.
std::string e16(double v)
{
    return fmt_es(v, 16, 8);
}

void writelines(RunContext& ctx, int unit, const std::vector<std::string>& lines)
{
    for (const std::string& l : lines) ctx.io.write(unit, l);
}

// Kinds other than cylindrical and spherical take the rectangular name. The trailing blank makes
// each name eight columns wide, which cordcardlarge needs because it puts the id straight behind
// it.
std::string_view cardname(CordKind type)
{
    if (type == CordKind::Cyl) return "CORD2C* ";
    if (type == CordKind::Sph) return "CORD2S* ";
    return "CORD2R* ";
}

// Reads one created card back from the relative file: three lines of 16-column fields.
bool readcreated(RunContext& ctx, int unit, const std::string& first, int& id, int& ref, Vec3& a, Vec3& b, Vec3& c)
{
    std::string l2, l3;
    // The caller has already read the first line; taking both continuation lines here leaves its
    // next read behind the card. On a false return the outputs may be partly filled.
    if (!ctx.io.read(unit, l2) || !ctx.io.read(unit, l3)) return false;
    makecard(l2);
    makecard(l3);
    // Starts 9, 25, 41 and 57 follow from the eight-column name and 16-column fields of
    // cordcardlarge. The eleven values are taken in the order it writes them, so A runs over from
    // the first line to the second; a change to one layout needs the same change in the other.
    return intfield(first, 9, 16, id) && intfield(first, 25, 16, ref) && realfield(first, 41, 16, 8, a[0]) &&
           realfield(first, 57, 16, 8, a[1]) && realfield(l2, 9, 16, 8, a[2]) && realfield(l2, 25, 16, 8, b[0]) &&
           realfield(l2, 41, 16, 8, b[1]) && realfield(l2, 57, 16, 8, b[2]) && realfield(l3, 9, 16, 8, c[0]) &&
           realfield(l3, 25, 16, 8, c[1]) && realfield(l3, 41, 16, 8, c[2]);
}

}  // namespace

void offsetpts(double x, double y, double z, double zx, double zy, Vec3& a, Vec3& b, Vec3& c, double angle)
{
    a = {x, y, z};
    // The upward normal of z(x, y) is (-zx, -zy, 1) divided by its length n. Slopes 0.75 and 0
    // give n = 1.25 and put B at (x - 0.6, y, z + 0.8); zero slopes put it straight above A.
    double n = std::sqrt(zx * zx + 1.0 + zy * zy);
    b = {x - zx / n, y - zy / n, z + 1.0 / n};
    double t = angle * kDegToRad;
    // C keeps the height of A even on a sloping surface, so it need not be square to the normal: a
    // CORD2R card asks just for a point of the x-z plane off the z axis. B lies above A, so the
    // two directions cannot coincide. An angle of 90 gives (x, y + 1, z).
    c = {x + std::cos(t), y + std::sin(t), z};
}

std::vector<std::string> cordcardlarge(std::string_view name, int id, int ref, const Vec3& a, const Vec3& b,
                                       const Vec3& c)
{
    return {std::string(name) + fmt_i(id, 16) + fmt_i(ref, 16) + e16(a[0]) + e16(a[1]),
            "*       " + e16(a[2]) + e16(b[0]) + e16(b[1]) + e16(b[2]),
            "*       " + e16(c[0]) + e16(c[1]) + e16(c[2])};
}

void writecord2r(RunContext& ctx, int unit, const CordTab& tab)
{
    for (const CordEntry& e : tab.entries) {
        if (e.id <= 0 || (e.type != CordKind::Rect && e.type != CordKind::Cyl && e.type != CordKind::Sph)) continue;
        std::array<double, 9> v{};
        for (int i = 0; i < 3; ++i) {
            auto r = static_cast<std::size_t>(i);
            v[r] = e.origin[r];
            v[3 + r] = e.origin[r] + e.axis(i, 2);
            v[6 + r] = e.origin[r] + e.axis(i, 0);
        }
        std::string fields;
        nfield(ctx, 8, v, fields);
        static constexpr std::string_view names[] = {"CORD2R  ", "CORD2C  ", "CORD2S  "};
        // Nine values of eight columns make 72. A and B fill columns 25 to 72 behind the name, the
        // id and reference 0; C goes on the continuation line. The name lookup relies on the
        // filter above, which lets through just the three kinds listed in `names`.
        ctx.io.write(unit, std::string(names[codeof(e.type) - 1]) + fmt_i(e.id, 8) + fmt_i(0, 8) + fields.substr(0, 48));
        ctx.io.write(unit, "        " + fields.substr(48, 24));
    }
}

bool meshselected(const RunContext& ctx)
{
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s)
        if (ctx.surftab.seltype[s] == kSelMesh) return true;
    for (int l = 1; l <= ctx.cardcounts.lens; ++l)
        if (ctx.lenstab.sel[l] == kSelMesh) return true;
    return false;
}

void createoffsets(RunContext& ctx, CordCards& defs, int& count)
{
    SurfTab& st = ctx.surftab;
    bool slumpout = (ctx.runcontrol.soltype == SolType::Slump || meshselected(ctx)) && ctx.io.isopen(ctx.units.slmpbdf);
    bool relout = ctx.outopts.cord == 1 && ctx.io.isopen(ctx.units.cordrel);
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s) {
        if (st.fcidmode[s] != FitFrame::Offset) continue;
        ++ctx.runcontrol.ncordsurf;
        // A surface without a positive fit frame id gets the negative of its own id, so SID 12
        // gives frame -12. It is stored in the surface table, where dragcords later looks the
        // frame up.
        if (st.fcid[s] < 1) st.fcid[s] = -st.id[s];
        Vec3 a{}, b{}, c{};
        if (!isgrazing(st.geomtype[s])) {
            SurfValue v = surfvalue(ctx, s, st.offx[s], st.offy[s]);
            if (v.miss == ShapeMiss::Outside) {
                stoprun(ctx, {"", "", "  Offset Coordinate system generation fails",
                              "  due to bad geometry input for SID=" + fmt_i(st.id[s], 8),
                              "  failed point: x=" + fmt_es(st.offx[s], 13, 5) + " y=" + fmt_es(st.offy[s], 13, 5),
                              "  Check input geometry"});
            }
            // The surface slopes count just for a segment axis along the normal. Otherwise zero
            // slopes go in, and the frame's z axis stays parallel to that of the vertex system.
            bool normal = st.segaxis[s] == SegAxis::Norm;
            offsetpts(st.offx[s], st.offy[s], v.value, normal ? v.d1 : 0.0, normal ? v.d2 : 0.0, a, b, c,
                      st.clockang[s]);
        } else {
            // For grazing shapes the offset pair is an axial position and an angle in degrees, and
            // the origin stays on the z axis. Offsets 2 and 90 give A (0, 0, 2), B (0, 0, 3) and C
            // (0, 1, 2).
            double z = st.offx[s], t = st.offy[s] * kDegToRad;
            a = {0, 0, z};
            b = {0, 0, z + 1.0};
            c = {std::cos(t), std::sin(t), z};
        }
        // Tested before the count goes up, so the 1-based definition arrays are not written past
        // entry kMaxCord.
        if (count + 1 > static_cast<int>(kMaxCord)) {
            cordstop(ctx, {listdirected({"**Error: too many coordinate systems"}),
                           listdirected({"  err occured on off-axis sys creation"}), listdirected({"  # input=", count + 1}),
                           listdirected({"  limit=", static_cast<int>(kMaxCord)})});
        }
        ++count;
        defs.cid[count] = st.fcid[s];
        defs.type[count] = CordKind::Rect;
        defs.rid[count] = st.vcid[s];
        defs.form[count] = CordForm::ThreePoints;
        defs.angunit[count] = AngUnit::Deg;
        defs.a[count] = a;
        defs.b[count] = b;
        defs.c[count] = c;
        defs.d[count] = {0, 0, 0};
        auto card = cordcardlarge("CORD2R* ", st.fcid[s], st.vcid[s], a, b, c);
        if (relout) {
            ctx.io.write(ctx.units.cordrel, "");
            ctx.io.write(ctx.units.cordrel, "$Marvex created Coord Sys for SID=" + fmt_i(st.id[s], 8) + "  rel to VCID");
            writelines(ctx, ctx.units.cordrel, card);
        }
        if (slumpout) {
            ctx.io.write(ctx.units.slmpbdf, "$ Internally created Coord Sys for SID=" + fmt_i(st.id[s], 8));
            writelines(ctx, ctx.units.slmpbdf, card);
        }
    }
}

void dragcords(RunContext& ctx, CordCards& defs, int count)
{
    const SurfTab& st = ctx.surftab;
    std::unordered_map<int, int> last;
    // Where an id is defined more than once, the later definition overwrites the earlier in this
    // map. The offset systems must already be appended and counted, or a surface's fit frame would
    // not be found below.
    for (int k = 1; k <= count; ++k) last[defs.cid[k]] = k;
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s) {
        if (st.dragcs[s] != 1) continue;
        // A dragged system that nothing defines (or the basic system 0) is left as it is:
        // the deck's SLUMP field names it, and the run stops on it once the table is built.
        auto dragged = last.find(st.dragcid[s]);
        if (dragged == last.end()) continue;
        int k = dragged->second;
        // The dragged system keeps its own id and kind and takes over the placement of the fit
        // frame. Slots are handled in order, so a frame that an earlier slot has redefined is
        // copied in its new state.
        auto fit = last.find(st.fcid[s]);
        if (fit != last.end()) {
            int f = fit->second;
            defs.rid[k] = defs.rid[f];
            defs.form[k] = defs.form[f];
            defs.angunit[k] = defs.angunit[f];
            defs.a[k] = defs.a[f];
            defs.b[k] = defs.b[f];
            defs.c[k] = defs.c[f];
            defs.d[k] = defs.d[f];
        } else {
            // A fit frame with no definition of its own is taken as the basic system: origin at
            // zero, z axis through (0, 0, 1), x axis through (1, 0, 0).
            defs.rid[k] = 0;
            defs.form[k] = CordForm::ThreePoints;
            defs.angunit[k] = AngUnit::Deg;
            defs.a[k] = {0, 0, 0};
            defs.b[k] = {0, 0, 1};
            defs.c[k] = {1, 0, 0};
            defs.d[k] = {0, 0, 0};
        }
        auto card = cordcardlarge(cardname(defs.type[k]), defs.cid[k], defs.rid[k], defs.a[k], defs.b[k], defs.c[k]);
        if (ctx.outopts.diagprt >= 1 && ctx.reportopen()) {
            ctx.io.write(ctx.units.report, "");
            ctx.io.write(ctx.units.report, "Internally dragged Coord Sys");
            writelines(ctx, ctx.units.report, card);
        }
        if (ctx.io.isopen(ctx.units.slmpbdf)) {
            ctx.io.write(ctx.units.slmpbdf, "$ Internally dragged Coord Sys");
            writelines(ctx, ctx.units.slmpbdf, card);
        }
    }
}

void abscopies(RunContext& ctx)
{
    int rel = ctx.units.cordrel, abs = ctx.units.cordabs;
    if (ctx.outopts.cord != 1 || ctx.runcontrol.ncordsurf < 1) return;
    if (!ctx.io.isopen(rel) || !ctx.io.isopen(abs)) return;
    ctx.io.rewind(rel);
    std::string line;
    while (ctx.io.read(rel, line)) {
        makecard(line);
        // Skips the separator and `$` lines between cards. Continuation lines do not get here,
        // since readcreated consumes them with their card.
        if (line[0] == '$' || line[0] == ' ') continue;
        int id = 0, ref = 0;
        Vec3 a{}, b{}, c{};
        if (!readcreated(ctx, rel, line, id, ref, a, b, c)) break;
        Vec3 ba{}, bb{}, bc{}, nat{};
        // All three points move from the card's reference system to basic, which is why the copy
        // can name reference 0. They are the values read back from the card, so they carry its
        // nine digits and not full precision.
        transpt(ctx, 0, ref, a, ba, nat);
        transpt(ctx, 0, ref, b, bb, nat);
        transpt(ctx, 0, ref, c, bc, nat);
        ctx.io.write(abs, "");
        ctx.io.write(abs, "$Marvex created Coord Sys rel to Basic");
        writelines(ctx, abs, cordcardlarge("CORD2R* ", id, 0, ba, bb, bc));
    }
    // Later writers (the segment frames) append to the relative file: leave it at its end.
    while (ctx.io.read(rel, line)) {
    }
}

}  // namespace marvex
