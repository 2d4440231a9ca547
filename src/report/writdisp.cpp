// Displacement exports: file names, the line layouts of the PATRAN, COSMOS and ANSYS
// nodal files, the NASTRAN punch and SPCD* cards, and the frame of every value.
#include "report/writdisp.hpp"

#include <string>
#include <string_view>

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/rotmat3.hpp"
#include "records/cordtab.hpp"
#include "fitviews/resultsview.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"
#include "run/openoutput.hpp"

namespace marvex {

namespace {

// Channels of the segment companions and of the SPCD files.
constexpr int kWritdispSegPostUnit = 301, kWritdispSegPunchUnit = 302, kWritdispSpcdUnit = 304, kWritdispSegSpcdUnit = 305;
constexpr int kWritdispTitleLen = 55;
// The minus sign takes one of the eight columns, so the lower limit has one digit fewer: -9999999
// fits, -10000000 does not.
constexpr std::int64_t kWritdispWidestGrid = 99999999, kWritdispLowestGrid = -9999999;  // what an I8 grid field holds

struct WritdispKind {
    std::string_view title, segtitle;
    std::string_view postend, segpostend;    // per-case post-processor files
    std::string_view punchend, segpunchend;  // punch files of all cases
};

// Modified and Corrected share their file endings, as do Residual and CorrResidual, so within one
// job the two stages of a pair go to the same file names. Racking takes the default branch.
WritdispKind writdisp_kind(DispExport kind)
{
    switch (kind) {
    case DispExport::Modified: return {"INPUT DISPLACEMENTS after radial corr, RB subtraction", "", ".dis", "_seg.dis", "_dis.pch", "_dis_seg.pch"};
    case DispExport::Residual: return {"INPUT DISPLACEMENTS after ALL polynomials subtracted", "", "_rsd.dis", "_seg_rsd.dis", "_rsd.pch", "_rsd_seg.pch"};
    case DispExport::Corrected: return {"DISPLACEMENTS after ACTUATOR correction", "", ".dis", "_seg.dis", "_dis.pch", "_dis_seg.pch"};
    case DispExport::CorrResidual:
        return {"DISPLACEMENTS after ACTUATOR & ALL polynomials subtractd", "", "_rsd.dis", "_seg_rsd.dis", "_rsd.pch",
                "_rsd_seg.pch"};
    default:
        return {"RACKING DISPLACEMENTS after Parent RB subtracted", "RACKING DISPLACEMENTS after Segment RB subtracted",
                "_rack.dis", "_rack_seg.dis", "_rack.pch", "_rack_seg.pch"};
    }
}

[[noreturn]] void writdisp_notfound(RunContext& ctx, int id)
{
    stoprun(ctx, {listdirected({"***COORDINATE SYSTEM NOT FOUND, CID=", id})}, StopTo::Screen);
}

void writdisp_open(RunContext& ctx, int unit, const std::string& name)
{
    openoutput(ctx, unit, name);
}

// Matrices are stored by columns, so m[0], m[1], m[2] are the first axis: x = (1, 0, 0) returns
// just these three. This turns components along the axes of m into the system the axes are given
// in.
Vec3 writdisp_mul(const Mat3& m, const Vec3& x)
{
    return {m[0] * x[0] + m[3] * x[1] + m[6] * x[2], m[1] * x[0] + m[4] * x[1] + m[7] * x[2],
            m[2] * x[0] + m[5] * x[1] + m[8] * x[2]};
}

Vec3 writdisp_multrans(const Mat3& m, const Vec3& x)
{
    return {m[0] * x[0] + m[1] * x[1] + m[2] * x[2], m[3] * x[0] + m[4] * x[1] + m[5] * x[2],
            m[6] * x[0] + m[7] * x[1] + m[8] * x[2]};
}

// Vᵀ·(U·v) for translations and rotations alike.
Vec6 writdisp_turn(const Mat3& u, const Mat3& v, const Vec6& x)
{
    // U first brings the vector into the system both matrices are given in, then the transpose of
    // V resolves it along the target axes; swapping the two would turn the values the wrong way.
    const Vec3 t = writdisp_multrans(v, writdisp_mul(u, {x[0], x[1], x[2]}));
    const Vec3 r = writdisp_multrans(v, writdisp_mul(u, {x[3], x[4], x[5]}));
    return {t[0], t[1], t[2], r[0], r[1], r[2]};
}

// The frame change of one entry from its VCID into its CD. Between two rectangular systems
// it is the same rotation at every point, so the pair's two matrices are kept while the
// entries use the same pair; curvilinear systems go through transvec at the entry's point.
struct WritdispCdTurn {
    int vcid = -1, cd = -1;
    bool rectangular = false;
    Mat3 a{}, b{};

    Vec6 apply(RunContext& ctx, int v, int c, const double* xyz, const Vec6& u)
    {
        // Pairs are compared by number alone, so the kept matrices hold as long as the coordinate
        // table does not change under this object; writdisp makes a new one per call.
        if (v != vcid || c != cd) {
            vcid = v;
            cd = c;
            const int iv = findcord(ctx.cordtab, v), ic = findcord(ctx.cordtab, c);
            // A system not found also clears the flag, so the two matrix copies below never use a
            // negative index.
            rectangular = iv >= 0 && ic >= 0 && ctx.cordtab.entries[static_cast<std::size_t>(iv)].type == CordKind::Rect &&
                          ctx.cordtab.entries[static_cast<std::size_t>(ic)].type == CordKind::Rect;
            if (rectangular) {
                a = ctx.cordtab.entries[static_cast<std::size_t>(iv)].m;
                b = ctx.cordtab.entries[static_cast<std::size_t>(ic)].m;
            }
        }
        if (rectangular) return writdisp_turn(a, b, u);
        Vec6 out{}, outloc{};
        transvec(ctx, c, v, Vec3{xyz[0], xyz[1], xyz[2]}, v, u, out, outloc);
        const int ic = findcord(ctx.cordtab, c);
        const CordKind ictype = ctx.cordtab.entries[static_cast<std::size_t>(ic)].type;
        const bool curvilinear = iscurvilinear(ictype);
        // The choice depends on the target CD alone: a curvilinear CD takes outloc, a rectangular
        // one takes out even when the VCID is curvilinear.
        return curvilinear ? outloc : out;
    }
};

// The files of one call and where each entry's lines go.
struct WritdispFiles {
    bool post = false, punch = false, spcd = false, segs = false;
    FeaPost postkind = FeaPost::None;
};

// PATRAN reads the title of a nodal results file from one record of 80 characters: the
// file's name follows "! Marvex: " without its trailing blanks, cut where the record ends.
std::string writdisp_patrantitle(std::string_view name)
{
    constexpr std::size_t kPatranTitle = 80;
    // The prefix takes 10 characters, which leaves 70 for the name. The outer rtrim drops blanks
    // that the cut may leave at the end.
    return std::string(rtrim(("! Marvex: " + std::string(rtrim(name))).substr(0, kPatranTitle)));
}

void writdisp_postheader(RunContext& ctx, int unit, FeaPost post, const std::string& name, std::string_view title, int lc,
                const CaseRow& row, std::int64_t ngt)
{
    if (post == FeaPost::Patran) {
        ctx.io.write(unit, writdisp_patrantitle(name));
        ctx.io.write(unit, "(I9,8X,'0',12X,'0.0',8X,'0',8X,I1)", {static_cast<long long>(ngt), 6});
        ctx.io.write(unit, "! " + padto(title, kWritdispTitleLen));
        ctx.io.write(unit, "(A,I4,T24,A11,A,I8,T52,A,1PE11.4)",
                     {"! Loadcase =", lc, srclongname(row.srctype), " = ", row.subcase, "ScaleInp   =", row.scaleinp});
    } else if (post == FeaPost::Cosmos) {
        ctx.io.write(unit, "(3I8)", {static_cast<long long>(ngt), 0, 6});
        ctx.io.write(unit, "          t1         t2         t3         r1         r2         r3");
    } else {
        for (const char* l : {"/post1", "/nopr", "rsys,0", "csys,0", "dof,ux", "dof,uy", "dof,uz", "dof,rotx", "dof,roty",
                              "dof,rotz"})
            ctx.io.writelist(unit, {l});
    }
}

// Lines must match the header written for the same kind. Six values of 13 columns and the id would
// need 86 columns, so PATRAN's sixth value goes on a line of its own after 8 + 5 x 13 = 73
// columns.
void writdisp_postlines(RunContext& ctx, int unit, FeaPost post, int id, const Vec6& v)
{
    if (post == FeaPost::Patran) {
        ctx.io.write(unit, "(I8,1P,5E13.5)", {id, v[0], v[1], v[2], v[3], v[4]});
        ctx.io.write(unit, "(1P,E13.5)", {v[5]});
    } else if (post == FeaPost::Cosmos) {
        ctx.io.write(unit, "(I8,1P,6E11.3)", {id, v[0], v[1], v[2], v[3], v[4], v[5]});
    } else {
        // A dnsol command gives its first value to the component named, here X, and the next two
        // to Y and Z, so translations and rotations take one command apiece.
        ctx.io.write(unit, "(1X,A,I8,A,1P,E13.6,A,E13.6,A,E13.6)", {"dnsol,", id, ",U,  X,", v[0], ",", v[1], ",", v[2]});
        ctx.io.write(unit, "(1X,A,I8,A,1P,E13.6,A,E13.6,A,E13.6)", {"dnsol,", id, ",ROT,X,", v[3], ",", v[4], ",", v[5]});
    }
}

void writdisp_punchheader(RunContext& ctx, int unit, std::string_view title, const CaseRow& row, const RunStamp& stamp)
{
    ctx.io.write(unit, "$TITLE   =" + padto(title, kWritdispTitleLen));
    ctx.io.write(unit, "$SUBTITLE=" + padto(row.subtitle, kCaseTextLen));
    ctx.io.write(unit, "$LABEL   =" + padto(row.label, kCaseTextLen));
    ctx.io.write(unit, "$DISPLACEMENTS ");
    ctx.io.write(unit, "$REAL OUTPUT from " + realoutputtext(stamp));
    ctx.io.write(unit, "(A,I10)", {"$SUBCASE ID =  ", row.subcase});
}

void writdisp_punchlines(RunContext& ctx, int unit, int id, const Vec6& v)
{
    ctx.io.write(unit, "(2X,I8,7X,'G',5X,1P,E13.6,5X,E13.6,5X,E13.6)", {id, v[0], v[1], v[2]});
    // The 6 characters of -CONT- and 17 blanks make 23 columns, as do 2 + 8 + 7 + 1 + 5 on the
    // line before, so rotations stand under translations and both lines end at column 72.
    ctx.io.write(unit, "('-CONT-',17X,1P,E13.6,5X,E13.6,5X,E13.6)", {v[3], v[4], v[5]});
}

// The set number on the cards is the case number lc, not the subcase id. After 8 + 3 x 16 = 56
// columns, 3 blanks and the 13-column real fill the fourth 16-column field, columns 57 to 72.
void writdisp_spcdlines(RunContext& ctx, int unit, int lc, int id, const Vec6& v)
{
    for (int c = 1; c <= 6; ++c)
        ctx.io.write(unit, "(A8,3I16,3X,1P,E13.6)", {"SPCD*   ", lc, id, c, v[static_cast<std::size_t>(c - 1)]});
}

// Every grid id an export writes must fit its 8-column field, or the FE program would
// read asterisks.
void writdisp_checkgridids(RunContext& ctx, const GridArrays& g)
{
    for (std::int64_t e = 0; e < g.ngt; ++e) {
        const auto ie = static_cast<std::size_t>(e);
        const std::int64_t id = g.gridtab[ie][1];
        // Entries of zero weight are passed over because writdisp writes no line for them, so a
        // wide id there does no harm.
        if (g.gridwt[ie][0] == 0.0 || (id <= kWritdispWidestGrid && id >= kWritdispLowestGrid)) continue;
        const std::string lines[] = {" **Error: Grid id too wide for the displacement export",
                                     listdirected({"   Grid id =", static_cast<long long>(id)}),
                                     "   The grid fields of the export files hold 8 digits"};
        stoprun(ctx, lines);
    }
}

const CaseRow& writdisp_caserow(const CaseTab& tab, std::int64_t lc)
{
    // A static empty row lets the function return a reference that stays valid for a case beyond
    // the table; its header lines then carry the defaults of CaseRow.
    static const CaseRow none{};
    return lc >= 1 && static_cast<std::size_t>(lc) <= tab.dist.size() ? tab.row(static_cast<int>(lc)) : none;
}

}  // namespace

Vec6 nodefromrb(RunContext& ctx, int cid, const Vec6& v, const Vec3& angles)
{
    const int ic = findcord(ctx.cordtab, cid);
    if (ic < 0) writdisp_notfound(ctx, cid);
    return writdisp_turn(ctx.cordtab.entries[static_cast<std::size_t>(ic)].m, rotmat3(angles), v);
}

void writdisp(RunContext& ctx, DispExport kind, const DispExportData& d)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Write Disp file "});
    const WritdispKind k = writdisp_kind(kind);
    const OutOpts& o = ctx.outopts;
    // Either switch enables the files for whichever kind is passed; the kind is not matched
    // against the switch here, so the choice of stage rests with the caller.
    const bool exportset = o.dis > 0 || o.rsd > 0;
    const bool nastran = ctx.runcontrol.feaprog == FeaProg::Nastran;
    const bool ansys = ctx.runcontrol.feaprog == FeaProg::Ansys;
    WritdispFiles f;
    f.postkind = ctx.runcontrol.feapost;
    f.post = exportset && (f.postkind == FeaPost::Patran || f.postkind == FeaPost::Ansys || f.postkind == FeaPost::Cosmos);
    f.punch = nastran && exportset;
    f.spcd = nastran && kind == DispExport::Racking && o.spcd == 1;
    f.segs = ctx.cardcounts.nseg > 0;
    if (!f.post && !f.punch && !f.spcd) return;
    // Runs before the first file is created, so a bad id leaves no partial export. A call that
    // writes SPCD* cards alone is not checked, since their id field has 16 columns.
    if (f.post || f.punch) writdisp_checkgridids(ctx, d.g);

    const std::string job(uptoblank(ctx.jobname));
    const int postunit = ctx.units.disexp, punchunit = ctx.units.dispch;
    if (f.punch) {
        writdisp_open(ctx, punchunit, job + std::string(k.punchend));
        if (f.segs) writdisp_open(ctx, kWritdispSegPunchUnit, job + std::string(k.segpunchend));
    }
    if (f.spcd) {
        writdisp_open(ctx, kWritdispSpcdUnit, job + "_rack.spc");
        if (f.segs) writdisp_open(ctx, kWritdispSegSpcdUnit, job + "_rack_seg.spc");
    }

    const GridArrays& g = d.g;
    WritdispCdTurn cdturn;
    for (std::int64_t i = 1; i <= d.ra.ndt; ++i) {
        const CaseRow& row = writdisp_caserow(d.cases, i);
        const int lc = static_cast<int>(i);
        if (f.post) {
            // A post-processor file holds one case, so the channel is released from the case
            // before; case 7 of job abc then goes to abc_c007_rack.dis for racking.
            ctx.io.close(postunit);
            const std::string name = job + "_c" + casedigits(i) + std::string(k.postend);
            writdisp_open(ctx, postunit, name);
            writdisp_postheader(ctx, postunit, f.postkind, name, k.title, lc, row, g.ngt);
            if (f.segs) {
                const std::string segname = job + "_c" + casedigits(i) + std::string(k.segpostend);
                writdisp_open(ctx, kWritdispSegPostUnit, segname);
                writdisp_postheader(ctx, kWritdispSegPostUnit, f.postkind, segname, k.segtitle, lc, row, g.ngt);
            }
        }
        if (f.punch) {
            writdisp_punchheader(ctx, punchunit, k.title, row, d.stamp);
            if (f.segs) writdisp_punchheader(ctx, kWritdispSegPunchUnit, k.segtitle, row, d.stamp);
        }
        if (f.spcd) {
            writdisp_punchheader(ctx, kWritdispSpcdUnit, k.title, row, d.stamp);
            if (f.segs) writdisp_punchheader(ctx, kWritdispSegSpcdUnit, k.segtitle, row, d.stamp);
        }
        for (std::int64_t e = 1; e <= g.ngt; ++e) {
            const auto ie = static_cast<std::size_t>(e - 1);
            if (g.gridwt[ie][0] == 0.0) continue;
            const double* p = sixvalues(d.ra, false, i, e);
            const Vec6 u{p[0], p[1], p[2], p[3], p[4], p[5]};
            const auto& rec = g.gridtab[ie];
            // ANSYS values go to the node's rotated frame from the angles in gridextra; the others
            // go from VCID (rec[4]) to CD (rec[3]). The argument order of apply is source first,
            // target second.
            const Vec6 v = ansys ? nodefromrb(ctx, rec[4], u, g.gridextra[ie])
                                 : cdturn.apply(ctx, rec[4], rec[3], g.gridxyz[ie].data(), u);
            // With no segments f.segs is false and the flag stays false, so the segment channels,
            // which were not opened, get no lines.
            const bool seg = f.segs && segrole(g.segxref[ie]) == SegRole::Segment;
            const int id = rec[1];
            if (f.post) writdisp_postlines(ctx, seg ? kWritdispSegPostUnit : postunit, f.postkind, id, v);
            if (f.punch) writdisp_punchlines(ctx, seg ? kWritdispSegPunchUnit : punchunit, id, v);
            if (f.spcd) writdisp_spcdlines(ctx, seg ? kWritdispSegSpcdUnit : kWritdispSpcdUnit, lc, id, v);
        }
    }
    // The last case's post-processor files are still open here, along with the punch and SPCD
    // files; closing them frees the channels, one of which writevecsv also uses.
    for (int unit : {postunit, punchunit, kWritdispSegPostUnit, kWritdispSegPunchUnit, kWritdispSpcdUnit, kWritdispSegSpcdUnit}) ctx.io.close(unit);
}

}  // namespace marvex
