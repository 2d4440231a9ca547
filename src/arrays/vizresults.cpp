// The array results on the visualisation meshes (see vizresults.hpp).
#include "arrays/vizresults.hpp"

#include "arrays/arrkind.hpp"
#include "arrays/gridresfiles.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "report/reportfields.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Turns interpolated array points into text for up to three destinations: a vector file on unit
// vizpch, a nodal file per case on arrnod, and nested case blocks on arrscr. The VizResults made
// at run start carries the state between calls, so the order matters: run begin, then for each
// case its begin, its slots (begin, points, end) and its end, and the run end last. Point calls
// write their lines at once, with two exceptions: PATRAN rows of several columns wait for the slot
// end, and the NASTRAN area weights wait for the run end.
constexpr double kVizTwoPi = 6.283185307179586;
constexpr int kVizAreaSubcase = 999999;

// The unit is closed first because the nodal unit is reused from case to case. A failed open stops
// the run and passes on the reason reported by the io layer.
void vizres_open(RunContext& ctx, int unit, const std::string& name)
{
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: unable to open file: " + name, "   " + why});
}

std::string vizres_stamp(const ArrBanner& b)
{
    // The fields make 50 columns with their separating blanks (8 + 1 + 20 + 1 + 11 + 1 + 8) as
    // long as none is wider than its padding.
    return padto(b.product, 8) + " " + padto(b.version, 20) + " " + padto(b.date, 11) + " " + padto(b.time, 8);
}

CaseRow vizres_row(const VizResults& r, int lc)
{
    // Cases count from 1. Without a case table, or with lc outside it, the headers are still
    // written, from a default row.
    if (r.opts.cases != nullptr && lc >= 1 && lc <= static_cast<int>(r.opts.cases->dist.size()))
        return r.opts.cases->row(lc);
    return CaseRow{};
}

// Guards each use of unit vizpch, so a run that did not open the vector file never writes to it or
// flushes it.
bool vizres_vectorfile(const VizPlan& p) { return p.vector && p.prog != FeaProg::Abaqus; }

void vizres_nod(RunContext& ctx, VizResults&, const std::string& line)
{
    ctx.io.write(ctx.units.arrnod, line);
}

std::string vizres_punch1(std::int64_t n, double a, double b, double c)
{
    // The tabs fix the columns: the node number ends in column 10, G stands in column 18, and the
    // 13-column values start in columns 24, 42 and 60.
    return fmt("(2X,I8,7X,A,T24,1PE13.6,T42,1PE13.6,T60,1PE13.6)", {n, "G", a, b, c});
}

std::string vizres_punch2(double a, double b, double c)
{
    // Same value columns as vizres_punch1, so the rotations line up under the translations of the
    // line before. The two lines belong together and must be written in that order.
    return fmt("(A,T24,1PE13.6,T42,1PE13.6,T60,1PE13.6)", {"-CONT-", a, b, c});
}

// The columns of the nodal files of the run.
int vizres_columns(const VizResults& r)
{
    // This count goes into the PATRAN header, so it must agree with the number of values vizpoint
    // or vizslotend writes per node. The 4 stands for the value, two slopes and the twist.
    if (r.plan->run.hitrun) return r.opts.ncol;
    return r.plan->slopevariant ? 4 : 1;
}

}  // namespace

std::string viznodname(const VizPlan& p, int lc, int wvl)
{
    std::string stem = "_sur";
    if (p.run.hitrun) {
        if (p.run.kind == datakind::kOpd) stem = "_opd";
        else if (p.run.kind == datakind::kBire) stem = "_bir";
        else if (p.run.kind == datakind::kCao) stem = "_cao";
    }
    std::string name = p.job + stem + "_viz_c" + casedigits(lc);
    // Wavelength 3 adds "_w03"; 0 adds nothing.
    if (wvl > 0) name += "_w" + fmt_i(wvl, 2, 2);
    switch (p.post) {
    case FeaPost::Patran:
    case FeaPost::Ansys:
    case FeaPost::Cosmos: return name + ".nod";
    case FeaPost::Femap: return name + ".csv";
    // The empty name tells vizcasebegin to open no nodal file and vizcaseend to flush none.
    case FeaPost::Abaqus: return "";
    default: return name;
    }
}

VizResults vizresultsbegin(RunContext& ctx, const VizPlan& p, const VizResultsOpts& opts)
{
    VizResults r;
    // Only the address of the plan is kept, so the plan must outlive the returned object. The
    // options are copied, but the case table they point to is not and must live as long.
    r.plan = &p;
    r.opts = opts;
    r.label = gridreslabel(ctx);
    // Both the post-processor and the model must be ABAQUS. With another model the run goes on
    // after a warning, without scratch blocks.
    r.abqcases = p.nodal && p.post == FeaPost::Abaqus && p.prog == FeaProg::Abaqus;
    if (p.nodal && p.post == FeaPost::Abaqus && p.prog != FeaProg::Abaqus)
        writewarn(ctx, {" ", " **Warning: the array values for the ABAQUS post-processor are not written:",
                        "   they are handed to the FE-interface library only for an ABAQUS model"});
    if (!vizres_vectorfile(p)) return r;
    vizres_open(ctx, ctx.units.vizpch, p.job + "_viz" + (p.prog == FeaProg::Ansys ? ".dis" : ".pch"));
    if (p.prog == FeaProg::Nastran) {
        const CaseRow first = vizres_row(r, 1);
        // Only the heading is made here, titled from case 1; vizpoint adds the weights. The block
        // stays in memory because the case blocks go to the same file first.
        r.areaweights = {"$TITLE   =" + padto(first.title, 60), "$SUBTITLE=" + padto(first.subtitle, 60),
                         "$LABEL   = Area Wt=1 if grid found, 0 if Not=>outside", "$OLOADS  on interpolated array",
                         "$REAL OUTPUT from " + vizres_stamp(opts.banner), fmt("(A,I10)", {"$SUBCASE ID =  ", kVizAreaSubcase})};
    }
    return r;
}

void vizcasebegin(RunContext& ctx, VizResults& r, int lc)
{
    const VizPlan& p = *r.plan;
    // vizpoint reads this to collect the area weights during case 1 only.
    r.lc = lc;
    r.nodname.clear();
    const CaseRow row = vizres_row(r, lc);
    if (p.nodal) {
        r.nodname = viznodname(p, lc, r.opts.wvl);
        if (!r.nodname.empty()) vizres_open(ctx, ctx.units.arrnod, r.nodname);
        const int ncol = vizres_columns(r);
        switch (p.post) {
        case FeaPost::Patran: {
            vizres_nod(ctx, r, "! Marvex: " + padto(r.nodname, 68));
            vizres_nod(ctx, r, fmt("(I9,8X,A,12X,A,8X,A,I9)", {p.nodes, "0", "0.0", "0", ncol}));
            if (p.run.hitrun) vizres_nod(ctx, r, "! NodCols: 0=Grid, 1=Surf#1, 2=XO#1,,3=XO#2, ..");
            else if (p.slopevariant) vizres_nod(ctx, r, "! NodCols: 0=Grid, 1=dz, 2=slpx, 3=slpy, 4=twist");
            else vizres_nod(ctx, r, "! NodCols: 0=Grid, 1=dz");
            vizres_nod(ctx, r, fmt("(A,I4,2X,A11,A,I8,2X,A,1PE11.4)", {"! Interpolated Loadcase=", lc, srclongname(row.srctype), "=",
                                                                        row.subcase, "ScaleFactr=", row.scaleinp}));
            break;
        }
        case FeaPost::Ansys:
            for (const std::string& l : {std::string("/POST1"), std::string("/GRAPHICS,FULL"), std::string("NSEL,ALL"),
                                         "DOF," + r.label, "*SET,int_rslt,'" + r.label + "'", std::string("/NOPR")})
                vizres_nod(ctx, r, l);
            break;
        case FeaPost::Cosmos:
            vizres_nod(ctx, r, fmt("(3I8)", {p.nodes, 0, 1}));
            vizres_nod(ctx, r, "          Interp_Val");
            break;
        case FeaPost::Femap:
            vizres_nod(ctx, r, !p.run.hitrun && p.slopevariant
                                   ? "\"Node  \",\"Interp_val\",\"Slope X   \",\"Slope Y   \",\"Twist     \""
                                   : "\"Node  \",\"Interp_val\"");
            break;
        default: break;
        }
        // Opens a nested block in the scratch: subcase and step, then for each slot a surface id,
        // its points and ENDARR, then ENDCAS; ENDDIS closes the whole set once.
        if (r.abqcases) ctx.io.write(ctx.units.arrscr, fmt("(2I8)", {row.subcase, row.step}));
    }
    if (!vizres_vectorfile(p)) return;
    const int vec = ctx.units.vizpch;
    if (p.prog == FeaProg::Ansys) {
        for (const char* l : {"/POST1", "/NOPR", "RSYS,0", "CSYS,0", "DOF,UX,UY,UZ,ROTX,ROTY,ROTZ"}) ctx.io.write(vec, l);
    } else if (p.prog == FeaProg::Nastran) {
        ctx.io.write(vec, "$TITLE   =" + padto(row.title, 60));
        ctx.io.write(vec, "$SUBTITLE=" + padto(row.subtitle, 60));
        ctx.io.write(vec, "$LABEL   =" + padto(row.label, 60));
        // The kind of the case itself wins; the run-wide kind serves only when the row has none.
        const CaseKind ck = row.casekind != CaseKind::None ? row.casekind : ctx.casecnt.casekind;
        if (ck == CaseKind::Eigen) {
            // The step value is taken as a cyclic frequency and the eigenvalue is the square of
            // the angular one: 10 gives 62.83 and an eigenvalue of about 3947.8.
            const double om = kVizTwoPi * row.stepval;
            ctx.io.write(vec, "$EIGENVECTOR ");
            ctx.io.write(vec, "$REAL OUTPUT interpolated by " + vizres_stamp(r.opts.banner));
            ctx.io.write(vec, fmt("(A,I10)", {"$SUBCASE ID =  ", row.subcase}));
            // The subcase id also serves as the mode number.
            ctx.io.write(vec, fmt("(A,1PE14.7,A)", {"$EIGENVALUE = ", om * om, "  MODE ="}) + csvint(row.subcase, 6));
        } else {
            ctx.io.write(vec, "$DISPLACEMENTS on interpolated array");
            ctx.io.write(vec, "$REAL OUTPUT from " + vizres_stamp(r.opts.banner));
            ctx.io.write(vec, fmt("(A,I10)", {"$SUBCASE ID =  ", row.subcase}));
        }
    }
}

void vizslotbegin(RunContext& ctx, VizResults& r, int s)
{
    const VizSlot& vs = r.plan->slots[static_cast<std::size_t>(s)];
    // vizslotend makes the same test, so a surface id written here gets its matching ENDARR.
    if (!vs.meshed || !vs.nodal) return;
    r.heldnodes.clear();
    r.heldvalues.clear();
    if (r.abqcases) ctx.io.write(ctx.units.arrscr, fmt("(I8)", {ctx.surftab.id[static_cast<std::size_t>(s)]}));
}

void vizpoint(RunContext& ctx, VizResults& r, int s, int col, int row, const VizPointValues& v)
{
    const VizPlan& p = *r.plan;
    const VizSlot& vs = p.slots[static_cast<std::size_t>(s)];
    if (!vs.meshed) return;
    const std::int64_t n = viznode(p, s, col, row);
    if (vs.nodal && v.inside) {
        // Counts layers only, so it is 1 in a slope-form run, where vizres_columns gives 4; the
        // slope columns are counted by nv below.
        const int ncol = p.run.hitrun ? r.opts.ncol : 1;
        if (ncol > 1) {
            if (p.post == FeaPost::Patran) {
                r.heldnodes.push_back(n);
                // Missing layers are filled with 0, so each held node owns exactly ncol values.
                // vizslotend finds the values of a node by that stride.
                for (int k = 0; k < ncol; ++k)
                    r.heldvalues.push_back(k < static_cast<int>(v.layers.size()) ? v.layers[static_cast<std::size_t>(k)] : 0.0);
            }
        }
        // The slope columns of a slot of another format in a slope-form file hold 0.
        std::array<double, 4> vals{v.value, 0.0, 0.0, 0.0};
        const int nv = !p.run.hitrun && p.slopevariant ? 4 : 1;
        if (nv == 4 && vs.slopes) vals[1] = v.slopes[0], vals[2] = v.slopes[1], vals[3] = v.slopes[2];
        switch (p.post) {
        case FeaPost::Patran:
            // With several columns the node is already held for vizslotend; a line here would list
            // it twice.
            if (ncol == 1) {
                std::string l = fmt_i(n, 8);
                for (int k = 0; k < nv; ++k) l += csvreal(vals[static_cast<std::size_t>(k)], 13, 5);
                vizres_nod(ctx, r, l);
            }
            break;
        case FeaPost::Femap: {
            std::string l = fmt_i(n, 8);
            // A run with several layers puts only the value of the point itself in this file,
            // matching the two-column heading.
            for (int k = 0; k < (ncol == 1 ? nv : 1); ++k) l += "," + csvreal(vals[static_cast<std::size_t>(k)], 12, 5);
            vizres_nod(ctx, r, l + ",");
            break;
        }
        case FeaPost::Ansys: vizres_nod(ctx, r, "DNSOL," + csvint(n, 9) + "," + r.label + ",," + csvreal(v.value, 13, 5)); break;
        case FeaPost::Cosmos: vizres_nod(ctx, r, fmt_i(n, 8) + csvreal(v.value, 11, 3)); break;
        case FeaPost::Abaqus:
            if (r.abqcases && ncol == 1) ctx.io.write(ctx.units.arrscr, fmt("(I8,1PE23.15)", {n, v.value}));
            break;
        default: break;
        }
    }
    // Points outside the aperture get this far too, since the inside test above covers the nodal
    // output alone.
    if (!vs.vector || !vizres_vectorfile(p)) return;
    const auto& c = v.comp;
    const int vec = ctx.units.vizpch;
    // Both lines are written for outside points as well, unlike the NASTRAN branch, which skips
    // their displacements.
    if (p.prog == FeaProg::Ansys) {
        ctx.io.write(vec, "DNSOL," + csvint(n, 9) + ",U  ,X," + csvreal(c[0], 13, 5) + "," + csvreal(c[1], 13, 5) + "," +
                              csvreal(c[2], 13, 5));
        ctx.io.write(vec, "DNSOL," + csvint(n, 9) + ",ROT,X," + csvreal(c[3], 13, 5) + "," + csvreal(c[4], 13, 5) + "," +
                              csvreal(c[5], 13, 5));
    } else if (p.prog == FeaProg::Nastran) {
        if (v.inside) {
            ctx.io.write(vec, vizres_punch1(n, c[0], c[1], c[2]));
            ctx.io.write(vec, vizres_punch2(c[3], c[4], c[5]));
        }
        // Later cases would only repeat the block. The weight sits in the third component: an
        // inside node gives 0, 0, 1 and an outside node 0, 0, 0, each followed by a continuation
        // line of zeros.
        if (r.lc == 1) {
            r.areaweights.push_back(vizres_punch1(n, 0.0, 0.0, v.inside ? 1.0 : 0.0));
            r.areaweights.push_back(vizres_punch2(0.0, 0.0, 0.0));
        }
    }
}

void vizslotend(RunContext& ctx, VizResults& r, int s)
{
    const VizSlot& vs = r.plan->slots[static_cast<std::size_t>(s)];
    if (!vs.meshed || !vs.nodal) return;
    if (r.plan->post == FeaPost::Patran && !r.heldnodes.empty()) {
        const auto ncol = static_cast<std::size_t>(r.opts.ncol);
        for (std::size_t k = 0; k < r.heldnodes.size(); ++k) {
            const double* v = r.heldvalues.data() + k * ncol;
            std::string l = fmt_i(r.heldnodes[k], 8);
            for (std::size_t c = 0; c < ncol; ++c) {
                // Lines break after five values, and only the first carries the node number: 7
                // columns give a line with the node and five values, then a line with two. Testing
                // before the value is added avoids an empty last line when ncol is a multiple of
                // 5.
                if (c > 0 && c % 5 == 0) {
                    vizres_nod(ctx, r, l);
                    l.clear();
                }
                l += csvreal(v[c], 13, 5);
            }
            vizres_nod(ctx, r, l);
        }
    }
    r.heldnodes.clear();
    r.heldvalues.clear();
    if (r.abqcases) ctx.io.write(ctx.units.arrscr, "ENDARR");
}

void vizcaseend(RunContext& ctx, VizResults& r)
{
    const VizPlan& p = *r.plan;
    if (!p.nodal) return;
    if (p.post == FeaPost::Ansys) vizres_nod(ctx, r, std::string("/GOPR"));
    if (r.abqcases) ctx.io.write(ctx.units.arrscr, "ENDCAS");
    // The file is flushed but stays open; the next case closes it when it opens its own on the
    // same unit.
    if (!r.nodname.empty()) ctx.io.flush(ctx.units.arrnod);
}

void vizresultsend(RunContext& ctx, VizResults& r)
{
    const VizPlan& p = *r.plan;
    // Must come before the return below: scratch blocks exist only for an ABAQUS model, which has
    // no vector file.
    if (r.abqcases) ctx.io.write(ctx.units.arrscr, "ENDDIS");
    if (!vizres_vectorfile(p)) return;
    // Follows the displacements of the last case, so the weights form a block of their own at the
    // end of the file.
    if (p.prog == FeaProg::Nastran)
        for (const std::string& l : r.areaweights) ctx.io.write(ctx.units.vizpch, l);
    r.areaweights.clear();
    ctx.io.flush(ctx.units.vizpch);
}

}  // namespace marvex
