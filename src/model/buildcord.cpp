// Resolution of coordinate-system definitions into the run's table `cordtab`.
//
// Definitions are converted in passes: pass 1 takes the definitions given in basic, each
// later pass those whose reference system is in the table by then, so a chain listed in
// any order resolves in as many passes as it has levels (at most 19). Reference systems
// are found through an id map updated as entries are appended (the last entry with an id
// counts), so a pass is linear in the number of definitions.
#include "model/buildcord.hpp"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "model/offsetcord.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// Also bounds the work on definitions that can never resolve, such as two that refer to each
// other: the loop has no test for a pass without progress, so they are retried until this limit
// and then reported as unconverted.
constexpr int kMaxPasses = 19;

// Elementary rotations written row by row as [1 0 0; 0 c s; 0 -s c] and its y and z kin.
Mat3 rotx(double t)
{
    // Matrices are stored column by column, entry (r, c) at 3 * c + r, so the list below reads as
    // the transpose of the rows described above. At t = 90 degrees the second column is (0, 0,
    // -1): the y axis goes to -z.
    double c = std::cos(t), s = std::sin(t);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

Mat3 roty(double t)
{
    double c = std::cos(t), s = std::sin(t);
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}

Mat3 rotz(double t)
{
    double c = std::cos(t), s = std::sin(t);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

// Tests columns, the images of the three axes, against exact zero, so a column that is merely very
// short does not count.
bool zerocolumn(const Mat3& m)
{
    for (int c = 0; c < 3; ++c) {
        if (m[static_cast<std::size_t>(3 * c)] == 0 && m[static_cast<std::size_t>(3 * c + 1)] == 0 &&
            m[static_cast<std::size_t>(3 * c + 2)] == 0) {
            return true;
        }
    }
    return false;
}

// The tolerance is absolute and applies to each component on its own, whether it holds a length or
// an angle; a difference of exactly 1e-6 still agrees.
bool differ(const Vec3& a, const Vec3& b)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)]) > 1e-6) return true;
    return false;
}

// Step 5: two definitions of one id must agree in type, reference and the nine
// coordinates of A, B and C.
void checkduplicates(RunContext& ctx, const CordCards& defs, int count)
{
    // Grouping positions by id keeps the comparison to definitions that share one, rather than
    // every pair in the list.
    std::unordered_map<int, std::vector<int>> byid;
    byid.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) byid[defs.cid[k]].push_back(k);
    for (int i = 1; i <= count; ++i) {
        for (int j : byid[defs.cid[i]]) {
            // Takes each pair once and skips self-comparison: an id at positions 2 and 7 is
            // compared at i = 2, j = 7 only. Duplicates that agree are not removed, so each gets
            // its own table entry later.
            if (j <= i) continue;
            if (defs.type[i] != defs.type[j] || defs.rid[i] != defs.rid[j] || differ(defs.a[i], defs.a[j]) ||
                differ(defs.b[i], defs.b[j]) || differ(defs.c[i], defs.c[j])) {
                cordstop(ctx, {"", "**Error: multiple definition of coord id=" + fmt_i(defs.cid[i], 8),
                               "  These are inconsistent - can not continue"});
            }
        }
    }
}

// Step 8: the resolution passes.
void resolve(RunContext& ctx, CordCards& defs, int count)
{
    CordTab& tab = ctx.cordtab;
    // Pass in which each definition was converted, 0 while it waits. Positions run from 1, hence
    // the extra element. The mark also keeps convertcord from running twice on one definition,
    // which matters because it overwrites the points and angles it is given.
    std::vector<int> pass(static_cast<std::size_t>(count) + 1, 0);
    std::unordered_map<int, int> last;  // id -> position of the last entry with it
    last.reserve(static_cast<std::size_t>(count) + 1);
    // Reference 0 is looked up like any other id, so the table must already hold the basic system
    // at position 0 when the passes start.
    last[0] = 0;
    int converted = 0;
    for (int p = 1; p <= kMaxPasses && converted < count; ++p) {
        for (int k = 1; k <= count; ++k) {
            if (pass[static_cast<std::size_t>(k)] != 0) continue;
            int ref = defs.rid[k];
            // Pass 1 skips positive references and later passes skip 0. Entries appended during a
            // pass are visible at once: with 2 referring to 1 and 3 to 2, the order 1, 2, 3
            // finishes in pass 2, while 3, 2, 1 needs pass 3.
            if (p == 1 ? ref > 0 : ref == 0) continue;
            // Size before the append, which is also the position the new entry will take; it is
            // stored in the id map below.
            int size = static_cast<int>(tab.entries.size());
            if (size >= CordTab::capacity) {
                cordstop(ctx, {"", "", "     **Error: Number of cord sys =" + fmt_i(size + 1, 6),
                               "     is greater than array size  =" + fmt_i(CordTab::capacity, 6)});
            }
            // Negative ids belong to created systems, which are in the table only from
            // pass 2 on.
            if (p == 1 && ref < 0) continue;
            auto it = last.find(ref);
            // The reference is not in the table yet, so the definition stays unmarked and is tried
            // again in the next pass.
            if (it == last.end()) continue;
            const CordEntry refentry = tab.entries[static_cast<std::size_t>(it->second)];
            CordEntry e;
            e.id = defs.cid[k];
            e.type = defs.type[k];
            e.ref = ref;
            Vec3 origin{};
            convertcord(refentry, defs.form[k], defs.angunit[k], defs.a[k], defs.b[k], defs.c[k], defs.d[k], e.m, origin);
            e.origin = origin;
            if (zerocolumn(e.m)) {
                cordstop(ctx, {"", "", "     **Error: Coord sys definition is degenerate, cid=" + fmt_i(e.id, 8),
                               "     its axis points coincide or lie on one line"});
            }
            appendcord(tab, e);
            last[e.id] = size;
            pass[static_cast<std::size_t>(k)] = p;
            ++converted;
        }
    }
    // Does not stop here: the message is kept in the notes, and cordchecks ends the run with it
    // when it is called.
    if (converted < count) {
        std::vector<std::string> lines{"", "", "     **Number coord sys converted =" + fmt_i(converted, 5),
                                       "     **Number coord sys in file   =" + fmt_i(count, 5)};
        for (int k = 1; k <= count; ++k) {
            if (pass[static_cast<std::size_t>(k)] == 0) lines.push_back(listdirected({"     Not converted=", defs.cid[k]}));
        }
        ctx.cordnotes.unconverted = std::move(lines);
    }
}

void tablereport(RunContext& ctx)
{
    const CordTab& tab = ctx.cordtab;
    int count = static_cast<int>(tab.entries.size());
    // Level 1 prints only the count, level 2 and above the whole table as well.
    if (ctx.outopts.diagprt < 1) return;
    reportlines(ctx, {"", "  " + std::string(78, '-'), "",
                      "  # Coordinate Systems  = " + fmt_i(count, 8) + "     Limit =" + fmt_i(CordTab::capacity, 8)});
    if (ctx.outopts.diagprt < 2) return;
    reportlines(ctx, {"", "  Coordinate system data for model", "     Cid = Coord sys id",
                      "     Type= 1=> Rect; 2=> Cyl; 3=> Sph", "     Ref = Reference coord id", "",
                      "            Cid      Type       Ref     Offset from Basic Origin =top line",
                      "                                        Transf matrix to Basic =3x3"});
    for (const CordEntry& e : tab.entries) {
        std::string head = "     " + fmt_i(e.id, 10) + fmt_i(codeof(e.type), 10) + fmt_i(e.ref, 10);
        for (double v : e.origin) head += fmt_f(v, 13, 6);
        reportlines(ctx, {"", head});
        for (int r = 0; r < 3; ++r) {
            // The 35 blanks match the heading's 5 + 3 * 10 characters, so the matrix columns stand
            // under the origin's components.
            std::string row(35, ' ');
            for (int c = 0; c < 3; ++c) row += fmt_f(e.axis(r, c), 13, 6);
            reportlines(ctx, {row});
        }
    }
}

// Step 10: a slot whose fit system is an existing system takes its offsets from the fit
// system's origin seen in the vertex system.
void offsetsfromfcid(RunContext& ctx)
{
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s) {
        // Slots in any other fit mode keep the offsets they already have.
        if (ctx.surftab.fcidmode[s] != FitFrame::Cid) continue;
        Vec3 xout{}, xnat{};
        transpt(ctx, ctx.surftab.vcid[s], ctx.surftab.fcid[s], Vec3{0, 0, 0}, xout, xnat);
        if (!isgrazing(ctx.surftab.geomtype[s])) {
            ctx.surftab.offx[s] = xout[0];
            ctx.surftab.offy[s] = xout[1];
        } else {
            // Grazing slots take the third component of xout and the second of xnat, so the two
            // offsets come from different forms of the same point.
            ctx.surftab.offx[s] = xout[2];
            ctx.surftab.offy[s] = xnat[1];
        }
    }
}

// Step 11: every vertex system must be in the table and rectangular.
void checkvcids(RunContext& ctx)
{
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s) {
        int vcid = ctx.surftab.vcid[s];
        int k = findcord(ctx.cordtab, vcid);
        // This stop must not return, since k is negative here and would index outside the table
        // just below.
        if (k < 0) cordstop(ctx, {"", "", "     **Error: Coord Sys NOT found =" + fmt_i(vcid, 8)});
        if (ctx.cordtab.entries[static_cast<std::size_t>(k)].type != CordKind::Rect) {
            cordstop(ctx, {"", "", "     **Error: Surf Coord Sys NOT rect =" + fmt_i(vcid, 8)});
        }
    }
}

}  // namespace

// Converts (r, angle in degrees, z) in place: (2, 90, 5) becomes (0, 2, 5). The angle is in
// degrees whatever the definition's own angle unit.
void cyl2rect(Vec3& p)
{
    double t = p[1] * kDegToRad;
    p = {p[0] * std::cos(t), p[0] * std::sin(t), p[2]};
}

// Input is (r, angle from the z axis, angle about z), both in degrees: (2, 90, 90) becomes (0, 2,
// 0).
void sph2rect(Vec3& p)
{
    double t = p[1] * kDegToRad, f = p[2] * kDegToRad;
    p = {p[0] * std::sin(t) * std::cos(f), p[0] * std::sin(t) * std::sin(f), p[0] * std::cos(t)};
}

// The rotation named first in the form stands rightmost in the product, so it acts first on a
// vector. Degrees are turned into radians in the caller's own array, so a second call with the
// same array and unit would scale the angles twice.
Mat3 eulermat(Vec3& angles, CordForm form, AngUnit angunit)
{
    if (angunit == AngUnit::Deg) {
        for (double& a : angles) a *= kDegToRad;
    }
    Mat3 x = rotx(angles[0]), y = roty(angles[1]), z = rotz(angles[2]);
    switch (form) {
    case CordForm::AnglesXyz: return matmul(z, matmul(y, x));
    case CordForm::AnglesXzy: return matmul(y, matmul(z, x));
    case CordForm::AnglesYxz: return matmul(z, matmul(x, y));
    case CordForm::AnglesYzx: return matmul(x, matmul(z, y));
    case CordForm::AnglesZxy: return matmul(y, matmul(x, z));
    // Takes every form not listed above: z acts first, then y, then x.
    default: return matmul(x, matmul(y, z));
    }
}

// Needs a reference already expressed in basic, which is why resolve waits for it. The results
// must not be stored in the reference itself, because the origin is computed from ref.m after
// matrix is written. Points a, b and c may be changed in place; d is only read.
void convertcord(const CordEntry& ref, CordForm form, AngUnit angunit, Vec3& a, Vec3& b, Vec3& c, const Vec3& d,
                 Mat3& matrix, Vec3& origin)
{
    auto torect = [&](Vec3& p) {
        if (ref.type == CordKind::Cyl) cyl2rect(p);
        if (ref.type == CordKind::Sph) sph2rect(p);
    };
    Mat3 local{};
    torect(a);
    // Here b, c and d are direction vectors, normalised as copies and not passed through the
    // cylindrical or spherical conversion. AxisColumns makes them the columns of the local matrix;
    // the other axis form makes them its rows.
    if (axisform(form)) {
        Vec3 u = b, v = c, w = d;
        unitvec(u);
        unitvec(v);
        unitvec(w);
        if (form == CordForm::AxisColumns) {
            local = {u[0], u[1], u[2], v[0], v[1], v[2], w[0], w[1], w[2]};
        } else {
            local = {u[0], v[0], w[0], u[1], v[1], w[1], u[2], v[2], w[2]};
        }
    } else if (angleform(form)) {
        // In the angle forms b holds the three angles, not a point, so it must not go through
        // torect.
        local = eulermat(b, form, angunit);
    } else {
        torect(b);
        torect(c);
        local = frame3pt(a, b, c);
    }
    matrix = matmul(ref.m, local);
    for (int r = 0; r < 3; ++r) {
        auto i = static_cast<std::size_t>(r);
        // Adds a, by now rectangular, along the reference's axes. With reference origin (10, 0,
        // 0), first axis (0, 1, 0) and a = (2, 0, 0), the new origin is (10, 2, 0).
        origin[i] = ref.origin[i] + ref.m[i] * a[0] + ref.m[3 + i] * a[1] + ref.m[6 + i] * a[2];
    }
}

void cordstop(RunContext& ctx, std::initializer_list<std::string_view> lines)
{
    stoprun(ctx, lines, ctx.outopts.diagprt >= 1 ? StopTo::ScreenAndReport : StopTo::Screen);
}

// On entry cardcounts.cord must hold the number of deck cards, and count the model's definitions,
// stored from position 1. The duplicate check has to precede resolve, which overwrites the
// coordinates it compares.
void buildcord(RunContext& ctx, CordCards& defs, int& count)
{
    resetcord(ctx.cordtab);

    // The deck's CORD cards follow the model's definitions.
    int ndeck = ctx.cardcounts.cord;
    // Checked before the copy, which would otherwise write deck cards past the limit of the
    // definition arrays.
    if (count + ndeck > static_cast<int>(kMaxCord)) {
        cordstop(ctx, {listdirected({"**Error: too many coordinate systems"}),
                       listdirected({"  err occured adding the deck coord sys to the model's"}),
                       listdirected({"  # input=", count + ndeck}), listdirected({"  limit=", static_cast<int>(kMaxCord)})});
    }
    const CordCards& deck = ctx.cordcards;
    for (int j = 1; j <= ndeck; ++j) {
        int k = count + j;
        defs.cid[static_cast<std::size_t>(k)] = deck.cid[j];
        defs.type[static_cast<std::size_t>(k)] = deck.type[j];
        defs.rid[static_cast<std::size_t>(k)] = deck.rid[j];
        defs.form[static_cast<std::size_t>(k)] = deck.form[j];
        defs.angunit[static_cast<std::size_t>(k)] = deck.angunit[j];
        defs.a[static_cast<std::size_t>(k)] = deck.a[j];
        defs.b[static_cast<std::size_t>(k)] = deck.b[j];
        defs.c[static_cast<std::size_t>(k)] = deck.c[j];
        // Only the axis forms use a third vector; for the others d is set to zero rather than
        // copied.
        defs.d[static_cast<std::size_t>(k)] = axisform(deck.form[j]) ? deck.d[j] : Vec<3>{0, 0, 0};
    }
    count += ndeck;

    createoffsets(ctx, defs, count);
    checkduplicates(ctx, defs, count);
    // Drops the message of an earlier build, on which cordchecks would otherwise stop even if
    // everything converts this time.
    ctx.cordnotes.unconverted.clear();
    if (ctx.runcontrol.soltype == SolType::Slump) dragcords(ctx, defs, count);
    if (count > 0) resolve(ctx, defs, count);
    // From here on the count is the table's size, basic system included, and no longer the number
    // of deck cards.
    ctx.cardcounts.cord = static_cast<int>(ctx.cordtab.entries.size());
    tablereport(ctx);
}

// Must follow buildcord. Unconverted definitions stop the run first, because the steps after it
// look systems up in the finished table.
void cordchecks(RunContext& ctx)
{
    if (!ctx.cordnotes.unconverted.empty())
        stoprun(ctx, ctx.cordnotes.unconverted, ctx.outopts.diagprt >= 1 ? StopTo::ScreenAndReport : StopTo::Screen);
    offsetsfromfcid(ctx);
    checkvcids(ctx);
    abscopies(ctx);
}

}  // namespace marvex
