// The visualisation mesh of the arrays (see vizmesh.hpp).
#include "arrays/vizmesh.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "arrays/arrinterp.hpp"
#include "arrays/arrkind.hpp"
#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "model/slotshape.hpp"
#include "records/cordtab.hpp"
#include "records/polytype.hpp"
#include "records/records.hpp"
#include "report/reportfields.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "shapes/slump.hpp"

namespace marvex {

namespace {

// Largest number that an eight-character integer field can hold.
constexpr std::int64_t kVizMaxId8 = 99999999;

int vizmesh_nhit(const RunContext& ctx) { return std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut)); }

// A range test that relies on the numeric order of the codes: whatever lies from kDis to kBoth
// asks for a mesh.
bool vizmesh_meshopt(int v) { return v >= vizopt::kDis && v <= vizopt::kBoth; }

// The unit is closed first so that it can be connected to the new file whatever it held before. A
// failed open stops the run and passes on the reason.
void vizmesh_open(RunContext& ctx, int unit, const std::string& name)
{
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: unable to open file: " + name, "   " + why});
}

[[noreturn]] void vizmesh_limit(RunContext& ctx, int s, const ArrDef& a, std::string_view limit)
{
    const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
    stoprun(ctx, {fmt("(A,I8,A)", {" **Error: the array mesh of surface SID =", sid, " cannot be numbered"}),
                  fmt("(A,I8,A,I8,A)", {"   the array has", a.nx, " points per row and", a.ny, " rows;"}),
                  "   " + std::string(limit)});
}

// The system of id `cid` when the mesh file can define it (an id above 0 in the table).
const CordEntry* vizmesh_system(const RunContext& ctx, int cid)
{
    // Id 0, negative ids and ids absent from the table all give null, so callers must tell the
    // basic system apart by testing for 0 themselves. The pointer leads into the table's own
    // entries and holds only while these are not moved.
    if (cid <= 0) return nullptr;
    const int at = findcord(ctx.cordtab, cid);
    return at < 0 ? nullptr : &ctx.cordtab.entries[static_cast<std::size_t>(at)];
}

// Columns 0, 1 and 2 are the X, Y and Z axes, with their components in the rows.
Vec3 vizmesh_axis(const CordEntry& c, int col) { return {c.axis(0, col), c.axis(1, col), c.axis(2, col)}; }

// The card takes three points: the origin, a point on the Z axis and a point in the XZ plane; Y
// follows from them. With origin (10,0,0), Z (0,0,1) and X (1,0,0) these are (10,0,0), (10,0,1)
// and (11,0,0). The first two points fill the card's eight data fields, so the third goes on the
// continuation line.
void vizmesh_cord2r(RunContext& ctx, int unit, const CordEntry& c)
{
    const Vec3 o = c.origin, x = vizmesh_axis(c, 0), z = vizmesh_axis(c, 2);
    std::array<double, 6> ab{o[0], o[1], o[2], o[0] + z[0], o[1] + z[1], o[2] + z[2]};
    std::array<double, 3> cc{o[0] + x[0], o[1] + x[1], o[2] + x[2]};
    std::string f1, f2;
    nfield(ctx, 8, ab, f1);
    nfield(ctx, 8, cc, f2);
    ctx.io.write(unit, "CORD2R  " + fmt_i(c.id, 8) + fmt_i(0, 8) + f1);
    ctx.io.write(unit, "+       " + f2);
}

// Key points 1 to 3 mark the origin, a point on X and a point on Y, from which CSKP builds the
// system. They are deleted afterwards so that the same numbers serve the next system, and the
// closing CSYS leaves the new system active.
void vizmesh_keypoints(RunContext& ctx, int unit, const CordEntry& c)
{
    const Vec3 o = c.origin, x = vizmesh_axis(c, 0), y = vizmesh_axis(c, 1);
    const std::array<Vec3, 3> k{o, Vec3{o[0] + x[0], o[1] + x[1], o[2] + x[2]}, Vec3{o[0] + y[0], o[1] + y[1], o[2] + y[2]}};
    for (int n = 0; n < 3; ++n) {
        const Vec3& p = k[static_cast<std::size_t>(n)];
        ctx.io.write(unit, fmt("(A,A,I8,3(A,1PE18.10))", {"K", ",", n + 1, ",", p[0], ",", p[1], ",", p[2]}));
    }
    ctx.io.write(unit, fmt("(A,I8,A)", {"CSKP,", c.id, ", CART, 1, 2, 3"}));
    ctx.io.write(unit, "KDELE, 1, 3");
    ctx.io.write(unit, fmt("(A,I8)", {"CSYS,", c.id}));
}

// The frame line of an ABAQUS mesh block: the vertex system, or the basic frame.
void vizmesh_frame(RunContext& ctx, int unit, const CordEntry* c)
{
    CordEntry basic;
    basic.id = 0;
    const CordEntry& e = c != nullptr ? *c : basic;
    const Vec3 o = e.origin, x = vizmesh_axis(e, 0), y = vizmesh_axis(e, 1), z = vizmesh_axis(e, 2);
    // The offsets t are the origin's components along the system's own axes. Origin (5,2,0) with X
    // (0,1,0), Y (-1,0,0) and Z (0,0,1) gives t = (2,-5,0).
    auto dot = [&o](const Vec3& a) { return a[0] * o[0] + a[1] * o[1] + a[2] * o[2]; };
    const std::array<FArg, 16> args{e.id, dot(x), dot(y), dot(z), x[0], x[1], x[2], y[0], y[1], y[2],
                                    z[0], z[1], z[2], o[0], o[1], o[2]};
    ctx.io.write(unit, "(I8,15(1PE23.15))", std::span<const FArg>(args));
}

// Writes one slot in a single dialect: systems first, then nodes, then elements, because the later
// lines refer to the earlier ones. The slot must be marked as meshed in the plan, which ensures
// that its vertex system is 0 or in the table. For ABAQUS the line order and field widths are a
// contract with vizho_mesh.
void vizmesh_slot(RunContext& ctx, const VizPlan& p, int s)
{
    const auto ss = static_cast<std::size_t>(s);
    const VizSlot& vs = p.slots[ss];
    const ArrDef& a = vs.def;
    const int vcid = ctx.surftab.vcid[ss], fcid = ctx.surftab.fcid[ss];
    const bool abaqus = p.prog == FeaProg::Abaqus && !p.nastrancards;
    const int unit = abaqus ? ctx.units.arrscr : ctx.units.arrbdf;
    const bool ansys = !p.nastrancards && p.prog == FeaProg::Ansys;
    const bool cosmos = !p.nastrancards && p.prog == FeaProg::Cosmos;
    if (!p.nastrancards && !ansys && !cosmos && !abaqus) return;

    // Slot header and coordinate systems.
    const CordEntry* vsys = vizmesh_system(ctx, vcid);
    // Equal ids give null here, so one system is not defined twice for the slot. A fit system that
    // is not in the table is left out without a message, as the node coordinates do not refer to
    // it.
    const CordEntry* fsys = fcid != vcid ? vizmesh_system(ctx, fcid) : nullptr;
    if (p.nastrancards) {
        if (vsys != nullptr) vizmesh_cord2r(ctx, unit, *vsys);
        if (fsys != nullptr) vizmesh_cord2r(ctx, unit, *fsys);
    } else if (ansys) {
        // An earlier slot may have left its own system active; going back to system 0 lets the
        // vertex system's key points be read as basic coordinates.
        ctx.io.write(unit, "CSYS,  0");
        if (vsys != nullptr) vizmesh_keypoints(ctx, unit, *vsys);
        if (fsys != nullptr) {
            vizmesh_keypoints(ctx, unit, *fsys);
            // The node coordinates are in the vertex system: make it the active one again.
            ctx.io.write(unit, fmt("(A,I8)", {"CSYS,", vcid}));
        }
    } else if (cosmos) {
        ctx.io.write(unit, fmt("(A,I4)", {"C*  Viz nodes & elem for surface=", s}));
    } else {
        ctx.io.write(unit, fmt("(I8)", {ctx.surftab.id[ss]}));
        vizmesh_frame(ctx, unit, vsys);
    }
    // An array of a single row or column has nodes but no cells: 5 by 1 gives 4 x 0 = 0. The
    // ABAQUS count line must equal the number of node and element lines below, because vizho_mesh
    // reads exactly that many.
    const std::int64_t ncell = static_cast<std::int64_t>(std::max(a.nx - 1, 0)) * std::max(a.ny - 1, 0);
    if (abaqus) ctx.io.write(unit, fmt("(2I8)", {static_cast<std::int64_t>(a.nx) * a.ny, ncell}));

    // Nodes, row by row.
    const int cpcd = std::abs(vcid);
    std::string f;
    for (int row = 1; row <= a.ny; ++row) {
        for (int col = 1; col <= a.nx; ++col) {
            const Vec3 x = viznodepos(ctx, p, s, col, row);
            const std::int64_t n = viznode(p, s, col, row);
            if (p.nastrancards) {
                std::array<double, 3> v{x[0], x[1], x[2]};
                f.clear();
                nfield(ctx, 8, v, f);
                // The same system id fills both the position and the displacement field of the
                // card, so results at these nodes refer to the vertex system too.
                ctx.io.write(unit, "GRID    " + fmt_i(n, 8) + fmt_i(cpcd, 8) + f + fmt_i(cpcd, 8));
            } else if (ansys) {
                // Commas separate the fields, so a coordinate may grow beyond its usual width
                // without shifting its neighbours; vizcoord makes use of this.
                ctx.io.write(unit, "N," + csvint(n, 9) + "," + vizcoord(x[0], 10, 5) + "," + vizcoord(x[1], 10, 5) + "," +
                                       vizcoord(x[2], 10, 5));
            } else if (cosmos) {
                ctx.io.write(unit, "ND," + csvint(n, 6) + "," + vizcoord(x[0], 8, 4) + "," + vizcoord(x[1], 8, 4) + "," +
                                       vizcoord(x[2], 8, 4) + ",0,0,0,0,0,0");
            } else {
                // The hand-over reads these fields by column, so the widths 8 and 23 must stay the
                // same there.
                ctx.io.write(unit, fmt("(I8,3(1PE23.15))", {n, x[0], x[1], x[2]}));
            }
        }
    }
    if (ansys) {
        // The slot number serves as element type and as real constant set. TYPE and REAL make them
        // current, so they have to precede the EN commands that pick them up.
        ctx.io.write(unit, "ET," + fmt_i(s, 12) + ",PLANE42");
        ctx.io.write(unit, "TYPE," + fmt_i(s, 12));
        ctx.io.write(unit, "R,   " + fmt_i(s, 12) + ",1.0");
        ctx.io.write(unit, "REAL," + fmt_i(s, 12));
    }

    // Elements, cell row by cell row.
    std::int64_t m = 0;
    for (int row = 1; row < a.ny; ++row) {
        for (int col = 1; col < a.nx; ++col) {
            // Cells count from 1 along each row, with the count running on into the next row.
            const std::int64_t e = vizelem(p, s, ++m);
            // The corners go round the cell; taking both rows left to right would give a
            // quadrilateral that crosses itself. In slot 2 with NASTRAN numbering the first cell
            // has nodes 2001001, 2001002, 2002002 and 2002001.
            const std::array<std::int64_t, 4> c{viznode(p, s, col, row), viznode(p, s, col + 1, row),
                                                viznode(p, s, col + 1, row + 1), viznode(p, s, col, row + 1)};
            if (p.nastrancards) {
                // The slot number s stands in the property field, so the elements of one surface
                // share a property id.
                ctx.io.write(unit, fmt("(A,6I8)", {"CQUAD4  ", e, s, c[0], c[1], c[2], c[3]}));
            } else if (ansys) {
                std::string l = "EN," + csvint(e, 9);
                for (const std::int64_t k : c) l += "," + csvint(k, 9);
                ctx.io.write(unit, l);
            } else if (cosmos) {
                std::string l = "EL," + csvint(e, 6) + ",SF,0,4";
                for (const std::int64_t k : c) l += "," + csvint(k, 6);
                ctx.io.write(unit, l + ",0,0,0,0,0,0");
            } else {
                ctx.io.write(unit, fmt("(5I8)", {e, c[0], c[1], c[2], c[3]}));
            }
        }
    }
    if (abaqus) ctx.io.write(unit, "ENDARR");
}

}  // namespace

bool vizcounts(const RunContext& ctx, const VizRunKind& rk, int e)
{
    const auto se = static_cast<std::size_t>(e);
    const bool pathsol = opticalpathsol(ctx.runcontrol.soltype);
    const int k = ctx.hitreq.kind[se];
    return (pathsol ? k > 0 : k == rk.kind) && ctx.hitreq.format[se] != arrfmt::kFem;
}

// Works in two passes. The first gathers the run-wide flags from the counting requests; the second
// decides and numbers each slot. The order matters, since the second pass calls viznode and
// vizelem, which depend on nastrancards, prog and nastranmult.
VizPlan vizplan(RunContext& ctx, const VizRunKind& rk)
{
    VizPlan p;
    p.run = rk;
    p.pathsol = opticalpathsol(ctx.runcontrol.soltype);
    p.prog = ctx.runcontrol.feaprog;
    p.post = ctx.runcontrol.feapost;
    p.job = std::string(uptoblank(ctx.jobname));
    const HitReq& h = ctx.hitreq;
    const int nhit = vizmesh_nhit(ctx);
    for (int e = 1; e <= nhit; ++e) {
        if (!vizcounts(ctx, rk, e)) continue;
        const int v = h.vis[static_cast<std::size_t>(e)];
        if (vizmesh_meshopt(v)) p.mesh = true;
        if ((v == vizopt::kDis || v == vizopt::kBoth) && !p.pathsol) p.vector = true;
        if (v == vizopt::kNod || v == vizopt::kBoth) {
            p.nodal = true;
            const int f = h.format[static_cast<std::size_t>(e)];
            // One such request switches the column layout for the whole run; VizSlot::slopes
            // records the format slot by slot.
            if (!rk.hitrun && (f == arrfmt::kZdat || f == arrfmt::kZgarr)) p.slopevariant = true;
        }
    }
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
    // The slots are sized before the early return below, so a plan without a mesh can still be
    // indexed by slot number and shows each slot as unmeshed.
    p.slots.assign(static_cast<std::size_t>(nslot) + 1, VizSlot{});
    if (!p.mesh) return p;
    // The flag stops only the file: the slots are still planned and numbered.
    p.writemesh = !(rk.hitrun && rk.kind == datakind::kCao);
    const bool ownform = p.prog == FeaProg::Ansys || p.prog == FeaProg::Cosmos || p.prog == FeaProg::Abaqus;
    p.nastrancards = p.prog == FeaProg::Nastran ||
                     (rk.hitrun && ctx.runcontrol.soltype == SolType::Aero && p.post == FeaPost::Patran && !ownform);
    // With multiplier 0 two slots can carry the same node numbers. In the ABAQUS scratch the
    // surface id at the head of each block tells them apart.
    p.nastranmult = p.nastrancards || p.prog == FeaProg::Ansys ? 1 : 0;
    const bool cosmos = !p.nastrancards && p.prog == FeaProg::Cosmos;
    // Whether the numbers go into 8-digit fields of a file another program reads.
    const bool eight = p.nastrancards || p.prog == FeaProg::Abaqus || (p.vector && p.prog == FeaProg::Nastran) ||
                       (p.nodal && (p.post == FeaPost::Patran || p.post == FeaPost::Femap || p.post == FeaPost::Cosmos ||
                                    p.post == FeaPost::Abaqus));

    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        VizSlot& vs = p.slots[ss];
        const int sid = ctx.surftab.id[ss];
        bool wanted = false;
        for (int e = 1; e <= nhit; ++e) {
            const auto se = static_cast<std::size_t>(e);
            if (!vizcounts(ctx, rk, e) || h.sid[se] != sid) continue;
            const int v = h.vis[se];
            if (vizmesh_meshopt(v)) wanted = true;
            // Later requests overwrite earlier ones: if requests 3 and 7 both count for this
            // surface and have an option set, request 7 gives the geometry. The wanted, vector and
            // nodal flags, in contrast, add up over the requests.
            if (v > vizopt::kNone) vs.req = e;
            if ((v == vizopt::kDis || v == vizopt::kBoth) && p.vector) vs.vector = true;
            if (v == vizopt::kNod || v == vizopt::kBoth) vs.nodal = true;
        }
        if (!wanted || vs.req == 0 || !arrdegenerate(ctx, vs.req).empty()) {
            // The whole slot is reset, not just left unmeshed, because the loop above may already
            // have set its vector and nodal flags.
            vs = VizSlot{};
            continue;
        }
        const int vcid = ctx.surftab.vcid[ss];
        // Negative ids also end here, as vizmesh_system finds only ids above 0.
        if (vcid != 0 && vizmesh_system(ctx, vcid) == nullptr) {
            writewarn(ctx, {" ", fmt("(A,I8,A,I8)", {" **Warning: surface SID =", sid, " has vertex system", vcid}),
                            "   that the mesh file cannot define: its array gets no mesh and no FE-side results"});
            vs = VizSlot{};
            continue;
        }
        vs.meshed = true;
        if (!rk.hitrun) {
            const int r = arrrequest(ctx, rk.kind, s);
            const int f = r > 0 ? h.format[static_cast<std::size_t>(r)] : 0;
            vs.slopes = f == arrfmt::kZdat || f == arrfmt::kZgarr;
        }
        vs.def = arrdef(ctx, vs.req, s);
        const ArrDef& a = vs.def;
        const std::int64_t npts = static_cast<std::int64_t>(a.nx) * a.ny;
        const std::int64_t ncell = static_cast<std::int64_t>(std::max(a.nx - 1, 0)) * std::max(a.ny - 1, 0);
        // Node numbers are built as 1000 x row + col, so a column 1001 in row 1 would give 2001,
        // the number of column 1 in row 2. In the same way a row 1001 would run into the next
        // slot's millions. COSMOS numbers run consecutively and need no such limit.
        if (!cosmos && (a.nx > 1000 || a.ny > 1000 || ncell >= 1000000))
            vizmesh_limit(ctx, s, a, "distinct node numbers allow at most 1000 points per row, 1000 rows and 999999 cells");
        // The bases are taken before the totals grow. After a first slot of 5 by 4 points (20
        // nodes, 12 cells) the next one starts at node 21 and element 13 in COSMOS numbering.
        vs.nodebase = p.nodes;
        vs.elembase = p.elems;
        p.nodes += npts;
        p.elems += ncell;
        // The last point and the last cell carry the slot's highest numbers, so testing them
        // covers the rest. Slot 98 with 1000 by 1000 points ends at 99001000 and fits; slot 99
        // would end at 100001000 and stops the run. The slot's def and bases must be set by now,
        // as viznode reads them from the plan.
        if (eight && (viznode(p, s, a.nx, a.ny) > kVizMaxId8 || (p.nastrancards && vizelem(p, s, ncell) > kVizMaxId8)))
            vizmesh_limit(ctx, s, a, "its node or element numbers need more than the eight digits of their fields");
    }
    return p;
}

// COSMOS nodes continue from the slot's base: base 20, 5 points per row, row 2 and column 3 give
// 20 + 5 + 3 = 28. Elsewhere the number encodes its place: slot 2, row 4, column 3 is 2004003 with
// multiplier 1 and 4003 with multiplier 0. Columns and rows count from 1.
std::int64_t viznode(const VizPlan& p, int s, int col, int row)
{
    const VizSlot& vs = p.slots[static_cast<std::size_t>(s)];
    if (!p.nastrancards && p.prog == FeaProg::Cosmos)
        return vs.nodebase + static_cast<std::int64_t>(row - 1) * vs.def.nx + col;
    return static_cast<std::int64_t>(p.nastranmult) * s * 1000000 + 1000LL * row + col;
}

// Here m is the cell count from 1 kept by vizmesh_slot. An element may share its number with a
// node, such as 2001001 for cell 1001 of slot 2, which does no harm because FE programs number
// nodes and elements separately.
std::int64_t vizelem(const VizPlan& p, int s, std::int64_t m)
{
    const VizSlot& vs = p.slots[static_cast<std::size_t>(s)];
    if (!p.nastrancards && p.prog == FeaProg::Cosmos) return vs.elembase + m;
    return static_cast<std::int64_t>(p.nastranmult) * s * 1000000 + m;
}

Vec3 viznodepos(RunContext& ctx, const VizPlan& p, int s, int col, int row)
{
    const auto ss = static_cast<std::size_t>(s);
    const ArrDef& a = p.slots[ss].def;
    const double xa = a.x0 + (col - 1) * a.dx, ya = a.y0 + (row - 1) * a.dy;
    const int gt = ctx.surftab.geomtype[ss], vcid = ctx.surftab.vcid[ss], fcid = ctx.surftab.fcid[ss];
    Vec3 out{}, nat{};
    if (p.run.hitrun || !isgrazing(gt)) {
        // The array lies in the plane z = 0 of the fit frame, turned about its z axis by rotang
        // degrees: at 90 degrees the array point (2,0) becomes (0,2,0). Hit-map runs take this
        // path for grazing surfaces too.
        const double c = std::cos(a.rotang * kDegToRad), sn = std::sin(a.rotang * kDegToRad);
        const Vec3 pf{xa * c - ya * sn, xa * sn + ya * c, 0.0};
        if (fcid == vcid) return pf;
        transpt(ctx, vcid, fcid, pf, out, nat);
        return out;
    }
    // Codes above MAXCODE skip both the slump and the change of system; the two array coordinates
    // serve directly as x and y.
    if (gt > polytype::MAXCODE) return {xa, ya, 0.0};
    // A grazing surface: onto the surface along the azimuth, then into the vertex system.
    SlumpSurface surf;
    surf.vcid = vcid, surf.fcid = fcid, surf.selkind = ctx.surftab.seltype[ss], surf.roc = ctx.surftab.roc[ss];
    surf.opt = SlumpOptions{SlumpMode::Usez, SlumpFrame::Fcid, SlumpFrame::Fcid, SlumpFrame::Fcid};
    // For grazing surfaces xa is the position along z and ya an azimuth in degrees, from which
    // rotang is subtracted. With ya = 120, rotang = 30 and xa = 50 the start point is (0,1,50);
    // its unit radius only gives the direction.
    const double t = (ya - a.rotang) * kDegToRad;
    Vec3 slumped{};
    // The remainder keeps the 64-bit node number within int for slump; numbers below two thousand
    // million pass unchanged.
    const auto id = static_cast<int>(viznode(p, s, col, row) % 2000000000);
    slump(ctx, id, fcid, fcid, {std::cos(t), std::sin(t), xa}, slumped, slotshape(ctx, s), surf, 0, ctx.runcontrol.feaprog, 0);
    transpt(ctx, vcid, fcid, slumped, out, nat);
    return out;
}

std::string vizcoord(double v, int w, int d)
{
    std::string f = fmt_f(v, w, d);
    // Asterisks are the Fortran sign of a value too wide for its field. With width 10 and 5
    // decimals, 1234.5 fits as 1234.50000, but 12345 needs 11 characters and is written as
    // 1.2345000000E+04.
    if (f.find('*') == std::string::npos) return f;
    return fmt_e(v, 18, 10, 0, 1);
}

void vizmeshwrite(RunContext& ctx, const VizPlan& p)
{
    if (!p.mesh) return;
    const bool abaqus = p.prog == FeaProg::Abaqus && !p.nastrancards;
    if (abaqus) {
        // Closing and reopening gives an empty scratch, so the hand-over meets only the blocks of
        // this run.
        ctx.io.close(ctx.units.arrscr);
        ctx.io.open(ctx.units.arrscr, "", FileStatus::Scratch);
    } else {
        if (!p.writemesh) return;
        const char* ext = p.nastrancards ? ".bdf" : p.prog == FeaProg::Ansys ? ".prp" : p.prog == FeaProg::Cosmos ? ".gfm" : ".bdf";
        vizmesh_open(ctx, ctx.units.arrbdf, p.job + "_viz" + ext);
        // ANSYS accepts the node and element commands only in its preprocessor, so this line has
        // to come first.
        if (!p.nastrancards && p.prog == FeaProg::Ansys) ctx.io.write(ctx.units.arrbdf, "/PREP7");
    }
    for (std::size_t s = 1; s < p.slots.size(); ++s)
        if (p.slots[s].meshed) vizmesh_slot(ctx, p, static_cast<int>(s));
    // The marker is written even when no slot was meshed, because vizhandover reads mesh blocks
    // until it meets it. The unit stays open, since the hand-over rewinds and reads it and returns
    // at once if it is closed.
    if (abaqus) ctx.io.write(ctx.units.arrscr, "ENDMOD");
    else ctx.io.flush(ctx.units.arrbdf);
}

}  // namespace marvex
