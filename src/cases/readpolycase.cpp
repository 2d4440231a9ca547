// Polynomial case reader: the row table (deck and file), its listing, the cases, and the
// evaluation of term, shape-change and rigid-body rows at each weighted entry.
#include "cases/readpolycase.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "cases/inputcases.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "model/slotshape.hpp"
#include "shapes/gsurf.hpp"
#include "shapes/polybasis.hpp"
#include "surface/gridarrays.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// Characters of a file line that count: readfile cuts the rest off before parsing, and the format
// error pads its echo to the same width.
constexpr std::size_t kPolycaseLineLen = 150;
// The caps hold for the whole table, deck and file rows together, because both go through addrow:
// with 56000 disturbance rows in place, the next one stops the run.
constexpr std::size_t kDistRows = 56000, kActRows = 4800;

// One row of the file. N >= 0 is the order of a polynomial term (M its index); a negative N
// names the row's kind, as the file writes it.
struct PolyRow {
    // A file line with fewer than six values leaves the remaining fields at zero.
    int lid = 0, sid = 0, n = 0, m = 0;
    // For term rows, two coefficients or a magnitude and a phase in degrees, as the slot's form
    // decides; rigid-body rows use neither.
    double a = 0.0, b = 0.0;
};

constexpr int kPolyRowRadius = -1;  // A: radius change, B: piston
constexpr int kPolyRowConic = -2;   // A: conic constant change
constexpr int kPolyRowRigid = -3;   // M: the DPRB entry of a rigid-body motion

// The polynomial parameters of one slot, defaults resolved.
struct SlotPoly {
    int type = 0;
    DispComp comp = DispComp::Sag;
    CoefForm form = CoefForm::Mag;
    // Coordinate system the terms are evaluated in; slotpoly replaces a negative input by the
    // slot's fit system.
    int cid = 0;
    // r2 changes meaning with the family: the y extent for product families, the inner to outer
    // radius ratio for annular ones when defaulted.
    double r1 = 0.0, r2 = 0.0, wavelength = 1.0, qbfs = 0.0;
    bool grazing = false;
};

[[noreturn]] void polycase_formaterror(RunContext& ctx, const std::string& line)
{
    const std::string lines[] = {" **Format Error while reading polynomials    ", " **The following line cannot be read",
                                 padto(line, kPolycaseLineLen)};
    stoprun(ctx, lines);
}

[[noreturn]] void toomany(RunContext& ctx)
{
    stoprun(ctx, {" ***Too Many Zernike Input Coef***"}, StopTo::Screen);
}

// The test comes before the push, so the table can reach the cap but not pass it.
void addrow(RunContext& ctx, std::vector<PolyRow>& rows, const PolyRow& r, std::size_t cap)
{
    if (rows.size() >= cap) toomany(ctx);
    rows.push_back(r);
}

// Appends the file's rows to those already in the table. The channel must be open beforehand; a
// closed one stops the run.
void readfile(RunContext& ctx, int unit, std::vector<PolyRow>& rows, std::size_t cap)
{
    if (!ctx.io.isopen(unit)) stoprun(ctx, {" **Error: polynomial file selected but not given (DPFILE% or APFILE%)"});
    ctx.io.rewind(unit);
    std::string raw;
    while (ctx.io.read(unit, raw)) {
        const std::string line = raw.substr(0, std::min(raw.size(), kPolycaseLineLen));
        // Must come before the test of line[0], since an empty line has no first character to look
        // at.
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        // The comment marks count in column one; with a blank before them the line is parsed as
        // values.
        if (line[0] == '!' || line[0] == '$') continue;
        const std::vector<std::string> items = listvalues(line);
        std::int64_t iv[4] = {0, 0, 0, 0};
        double rv[2] = {0.0, 0.0};
        // The first four items are integers and the next two reals; items after the sixth are
        // ignored.
        for (std::size_t i = 0; i < items.size() && i < 6; ++i) {
            // The range test on the 64-bit value comes first so that the casts to int below cannot
            // change it.
            const bool ok = i < 4 ? textint(items[i], iv[i]) && iv[i] >= INT32_MIN && iv[i] <= INT32_MAX
                                  : textreal(items[i], rv[i - 4]);
            if (!ok) polycase_formaterror(ctx, line);
        }
        addrow(ctx, rows,
               {static_cast<int>(iv[0]), static_cast<int>(iv[1]), static_cast<int>(iv[2]), static_cast<int>(iv[3]), rv[0],
                rv[1]},
               cap);
    }
}

void listing(ChannelTable& io, int rep, const std::vector<PolyRow>& rows, const PolyRb& rb, int nrb, bool dist)
{
    io.write(rep, "");
    io.write(rep, "  " + std::string(78, '-'));
    io.write(rep, "");
    io.write(rep, dist ? "  Polynomial Coefficients for Disturbances" : "  Polynomial Coefficients for Actuators");
    io.write(rep, "");
    io.write(rep, "  Lid      Sid    N    M         A/Mag" + std::string(13, ' ') + "B/Phi");
    for (const PolyRow& r : rows)
        io.write(rep, fmt("(2X,I3,I9,2I5,2X,1P2E18.10)", {r.lid, r.sid, r.n, r.m, r.a, r.b}));
    if (nrb <= 0) return;
    io.write(rep, "");
    io.write(rep, "  Lid      Sid    RB motion");
    for (const PolyRow& r : rows) {
        // Entry numbers outside 1 to nrb are left out of this listing; the run stops on them
        // later, in polycase_rbdisp, if an entry takes the row.
        if (r.n != kPolyRowRigid || r.m < 1 || r.m > nrb) continue;
        const auto k = static_cast<std::size_t>(r.m);
        io.write(rep, fmt("(2X,I3,I9,1P6E11.3)", {r.lid, r.sid, rb.t1[k], rb.t2[k], rb.t3[k], rb.r1[k], rb.r2[k], rb.r3[k]}));
    }
}

// Resolves one slot's parameters once, before the entry loop. A zero radius or wavelength in the
// input means that the default is taken from the surface or the analysis.
SlotPoly slotpoly(const RunContext& ctx, const GridArrays& g, const PolyPrm& p, int slot)
{
    const auto s = static_cast<std::size_t>(slot);
    SlotPoly sp;
    sp.type = p.type[s];
    sp.comp = p.comp[s];
    sp.form = p.form[s];
    const double r1 = p.rnorm[s], r2 = p.rnorm2[s];
    sp.r1 = r1 != 0.0 ? r1 : slotrmax(g, slot);
    sp.r2 = r2;
    const bool productfamily = islegcheb(sp.type) || isgrleg(sp.type);
    if (productfamily) {
        // Product families normalise x and y separately, so the radial default set above is
        // replaced by the x extent.
        if (r1 == 0.0) sp.r1 = slotxmax(g, slot);
        if (r2 == 0.0) sp.r2 = slotymax(g, slot);
    }
    // An inner radius of 0.2 and an outer one of 0.5 give a ratio of 0.4; a slot whose largest
    // radius is zero gets 0 rather than a division by zero.
    if (isannular(sp.type) && r2 == 0.0) {
        const double rmax = slotrmax(g, slot);
        sp.r2 = rmax > 0.0 ? slotrmin(g, slot) / rmax : 0.0;
    }
    sp.wavelength = p.wavelength[s] != 0.0 ? p.wavelength[s] : ctx.solreals.wavelength;
    sp.cid = p.cid[s] < 0 ? ctx.surftab.fcid[s] : p.cid[s];
    sp.qbfs = slotqbfs(ctx, slot);
    sp.grazing = isgrazing(ctx.surftab.geomtype[s]);
    return sp;
}

// Rows of one (case id, surface id), in table order.
std::uint64_t pairkey(int lid, int sid)
{
    // Going through 32 unsigned bits keeps a negative surface id from spreading its sign into the
    // upper half, which holds the case id. Case 2 with surface 5 gives 2 * 2^32 + 5 = 8589934597.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lid)) << 32) | static_cast<std::uint32_t>(sid);
}

[[noreturn]] void outsidestop(RunContext& ctx, int sid, double x, double y)
{
    warnbeforestop(ctx);
    reportlines(ctx, {fmt("(4X,A,I8,A,1PE13.5,A,E13.5)", {"Sid=", sid, " x=", x, " y=", y})});
    stoprun(ctx, {" **Error: point outside the surface in a radius or conic change", "   Run terminated"},
            StopTo::Screen);
}

// The row table: the deck's rows, then those of the polynomial file, as selected.
std::vector<PolyRow> polycase_rows(RunContext& ctx, bool dist)
{
    const PolyCaseInput& in = dist ? ctx.distinp : ctx.actinp;
    const DataSource sel = dist ? ctx.distsel.pol : ctx.actctl.pol;
    const std::size_t cap = dist ? kDistRows : kActRows;
    std::vector<PolyRow> rows;
    // Deck rows are taken for any selection other than File, and the deck arrays are numbered from
    // 1.
    if (sel != DataSource::File) {
        const int n = dist ? ctx.cardcounts.dpinp : ctx.cardcounts.apinp;
        const PolyInp& p = in.polyinp;
        for (int i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            addrow(ctx, rows, {p.lid[k], p.sid[k], p.n[k], p.m[k], p.a[k], p.b[k]}, cap);
        }
    }
    // File rows follow the deck rows. The order matters: in polycase_entry a later radius or conic
    // row replaces an earlier one of the same case and surface.
    if (sel == DataSource::File || sel == DataSource::Both) readfile(ctx, dist ? ctx.units.distpoly : ctx.units.actpoly, rows, cap);
    return rows;
}

// The cases in the order of their first rows: their ids and their case indices.
struct PolyCases {
    // Parallel lists: position l in both belongs to the same case.
    std::vector<int> id, index;
};

// A case carries the wavelength of the surface of its first row relative to the analysis
// wavelength.
PolyCases polycase_cases(RunContext& ctx, CaseTab& tab, SourceCases& sc, const std::vector<PolyRow>& rows,
                         const PolyCaseInput& in)
{
    PolyCases cases;
    const double solwl = ctx.solreals.wavelength != 0.0 ? ctx.solreals.wavelength : 1.0;
    for (const PolyRow& r : rows) {
        // A later row of a known case is passed over, so the surface of the first row alone sets
        // the scale.
        if (sourcecase(sc, r.lid) >= 0) continue;
        const int slot = slotofsid(ctx, r.sid);
        double scale = 1.0;
        // A surface id without a slot leaves the scale at 1.
        if (slot > 0) {
            const double w = in.polyprm.wavelength[static_cast<std::size_t>(slot)];
            // A surface wavelength of 0.5 against an analysis wavelength of 2.0 gives 0.25; a zero
            // surface wavelength gives 1.
            scale = (w != 0.0 ? w : solwl) / solwl;
        }
        cases.index.push_back(createsourcecase(
            ctx, tab, sc, r.lid,
            {"Polynomial Input Case", "Surface deformations determined from polynomials", ""}, scale));
        cases.id.push_back(r.lid);
    }
    return cases;
}

// What the evaluation of every entry shares.
struct PolyCaseEval {
    // The references are borrowed: the row table and the grid arrays must outlive this struct, and
    // rowsof holds positions in rows, so the table must not change once it is filled.
    RunContext& ctx;
    const GridArrays& g;
    const PolyCaseInput& in;
    const std::vector<PolyRow>& rows;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> rowsof{};  // rows of each (case id, surface id)
    // Indexed by slot number, with element 0 unused; shapes runs parallel to it.
    std::vector<SlotPoly> slots{};
    std::vector<SurfShape> shapes{};
    int nrb = 0;
    bool trace = false;
};

// The change one entry takes in one case: its displacement and the radius, piston and conic
// changes of its surface.
struct PolyEntryChange {
    // Three translations, then three rotations.
    std::array<double, 6> t{};
    double dr = 0.0, piston = 0.0, dk = 0.0;
};

// The displacement of entry ke by the term row r of case l (numbered from 0).
void polycase_termdisp(const PolyCaseEval& ev, std::size_t l, std::size_t ke, int slot, const PolyRow& r,
                       PolyEntryChange& ch)
{
    RunContext& ctx = ev.ctx;
    const GridArrays& g = ev.g;
    const SlotPoly& sp = ev.slots[static_cast<std::size_t>(slot)];
    const auto& xyz = g.gridxyz[ke];
    const int fcid = ctx.surftab.fcid[static_cast<std::size_t>(slot)];
    const int vcid = g.gridtab[ke][4];
    double ca = r.a, cb = r.b;
    // Magnitude and phase apply to the Zernike and FLG types; for other types A and B go in as
    // plain coefficients whatever the form says.
    const bool magform = sp.form == CoefForm::Mag && (iszernike(sp.type) || isflg(sp.type));
    if (magform) {
        // With A=2, B=45 and M=2 the angle is 90 degrees, so the cosine part is 0 and the sine
        // part 2. With M=0 the phase drops out and A is left whole.
        ca = r.a * std::cos(r.m * r.b * kDegToRad);
        cb = r.a * std::sin(r.m * r.b * kDegToRad);
    }
    // The point in the polynomial's frame.
    double x = 0.0, y = 0.0, z = 0.0, th = 0.0;
    // Stored coordinates serve the fit and vertex systems; another system costs a transformation
    // per entry and row. When both ids match, the fit coordinates win.
    if (sp.cid == fcid) {
        x = xyz[kNodeFitX], y = xyz[kNodeFitY], z = xyz[kNodeFitZ], th = xyz[kNodeFitTheta];
    } else if (sp.cid == vcid) {
        x = xyz[kNodeX], y = xyz[kNodeY], z = xyz[kNodeZ], th = xyz[kNodeTheta];
    } else {
        Vec3 xout{}, xnat{};
        transpt(ctx, sp.cid, vcid, Vec3{xyz[kNodeX], xyz[kNodeY], xyz[kNodeZ]}, xout, xnat);
        x = xout[0], y = xout[1], z = xout[2], th = xnat[1];
    }
    // Grazing polynomials run over axial position and angle, so these take the places of x and y.
    if (isgrazingpoly(sp.type)) x = z, y = th;
    std::array<double, 3> d = {0.0, 0.0, 1.0};
    // The order of the cases matters: a normal component overrides the grazing direction, and what
    // matches none of them keeps the +z direction set above.
    if (sp.comp == DispComp::Norm) {
        d = g.gridnorm[ke];
    } else if (sp.grazing) {
        const double a = xyz[kNodeTheta] * kDegToRad;
        // Points inward, to the axis: at 90 degrees it is (0, -1, 0).
        d = {-std::cos(a), -std::sin(a), 0.0};
    } else if (sp.cid == fcid) {
        d = g.sagcos[static_cast<std::size_t>(slot)];
    }
    double rr = 0.0, L = sp.r1;
    ShapeDerivs v;
    polybasis(sp.type, r.n, r.m, ca, cb, x, y, rr, L, sp.r2, sp.qbfs, v);
    if (ev.trace)
        ctx.io.write(ctx.units.report,
                     fmt("(2X,A,I8,3I4,1P2E12.4)", {"poly disp", g.gridtab[ke][1], static_cast<int>(l + 1), r.n, r.m, ca, v.z}));
    std::array<double, 6>& t = ch.t;
    // Term coefficients are in wavelengths, so value and slopes are multiplied by the slot's
    // wavelength: 0.5 at a wavelength of 0.002 scales the basis by 0.001.
    const double w = sp.wavelength;
    for (std::size_t c = 0; c < 3; ++c) t[c] += w * v.z * d[c];
    // Slopes become small rotations: a rise along y is a positive turn about x, a rise along x a
    // negative turn about y. The signs agree with those in polycase_rbdisp.
    t[3] += w * v.zy;
    t[4] -= w * v.zx;
    if (sp.grazing) t[5] += w * v.zt;
}

// The motion of entry ke by the rigid-body row r.
void polycase_rbdisp(const PolyCaseEval& ev, std::size_t ke, const PolyRow& r, PolyEntryChange& ch)
{
    if (r.m < 1 || r.m > ev.nrb)
        stoprun(ev.ctx, {" **Error: rigid-body row refers to no DPRB entry",
                         listdirected({"   Lid=", r.lid, " Sid=", r.sid, " entry=", r.m})});
    const PolyRb& rb = ev.in.polyrb;
    const auto m = static_cast<std::size_t>(r.m);
    const double t0[3] = {rb.t1[m], rb.t2[m], rb.t3[m]};
    const double r0[3] = {rb.r1[m], rb.r2[m], rb.r3[m]};
    // The lever arm is the entry's VCID position on every shape.
    const auto& xyz = ev.g.gridxyz[ke];
    const double p[3] = {xyz[kNodeX], xyz[kNodeY], xyz[kNodeZ]};
    std::array<double, 6>& t = ch.t;
    // Small-angle motion, translation plus rotation cross position: a turn of 0.001 about z at
    // x=10, y=0 moves the point by 0.01 in y.
    t[0] += t0[0] + r0[1] * p[2] - r0[2] * p[1];
    t[1] += t0[1] + r0[2] * p[0] - r0[0] * p[2];
    t[2] += t0[2] + r0[0] * p[1] - r0[1] * p[0];
    for (std::size_t c = 0; c < 3; ++c) t[3 + c] += r0[c];
}

// The displacement of entry ke when its surface's radius and conic change: the changed
// shape less the design shape, with the piston.
void polycase_shapechange(const PolyCaseEval& ev, std::size_t ke, int slot, int sid, PolyEntryChange& ch)
{
    const auto& xyz = ev.g.gridxyz[ke];
    const SlotPoly& sp = ev.slots[static_cast<std::size_t>(slot)];
    double x = xyz[kNodeX], y = xyz[kNodeY];
    // Grazing shapes are evaluated at axial position and angle, in that order.
    if (sp.grazing) x = xyz[kNodeZ], y = xyz[kNodeTheta];
    const SurfShape& base = ev.shapes[static_cast<std::size_t>(slot)];
    ShapeDerivs s0, s1;
    if (gsurf(base, x, y, s0) == ShapeMiss::Outside) outsidestop(ev.ctx, sid, x, y);
    // Work on a copy, because the design shape is shared by the other entries and cases of the
    // slot.
    SurfShape changed = base;
    changed.geomprm[1] += ch.dr;
    changed.geomprm[2] += ch.dk;
    // Retyping touches the copy alone, so a flat surface is still flat in s0.
    if (changed.geomtype == polytype::FLAT) changed.geomtype = polytype::CONIC;
    // Tested again because a point inside the design shape can fall outside once radius or conic
    // changes.
    if (gsurf(changed, x, y, s1) == ShapeMiss::Outside) outsidestop(ev.ctx, sid, x, y);
    std::array<double, 6>& t = ch.t;
    // Radius change and piston enter as lengths, without the wavelength factor of the terms.
    // Heights of 0.012 and 0.010 with dr=0.001 and a piston of 0.0005 add 0.0015.
    t[2] += (s1.z - s0.z) - ch.dr + ch.piston;
    t[3] += s1.zy - s0.zy;
    t[4] -= s1.zx - s0.zx;
}

// The change of entry ke in case l (numbered from 0, id caseid) by the rows of its surface.
PolyEntryChange polycase_entry(const PolyCaseEval& ev, std::size_t l, int caseid, std::size_t ke, int slot)
{
    PolyEntryChange ch;
    const int sid = ev.ctx.surftab.id[static_cast<std::size_t>(slot)];
    auto it = ev.rowsof.find(pairkey(caseid, sid));
    // An entry whose surface has no rows in this case keeps a zero change, and readpolycase still
    // writes its record.
    if (it != ev.rowsof.end()) {
        for (std::size_t ri : it->second) {
            const PolyRow& r = ev.rows[ri];
            if (r.n >= 0) {
                polycase_termdisp(ev, l, ke, slot, r, ch);
            } else if (r.n == kPolyRowRadius) {
                // Assigned, not added: the last radius row counts, while term and rigid-body rows
                // sum up.
                ch.dr = r.a;
                ch.piston = r.b;
            } else if (r.n == kPolyRowConic) {
                ch.dk = r.a;
            } else if (r.n == kPolyRowRigid) {
                polycase_rbdisp(ev, ke, r, ch);
            }
        }
    }
    // Done after the loop so that radius and conic act together in one shape evaluation; their
    // effects on the height are not additive. Surfaces without such a change skip it, and with it
    // the stop for points outside.
    if (ch.dr != 0.0 || ch.piston != 0.0 || ch.dk != 0.0) polycase_shapechange(ev, ke, slot, sid, ch);
    return ch;
}

}  // namespace

// Builds the row table, makes the cases from it, resolves the parameters and shape of the slots,
// and then evaluates. Cases must exist before the loop because the records carry their indices.
void readpolycase(RunContext& ctx, CaseTab& tab, const GridArrays& g, int mode)
{
    const bool dist = mode == kModeDist;
    if (ctx.outopts.diagprt > kDiagNone)
        ctx.io.write(ctx.units.screen, dist ? "  Begin Polynomial Disturbance" : "  Begin Polynomial Actuators");
    const PolyCaseInput& in = dist ? ctx.distinp : ctx.actinp;
    SourceCases sc = beginsource(ctx, mode, srctype::kPol);

    const std::vector<PolyRow> rows = polycase_rows(ctx, dist);
    const int nrb = dist ? ctx.cardcounts.dprb : ctx.cardcounts.aprb;
    if (ctx.outopts.diagprt > kDiagNone) listing(ctx.io, ctx.units.report, rows, in.polyrb, nrb, dist);
    const PolyCases cases = polycase_cases(ctx, tab, sc, rows, in);

    PolyCaseEval ev{ctx, g, in, rows};
    ev.nrb = nrb;
    ev.trace = ctx.outopts.diagprt > kDiagHigh;
    // Pushing in table order keeps the rows of a pair in that order, which the last-row rule for
    // radius and conic relies on.
    for (std::size_t i = 0; i < rows.size(); ++i) ev.rowsof[pairkey(rows[i].lid, rows[i].sid)].push_back(i);
    // One element more than there are slots, because slot numbers start at 1.
    ev.slots.resize(static_cast<std::size_t>(ctx.cardcounts.nslot) + 1);
    for (int s = 1; s <= ctx.cardcounts.nslot && s <= kSlotCap; ++s)
        ev.slots[static_cast<std::size_t>(s)] = slotpoly(ctx, g, in.polyprm, s);
    ev.shapes.resize(ev.slots.size());
    for (std::size_t s = 1; s < ev.slots.size(); ++s) ev.shapes[s] = slotshape(ctx, static_cast<int>(s));

    // Every weighted entry of a slot, case by case.
    const int scr = casescrunit(ctx, mode);
    for (std::size_t l = 0; l < cases.id.size(); ++l) {
        CaseRec rec;
        // The index in the case table, not the case id written in the rows.
        rec.lc = cases.index[l];
        for (std::int64_t k = 1; k <= g.ngt; ++k) {
            // Entries are numbered from 1 in the records but from 0 in the grid arrays.
            const auto ke = static_cast<std::size_t>(k - 1);
            const int slot = g.gridtab[ke][0];
            if (slot <= 0 || static_cast<std::size_t>(slot) >= ev.slots.size()) continue;
            // One positive weight of the two is enough for an entry to get a record.
            if (!(g.gridwt[ke][0] > 0.0 || g.gridwt[ke][1] > 0.0)) continue;
            rec.entry = k;
            // Only the six displacements are written; radius, piston and conic changes are already
            // worked into them.
            rec.v = polycase_entry(ev, l, cases.id[l], ke, slot).t;
            putcasepaired(ctx, g, scr, rec);
        }
    }
}

}  // namespace marvex
