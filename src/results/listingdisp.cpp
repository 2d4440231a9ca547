// Displacement listing reader and the normal-offset move of a nodal motion.
#include "results/listingdisp.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/motionframe.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/runbanner.hpp"
#include "results/listingframe.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::string_view kSubject = "displacements  ";

Vec3 listingdisp_cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A vector of length zero is left as it is instead of being divided by zero; pointframe relies on
// this for a zero normal.
void listingdisp_normalise(Vec3& a)
{
    const double len = std::sqrt(dot(a, a));
    if (len != 0.0)
        for (double& c : a) c /= len;
}

// Punch text of the displacements as read, for <job>_copy.pch.
struct PunchEcho {
    RunContext& ctx;
    int unit;
    bool on;

    void header(const ListFrame& f, const RunBanner& b)
    {
        if (!on) return;
        auto w = [&](const std::string& s) { ctx.io.write(unit, s); };
        w("$TITLE   =" + f.title1);
        w("$SUBTITLE=" + f.title2);
        w("$LABEL   =" + std::string(60, ' '));
        const SolType sol = ctx.runcontrol.soltype;
        // The path integrations, RACK, STATE and MULTI: the titles only.
        if (!surfacedatasol(sol)) return;
        const std::string real = "$REAL OUTPUT from " + padto(b.product, 8) + " " + padto(b.version, 20) + " " +
                                 padto(b.date, 11) + " " + padto(b.time, 8);
        // Static solutions get the displacement heading and stop here; dynamic ones go on to the
        // eigenvector heading, which adds the eigenvalue and mode number.
        if (!dynamicsol(sol)) {
            w("$DISPLACEMENTS as read in, converted to PCH");
            w(real);
            w(fmt("(A,I10)", {"$SUBCASE ID =  ", f.subcase}));
            return;
        }
        w("$EIGENVECTOR as read in, converted to PCH");
        w(real);
        w(fmt("(A,I10)", {"$SUBCASE ID =  ", f.subcase}));
        w(fmt("(A,E14.7,A,I6)", {"$EIGENVALUE = ", f.stepval, "  MODE =", f.step}));
    }

    // Writes the values as listed, before any turn, offset or scaling. The second line skips 17
    // columns after its 6-character mark, which puts the rotations at column 24, right below the
    // translations (10 + 7 + 1 + 5 = 23 columns before them).
    void data(int id, const Vec6& v)
    {
        if (!on) return;
        ctx.io.write(unit, fmt("(I10,7X,A1,5X,1PE13.6,5X,E13.6,5X,E13.6)", {id, "G", v[0], v[1], v[2]}));
        ctx.io.write(unit, fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", v[3], v[4], v[5]}));
    }
};

}  // namespace

// Builds a right-handed triad x, w, u with u along the normal, resolves the motion in it, applies
// the offset there and turns the result back.
void pointframe(double offset, const Vec3& pos, const Vec3& normal, Vec6& v)
{
    if (offset == 0.0) return;
    const double s = offset;
    // Algebraically this is the normal itself, but forming it through the point rounds
    // differently, so using the normal directly can change the last digits of the results.
    Vec3 u{(pos[0] + normal[0]) - pos[0], (pos[1] + normal[1]) - pos[1], (pos[2] + normal[2]) - pos[2]};
    listingdisp_normalise(u);
    // The helper axis is global X unless the normal lies within about 2.6 degrees of it, where Y
    // takes over; otherwise the cross product below would come close to zero. For a normal along
    // +Z the triad is x = X, w = Y, u = Z.
    const Vec3 e0 = std::fabs(normal[0]) > 0.9990000128746033 ? Vec3{0.0, 1.0, 0.0} : Vec3{1.0, 0.0, 0.0};
    const Vec3 e{(pos[0] + e0[0]) - pos[0], (pos[1] + e0[1]) - pos[1], (pos[2] + e0[2]) - pos[2]};
    Vec3 w = listingdisp_cross(u, e);
    listingdisp_normalise(w);
    Vec3 x = listingdisp_cross(w, u);
    listingdisp_normalise(x);
    const Vec3 t{v[0], v[1], v[2]}, r{v[3], v[4], v[5]};
    const double r1 = dot(x, r), r2 = dot(w, r), r3 = dot(u, r);
    // This is R x (s u) written out in the triad, where u has only a third component. With an
    // offset of 2 and a normal along +Z, R2 = 0.01 adds 0.02 to T1, and R1 = 0.01 takes 0.02 from
    // T2.
    const double t1 = dot(x, t) + s * r2, t2 = dot(w, t) - s * r1, t3 = dot(u, t);
    for (std::size_t c = 0; c < 3; ++c) {
        v[c] = t1 * x[c] + t2 * w[c] + t3 * u[c];
        v[c + 3] = r1 * x[c] + r2 * w[c] + r3 * u[c];
    }
}

bool listsurfvalues(RunContext& ctx, const GridArrays& g, const std::vector<char>& pass, const CaseFound& found,
                    std::int32_t k, int lc, const Vec6& read, Vec6& out, MotionFrame& frame)
{
    const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
    // The slot number is checked against the slot count before it indexes `pass`. An entry already
    // found in this case is refused, so the first data line for a grid wins over later ones.
    if (row[0] > ctx.cardcounts.nslot || !pass[static_cast<std::size_t>(row[0])] || found.test(k, lc)) return false;
    const auto& xyz = g.gridxyz[static_cast<std::size_t>(k - 1)];
    const Vec3 pos{xyz[kNodeX], xyz[kNodeY], xyz[kNodeZ]};
    out = Vec6{};
    // The turn has to come before the offset, because pointframe combines the motion with the
    // normal component by component and both must be on the same axes.
    motioninvcid(ctx, frame, row[4], pos, row[3], read, out);
    pointframe(ctx.surftab.nodeoffset[static_cast<std::size_t>(row[0])], pos, g.gridnorm[static_cast<std::size_t>(k - 1)],
               out);
    return true;
}

ListSurfaces listsurfaces(const RunContext& ctx, const GridArrays& g)
{
    ListSurfaces s;
    // Only the address is kept, so the grid arrays must outlive the returned object.
    s.g = &g;
    s.index = listgridindex(g, false);
    s.insts = listinstances(ctx);
    slotpass(ctx, s.insts, s.passinst, s.pass);
    return s;
}

bool listcasevalues(RunContext& ctx, ListFrame& f, ListSurfaces& s, CaseFound& found, int lc,
                    const std::function<void(int id, const Vec6& read)>& line,
                    const std::function<void(std::int32_t k, const Vec6& out)>& entry)
{
    while (true) {
        const ListData d = listdata(f);
        if (d == ListData::Title) return true;
        if (d == ListData::End) return false;
        int id = 0;
        Vec6 read{};
        listvalues(f, id, read);
        // Called before any surface is looked up, so grids that belong to no surface reach it too.
        // An empty `line` is allowed; `entry` is called unchecked and must be set.
        if (line) line(id, read);
        // The slot filter depends only on the instance, so it is rebuilt just when the instance
        // changes and not for every data line.
        if (f.instance != s.passinst) {
            s.passinst = f.instance;
            slotpass(ctx, s.insts, s.passinst, s.pass);
        }
        // A grid shared by several surfaces feeds each of its entries, every one with its own
        // slot's frame and offset.
        for (const std::int32_t k : s.index.of(id)) {
            Vec6 out{};
            if (!listsurfvalues(ctx, *s.g, s.pass, found, k, lc, read, out, s.frame)) continue;
            entry(k, out);
            found.set(k, lc);
        }
    }
}

void readdisp(RunContext& ctx, CaseTab& tab, const GridArrays& g, const RunBanner& banner)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Displacements"}));
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = CaseKind::Static;
    resetdistcases(tab);

    ListFrame f = listframe(ctx, ctx.units.dist, kSubject);
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));
    PunchEcho echo{ctx, ctx.units.copypch, ctx.outopts.outnas == Outnas::Debug && ctx.io.isopen(ctx.units.copypch)};
    const ListCaseTexts texts{"FE Displacement Results", "   Begin Read of Dist Subcase     =",
                              " **Array size error:  # dis case >", "   Set PARAM MAXDIS to # dis cases"};
    constexpr unsigned kAccepted = listword::kLinearStatic | listword::kLcStatic | listword::kNonlinStatic |
                                   listword::kModes | listword::kHarmonic | listword::kTransient;

    const std::string_view start[] = {"NODAL DISP"};
    if (listsearch(f, start) >= 0) {
        ListSurfaces surfaces = listsurfaces(ctx, g);
        ListCases cases;
        CaseRec rec;
        bool open = true;
        while (open && listread(f)) {
            const ListHead h = listheader(f, kAccepted);
            ctx.casecnt.casekind = f.casekind;
            if (h == ListHead::End) break;
            if (h != ListHead::Case) continue;
            const ListSel sel = listselect(ctx, f, ListReader::Disp);
            if (!sel.taken) continue;  // its data lines pass through the header level

            bool fresh = false;
            const int lc = listtakecase(ctx, tab, cases, f, sel, texts, fresh);
            // The found table must cover case lc before the data lines are read, since
            // listsurfvalues tests it for every entry.
            growfound(found, lc);
            echo.header(f, banner);
            rec.lc = lc;
            open = listcasevalues(
                ctx, f, surfaces, found, lc, [&](int id, const Vec6& read) { echo.data(id, read); },
                [&](std::int32_t k, const Vec6& out) {
                    // The record is reused for all entries of the case: lc stays, while the motion
                    // and the entry number are replaced before each write.
                    setmotion(rec, out, sel.tfac, sel.rfac);
                    rec.entry = k;
                    putcaserec(ctx, ctx.units.scr1, rec);
                });
        }
    }

    // Runs even when the listing has no NODAL DISP section, then with the case count reset above.
    // The predicate limits the check to entries with a positive slot number.
    missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot > 0; },
                 {" **Warning: Displacement data missing for nodes", " **FATAL ERROR: Missing nodal data"});
}

}  // namespace marvex
