// The two-surface thermo-optic integrator (see calcdndt2.hpp). The cases are the outer
// loop and the lenses the inner one, since the rays are traced anew for every case. A
// grid whose ray left the solid mesh gets weight 0 and is not traced again; with OMITPTH
// YES the entrance weights of every lens concerned are rescaled after the last case.
#include "solids/calcdndt2.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "model/slotshape.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "shapes/aperture.hpp"
#include "shapes/gsurf.hpp"
#include "shapes/slump.hpp"
#include "solids/calcdndt1.hpp"
#include "solids/eval3dp.hpp"
#include "solids/hitsearch.hpp"
#include "solids/opticmat.hpp"
#include "solids/pathframe.hpp"
#include "solids/phaseinteg.hpp"
#include "solids/rayplot.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr int kDndt2Temps = 1000;
// Stands in for a temperature that could not be found: bentpath stores it as the start temperature
// when P0 gets none, and as the mean change when even one step point failed, so a mean over part
// of the path is not passed on.
constexpr double kDndt2Fail = -1e20;
// The tolerance is relative to the straight path length: a path of length 20 accepts a height
// mismatch of about 0.2 between the end of the last step and the exit surface.
constexpr double kDndt2FitTol = 0.009999999776482582;  // 0.01 in single precision
constexpr int kDndt2Trials = 10;
// Block size of the parallel tracing. 130 rays give (130 + 63) / 64 = 3 blocks, holding 64, 64 and
// 2 rays.
constexpr std::size_t kDndt2RayBlock = 64;  // rays of one block on the cores

std::string dndt2_rule() { return "  " + std::string(78, '-'); }

Vec3 dndt2_add(const Vec3& a, const Vec3& b, double f) { return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]}; }
double dndt2_norm(const Vec3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// A vector of the frame `from` in the axes of the frame `to`.
Vec3 dndt2_vec(RunContext& ctx, int to, int from, const Vec3& v)
{
    if (to == from) return v;
    // The vector fills the first three of the six components and the rest stay zero; the origin is
    // passed as its position, and the location output is dropped.
    Vec6 in{v[0], v[1], v[2], 0.0, 0.0, 0.0}, out{}, loc{};
    transvec(ctx, to, from, Vec3{0.0, 0.0, 0.0}, from, in, out, loc);
    return {out[0], out[1], out[2]};
}

Vec3 dndt2_pt(RunContext& ctx, int to, int from, const Vec3& p)
{
    if (to == from) return p;
    Vec3 out{}, nat{};
    transpt(ctx, to, from, p, out, nat);
    return out;
}

// The first aperture entry of a slot (0 none).
int dndt2_aperture(const RunContext& ctx, int slot)
{
    // Tables here count from 1, and the scan is capped at the table size. The first match wins,
    // unlike the material lookup in lenscase, where the last one does.
    for (int k = 1; k <= std::min<int>(ctx.cardcounts.naper, static_cast<int>(kMaxList)); ++k)
        if (ctx.apertab.slot[static_cast<std::size_t>(k)] == slot) return k;
    return 0;
}

// The aperture radius of a slot, its rmax when the radius is 0.
double dndt2_aperradius(const RunContext& ctx, const GridArrays& g, int slot)
{
    const auto s = static_cast<std::size_t>(slot);
    // A slot beyond the end of aperrmax counts as radius 0 and so takes the fallback below instead
    // of reading past the vector.
    const double r = s < g.aperrmax.size() ? g.aperrmax[s] : 0.0;
    return r != 0.0 ? r : ctx.surftab.normrad[s];
}

// One entrance grid of a lens in one case.
struct Dndt2Entry {
    // Zero-based index into the grid arrays. The results records and the wavelength table count
    // grids from 1, so opdw() and at() add 1.
    std::size_t row = 0;
    // Both records share one layout of ten values: 0 to 2 the position in the surface's vertex
    // frame, 4 an angle in degrees, 5 and 6 the fit-frame x and y. bentpath fills exitrec in the
    // same order so that phasemaps can hand either set to phaseinteg.
    std::array<double, 10> rec{}, exitrec{};
    // Deviations that bentpath computes and phasemaps integrates, alpha on the entrance side and
    // beta on the exit side. They start at zero, which is what an entry that was never traced
    // contributes.
    Vec3 alpha{}, beta{};
    // The straight path and the ray of the current case.
    Vec3 p0{}, pex{};
    double len = 0.0;
    double tstart = 0.0, dt = 0.0;
    int notfound = 0;                 // step points not in the solid
    std::vector<std::string> lines;   // report lines of the ray, in order
};

// The work of one lens in one case.
struct Dndt2Lens {
    // lens, a, b and matpos are 1-based table positions, and a matpos of 0 means no material
    // matched. n is the number of steps along the path; run() skips lenses with fewer than one, so
    // the divisions by n are valid.
    int lens = 0, a = 0, b = 0, n = 0, matpos = 0;
    int va = 0, vb = 0, fb = 0;
    double n0 = 1.0, tref = 0.0;
    SurfShape shapea, shapeb;
    double sx = 1.0, sy = 1.0;
    std::vector<Dndt2Entry> list;
    HitMesh mesh;
    LensDnColumn col;
};

// The entrance grid list and the entrance faces carried to list positions.
void dndt2_lists(const GridArrays& g, const ElemTable& elems, const std::vector<std::size_t>& rows, Dndt2Lens& L)
{
    L.list.clear();
    L.mesh = HitMesh{};
    // Maps a 1-based grid number to its 1-based position in the list, with 0 for a grid that is
    // not in it. Rows 4 and 7, for example, give pos[5] = 1 and pos[8] = 2.
    std::vector<int> pos(static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0)) + 1, 0);
    for (std::size_t row : rows) {
        Dndt2Entry e;
        e.row = row;
        e.rec = g.gridxyz[row];
        e.exitrec = e.rec;
        L.list.push_back(e);
        L.mesh.gid.push_back(g.gridtab[row][1]);
        pos[row + 1] = static_cast<int>(L.list.size());
    }
    for (std::size_t k = 0; k < elems.size(); ++k) {
        const ElemView v = elems[k];
        if (v.owner() != L.a) continue;
        const int nn = v.nn();
        if (nn != 3 && nn != 4 && nn != 6 && nn != 8) continue;
        // Only the corner grids span the mesh: a 6-node face is entered as a triangle and an
        // 8-node face as a quadrilateral, so the remaining grids of the face do not affect whether
        // it is kept.
        const int nc = nn == 3 || nn == 6 ? 3 : 4;
        HitFace f;
        f.nn = nn;
        f.eid = v.eid();
        bool inlist = true;
        for (int j = 1; j <= nc; ++j) {
            const std::int32_t e = v.grid(j);
            const int p = e >= 1 && static_cast<std::size_t>(e) < pos.size() ? pos[static_cast<std::size_t>(e)] : 0;
            if (p == 0) inlist = false;
            f.corner[static_cast<std::size_t>(j - 1)] = p;
        }
        // A face that names a grid outside the entrance list is left out of the mesh.
        if (!inlist) continue;
        L.mesh.faces.push_back(f);
        const auto& c = k < g.elemcell.size() ? g.elemcell[k] : std::array<std::int32_t, 3>{0, 0, 0};
        // faces and facecell grow together, so facecell[i] belongs to faces[i]; an element without
        // a stored cell gets 0, 0 to keep the two aligned.
        L.mesh.facecell.push_back({c[0], c[1]});
    }
    preparehitmesh(L.mesh);
}

// The first exit point's scale factors (K9).
void dndt2_exitscale(const RunContext& ctx, const GridArrays& g, Dndt2Lens& L)
{
    const int ka = dndt2_aperture(ctx, L.a), kb = dndt2_aperture(ctx, L.b);
    auto boxed = [&](int k) {
        const int s = k > 0 ? ctx.apertab.shape[static_cast<std::size_t>(k)] : 0;
        return s == kAperElli || s == kAperRect;
    };
    // Separate x and y factors are used only when both apertures are elliptical or rectangular.
    // Any other pairing scales both directions by the ratio of the aperture radii: radii of 25 and
    // 20 give 0.8 for each. A zero divisor leaves the factor at 1.
    if (boxed(ka) && boxed(kb)) {
        const auto a = static_cast<std::size_t>(ka), b = static_cast<std::size_t>(kb);
        L.sx = ctx.apertab.d1[a] != 0.0 ? ctx.apertab.d1[b] / ctx.apertab.d1[a] : 1.0;
        L.sy = ctx.apertab.d2[a] != 0.0 ? ctx.apertab.d2[b] / ctx.apertab.d2[a] : 1.0;
        return;
    }
    const double ra = dndt2_aperradius(ctx, g, L.a), rb = dndt2_aperradius(ctx, g, L.b);
    L.sx = L.sy = ra != 0.0 ? rb / ra : 1.0;
}

// Holds one complete integration over all cases and lenses. For each pair lenscase sets up the
// temperature field and the lens geometry, traceall runs straightpath and bentpath for every
// weighted entrance grid, and phasemaps turns the resulting deviations into path differences.
// phasemaps reads what traceall left in the list, so the two must run in that order and under the
// same wave_, which also selects the table column written. Failures gather in failedlens_ until
// the last case is done.
class Dndt2Run {
public:
    // Dereferences data.grids and data.results, so both must be set. The members are references,
    // so the context, the data and the table must outlive the object.
    Dndt2Run(RunContext& ctx, const PathFrameData& data, std::vector<double>& opdwvl)
        : ctx_(ctx), data_(data), g_(*data.grids), ra_(*data.results), opdwvl_(opdwvl)
    {
    }

    void run();

private:
    void checksources();
    void lenscase(int lens, int lcase, const std::vector<std::size_t>& rows);
    bool straightpath(Dndt2Lens& L, Dndt2Entry& e, std::string& miss);
    void bentpath(Dndt2Lens& L, Dndt2Entry& e, int lcase, LensTempField& field, bool plotcase);
    void traceall(Dndt2Lens& L, int lcase, LensTempField& field, int& failures, long& count);
    void phasemaps(Dndt2Lens& L, int lcase, double axis);
    void fillwavelengths();
    double& opdw(int lcase, std::size_t row)
    {
        return opdwvl_[opdwvlindex(ra_.ngt, ra_.ndt, static_cast<std::int64_t>(row) + 1, lcase, wave_)];
    }
    // Address of one value in a grid's record, where the offset is the value number minus 6 for
    // the DistSecond group: value 7 is offset 1, value 9 is offset 3 and value 18 is offset 12.
    double& at(RowGroup kind, int lcase, std::size_t row, int v)
    {
        return ra_.at(ra_.row(ctx_, kind, lcase, static_cast<std::int64_t>(row) + 1, 0) + v);
    }

    RunContext& ctx_;
    const PathFrameData& data_;
    const GridArrays& g_;
    ResultsArray& ra_;
    std::vector<double>& opdwvl_;
    LensMaterialTables tabs_;
    // The evaluation wavelength being traced: the first writes the report lines, the plot
    // and the results array; each writes its path differences into its own table column.
    int wave_ = 1;
    RayPlot rp_;
    bool plot_ = false;
    // Zero-based grid rows of each surface slot, indexed by the 1-based slot; index 0 stays empty.
    std::vector<std::vector<std::size_t>> slotrows_;
    std::vector<char> failedlens_;
    // One search structure shared by every lens. With element temperatures lenscase prepares it
    // again for each lens and case, and since all rays of a lens use it, traceall keeps those rays
    // on one thread.
    SolidSearch ss_;
    double wl_ = 1.0, tol_ = 0.01;
    int trace_ = 0;
};

void Dndt2Run::checksources()
{
    const TempSource src = ctx_.opdopt.tempfit;
    if (src != TempSource::Poly3d && src != TempSource::Elem)
        stoprun(ctx_, {" **Error: OPDPRM1 field 2 gives no temperature source for the two-surface method (SURF2)",
                       "   Set OPDPRM1 field 2 to 3DP or ELEM"});
    // The bending needs a temperature gradient. The polynomial source passes for every lens, while
    // the element source also requires that no lens to be integrated is given by nodes. Lenses
    // without steps are exempt because run() skips them.
    if (src != TempSource::Elem) return;
    const int nlens = std::clamp(ctx_.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    for (int i = 1; i <= nlens; ++i) {
        const auto sl = static_cast<std::size_t>(i);
        if (ctx_.lenstab.sel[sl] == kSelNode && ctx_.lenstab.nstep[sl] >= 1)
            stoprun(ctx_, {fmt("(A,I8)", {" **Error: OPDPRM1 ELEM with SURF2 needs the elements of lens LenID=", ctx_.lenstab.id[sl]}),
                           "   A lens given by NODE has no temperature gradient to bend the rays",
                           "   Use OPDPRM1 3DP for such a lens"});
    }
}

// The per-wavelength table starts with what value 9 of every record holds, so the output
// passes that copy it back keep the records this method does not write.
void Dndt2Run::fillwavelengths()
{
    const std::int64_t ngt = std::max<std::int64_t>(ra_.ngt, 0), ndt = std::max<std::int64_t>(ra_.ndt, 0);
    const int nwl = std::max(tabs_.nwl, 1);
    // The size follows from the number of wavelengths in tabs_, so calcnabs must have run before
    // this. At least one column is made even when the tables report no wavelength.
    opdwvl_.assign(static_cast<std::size_t>(ngt * ndt * nwl), 0.0);
    for (std::int64_t c = 1; c <= ndt; ++c)
        for (std::int64_t e = 1; e <= ngt; ++e) {
            const double v = ra_.get(ra_.row(ctx_, RowGroup::DistSecond, c, e, 0) + 3);
            for (int w = 1; w <= nwl; ++w) opdwvl_[opdwvlindex(ngt, ndt, e, c, w)] = v;
        }
}

void Dndt2Run::run()
{
    checksources();
    const int diag = ctx_.outopts.diagprt;
    calcnabs(ctx_, kDndt2Temps, g_, ra_, tabs_);
    if (diag >= kDiagMed) dndtmaterialreport(ctx_, tabs_);
    fillwavelengths();
    // A wavelength that is not positive is replaced by 1, which leaves the stored lengths and path
    // differences unscaled.
    wl_ = ctx_.solreals.wavelength > 0.0 ? ctx_.solreals.wavelength : 1.0;
    tol_ = ctx_.rparam[kParamTol2d];
    trace_ = ctx_.iparam[kParam93];
    plot_ = ctx_.outopts.rviz != 0;
    if (plot_) rayplotopen(ctx_, rp_, ctx_.outopts.rvizgrid, true, false);

    const int nlens = std::clamp(ctx_.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    const int nslot = std::clamp(ctx_.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
    slotrows_.assign(static_cast<std::size_t>(nslot) + 1, {});
    const auto ngt = static_cast<std::size_t>(std::max<std::int64_t>(g_.ngt, 0));
    // Grids are sorted by slot once, in ascending row order, which fixes the order of tracing and
    // reporting. A grid whose slot is outside 1 to nslot is in no list and takes no part.
    for (std::size_t k = 0; k < ngt; ++k) {
        const int s = g_.gridtab[k][0];
        if (s >= 1 && s <= nslot) slotrows_[static_cast<std::size_t>(s)].push_back(k);
    }
    // Every lens is checked before any ray is traced, including those without steps, because the
    // slot numbers are used as indices into slotrows_ and the surface tables from here on.
    for (int i = 1; i <= nlens; ++i) {
        const auto sl = static_cast<std::size_t>(i);
        const int a = ctx_.lenstab.sid1[sl], b = ctx_.lenstab.sid2[sl];
        if (a < 1 || a > nslot || b < 1 || b > nslot)
            stoprun(ctx_, {" **Error: lens without its entrance and exit surface", fmt("(A,I8)", {"   LenID=", ctx_.lenstab.id[sl]})});
    }
    failedlens_.assign(static_cast<std::size_t>(nlens) + 1, 0);
    for (std::int64_t c = 1; c <= ra_.ndt; ++c)
        for (int i = 1; i <= nlens; ++i) {
            if (ctx_.lenstab.nstep[static_cast<std::size_t>(i)] < 1) continue;
            lenscase(i, static_cast<int>(c), slotrows_[static_cast<std::size_t>(ctx_.lenstab.sid1[static_cast<std::size_t>(i)])]);
        }
    std::vector<int> failed;
    std::vector<std::vector<std::size_t>> entries;
    // A lens is listed once however many cases or wavelengths lost points in it, and its complete
    // entrance grid list goes with it, not only the grids that failed.
    for (int i = 1; i <= nlens; ++i)
        if (failedlens_[static_cast<std::size_t>(i)]) {
            failed.push_back(i);
            entries.push_back(slotrows_[static_cast<std::size_t>(ctx_.lenstab.sid1[static_cast<std::size_t>(i)])]);
        }
    pathomitend(ctx_, data_, failed, entries);
}

void Dndt2Run::lenscase(int lens, int lcase, const std::vector<std::size_t>& rows)
{
    const int diag = ctx_.outopts.diagprt;
    const auto sl = static_cast<std::size_t>(lens);
    const auto& st = ctx_.surftab;
    Dndt2Lens L;
    L.lens = lens;
    L.a = ctx_.lenstab.sid1[sl];
    L.b = ctx_.lenstab.sid2[sl];
    L.n = ctx_.lenstab.nstep[sl];
    const auto sa = static_cast<std::size_t>(L.a), sb = static_cast<std::size_t>(L.b);
    L.va = st.vcid[sa];
    L.vb = st.vcid[sb];
    L.fb = st.fcid[sb];
    L.tref = ctx_.lenstab.tref[sl];
    // K4: the material, the last entry carrying the entrance surface's MID.
    const int mid = st.matid[sa];
    for (int k = 1; k <= std::min<int>(ctx_.cardcounts.nmat, static_cast<int>(kMaxMat)); ++k)
        if (ctx_.matprop.matid[static_cast<std::size_t>(k)] == mid) L.matpos = k;
    if (L.matpos == 0)
        stoprun(ctx_, {" **Error: NO material found for lens", fmt("(A,I8,A,I8)", {"   LenID=", ctx_.lenstab.id[sl], "   MID=", mid})});
    L.n0 = ctx_.matprop.matn[static_cast<std::size_t>(L.matpos)][0][0];
    L.col = lensdncolumn(tabs_, lens);
    const SolidMesh mesh{data_.elems, data_.grids, data_.use};
    // The field only points at mesh, poly, ss_ and the results. mesh and poly are locals of this
    // call, so the field must not be kept after lenscase returns.
    LensTempField field;
    field.source = ctx_.opdopt.tempfit;
    field.lens = lens;
    field.vcid = L.va;
    field.fcid = st.fcid[sa];
    field.mesh = &mesh;
    field.search = &ss_;
    field.results = &ra_;
    field.nodelens = ctx_.lenstab.sel[sl] == kSelNode;
    Lens3dPoly poly;
    if (field.source == TempSource::Poly3d) {
        readlens3dpoly(ctx_, L.a, static_cast<int>(ra_.ndt), poly);
        field.poly = &poly;
    } else {
        prepsolidsearch(ctx_, mesh, lens, ss_);
    }
    if (diag > kDiagNone) {
        ctx_.io.write(ctx_.units.screen, listdirected({"  Begin dndt2 integration solid# =", lens}));
        ctx_.io.write(ctx_.units.screen, listdirected({"                      l oadcase# =", lcase}));
        if (lcase == 1) {
            reportlines(ctx_, {dndt2_rule()});
            for (const std::string& l :
                 fmtrecords("(/,2X,A,/,2X,\"Lens#       =\",I4,\" LenID=\",I8,\"  #steps =\",I5,\"  Tol=\",1PE10.3,/,2X,"
                            "\"1st Surface#=\",I4,\"   SID=\",I8,/,2X,\"2nd Surface#=\",I4,\"   SID=\",I8,/,2X,"
                            "\"Material#   =\",I4,\"   MID=\",I8)",
                            {"Begin dndt2 integration of 3D Solid", lens, ctx_.lenstab.id[sl], L.n, ctx_.lenstab.stol[sl], L.a,
                             st.id[sa], L.b, st.id[sb], L.matpos, mid}))
                reportlines(ctx_, {l});
        }
    }
    // K5: the on-axis vector and the lens's on-axis path difference.
    const Vec3 v = dndt2_pt(ctx_, L.va, L.vb, Vec3{0.0, 0.0, 0.0});
    // v is the origin of the exit surface's vertex frame seen from the entrance surface's vertex
    // frame, so its length is the thickness between the two vertices.
    if (diag > kDiagNone && lcase == 1)
        reportlines(ctx_, {fmt("(2X,\"On-axis Thickness = \",1PE11.4,2X,\"dx,dy,dz =\",E10.3,1X,E10.3,1X,E10.3)",
                               {dndt2_norm(v), v[0], v[1], v[2]})});
    {
        // The frames the rays use, looked up once here (a missing one stops the run).
        Vec3 q{}, qn{};
        transpt(ctx_, L.fb, L.va, Vec3{0.0, 0.0, 0.0}, q, qn);
        transpt(ctx_, field.fcid, field.vcid, Vec3{0.0, 0.0, 0.0}, q, qn);
    }
    double axis = 0.0;
    long unplaced = 0;
    // Takes the on-axis vector as one step, the whole divided by the step count: a thickness of 10
    // with 5 steps is passed as 2. The resulting on-axis path difference is what phasemaps later
    // splits between the two surfaces.
    eval3dp(ctx_, field, lcase, Vec3{v[0] / L.n, v[1] / L.n, v[2] / L.n}, axis, tabs_, unplaced);
    if (unplaced > 0)
        writewarn(ctx_, {" ", fmt("(A,I6,A)", {" **Warning:", unplaced, " on-axis points of lens not in its elements"}),
                         fmt("(A,I8,A,I5)", {"   LenID=", ctx_.lenstab.id[sl], "  case=", lcase})});
    // K7: the legend.
    if (diag > kDiagMed) {
        reportlines(ctx_, {dndt2_rule()});
        for (const std::string& l :
             fmtrecords("(/,5X,\"Lid = Load case #\",/,5X,\"Len = Path Length (FEA units)\",/,5X,\"DT  = Avg temperature "
                        "change-Tref (deg)\",/,5X,\"OPD = average Optical Path Difference (waves)\",/,/,7X,\"Gid\",1X,\"Lid\",4X,"
                        "\"Len\",9X,\"DT\",8X,\"OPD\")",
                        {}))
            reportlines(ctx_, {l});
    }
    const bool plotcase = plot_ && lcase == 1;
    if (plotcase) rayplotlens(ctx_, rp_, lens, L.va);

    L.shapea = slotshape(ctx_, L.a);
    L.shapeb = slotshape(ctx_, L.b);
    // Needs both aperture entries but no grids; straightpath applies the factors to each entrance
    // grid, so they have to be set before traceall.
    dndt2_exitscale(ctx_, g_, L);
    dndt2_lists(g_, *data_.elems, rows, L);

    int failures = 0;
    long count = 0;
    wave_ = 1;
    traceall(L, lcase, field, failures, count);
    if (diag > kDiagNone) ctx_.io.write(ctx_.units.screen, listdirected({"  Total# Surface Nodes processed =", count}));
    if (plotcase) rayplotendlens(ctx_, rp_);
    phasemaps(L, lcase, axis);
    // The other evaluation wavelengths: the rays again with the wavelength's own index
    // change, which bends them and sets their path differences, into their table columns.
    for (wave_ = 2; wave_ <= tabs_.nwl; ++wave_) {
        // Only the index column changes here. The list, mesh and temperature field are reused, and
        // each trace overwrites the deviations and exit records of the rays it follows. Points
        // lost at these wavelengths mark the lens as failed but are not counted in the message
        // below.
        L.col = lensdncolumn(tabs_, lens, wave_);
        double waxis = 0.0;
        long wunplaced = 0;
        eval3dp(ctx_, field, lcase, Vec3{v[0] / L.n, v[1] / L.n, v[2] / L.n}, waxis, tabs_, wunplaced, wave_);
        int wfailures = 0;
        long wcount = 0;
        traceall(L, lcase, field, wfailures, wcount);
        phasemaps(L, lcase, waxis);
        if (wfailures > 0) failedlens_[sl] = 1;
    }
    wave_ = 1;
    if (failures > 0) {
        failedlens_[sl] = 1;
        if (diag > kDiagNone)
            for (const std::string& l : fmtrecords("(2X,\"**Error: \",I6,\" integ pnts NOT found in lens \",I8,/,2X,"
                                                   "\"  Increase search tolerance = PARAM,TOL2D\")",
                                                   {failures, ctx_.lenstab.id[sl]}))
                screenandreport(ctx_, {l});
    }
}

// K9: the entrance sag (a miss check only), the first exit point and the straight path.
// False with the miss line when a surface misses.
bool Dndt2Run::straightpath(Dndt2Lens& L, Dndt2Entry& e, std::string& miss)
{
    const int diag = ctx_.outopts.diagprt;
    const auto& st = ctx_.surftab;
    const int gid = g_.gridtab[e.row][1];
    const auto& rec = e.rec;
    // Fills in the message and returns false, so a caller can report the miss and leave in one
    // return statement. traceall recognises a miss by the non-empty text.
    auto missline = [&](int slot, double x, double y) {
        miss = fmt("(4X,\"Sid=\",I8,\" x=\",1PE13.5,\" y=\",E13.5)", {st.id[static_cast<std::size_t>(slot)], x, y});
        return false;
    };
    ShapeDerivs d;
    if (gsurf(L.shapea, rec[0], rec[1], d) != ShapeMiss::Valid) return missline(L.a, rec[0], rec[1]);
    // The straight path aims at the entrance grid's fit-frame position scaled to the exit surface:
    // x = 10 with a factor of 0.8 aims at x = 8.
    double u = rec[5] * L.sx, w = rec[6] * L.sy;
    const auto sb = static_cast<std::size_t>(L.b);
    // u and w are fit-frame coordinates, but gsurf below takes vertex-frame ones. When the exit
    // surface uses different frames for the two, slump carries the point across; otherwise the
    // values can be used as they are.
    if (L.fb != L.vb) {
        SlumpSurface surf;
        surf.vcid = L.vb;
        surf.fcid = L.fb;
        surf.selkind = st.seltype[sb];
        surf.roc = st.roc[sb];
        surf.opt = SlumpOptions{SlumpMode::Usez, SlumpFrame::Fcid, SlumpFrame::Vcid, SlumpFrame::Fcid};
        Vec3 out{};
        slump(ctx_, gid, L.fb, 0, Vec3{u, w, 0.0}, out, L.shapeb, surf, 0, ctx_.runcontrol.feaprog, diag);
        u = out[0];
        w = out[1];
    }
    if (gsurf(L.shapeb, u, w, d) != ShapeMiss::Valid) return missline(L.b, u, w);
    e.pex = dndt2_pt(ctx_, L.va, L.vb, Vec3{u, w, d.z});
    e.p0 = {rec[0], rec[1], rec[2]};
    const Vec3 lv{e.pex[0] - e.p0[0], e.pex[1] - e.p0[1], e.pex[2] - e.p0[2]};
    // This chord length, not the length of the bent ray, sets the step size and is what traceall
    // stores as the path length.
    e.len = dndt2_norm(lv);
    e.lines.clear();
    if (diag > kDiagHigh && wave_ == 1)
        e.lines.push_back(fmt("(2X,\"id=\",I8,\" len,ds=\",2F10.4,\" exit=\",3F10.4)", {gid, e.len, e.len / L.n, e.pex[0], e.pex[1], e.pex[2]}));
    return true;
}

// The bent-path stepping of one ray, its deviation and its exit record. Safe to run for
// several rays at once with the polynomial temperatures and no plot.
void Dndt2Run::bentpath(Dndt2Lens& L, Dndt2Entry& e, int lcase, LensTempField& field, bool plotcase)
{
    const int diag = ctx_.outopts.diagprt;
    const int gid = g_.gridtab[e.row][1];
    const auto& rec = e.rec;
    const Vec3 p0 = e.p0, pex = e.pex;
    const Vec3 lv{pex[0] - p0[0], pex[1] - p0[1], pex[2] - p0[2]};
    const double V = e.len;
    // A path of zero length has no direction, so the axis is taken; ds is then 0 and the ray stays
    // at its start point.
    const Vec3 d0 = V > 0.0 ? Vec3{lv[0] / V, lv[1] / V, lv[2] / V} : Vec3{0.0, 0.0, 1.0};
    const double ds = V / L.n;
    e.notfound = 0;
    e.dt = 0.0;
    double t0 = 0.0;
    // The start temperature at P0, taken like the step temperatures.
    e.tstart = lenstemp(ctx_, field, p0, lcase, gid, false, t0, nullptr) ? t0 : kDndt2Fail;
    // S and E are the start and end of the current step. E is a straight-line prediction; the
    // bending found at the midpoint shifts it before it becomes the next S.
    Vec3 S = p0, dir = d0;
    Vec3 E = dndt2_add(S, dir, ds);
    std::int64_t prevgrid = 0;
    for (int k = 1; k <= L.n; ++k) {
        double dsk = ds;
        if (k == L.n) {
            // The last step is fitted to the exit surface.
            double o = ds;
            // Rescales the last step until its end lies on the exit surface. With S at z = 9, a
            // step of 2 along z ending at 11 and the surface at 10, the next trial is 2 * (10 - 9)
            // / (11 - 9) = 1, which fits. dsk changes only on success, so after ten trials without
            // a fit the full step ds is used.
            for (int trial = 1; trial <= kDndt2Trials; ++trial) {
                const Vec3 q = dndt2_add(S, dir, o);
                const Vec3 qv = dndt2_pt(ctx_, L.vb, L.va, q);
                ShapeDerivs dq;
                (void)gsurf(L.shapeb, qv[0], qv[1], dq);
                const Vec3 qb = dndt2_pt(ctx_, L.va, L.vb, Vec3{qv[0], qv[1], dq.z});
                if (std::abs(qb[2] - q[2]) <= kDndt2FitTol * V) {
                    dsk = o;
                    break;
                }
                // Without any axial advance the rescaling would divide by zero, so the search ends
                // and the step stays at ds.
                if (q[2] == S[2]) break;
                o = o * (qb[2] - S[2]) / (q[2] - S[2]);
            }
            E = dndt2_add(S, dir, dsk);
        }
        // Temperature and gradient are taken once per step, at its midpoint, and hold for the
        // entire step.
        const Vec3 pm{(S[0] + E[0]) / 2.0, (S[1] + E[1]) / 2.0, (S[2] + E[2]) / 2.0};
        if (plotcase) {
            if (k == 1) prevgrid = rayplotgrid(ctx_, rp_, S);
            const std::int64_t next = rayplotgrid(ctx_, rp_, E);
            rayplotsegment(rp_, prevgrid, next);
            prevgrid = next;
        }
        double T = 0.0;
        Vec3 gt{};
        if (!lenstemp(ctx_, field, pm, lcase, gid, false, T, &gt)) {
            // The ray goes on with what the location gave; the grid leaves the fit.
            ++e.notfound;
            if (diag > kDiagNone && wave_ == 1)
                for (const std::string& l : fmtrecords("(2X,\"**Error: NOT found in solid\",\" Grid=\",I8,\" int incr=\",I3,/,5X,"
                                                       "\"VCID position=\",1P3E11.3)",
                                                       {gid, k, pm[0], pm[1], pm[2]}))
                    e.lines.push_back(l);
            // Each ray touches only the weight of its own grid, so blocks running at the same time
            // do not write to the same entry.
            if (data_.weights) data_.weights->gridwt[e.row][0] = 0.0;
        }
        // Every step counts equally, including a last step that was shortened or stretched. Two
        // steps at 30 and 40 degrees with a reference of 20 give 5 + 10 = 15.
        e.dt += (T - L.tref) / L.n;
        double slope = 0.0;
        const double n = L.n0 + lensnetchange(L.col, T, slope);
        // By the chain rule the index gradient is the slope of index against temperature times the
        // temperature gradient.
        const Vec3 gn{slope * gt[0], slope * gt[1], slope * gt[2]};
        // The bending: b = (d x grad n) ds / n, e = (b x d) ds / 2, d += b x d.
        std::array<double, 3> b{}, off{}, bd{};
        crossprod(dir, gn, b);
        for (double& c : b) c *= n != 0.0 ? dsk / n : 0.0;
        // (d x grad n) x d is the part of the gradient perpendicular to the ray, so the ray turns
        // toward higher index and a gradient along the ray has no effect. For d along z, a
        // gradient of 1e-5 in x, ds = 1.5 and n = 1.5, the direction gains 1e-5 in x and the end
        // point moves by 7.5e-6.
        crossprod(b, dir, bd);
        for (std::size_t a = 0; a < 3; ++a) off[a] = bd[a] * dsk / 2.0;
        for (std::size_t a = 0; a < 3; ++a) dir[a] += bd[a];
        // The direction is brought back to unit length so that the next step still advances by
        // exactly ds.
        const double dl = dndt2_norm(dir);
        if (dl > 0.0)
            for (double& c : dir) c /= dl;
        S = dndt2_add(E, off, 1.0);
        // Prediction for the next step. On the final pass it is not used: the ray ends at S, which
        // already includes the last lateral shift.
        E = dndt2_add(S, dir, ds);
    }
    if (e.notfound > 0) e.dt = kDndt2Fail;
    const Vec3 R = S;

    // The deviation of the bent ray: alpha, the lateral offset of its end from the
    // straight path stretched to the same axial extent, per unit length; beta, its exit
    // direction against the chord, in the exit surface's vertex frame.
    const Vec3 D{R[0] - p0[0], R[1] - p0[1], R[2] - p0[2]};
    // Relative axial overshoot of the ray's end. With a chord of 10 along z and an end 0.1 beyond
    // the exit point it is 0.01, so the chord is stretched by 1.01 before it is subtracted and the
    // difference has no z component.
    const double av = lv[2] != 0.0 ? (R[2] - pex[2]) / lv[2] : 0.0;
    const double dd = dndt2_norm(D);
    for (std::size_t a = 0; a < 3; ++a) e.alpha[a] = dd > 0.0 ? (D[a] - (1.0 + av) * lv[a]) / dd : 0.0;
    const Vec3 dp = dndt2_vec(ctx_, L.vb, L.va, dir), Dp = dndt2_vec(ctx_, L.vb, L.va, D);
    // Subtracting the chord scaled to the same z leaves a beta whose z component is zero. A
    // direction of (0.01, 0, 1) and a chord of (0.05, 0, 10) give 0.01 - 0.1 * 0.05 = 0.005 in x.
    // A chord without z extent cannot be scaled this way and gives zero.
    if (Dp[2] != 0.0)
        for (std::size_t a = 0; a < 3; ++a) e.beta[a] = dp[a] - dp[2] / Dp[2] * Dp[a];
    else
        e.beta = {0.0, 0.0, 0.0};
    Vec3 rv{}, rvn{}, rf{}, rfn{};
    transpt(ctx_, L.vb, L.va, R, rv, rvn);
    transpt(ctx_, L.fb, L.va, R, rf, rfn);
    e.exitrec = {rv[0], rv[1], rv[2], rvn[0], rvn[1], rf[0], rf[1], rf[2], rfn[0], rfn[1]};
    if (trace_ > 0 && wave_ == 1) {
        const double th = rec[4] * kDegToRad, c = std::cos(th), s = std::sin(th);
        e.lines.emplace_back("");
        // The fourth number is the component along the grid's own angle, x cos + y sin, which is
        // the radial part of the deviation.
        e.lines.push_back(fmt("(2X,\"alpha\",I8,1P4E13.5)", {gid, e.alpha[0], e.alpha[1], e.alpha[2], e.alpha[0] * c + e.alpha[1] * s}));
        e.lines.push_back(fmt("(2X,\"beta \",I8,1P4E13.5)", {gid, e.beta[0], e.beta[1], e.beta[2], e.beta[0] * c + e.beta[1] * s}));
        e.lines.push_back(fmt("(2X,\"exit \",I8,1P3E13.5)", {gid, R[0], R[1], R[2]}));
    }
}

// Every weighted entrance grid of the lens: the straight paths in order (a surface miss
// stops the run after the outputs of the grids before it), the rays (over the cores in
// fixed blocks when nothing they do depends on the order), then their lines and values
// in grid order.
void Dndt2Run::traceall(Dndt2Lens& L, int lcase, LensTempField& field, int& failures, long& count)
{
    const bool plotcase = plot_ && lcase == 1 && wave_ == 1;
    std::vector<std::size_t> todo;
    std::string miss;
    for (std::size_t k = 0; k < L.list.size(); ++k) {
        Dndt2Entry& e = L.list[k];
        // Written as a negation so that a weight that is not a number is skipped as well.
        if (!(g_.gridwt[e.row][0] > 0.0)) continue;
        if (!straightpath(L, e, miss)) break;
        todo.push_back(k);
    }
    const std::size_t nt = todo.size();
    // A ray of the polynomial field depends on its grid alone; each thread evaluates the
    // field with its own copy (the copy's work arrays are scratch).
    if (field.source == TempSource::Poly3d && !plotcase && rowthreads() > 1) {
        // One field copy per thread slot, made when a thread takes its first block and reused for
        // its later ones. Its work area is reset so that no scratch data is shared. Each list
        // entry belongs to exactly one block, so the rays need no locking.
        std::vector<std::optional<LensTempField>> own(rowthreads());
        foreachblock((nt + kDndt2RayBlock - 1) / kDndt2RayBlock, [&](std::size_t b) {
            std::optional<LensTempField>& f = own[threadslot()];
            if (!f) {
                f.emplace(field);
                f->work = PhaseSumWork{};
            }
            for (std::size_t i = b * kDndt2RayBlock; i < std::min(nt, (b + 1) * kDndt2RayBlock); ++i)
                bentpath(L, L.list[todo[i]], lcase, *f, false);
        });
    } else {
        // Element temperatures share one search, and the plot numbers its points as the rays
        // arrive, so these cases run one ray after another.
        for (std::size_t i = 0; i < nt; ++i) bentpath(L, L.list[todo[i]], lcase, field, plotcase);
    }
    for (std::size_t k : todo) {
        Dndt2Entry& e = L.list[k];
        ++count;
        failures += e.notfound;
        // At later wavelengths only the failure count matters; the temperatures and path length of
        // the record remain those of the first.
        if (wave_ > 1) continue;
        for (const std::string& s : e.lines) reportlines(ctx_, {s});
        e.lines.clear();
        // K15: values 7, 8 and 18.
        at(RowGroup::DistSecond, lcase, e.row, 1) = e.tstart;
        at(RowGroup::DistSecond, lcase, e.row, 2) = e.dt;
        at(RowGroup::DistSecond, lcase, e.row, 12) = e.len * wl_;
    }
    // The stop comes last so that the rays ahead of the missing grid have already been traced,
    // reported and stored.
    if (!miss.empty()) stoprun(ctx_, {miss});
}

void Dndt2Run::phasemaps(Dndt2Lens& L, int lcase, double axis)
{
    const int diag = ctx_.outopts.diagprt;
    const auto& st = ctx_.surftab;
    const auto sa = static_cast<std::size_t>(L.a), sb = static_cast<std::size_t>(L.b);
    // All list entries go into the arrays, also those of weight zero, because the mesh faces name
    // their corners by list position and skipping one would shift the others.
    const std::size_t nn = L.list.size();
    std::vector<std::array<double, 10>> own(nn), ex(nn);
    std::vector<double> wts(nn), alpha(nn * 3), beta(nn * 3), opd1(nn), opd2(nn);
    for (std::size_t k = 0; k < nn; ++k) {
        const Dndt2Entry& e = L.list[k];
        own[k] = e.rec;
        ex[k] = e.exitrec;
        wts[k] = g_.gridwt[e.row][0];
        for (std::size_t a = 0; a < 3; ++a) alpha[k * 3 + a] = e.alpha[a], beta[k * 3 + a] = e.beta[a];
    }
    // The phase-map step: the entrance aperture radius over M, for both passes.
    const double step = dndt2_aperradius(ctx_, g_, L.a) / std::max(ctx_.opdopt.nstep, 1);
    // The step is the entrance radius over the step count, for example 25 / 50 = 0.5. A zero
    // radius would leave the integration without a step length, and the negated test also catches
    // a value that is not a number.
    if (!(step > 0.0))
        stoprun(ctx_, {fmt("(A,I8)", {" **Error: no aperture radius for the phase maps of SID=", st.id[sa]}),
                       "   Give the surface an aperture (SURAPER) or weighted grids off its axis"});
    // The input is shared by both passes. Only the pass number, the node positions and the
    // deviations change between them; mesh, cells, box and step remain those of the entrance
    // surface.
    PhaseIntegInput in;
    in.mesh = &L.mesh;
    in.weights = wts;
    in.ncell = {ctx_.cellgrid.nx, ctx_.cellgrid.ny};
    in.boxmax = {g_.surfboxmax[sa][0], g_.surfboxmax[sa][1]};
    in.boxmin = {g_.surfboxmin[sa][0], g_.surfboxmin[sa][1]};
    in.step = step;
    in.ncomp = 3;
    in.printlevel = diag;
    in.tracelevel = trace_;
    in.tol = tol_;
    in.wavelength = wl_;
    in.scale = L.n0;
    std::vector<std::string> lines;
    const bool talk = wave_ == 1;
    // Empties the buffer even when nothing is printed, so that lines of one pass do not show up in
    // the next.
    auto flush = [&]() {
        if (talk)
            for (const std::string& s : lines) reportlines(ctx_, {s});
        lines.clear();
    };
    if (diag > kDiagNone && talk) reportlines(ctx_, {"", fmt("(2X,\"Begin Phase Map calc on SID=\",I8)", {st.id[sa]})});
    in.pass = 1;
    in.nodes = own;
    in.data = alpha;
    phaseinteg(in, opd1, lines);
    flush();
    if (diag > kDiagNone && talk) reportlines(ctx_, {"", fmt("(2X,\"Begin Phase Map calc on SID=\",I8)", {st.id[sb]})});
    in.pass = 2;
    in.nodes = ex;
    in.data = beta;
    phaseinteg(in, opd2, lines);
    flush();
    // Half the on-axis path difference goes to each surface's map, so the two together carry all
    // of it: an axis value of 0.4 adds 0.2 to both.
    for (std::size_t k = 0; k < nn; ++k) {
        opd1[k] += axis / 2.0;
        opd2[k] += axis / 2.0;
    }
    if (trace_ > 1 && talk) {
        reportlines(ctx_, {"", "", "  phase data",
                           fmt("(7X,\"gid\",7X,\"alf1\",7X,\"alf2\",7X,\"opd1\",7X,\"bet1\",7X,\"bet2\",7X,\"opd2\")", {})});
        for (std::size_t k = 0; k < nn; ++k) {
            const Dndt2Entry& e = L.list[k];
            reportlines(ctx_, {fmt("(2X,I8,1P6E11.4)", {L.mesh.gid[k], e.alpha[0], e.alpha[1], opd1[k], e.beta[0], e.beta[1], opd2[k]})});
        }
    }
    for (std::size_t k = 0; k < nn; ++k) {
        // Grids without weight keep the value that fillwavelengths put into the table and the
        // record.
        if (!(wts[k] > 0.0)) continue;
        if (talk) at(RowGroup::DistSecond, lcase, L.list[k].row, 3) = opd1[k] * wl_;
        opdw(lcase, L.list[k].row) = opd1[k] * wl_;
    }
    // The exit-surface grids: the exit map carried to each.
    std::vector<std::array<double, 2>> xy(nn);
    // The bent rays' end points take the place of the entrance positions while the mesh keeps its
    // entrance connectivity. This lets hitsearch find the face around an exit grid and interpolate
    // opd2 there.
    for (std::size_t k = 0; k < nn; ++k) xy[k] = {ex[k][0], ex[k][1]};
    double val = 0.0;
    std::vector<std::string> trace;
    for (std::size_t row : slotrows_[sb]) {
        if (!(g_.gridwt[row][0] > 0.0)) continue;
        const int gid = g_.gridtab[row][1];
        const std::array<double, 2> p{g_.gridxyz[row][kNodeX], g_.gridxyz[row][kNodeY]};
        const std::array<int, 2> cell{g_.gridcell[row][0], g_.gridcell[row][1]};
        HitResult hr = hitsearch(gid, p, cell, L.mesh, xy, 1, opd2, std::span<double>(&val, 1), diag, &trace, tol_);
        // A second attempt with ten times the tolerance picks up grids just outside the area
        // covered by the ray ends. If that fails too, the path difference is set to 0.
        if (hr.notfound != 0) hr = hitsearch(gid, p, cell, L.mesh, xy, 1, opd2, std::span<double>(&val, 1), diag, &trace, 10.0 * tol_);
        opdw(lcase, row) = hr.notfound != 0 ? 0.0 : val * wl_;
        if (!talk) {
            trace.clear();
            continue;
        }
        for (const std::string& s : trace) reportlines(ctx_, {s});
        trace.clear();
        // The start temperature and mean change belong to paths that begin on the entrance
        // surface, so the exit grids get zeros.
        at(RowGroup::DistSecond, lcase, row, 1) = 0.0;
        at(RowGroup::DistSecond, lcase, row, 2) = 0.0;
        at(RowGroup::DistSecond, lcase, row, 3) = hr.notfound != 0 ? 0.0 : val * wl_;
        if (hr.notfound != 0) reportlines(ctx_, {fmt("(2X,\"##surface 2 node not found, id=\",I8,\" opd=0\")", {gid})});
        if (trace_ > 1) reportlines(ctx_, {fmt("(2X,\"Surf2 OPD\",I8,1PE12.4,I3)", {gid, hr.notfound != 0 ? 0.0 : val, hr.notfound})});
    }
}

}  // namespace

// Resizes opdwvl to grids times cases times wavelengths, whatever it held before, and returns once
// all cases are done. Input errors and surface misses do not come back as a status; they end in
// stoprun.
void calcdndt2(RunContext& ctx, const PathFrameData& data, std::vector<double>& opdwvl)
{
    Dndt2Run run(ctx, data, opdwvl);
    run.run();
}

}  // namespace marvex
