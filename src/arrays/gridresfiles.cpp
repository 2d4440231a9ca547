// Grid-interpolation output files (see gridresfiles.hpp).
#include "arrays/gridresfiles.hpp"

#include <cmath>

#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "records/cordtab.hpp"
#include "report/reportfields.hpp"
#include "arrays/arrname.hpp"
#include "arrays/arrtables.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"

namespace marvex {

namespace {

// Formats and writes the interpolated points as an FE result file on channel disexp and as one
// nodal file per case on channel nodal. gridresopen fixes the file format and name parts in a
// GridResWriter, and the later steps read them from there. The calls must run in the order open,
// then case, points and case end for each case, then close. The FE program chooses the result
// file's format and the post-processor the nodal file's, independently of each other. PATRAN lines
// are held back until the case ends, because their header carries the count.
constexpr double kGridResTwoPi = 6.283185307179586;
// These are the widest integers an eight-character field holds; the minus sign takes one place, so
// the negative limit has seven digits.
constexpr std::int64_t kGridResMaxId8 = 99999999, kGridResMinId8 = -9999999;

// Any file still on the unit is closed first. A failed open does not return: the run stops with
// the file name and the reason.
void gridres_openfile(RunContext& ctx, int unit, const std::string& name)
{
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: unable to open file: " + name, "   " + why});
}

// A number another program reads from a fixed field that cannot hold it stops the run.
void gridres_fits(RunContext& ctx, const GridResWriter& w, std::string_view what, std::int64_t v, std::int64_t lo,
                  std::int64_t hi)
{
    // Both limits are allowed: for a five-character field, 99999 passes and 100000 stops the run.
    // Fortran formats print asterisks for a number too wide, which the reading program could not
    // use.
    if (v >= lo && v <= hi) return;
    stoprun(ctx, {" **Error: " + std::string(what) + " " + std::to_string(v) + " does not fit its field in the " +
                      (w.punch ? "punch file " : "exchange listing ") + w.job + "_fe" + std::to_string(w.kind) + w.part +
                      (w.punch ? ".pch" : ".amvx")});
}

std::string gridres_stamp(const ArrBanner& b)
{
    return padto(b.product, 8) + " " + padto(b.version, 20) + " " + padto(b.date, 11) + " " + padto(b.time, 8);
}

std::string gridres_trimmed(std::string_view s)
{
    // An all-blank string is caught before substr, which would throw on npos; it comes back empty,
    // and gridreslabel relies on that to see a blank label as not given.
    const std::size_t a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(rtrim(s.substr(a)));
}

}  // namespace

std::string gridreslabel(const RunContext& ctx)
{
    const std::string l = gridres_trimmed(ctx.apltdof[1]);
    return l.empty() ? std::string("TE2") : l;
}

GridResWriter gridresopen(RunContext& ctx, int kind, int wave, int layer)
{
    GridResWriter w;
    w.kind = kind;
    if (wave > 0) w.part += "_w" + arrnumber(wave, 2);
    if (layer > 0) w.part += "_xo" + arrnumber(layer, 3);
    w.prog = ctx.runcontrol.feaprog;
    w.post = ctx.runcontrol.feapost;
    w.job = std::string(uptoblank(ctx.jobname));
    w.label = gridreslabel(ctx);
    const int unit = ctx.units.disexp;
    ctx.io.close(unit);
    const std::string stem = w.job + "_fe" + std::to_string(kind) + w.part;
    // At most one of punch and listing is set. For any other FE program both stay false and no FE
    // result file is opened, but the nodal files are still written.
    if (w.prog == FeaProg::Nastran) {
        w.punch = true;
        gridres_openfile(ctx, unit, stem + ".pch");
    } else if (w.prog == FeaProg::Ansys || w.prog == FeaProg::Abaqus) {
        w.listing = true;
        gridres_openfile(ctx, unit, stem + ".amvx");
        ctx.io.write(unit, " NODAL DISPLACEMENTS");
    }
    return w;
}

void gridrescase(RunContext& ctx, GridResWriter& w, int lc, const CaseRow& row, CaseKind runcasekind,
                 const ArrBanner& banner)
{
    const int nod = ctx.units.nodal, fe = ctx.units.disexp;
    w.lc = lc;
    w.subcase = row.subcase;
    // Lines held for an earlier case must not reach this one's file or its count.
    w.held.clear();
    w.nodname = w.job + "_fe" + std::to_string(w.kind) + "_c" + casedigits(lc) + w.part +
                (w.post == FeaPost::Femap ? ".csv" : ".nod");
    gridres_openfile(ctx, nod, w.nodname);
    if (w.punch) {
        ctx.io.write(fe, "$TITLE   =" + padto(row.title, 60));
        ctx.io.write(fe, "$SUBTITLE=" + padto(row.subtitle, 60));
        ctx.io.write(fe, "$LABEL   =" + padto(row.label, 60));
        // The case's own kind goes before the run's, so a single run can hold both eigenvector and
        // displacement headers.
        const CaseKind ck = row.casekind != CaseKind::None ? row.casekind : runcasekind;
        gridres_fits(ctx, w, "Case id", row.subcase, -999999999, 2147483647);
        ctx.io.write(fe, ck == CaseKind::Eigen ? "$EIGENVECTOR " : "$DISPLACEMENTS ");
        ctx.io.write(fe, "$REAL OUTPUT interpolated by " + gridres_stamp(banner));
        ctx.io.write(fe, fmt("(A,I10)", {"$SUBCASE ID =  ", row.subcase}));
        if (ck == CaseKind::Eigen) {
            // stepval is taken as a frequency in cycles and turned into the eigenvalue (2 pi f)^2:
            // f = 10 gives om = 62.83 and an eigenvalue of about 3947.8.
            const double om = kGridResTwoPi * row.stepval;
            // The mode number is the case id again but in a field of six characters, hence a
            // second and tighter check than the one above.
            gridres_fits(ctx, w, "Mode id", row.subcase, -99999, 999999);
            ctx.io.write(fe, fmt("(A,E14.7,A,I6)", {"$EIGENVALUE = ", om * om, "  MODE =", row.subcase}));
        }
    } else if (w.listing) {
        // Both numbers go into I5 fields in the line below, so they are checked before any header
        // line of the case is written.
        gridres_fits(ctx, w, "Case id", row.subcase, -9999, 99999);
        gridres_fits(ctx, w, "Step number", row.step, -9999, 99999);
        ctx.io.write(fe, " $--- " + gridres_stamp(banner));
        ctx.io.write(fe, " $$--  Marvex interpolated displacements");
        ctx.io.write(fe, " LINEAR STATIC");
        ctx.io.write(fe, " REAL");
        ctx.io.write(fe, fmt("(3I5)", {row.subcase, row.step, row.subcase}));
    }
    // PATRAN writes nothing here, as its header needs the number of points; gridrescaseend
    // supplies it.
    switch (w.post) {
    case FeaPost::Ansys:
        for (const std::string& l : {std::string("/POST1"), std::string("/GRAPHICS,FULL"), std::string("NSEL,ALL"),
                                     "DOF," + w.label, "*SET,int_rslt,'" + w.label + "'", std::string("/NOPR")})
            ctx.io.write(nod, l);
        break;
    case FeaPost::Cosmos:
        ctx.io.write(nod, fmt("(3I8)", {0, 0, 1}));
        ctx.io.write(nod, "          Interp_Val");
        break;
    case FeaPost::Femap: ctx.io.write(nod, "\"Node  \",\"Interp_val\""); break;
    default: break;
    }
    // ABAQUS runs also note each case's id and step on the scratch channel, provided that channel
    // is already open.
    if (w.prog == FeaProg::Abaqus && ctx.io.isopen(ctx.units.arrscr))
        ctx.io.write(ctx.units.arrscr, fmt("(2I8)", {row.subcase, row.step}));
}

void gridrespoint(RunContext& ctx, GridResWriter& w, int id, int cd, int vcid, const Vec3& xv,
                  const std::array<double, 6>& comp, double value)
{
    const int fe = ctx.units.disexp, nod = ctx.units.nodal;
    const Vec6 v{comp[0], comp[1], comp[2], comp[3], comp[4], comp[5]};
    if (w.punch) {
        // System 0 is the basic rectangular one and needs no table entry; any other cd must be in
        // the coordinate table, or the run stops.
        CordKind type = CordKind::Rect;
        if (cd != 0) {
            const int at = findcord(ctx.cordtab, cd);
            if (at < 0) stoprun(ctx, {listdirected({"***COORDINATE SYSTEM NOT FOUND, CID=", cd})}, StopTo::Screen);
            type = ctx.cordtab.entries[static_cast<std::size_t>(at)].type;
        }
        Vec6 rect{}, loc{};
        transvec(ctx, cd, vcid, xv, vcid, v, rect, loc);
        // Curvilinear systems take the components along their local directions at the point,
        // rectangular ones the plain rotated components. The position xv is passed because those
        // local directions change from point to point.
        const Vec6& o = iscurvilinear(type) ? loc : rect;
        gridres_fits(ctx, w, "Grid id", id, kGridResMinId8, kGridResMaxId8);
        ctx.io.write(fe, fmt("(2X,I8,7X,A,T24,1PE13.6,T42,1PE13.6,T60,1PE13.6)", {id, "G", o[0], o[1], o[2]}));
        // The six components need two punch lines: the translations go with the grid id, the
        // rotations on the continuation.
        ctx.io.write(fe, fmt("(A,T24,1PE13.6,T42,1PE13.6,T60,1PE13.6)", {"-CONT-", o[3], o[4], o[5]}));
    } else if (w.listing) {
        Vec6 rect{}, loc{};
        // The listing has no displacement system per point, so cd is not used and the components
        // are turned into basic system 0.
        transvec(ctx, 0, vcid, xv, vcid, v, rect, loc);
        gridres_fits(ctx, w, "Grid id", id, kGridResMinId8, kGridResMaxId8);
        ctx.io.write(fe, fmt("(1X,I8,6(1PE16.8))", {id, rect[0], rect[1], rect[2], rect[3], rect[4], rect[5]}));
    }
    switch (w.post) {
    case FeaPost::Patran: w.held.push_back(fmt("(I8,1PE13.5)", {id, value})); break;
    case FeaPost::Ansys:
        // The value is trimmed because it ends a comma-separated command: id 12 with label TE2
        // gives DNSOL,12,TE2,, and then the number.
        ctx.io.write(nod, "DNSOL," + std::to_string(id) + "," + w.label + ",," + gridres_trimmed(csvreal(value, 13, 5)));
        break;
    case FeaPost::Cosmos: ctx.io.write(nod, fmt("(I8,1PE11.3)", {id, value})); break;
    case FeaPost::Femap: ctx.io.write(nod, csvint(id, 8) + "," + csvreal(value, 12, 5)); break;
    default: break;
    }
}

void gridrescaseend(RunContext& ctx, GridResWriter& w)
{
    const int nod = ctx.units.nodal;
    // The header can be written now that held has its final size. A case without points still gets
    // a header, with count 0.
    if (w.post == FeaPost::Patran && ctx.io.isopen(nod)) {
        ctx.io.write(nod, "! " + padto(w.nodname, 63));
        ctx.io.write(nod, fmt("(I9,8X,A,12X,A,8X,A,8X,A)", {static_cast<std::int64_t>(w.held.size()), "0", "0.0", "0", "1"}));
        ctx.io.write(nod, "! NodCols: 0=Grid, 1=Interp_Val");
        ctx.io.write(nod, fmt("(A,I4,4X,A,I8)", {"! Loadcase=", w.lc, "Subcase=", w.subcase}));
        for (const std::string& l : w.held) ctx.io.write(nod, l);
    }
    // This runs for every post-processor, so the next case starts with no held lines and a closed
    // channel.
    w.held.clear();
    ctx.io.close(nod);
}

void gridresclose(RunContext& ctx, GridResWriter& w)
{
    // The closing line goes out only while the channel is open, so calling this a second time does
    // not write it again.
    if (w.listing && ctx.io.isopen(ctx.units.disexp)) ctx.io.write(ctx.units.disexp, " END NODAL DISPLACEMENTS");
    ctx.io.close(ctx.units.nodal);
    ctx.io.close(ctx.units.disexp);
}

}  // namespace marvex
