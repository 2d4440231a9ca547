// The aero-optic integrator (see calcaero.hpp): the frame's kernel of SOL AERO. Per lens the
// density law is set up once (the density range over the lens's own node entries and every
// case, and for a tabulated law the 1000-row resampled table), so a step costs one direct
// table lookup per case. Lenses given by nodes alone locate their points by the nearest
// lens nodes.
#include "solids/calcaero.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/closest3d.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/pathframe.hpp"
#include "solids/tables.hpp"
#include "surface/gridarrays.hpp"
#include "surface/ownerrows.hpp"

namespace marvex {

namespace {

// Gives the lens path frame the kernel that turns gas density along straight paths into a mean
// density and an optical path difference. calcaero builds one kernel and passes it to
// lenspathframe, which drives the run through the overridden methods. The constructor prepares the
// node tables and search settings shared by the lenses, while lensstart replaces the density law
// in law_ for one lens at a time. The segment methods only read law_, so lensstart has to run
// before them for each lens. Points of node-only lenses go through locate, and endlenses stops the
// run if lenses were reported as failed.
constexpr double kAeroBig = 1e20;

// Values of one segment and case: the stored twelve (first path value 0, Davg, OPD, the
// segment length in the last place).
enum AeroValue : int { kAvDavg = 1, kAvOpd = 2, kAvLen = 11, kAvCount = 12 };

// The entry of the material the lens's entrance surface names (the last one), or 0.
int aero_matpos(const RunContext& ctx, int lens)
{
    // The lens's sid1 surface supplies the material number, so the material of any other surface
    // of the lens has no influence here.
    const int mid = ctx.surftab.matid[static_cast<std::size_t>(ctx.lenstab.sid1[static_cast<std::size_t>(lens)])];
    int pos = 0;
    // The loop has no early exit, so with duplicate material numbers the highest entry wins.
    // Entries count from 1, which leaves 0 free to mean that none matched.
    for (int k = 1; k <= std::min<int>(ctx.cardcounts.nmat, static_cast<int>(kMaxMat)); ++k)
        if (ctx.matprop.matid[static_cast<std::size_t>(k)] == mid) pos = k;
    return pos;
}

// The law coefficient of a material (0 for a material without MATAO1 values).
double aero_coefof(const RunContext& ctx, int matpos)
{
    // Position 0 is used as an index too, so the material arrays need a readable entry 0 for
    // lenses whose material was not found.
    const auto k = static_cast<std::size_t>(matpos);
    return ctx.matprop.aotyp[k] == OpticEffect::Iso ? ctx.matprop.aocoef[k] : 0.0;
}

// Callback that calcaero places in the integrand record. The coefficient is handed back twice,
// through coef and as the return value, and for a tabulated law it is still the plain coefficient,
// not a table value.
double aero_lensmaterial(const RunContext& ctx, int matpos, double& coef)
{
    coef = aero_coefof(ctx, matpos);
    return coef;
}

// The frame's kernel for density fields. It keeps state for one lens at a time, so the segments of
// a lens must be finished before lensstart is called for the next one.
class AeroKernel final : public PathKernel {
public:
    // Groups the grid entries by owner once, then copies the entries of node-only lenses into
    // nodes_ for the nearest-node search. The results are not read until lensstart.
    AeroKernel(RunContext& ctx, const PathFrameData& data) : data_(data)
    {
        const GridArrays& g = *data.grids;
        const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
        const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
        nslot_ = nslot;
        const auto ngt = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
        // Owners are numbered with the slots first and the lenses after them, so with 3 slots lens
        // 2 is owner 5. lensstart repeats this sum with nslot_, which must therefore stay the
        // clamped count used here.
        owners_ = groupbyowner(ngt, static_cast<std::size_t>(nslot + nlens),
                               [&](std::size_t k) { return ownernumber(g.gridtab[k][0], nslot, nlens); });
        // The node table of the lenses given by nodes alone, searched by nearest nodes.
        nodelens_.assign(static_cast<std::size_t>(nlens) + 1, 0);
        for (int i = 1; i <= nlens; ++i) {
            if (ctx.lenstab.sel[static_cast<std::size_t>(i)] != kSelNode) continue;
            nodelens_[static_cast<std::size_t>(i)] = 1;
            for (std::size_t k : owners_.of(static_cast<std::size_t>(nslot + i))) {
                LensNode n;
                n.owner = g.gridtab[k][0];
                n.gid = g.gridtab[k][1];
                for (std::size_t a = 0; a < 3; ++a) {
                    // The cell table may be shorter than the grid table; entries beyond its end
                    // get cell 0 in all three directions.
                    n.cell[a] = k < g.gridcell.size() ? g.gridcell[k][a] : 0;
                    n.xyz[a] = g.gridxyz[k][a];
                }
                nodes_.push_back(n);
                // Pushed together with nodes_, so both vectors share positions. locate relies on
                // this to turn a found node back into its grid entry, stored as k + 1.
                noderow_.push_back(static_cast<std::int32_t>(k) + 1);
            }
        }
        // Built once after the nodes of every node-only lens are gathered, because later additions
        // to nodes_ would not be in the index.
        if (!nodes_.empty()) index_ = buildlensindex(nodes_);
        // At most eight nearest nodes; the cut value is the run's working setting.
        if (ctx.paramcopy.nclos3d < 1 || ctx.paramcopy.nclos3d > 8) ctx.paramcopy.nclos3d = 8;
        // A value outside 1 to 8 has become 8, not the nearer limit: 0 and 12 both give 8, while 3
        // stays 3. The change was made in ctx, so later readers of paramcopy see it as well.
        set_.nclos3d = ctx.paramcopy.nclos3d;
        set_.nctype = static_cast<NearWeight>(ctx.iparam[kParamNctype]);
        set_.igncell = ctx.iparam[kParamIgncell];
        set_.ncell = {ctx.cellgrid.nx, ctx.cellgrid.ny, ctx.cellgrid.nz};
        set_.diagprt = ctx.outopts.diagprt;
    }

    int nvalues() const override { return kAvCount; }

    // F2, A1 to A4: the density law of the lens, whatever its number of steps.
    void lensstart(RunContext& ctx, int lens) override
    {
        // Builds law_ in a fixed order: form and constants, density range, resampled table, and
        // last the reference term, which needs the table.
        const int diag = ctx.outopts.diagprt;
        const auto sl = static_cast<std::size_t>(lens);
        const int matpos = aero_matpos(ctx, lens);
        const auto k = static_cast<std::size_t>(matpos);
        const int mid = ctx.matprop.matid[k];
        // Starting from an empty law drops the table of the previous lens.
        law_ = AeroLaw{};
        // A material whose type is not Iso gets the constant form with coefficient 0. The
        // integrand is then 0 at every density, so the path difference is 0 while the mean density
        // is still summed.
        law_.form = ctx.matprop.aotyp[k] == OpticEffect::Iso ? ctx.matprop.aotabty[k] : TableForm::Const;
        law_.coef = aero_coefof(ctx, matpos);
        law_.nm = ctx.matprop.matnto[k];
        law_.w = ctx.lenstab.tref[sl];
        lens_ = lens;
        ns_ = ctx.lenstab.nstep[sl];

        // A1: the density range of the lens's own nodes over every case, and w.
        double lo = kAeroBig, hi = -kAeroBig;
        const ResultsArray& ra = *data_.results;
        for (std::int64_t c = 1; c <= ra.ndt; ++c) {
            // Results are stored case by case, with 18 values per grid entry, and the density is
            // the third of them. With 100 entries, case 2 and zero-based entry 4, the position is
            // 1800 + 72 + 3 = 1875.
            const std::int64_t base = 18 * ra.ngt * (c - 1) + 3;
            for (std::size_t r : owners_.of(static_cast<std::size_t>(nslot_ + lens))) {
                const double rho = ra.get(base + 18 * static_cast<std::int64_t>(r));
                lo = std::min(lo, rho);
                hi = std::max(hi, rho);
            }
        }
        // The reference density is put into the range so that the table also covers the lookup of
        // the reference term. For a lens without node entries or cases, both limits become w.
        lo = std::min(lo, law_.w);
        hi = std::max(hi, law_.w);

        // A2: the constant form.
        double aw = law_.coef;
        if (tabulated(law_.form)) {
            // A3: the law table, resampled over the lens's density range.
            const int src = ctx.matprop.aosrc[k], tid = ctx.matprop.aotabid[k];
            std::vector<double> x, y;
            const int n = gathertable(ctx, src, tid, x, y);
            // An empty table has to stop the run before the resampling loop passes x and y to the
            // interpolation.
            if (n == 0)
                stoprun(ctx, {" **Error: density law table has no points",
                              fmt("(A,I8,A,I8,A,I8)", {"   LenID=", ctx.lenstab.id[sl], "   MATAO1 MID=", mid, "   TID=", tid})});
            law_.dens.resize(kAeroTableRows);
            law_.value.resize(kAeroTableRows);
            for (int j = 0; j < kAeroTableRows; ++j) {
                const auto sj = static_cast<std::size_t>(j);
                // Rows are evenly spaced and include both ends. With lo = 1.0 and hi = 1.999 the
                // spacing is 0.001, so row 0 holds 1.0, row 1 holds 1.001 and row 999 holds 1.999.
                law_.dens[sj] = lo + j * (hi - lo) / (kAeroTableRows - 1);
                int fail = 0;
                // The table's form is applied only here. Later lookups receive no form and work
                // from the resampled rows alone.
                law_.value[sj] = tabinterp(x, y, law_.form, law_.dens[sj], fail);
                if (fail != 0) {
                    const std::vector<std::string> l =
                        fmtrecords("(/,/,\"**Fatal Error: failed interpolation on \",A8,I8)", {"MATAO1  ", mid});
                    stoprun(ctx, std::span<const std::string>(l));
                }
            }
            // The input points and the density limits are listed at any level above none; the 1000
            // resampled rows need a level above standard.
            if (diag > kDiagNone) {
                std::vector<std::string> l = fmtrecords(
                    "(/,2X,\"Material prop   MID=\",I9,/,2X,\"Material table  TID=\",I9,/,4X,\"J\",8X,\" Dens\",8X,\"Index\")",
                    {mid, tid});
                for (int j = 0; j < n; ++j)
                    l.push_back(fmt("(I5,2E13.5)", {j + 1, x[static_cast<std::size_t>(j)], y[static_cast<std::size_t>(j)]}));
                for (const std::string& s :
                     fmtrecords("(/,2X,\"Minimum density    =\",E13.5,/,2X,\"Maximum density    =\",E13.5)", {lo, hi}))
                    l.push_back(s);
                if (diag > kDiagStd) {
                    for (const std::string& s : fmtrecords("(/,2X,\"Interpolated table\",/,4X,\"J\",8X,\" Dens\",8X,\"Index\")", {}))
                        l.push_back(s);
                    for (int j = 0; j < kAeroTableRows; ++j)
                        l.push_back(fmt("(I5,2E13.5)",
                                        {j + 1, law_.dens[static_cast<std::size_t>(j)], law_.value[static_cast<std::size_t>(j)]}));
                }
                for (const std::string& s : l) reportlines(ctx, {s});
            }
            double slope = 0.0;
            int below = 0, above = 0;
            // Uses the same lookup as aerolawvalue, so at density w the integrand subtracts an
            // identical product and gives 0.
            aw = tabinterpu(law_.dens, law_.value, law_.w, slope, below, above);
        }
        // A4: the reference term.
        law_.cref = aw * (law_.w - law_.nm);
    }

    // Nothing is left to do here, since lensstart has already set up the material's law.
    void lensmaterial(RunContext&, int, int) override {}
    void batchclear() override {}

    void pathstart(RunContext& ctx, int, const Vec3&, const Vec3& dv, int gid, std::vector<std::string>& report) override
    {
        if (ctx.outopts.diagprt <= kDiagHigh) return;
        // A step count of zero or less is replaced by 1 to avoid dividing by zero in the listed
        // increments.
        const double ns = ns_ > 0 ? ns_ : 1;
        report.push_back(fmt("(2X,\"id=\",I8,\"   delx=\",3F10.4)", {gid, dv[0] / ns, dv[1] / ns, dv[2] / ns}));
    }

    bool segment(std::size_t path, const double* f, int npt, int ns, double ds, double len, double lambda,
                 double* out) const override
    {
        // A null mask means that every point was located, so both entry points share one
        // summation.
        return segmentgaps(path, f, nullptr, npt, ns, ds, len, lambda, out);
    }

    // F9.4: the trapezoidal sums over the located points; an interval that starts or ends
    // at a point passed over adds nothing.
    bool segmentgaps(std::size_t, const double* f, const char* missing, int npt, int ns, double ds, double len,
                     double lambda, double* out) const override
    {
        double davg = 0.0, opd = 0.0, prev = 0.0;
        bool hasprev = false;
        for (int k = 0; k < npt; ++k) {
            if (missing && missing[k]) {
                hasprev = false;
                continue;
            }
            // Each point carries six values, of which the third is the density.
            const double rho = f[6 * k + 2];
            if (hasprev) {
                const double mean = (prev + rho) / 2.0;
                // The divisor is the full step count even when intervals are dropped. Densities 1,
                // 2 and 3 with ns = 2 give 1.5 / 2 + 2.5 / 2 = 2; with the middle point missing,
                // neither interval counts and the sum is 0.
                davg += mean / ns;
                // The law is evaluated at the interval's mean density, not averaged from its two
                // ends. Dividing by lambda expresses the result in waves, which requires ds and
                // lambda in the same length unit.
                opd += aerointegrand(law_, mean) * ds / lambda;
            }
            prev = rho;
            hasprev = true;
        }
        // Clears the unused places too, so out must have room for all twelve values.
        std::fill(out, out + kAvCount, 0.0);
        out[kAvDavg] = davg;
        out[kAvOpd] = opd;
        out[kAvLen] = len;
        return true;
    }

    void failed(double len, double* out) const override
    {
        // A failed path keeps its length, but its mean density and path difference are reported as
        // 0.
        std::fill(out, out + kAvCount, 0.0);
        out[kAvLen] = len;
    }

    void segmentdone(RunContext&, int, int, const Vec3&, const Vec3&, const double*, long) override {}

    void reportrows(RunContext& ctx, int gid, long c, int j, const double* v, std::vector<std::string>& rows) const override
    {
        if (ctx.outopts.diagprt <= kDiagMed) return;
        rows.push_back(fmt("(2X,I8,I4,I4,3E11.3)", {gid, c, j, v[kAvLen], v[kAvDavg], v[kAvOpd]}));
    }

    bool plotsteps(const RunContext&) const override { return false; }

    // Keeps places 0, 1, 2 and 11, the ones segmentgaps gives a meaning; a new value in another
    // place must be admitted here as well.
    bool stores(int v) const override { return v < 3 || v == kAvLen; }

    // Finds the grid entries and weights for point p of a node-only lens. Returns 0 when located,
    // 1 when the search failed (with n = 0), and -1 when the lens is not node-only and this search
    // does not apply.
    int locate(RunContext& ctx, int lens, int gid, int k, const Vec3& p, std::int32_t* nodes, double* w, int& n,
               std::vector<std::string>& report) override
    {
        const auto sl = static_cast<std::size_t>(lens);
        if (sl >= nodelens_.size() || nodelens_[sl] == 0) return -1;
        const GridArrays& g = *data_.grids;
        LensBox box;
        box.min = g.lensboxmin[sl];
        box.max = g.lensboxmax[sl];
        Closest3dResult r;
        if (!nodes_.empty()) closest3d(ctx, index_, box, lens, gid, {p[0], p[1], p[2]}, set_, r);
        n = 0;
        if (nodes_.empty() || r.fail != 0) {
            if (ctx.outopts.diagprt > kDiagMed) report.push_back(fmt("(2X,\"close3d grid=\",I10,\" step=\",I2,\" failed\")", {gid, k}));
            return 1;
        }
        for (int i = 0; i < r.count; ++i) {
            const int pos = r.nodes[static_cast<std::size_t>(i)];
            // Position 0 stands for no node, so it is skipped together with its weight. Counting
            // with n keeps nodes and w parallel and free of holes.
            if (pos == 0) continue;
            // Search positions count from 1 within nodes_, hence the subtraction; the value handed
            // out is again a 1-based grid entry.
            nodes[n] = noderow_[static_cast<std::size_t>(pos - 1)];
            w[n] = r.weights[static_cast<std::size_t>(i)];
            ++n;
        }
        return 0;
    }

    bool passmissing(const RunContext& ctx) const override { return ctx.iparam[kParamIgnpnts] == 1; }

    bool misslines(const RunContext& ctx, int gid, int k, int, const Vec3& p, std::vector<std::string>& lines) const override
    {
        if (ctx.outopts.diagprt > kDiagMed)
            for (const std::string& l : fmtrecords("(2X,\"**Error: NOT found in solid\",\" Grid=\",I8,\" int incr=\",I3,/,5X,"
                                                   "\"position=\",3E11.3)",
                                                   {gid, k, p[0], p[1], p[2]}))
                lines.push_back(l);
        return true;
    }

    bool failurelines(RunContext& ctx, int lens, int failures) override
    {
        const std::vector<std::string> l =
            fmtrecords("(2X,\"**Error: \",I6,\" integ pnts NOT found in lens \",I8,/,2X,\"See Error at end of .fit file for "
                       "more info.\")",
                       {failures, ctx.lenstab.id[static_cast<std::size_t>(lens)]});
        for (const std::string& s : l) screenandreport(ctx, {s});
        return true;
    }

    bool searchsummary(RunContext& ctx, int) override
    {
        // Returns false without writing anything when this flag is 0; otherwise the listed nclos3d
        // is the corrected value in use.
        if (ctx.lenstab.allsel3 == 0) return false;
        for (const std::string& s : fmtrecords("(/,2X,\"Search info:  ncell =\",3I8,\"    nclos3d=\",I3)",
                                               {ctx.cellgrid.nx, ctx.cellgrid.ny, ctx.cellgrid.nz, set_.nclos3d}))
            reportlines(ctx, {s});
        return true;
    }

    // F12: points outside the mesh end the run after the last lens.
    void endlenses(RunContext& ctx, const PathFrameData&, const std::vector<int>& failedlenses,
                   const std::vector<std::vector<std::size_t>>&) override
    {
        if (failedlenses.empty()) return;
        const std::vector<std::string> l = fmtrecords(
            "(/,2X,\"**Error: # lenses with integ pnts NOT in FEM=\",I3,/,2X,\"**Program can NOT continue\",/,2X,\"  "
            "Integration points are found to be outisde the\",/,2X,\"  FE mesh of the lenses indicated above.\",/,2X,\"  "
            "Possible solutions are:\",/,2X,\"  Check surface geometry vs. FEM geometry.\",/,2X,\"  Check exit surface "
            "aperture data.\",/,2X,\"  Integration paths grazing along lens edge faces\",/,2X,\"  are commonly a "
            "problem.\",/,2X,\"  Increase search tolerance.\")",
            {static_cast<int>(failedlenses.size())});
        // Stopping here and not at the first bad lens lets the messages for all lenses come out
        // first. The text goes to the report as well only when diagnostics are on.
        stoprun(ctx, std::span<const std::string>(l), ctx.outopts.diagprt > kDiagNone ? StopTo::ScreenAndReport : StopTo::Screen);
    }

private:
    // A copy of the frame data, but the grids and results are reached through it by dereferencing,
    // so they must outlive the kernel.
    PathFrameData data_;
    int nslot_ = 0;
    OwnerRows owners_;
    // Indexed by lens number from 1; a nonzero entry marks a lens given by nodes alone.
    std::vector<char> nodelens_;
    std::vector<LensNode> nodes_;
    std::vector<std::int32_t> noderow_;  // per node of nodes_: its entry (1-based)
    LensNodeIndex index_;
    Closest3dSettings set_;
    AeroLaw law_;
    int lens_ = 0, ns_ = 0;
};

}  // namespace

double aerolawvalue(const AeroLaw& law, double rho)
{
    // For a tabulated form, dens and value must already be filled, as lensstart does before any
    // segment is summed.
    if (!tabulated(law.form)) return law.coef;
    double slope = 0.0;
    int below = 0, above = 0;
    return tabinterpu(law.dens, law.value, rho, slope, below, above);
}

void calcaero(RunContext& ctx, const PathFrameData& data)
{
    AeroKernel kernel(ctx, data);
    PathIntegrand ig;
    ig.progress = "  Begin aero integration solid#  =";
    ig.title = "Begin aero integration of 3D Solid";
    ig.legend = fmtrecords("(/,5X,\"Lid = Load case #\",/,5X,\"xo  = extra output layer\",/,5X,\"Len = Path Length (FEA units)\","
                           "/,5X,\"Davg= Avg density\",/,5X,\"OPD = average Optical Path Difference (waves)\",/,/,7X,\"Gid\","
                           "1X,\"Lid\",2X,\"xo\",4X,\"Len\",8X,\"Davg\",7X,\"OPD\")",
                           {});
    ig.lensmaterial = aero_lensmaterial;
    ig.avglabel = "   Matao=";
    ig.plotbypost = true;
    // The record holds only the address of this local kernel, which works because lenspathframe is
    // called before calcaero returns.
    ig.kernel = &kernel;
    lenspathframe(ctx, data, ig);
}

}  // namespace marvex
