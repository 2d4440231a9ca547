// The thermo-optic integrator (see calcdndt1.hpp): its material tables, its integrand and
// its texts on the lens path frame.
//
// A path leaving the mesh stores -1e20 as its mean temperature change and path difference
// (and as its start temperature when its first point is already outside), and the same
// marker in every wavelength's entry of the per-wavelength table, so the output passes
// that copy that table never see a partial sum on a node of weight 0.
#include "solids/calcdndt1.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/opticmat.hpp"
#include "solids/pathframe.hpp"
#include "solids/tables.hpp"
#include "surface/gridarrays.hpp"
#include "surface/ownerrows.hpp"

namespace marvex {

namespace {

// Integrates the index change caused by temperature along lens paths, for the main wavelength
// result and for each evaluation wavelength. calcdndt1 first has calcnabs fill the material
// tables, then sizes and zeroes the per-wavelength table, and last runs the path frame with a
// Dndt1Kernel. For each lens the kernel takes either tabulated net changes or a closed formula,
// and netchange hides that choice from segment. Results leave by two routes: the frame stores the
// values picked by stores, while segmentstored adds the wavelength sums to opdwvl.
constexpr double kDndt1Fail = -1e20;
constexpr int kDndt1Temps = 1001;
constexpr double kDndt1Small = 1e-6;

// The Schott formula of one wavelength, integrated: F(t) = (D0 t + D1 t^2 + D2 t^3 +
// (E0 t + E1 t^2) / den) * fac.
struct Dndt1Schott {
    // Factors that depend on wavelength but not on temperature, computed once per lens; todn
    // divides the finished difference in netchange.
    double den = 1.0, fac = 0.0, todn = 1.0;
};

// Holds references to the material tables, the wavelength table and the row lists, so the caller's
// objects must outlive it and opdwvl must already have its full size.
class Dndt1Kernel final : public PathKernel {
public:
    Dndt1Kernel(const LensMaterialTables& tabs, std::vector<double>& opdwvl, std::int64_t ngt, std::int64_t ndt,
                const OwnerRows& lensrows)
        : tabs_(tabs), opdwvl_(opdwvl), ngt_(ngt), ndt_(ndt), lensrows_(lensrows)
    {
    }

    // Twelve fixed positions come first, followed by one path difference per wavelength: three
    // wavelengths give 15 values, with the differences at 12, 13 and 14.
    int nvalues() const override { return 12 + tabs_.nwl; }

    void lensstart(RunContext& ctx, int lens) override
    {
        // The capacity check of the lens's node rows: the last entry of the lens in the
        // last case reaches the highest position.
        std::int64_t last = 0;
        for (std::size_t r : lensrows_.of(static_cast<std::size_t>(lens))) last = std::max<std::int64_t>(last, static_cast<std::int64_t>(r) + 1);
        // Nothing is done with the row itself. The check is skipped for a lens without rows, a run
        // without cases, or when setresults has not been called.
        if (last > 0 && ndt_ > 0 && ra_) (void)ra_->row(ctx, RowGroup::DistFirst, ndt_, last, 6);
    }

    // Copies the lens's temperature table into plain vectors and, for a Sellmeier material,
    // prepares the formula that netchange then uses in place of interpolation.
    void lensmaterial(RunContext& ctx, int lens, int matpos) override
    {
        const auto k = static_cast<std::size_t>(matpos);
        const MatProp& m = ctx.matprop;
        tref_ = ctx.lenstab.tref[static_cast<std::size_t>(lens)];
        // Scales the failure marker in opdwvl. A factor of 0 would turn the marker into zero, and
        // segmentstored would take the fresh zero entries for failed ones and add nothing, hence
        // the fallback to 1.
        wl_ = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
        const auto nt = static_cast<std::size_t>(tabs_.ntemp);
        temps_.resize(nt);
        // One vector per wavelength, all sharing temps_, in the form that tabinterpu is given.
        // Indices start at 1 in tab and at 0 here, and column 0 of tab holds the temperature.
        deltas_.assign(static_cast<std::size_t>(tabs_.nwl), std::vector<double>(nt));
        for (int t = 1; t <= tabs_.ntemp; ++t) {
            temps_[static_cast<std::size_t>(t - 1)] = tabs_.tab(lens, t, 0);
            for (int w = 1; w <= tabs_.nwl; ++w) deltas_[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(t - 1)] = tabs_.tab(lens, t, w);
        }
        schott_ = m.totabty[k] == TableForm::Sellm;
        schotts_.clear();
        if (!schott_) return;
        int setid = m.totabid[k], found = 0;
        // A later card with the same id wins. The card count is limited to the table's capacity so
        // that the loop cannot run past its end.
        for (int e = 1; e <= std::min<int>(ctx.cardcounts.sellm, static_cast<int>(decltype(ctx.sellmtab.id)::capacity)); ++e)
            if (ctx.sellmtab.id[static_cast<std::size_t>(e)] == setid) found = e;
        coef_ = ctx.sellmtab.c[static_cast<std::size_t>(found)];
        to_ = m.matnto[k];
        for (int w = 1; w <= tabs_.nwl; ++w) {
            const double l = ctx.evlwvl.wl[static_cast<std::size_t>(w)] / 1000.0, ltk = coef_[5] / 1000.0;
            // The sign of the coefficient survives its squaring. With wavelengths of 500 and 200,
            // den is 0.25 - 0.04 = 0.21; with -200 it is 0.25 + 0.04 = 0.29. A coefficient near
            // zero counts as positive, where the sign hardly matters.
            const double s = std::abs(ltk) < kDndt1Small ? 1.0 : (ltk > 0.0 ? 1.0 : -1.0);
            Dndt1Schott sc;
            sc.den = l * l - s * ltk * ltk;
            // With a negative coefficient den is a sum of squares and needs no test. Otherwise the
            // run also stops when the wavelength is shorter than the coefficient, since den is
            // then negative.
            if (s > 0.0 && sc.den < kDndt1Small)
                stoprun(ctx, {listdirected({" **error in Sellmeier id =", setid}), listdirected({"   evaluation wavelength equals LambdaTK"}),
                              listdirected({"   causes division by zero"})});
            const double n = tabs_.nref[tabs_.at(lens, w)];
            // Converts a change of the squared index term into one of the index itself; for n =
            // 1.5 the factor is 1.25 / 3 = 0.4167.
            sc.fac = (n * n - 1.0) / (2.0 * n);
            sc.todn = tabs_.todn[tabs_.at(lens, w)];
            schotts_.push_back(sc);
        }
    }

    void batchclear() override {}
    void pathstart(RunContext&, int, const Vec3&, const Vec3&, int, std::vector<std::string>&) override {}

    // Sums over npt - 1 steps, each evaluated at the mean of its end temperatures. There is no
    // failing case in the integrand, so the result is true even for zero points, which leave the
    // sums at 0.
    bool segment(std::size_t, const double* f, int npt, int ns, double ds, double len, double lambda, double* out) const override
    {
        std::fill(out, out + nvalues(), 0.0);
        double tprev = 0.0;
        const int nwl = tabs_.nwl;
        for (int k = 0; k < npt; ++k) {
            // Temperature is the third of the six field values kept per point.
            const double t = f[6 * k + 2];
            if (k == 0) {
                out[0] = t;
            } else {
                const double tm = (tprev + t) / 2.0;
                // Temperatures of 20, 22 and 26 with a reference of 20 and two steps give 1 / 2 +
                // 4 / 2 = 2.5 as the mean change.
                out[1] += (tm - tref_) / ns;
                for (int w = 0; w < nwl; ++w) {
                    const double dn = netchange(w, tm);
                    // The main path difference follows the first wavelength and is in waves. The
                    // per-wavelength sums stay in length units and are not divided by lambda.
                    if (w == 0) out[2] += dn * ds / lambda;
                    out[12 + w] += dn * ds;
                }
            }
            tprev = t;
        }
        out[11] = len;
        return true;
    }

    // The partial integration is run for its start temperature, which is real as long as one point
    // was found. The mean change and path difference cover only part of the path and are
    // overwritten by the marker; the wavelength sums are left partial, and segmentstored ignores
    // them for a failed segment.
    void failedsegment(std::size_t path, const double* f, int npt, int ns, double ds, double len, double lambda,
                       double* out) const override
    {
        segment(path, f, npt, ns, ds, len, lambda, out);
        if (npt == 0) out[0] = kDndt1Fail;
        out[1] = out[2] = kDndt1Fail;
    }

    void failed(double len, double* out) const override
    {
        std::fill(out, out + nvalues(), 0.0);
        out[0] = out[1] = out[2] = kDndt1Fail;
        out[11] = len;
    }

    // The start and mean temperatures are stored as they are; the path difference and
    // the length times the wavelength.
    double storescale(int v, double lambda) const override { return v < 2 ? 1.0 : lambda; }
    // Start temperature, mean change, path difference and length are stored by the frame; the
    // wavelength values are left to segmentstored.
    bool stores(int v) const override { return v < 3 || v == 11; }

    void segmentdone(RunContext&, int, int, const Vec3&, const Vec3&, const double*, long) override {}

    // Adds a segment to its node entry for each case and wavelength, so segments sharing an entry
    // accumulate. A failure is final: it replaces any sum already there, and later segments are
    // not added to it.
    void segmentstored(RunContext&, int, std::int64_t entry, int, const double* values, long ndt, bool failed) override
    {
        const auto nv = static_cast<std::size_t>(nvalues());
        for (long c = 1; c <= ndt; ++c)
            for (int w = 1; w <= tabs_.nwl; ++w) {
                double& o = opdwvl_[opdwvlindex(ngt_, ndt_, entry, c, w)];
                if (failed)
                    o = kDndt1Fail * wl_;
                else if (o != kDndt1Fail * wl_)
                    o += values[static_cast<std::size_t>(c - 1) * nv + 12 + static_cast<std::size_t>(w - 1)];
            }
    }

    void reportrows(RunContext& ctx, int gid, long c, int j, const double* v, std::vector<std::string>& rows) const override
    {
        if (ctx.outopts.diagprt <= kDiagMed) return;
        rows.push_back(fmt("(2X,I8,I4,I4,1P3E11.3)", {gid, c, j, v[11], v[1], v[2]}));
    }

    bool plotsteps(const RunContext& ctx) const override { return ctx.paramcopy.omitpth == 1; }

    void endlenses(RunContext& ctx, const PathFrameData& data, const std::vector<int>& failedlenses,
                   const std::vector<std::vector<std::size_t>>& lensentries) override
    {
        pathomitend(ctx, data, failedlenses, lensentries);
    }

    bool lensfailedlines(const RunContext& ctx, int lens, int failures, std::vector<std::string>& lines) const override
    {
        lines = fmtrecords("(2X,\"**Error: \",I6,\" integ pnts NOT found in lens \",I8,/,2X,"
                           "\"See Error at end of .fit file for more info.\")",
                           {failures, ctx.lenstab.id[static_cast<std::size_t>(lens)]});
        return true;
    }

    // Has to be called before the frame starts, as lensstart uses the pointer for its capacity
    // check.
    void setresults(ResultsArray* ra) { ra_ = ra; }

private:
    // The net index change from Tref at temperature t and wavelength w (0-based).
    double netchange(int w, double t) const
    {
        if (schott_) {
            const Dndt1Schott& sc = schotts_[static_cast<std::size_t>(w)];
            auto big = [&](double x) {
                return (coef_[0] * x + coef_[1] * x * x + coef_[2] * x * x * x + (coef_[3] * x + coef_[4] * x * x) / sc.den) * sc.fac;
            };
            // The formula is an integral over temperature measured from to_, so subtracting its
            // value at tref_ makes the change exactly zero at the reference temperature. With only
            // the first coefficient set, to 1e-6, and to_ = tref_ = 20, t = 30 gives 1e-5 times
            // fac, divided by todn.
            return (big(t - to_) - big(tref_ - to_)) / sc.todn;
        }
        // The slope and the two counters are required arguments of tabinterpu; their results are
        // dropped here.
        double slope = 0.0;
        int below = 0, above = 0;
        return tabinterpu(temps_, deltas_[static_cast<std::size_t>(w)], t, slope, below, above);
    }

    const LensMaterialTables& tabs_;
    std::vector<double>& opdwvl_;
    std::int64_t ngt_ = 0, ndt_ = 0;
    const OwnerRows& lensrows_;
    ResultsArray* ra_ = nullptr;
    double tref_ = 0.0, wl_ = 1.0, to_ = 0.0;
    bool schott_ = false;
    std::array<double, 6> coef_{};
    std::vector<Dndt1Schott> schotts_;
    std::vector<double> temps_;
    std::vector<std::vector<double>> deltas_;
};

}  // namespace

// K2: the wavelengths, the lens indices and the net change tables.
void dndtmaterialreport(RunContext& ctx, const LensMaterialTables& t)
{
    // The heading parts are collected and written first, then the table follows row by row without
    // being held in memory.
    std::vector<std::string> l;
    auto add = [&](const std::vector<std::string>& v) { l.insert(l.end(), v.begin(), v.end()); };
    add(fmtrecords("(/,/,2X,\"Number of evaluation wavelengths =\",I3)", {t.nwl}));
    std::vector<FArg> args;
    for (int w = 1; w <= t.nwl; ++w) args.emplace_back(ctx.evlwvl.wl[static_cast<std::size_t>(w)]);
    add(fmtrecords("(8X,1P6E12.4)", std::span<const FArg>(args)));
    for (int k = 1; k <= t.nlens; ++k) {
        add(fmtrecords("(2X,\"Lens#=\",I5,\" evaluation indices\")", {k}));
        args.clear();
        for (int w = 1; w <= t.nwl; ++w) args.emplace_back(t.nabs[t.at(k, w)]);
        add(fmtrecords("(8X,1P6E12.4)", std::span<const FArg>(args)));
    }
    args.clear();
    for (int w = 1; w <= t.nwl; ++w) args.emplace_back(w);
    add(fmtrecords("(/,/,2X,\"Table of abs dn/dT\",/,2X,\"Lens#\",\" Step\",\"    Temp\",6I12)", std::span<const FArg>(args)));
    for (const std::string& s : l) reportlines(ctx, {s});
    for (int k = 1; k <= t.nlens; ++k)
        for (int p = 1; p <= t.ntemp; ++p) {
            args.clear();
            args.emplace_back(k);
            args.emplace_back(p);
            // Column 0 puts the temperature ahead of the wavelength columns. The record takes six
            // values, and the format carries the next six over to a second, indented record.
            for (int w = 0; w <= t.nwl; ++w) args.emplace_back(t.tab(k, p, w));
            for (const std::string& s : fmtrecords("(2X,I5,I5,F8.3,1P6E12.4,/,20X,1P6E12.4)", std::span<const FArg>(args)))
                reportlines(ctx, {s});
        }
}

std::size_t opdwvlindex(std::int64_t ngt, std::int64_t ndt, std::int64_t e, std::int64_t c, int w)
{
    // All three numbers start at 1; the node entry runs fastest, then the case, then the
    // wavelength. With 100 entries and 3 cases, entry 5 of case 2 at wavelength 2 is at (1 * 3 +
    // 1) * 100 + 4 = 404.
    return static_cast<std::size_t>((static_cast<std::int64_t>(w - 1) * ndt + (c - 1)) * ngt + (e - 1));
}

void calcdndt1(RunContext& ctx, const PathFrameData& data, std::vector<double>& opdwvl)
{
    const GridArrays& g = *data.grids;
    ResultsArray& res = *data.results;
    // K1, K2: the table and the material tables.
    LensMaterialTables tabs;
    calcnabs(ctx, kDndt1Temps, g, res, tabs);
    const std::int64_t ngt = res.ngt, ndt = res.ndt;
    // Comes after calcnabs because the number of wavelengths is known only then. The entries must
    // start at zero as segmentstored adds to them, and negative counts are taken as 0, giving an
    // empty table.
    opdwvl.assign(static_cast<std::size_t>(std::max<std::int64_t>(ngt, 0) * std::max<std::int64_t>(ndt, 0) * tabs.nwl), 0.0);
    if (ctx.outopts.diagprt >= kDiagMed) dndtmaterialreport(ctx, tabs);

    const auto ngrid = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    // A negative first entry in the grid table names the owning lens, so -3 puts the row under
    // lens 3; other rows go to owner 0, which is no lens.
    const OwnerRows lensrows = groupbyowner(ngrid, static_cast<std::size_t>(tabs.nlens), [&](std::size_t r) -> std::size_t {
        const int o = g.gridtab[r][0];
        return o < 0 ? static_cast<std::size_t>(-o) : 0;
    });
    // The kernel keeps references to tabs, opdwvl and lensrows, all of which live until
    // lenspathframe has returned.
    Dndt1Kernel kernel(tabs, opdwvl, ngt, ndt, lensrows);
    kernel.setresults(&res);
    PathIntegrand ig;
    ig.progress = "  Begin dndt1 integration solid# =";
    ig.title = "Begin dndt1 integration of 3D Solid";
    ig.legend = fmtrecords("(/,5X,\"Lid = Load case #\",/,5X,\"xo  = extra output layer\",/,5X,\"Len = Path Length (FEA units)\","
                           "/,5X,\"DT  = Avg temperature change-Tref (deg)\",/,5X,\"OPD = average Optical Path Difference "
                           "(waves)\",/,/,7X,\"Gid\",1X,\"Lid\",2X,\"xo\",4X,\"Len\",9X,\"DT\",8X,\"OPD\")",
                           {});
    ig.avgn = false;
    ig.kernel = &kernel;
    ig.exitbyextents = true;
    ig.plototherempty = true;
    lenspathframe(ctx, data, ig);
}

}  // namespace marvex
