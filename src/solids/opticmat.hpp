// The optical material model of the thermo-optic integrators: per lens and evaluation
// wavelength the index of the lens material (constant, table versus wavelength, eight-term
// dispersion series, Sellmeier formula) and a table of the net index change versus
// temperature from the lens's reference temperature, built from the material's dn/dT
// (constant, linear or log-log table, dn/dT dispersion formula, Schott thermo-optic
// formula), the surrounding medium and the reference the run asks for (PARAM TODN).
//
// `calcnabs` is the entry every thermo-optic integrator calls once before its lens loop;
// `calctabdndt` builds the table of one lens and wavelength; `schottdndt` is the Schott
// formula and `intdndt` the trapezoid integral of a dn/dT table between two temperatures.
//
// Every failure of the material data stops the run (exit 1) at every print level: a
// coefficient set that is not there, a table a table model reads that has no points, an
// interpolation or integration that fails, a formula without a real index. Going on with
// other numbers would give wrong path differences without a sign.
#pragma once

#include <span>
#include <vector>

#include "records/rec_optics.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// The material tables of every lens. Lenses 1..nlens, wavelengths 1..nwl, temperature
// points 1..ntemp.
struct LensMaterialTables {
    int ntemp = 0, nlens = 0, nwl = 0;
    std::vector<double> dntab;   // lensdntab: column 0 the temperatures, column w the net change at wavelength w
    std::vector<double> nabs;    // lensnabs: the index in the material's own reference
    std::vector<double> nref;    // the relative index n_ref the dn/dT of the material is taken with
    std::vector<double> todn;    // the divisor of the net change (n_medTo under TODN CRR, else 1)
    std::vector<int> matrow;     // per lens (index 0 unused): its matprop row

    double& tab(int lens, int k, int col)
    {
        return dntab[(static_cast<std::size_t>(lens - 1) * static_cast<std::size_t>(ntemp) + static_cast<std::size_t>(k - 1)) *
                         static_cast<std::size_t>(nwl + 1) +
                     static_cast<std::size_t>(col)];
    }
    double tab(int lens, int k, int col) const { return const_cast<LensMaterialTables*>(this)->tab(lens, k, col); }
    std::size_t at(int lens, int w) const
    {
        return static_cast<std::size_t>(lens - 1) * static_cast<std::size_t>(nwl) + static_cast<std::size_t>(w - 1);
    }
};

// The net index change table of one lens and wavelength.
struct DndtTable {
    std::vector<double> temp;   // the temperature grid
    std::vector<double> delta;  // the net index change from Tref at each grid temperature
    double nref = 0.0;          // the relative index the material's dn/dT is taken with
    double nmedto = 1.0;        // the medium index at the material's To
};

// Fills the tables of every lens with ntemp temperature points (at least 2): the material
// of each lens (a material id of -1 takes an earlier slot's and is written back), its
// temperature range over every case, its index and net change at every wavelength.
void calcnabs(RunContext& ctx, int ntemp, const GridArrays& g, const ResultsArray& ra, LensMaterialTables& out);

// The index of matprop row `row` at wavelength lambda (nm) from its index model.
double materialindex(RunContext& ctx, int row, double lambda);

// The net change table of matprop row `row` at wavelength lambda (nm) with the index nw
// over the nodal range [tmin, tmax] widened to take tref.
void calctabdndt(RunContext& ctx, int row, int ntemp, double tmin, double tmax, double tref, double lambda, double nw,
                 bool trace, DndtTable& out);

// The Schott thermo-optic formula: coef D0, D1, D2, E0, E1, lambdaTK (nm); n the relative
// index, t and t0 the temperature and the reference temperature, lambda in nm. fail is set
// to 1 (and dndt 0) when the wavelength sits at a positive lambdaTK; otherwise left alone.
void schottdndt(std::span<const double> coef, double n, double t, double t0, double lambda, double& dndt, int& fail);

// Integral of the table (x, y) in form `model` (CONST, LINLIN or LOGLOG) from t0
// to t in nsteps trapezoid steps; 0 when |t - t0| < 1e-6. fail is set when an
// interpolation fails (the result is then 0). With walk the interval of each abscissa is
// found from the previous one (the same interval the search from the first one finds, for
// tables in ascending order); without it every abscissa is searched from the first interval.
double intdndt(std::span<const double> x, std::span<const double> y, TableForm model, double t0, double t, int nsteps,
               int& fail, bool walk = true);

// intdndt of a LINLIN table from t0 to each of ts (out[i] for ts[i]), all at once: on a
// table whose abscissae rise by at least 1e-6 each the interpolant is continuous and
// piecewise linear, so each trapezoid sum is its exact integral plus, for every table point
// strictly between t0 and t, that point's change of slope times h^2 u (1 - u) / 2 (u the
// point's place within its step of length h): the same sums to rounding, in time of the
// table points crossed instead of nsteps interpolations. Any other table goes through
// intdndt.
void intdndtlinlin(std::span<const double> x, std::span<const double> y, double t0, std::span<const double> ts, int nsteps,
                   std::span<double> out);

}  // namespace marvex
