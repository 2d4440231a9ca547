// The optical material model (see opticmat.hpp). The medium: MATMED gives its index medn
// at mednto, its constant dn/dT and the dn/dT table (matprop.mednsrc, medtyp, medtid);
// MATMED1 adds the table of its index versus wavelength (matprop.meddtsrc, meddttyp,
// meddttid), without which the medium index is medn at every wavelength.
#include "solids/opticmat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/invariant.hpp"
#include "common/parallel.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/tables.hpp"
#include "surface/gridarrays.hpp"
#include "surface/ownerrows.hpp"

namespace marvex {

namespace {

// Serves three tests: the narrowest table interval that is interpolated, the least temperature
// change that is integrated, and the least denominator (in square micrometres) and LambdaTK (in
// micrometres) of the Schott formula.
constexpr double kOpticmatSmall = 1e-6;
// The ends of a constant's two-point table, far enough out that a real temperature or wavelength
// lies between them.
constexpr double kOpticmatBig = 1e20;
// The trapezoid steps of each dn/dT integral, whatever its temperature span.
constexpr int kOpticmatSteps = 1000;

// The coefficients of the last entry of a list whose id matches, or nullptr.
template <class List>
const auto* opticmat_lookup(const List& list, int count, int id)
{
    // Points at the stored coefficient array itself, so the caller gets a reference into the run's
    // tables and not a copy.
    decltype(&list.c[1]) found = nullptr;
    // Entries count from 1, and the count is capped at the list's capacity. The loop has no early
    // exit, so that of two entries with one id the later wins.
    for (int e = 1; e <= std::min<int>(count, static_cast<int>(decltype(list.id)::capacity)); ++e)
        if (list.id[static_cast<std::size_t>(e)] == id) found = &list.c[static_cast<std::size_t>(e)];
    return found;
}

// The same search as opticmat_lookup, written out because this list keeps its coefficients in
// member a, not c.
const std::array<double, 8>* opticmat_ndsp(const RunContext& ctx, int id)
{
    const std::array<double, 8>* found = nullptr;
    for (int e = 1; e <= std::min<int>(ctx.cardcounts.ndsp, static_cast<int>(decltype(ctx.ndsp.id)::capacity)); ++e)
        if (ctx.ndsp.id[static_cast<std::size_t>(e)] == id) found = &ctx.ndsp.a[static_cast<std::size_t>(e)];
    return found;
}

[[noreturn]] void opticmat_stopline(RunContext& ctx, const char* text, int id)
{
    stoprun(ctx, {listdirected({text, id})});
}

[[noreturn]] void opticmat_notreal(RunContext& ctx, const char* what, int mid, int setid, double lambda)
{
    stoprun(ctx, {std::string(" **Error: ") + what + " gives no real index",
                  fmt("(A,I8,A,I8,A,F10.3)", {"   Material ID=", mid, "  Set ID=", setid, "  Wavelength (nm)=", lambda})});
}

// The flag chooses between the integration and the interpolation wording; what and id fill the
// fields that follow it.
[[noreturn]] void opticmat_failed(RunContext& ctx, bool integration, const char* what, int id)
{
    const std::vector<std::string> l = fmtrecords(
        integration ? "(/,/,\"**Fatal Error: failed integration on   \",A8,I8)" : "(/,/,\"**Fatal Error: failed interpolation on \",A8,I8)",
        {what, id});
    stoprun(ctx, std::span<const std::string>(l));
}

// A table of a table model: the points of `id` from `source`; no points stop the run.
void opticmat_table(RunContext& ctx, int source, int id, std::vector<double>& x, std::vector<double>& y)
{
    if (gathertable(ctx, source, id, x, y) <= 0) opticmat_stopline(ctx, "**Table data NOT Found Table=", id);
}

// Turns a constant into a table of two equal values, so that the lookups and the table block of
// the report need no separate path for constant models.
void opticmat_consttable(double v, std::vector<double>& x, std::vector<double>& y)
{
    x = {-kOpticmatBig, kOpticmatBig};
    y = {v, v};
}

// The table block of the report: heading, id and the points.
void opticmat_tableblock(RunContext& ctx, const char* title, int id, const std::vector<double>& x, const std::vector<double>& y)
{
    std::vector<std::string> l = fmtrecords("(/,2X,A20,I9,/,4X,\"J\",8X,\" Temp\",8X,\"Value\")", {title, id});
    // The loop runs over x and reads y at the same position, so y must be at least as long as x.
    for (std::size_t k = 0; k < x.size(); ++k) l.push_back(fmt("(I5,1P2E13.5)", {static_cast<long>(k + 1), x[k], y[k]}));
    for (const std::string& s : l) reportlines(ctx, {s});
}

void opticmat_lines(RunContext& ctx, const std::vector<std::string>& l)
{
    for (const std::string& s : l) reportlines(ctx, {s});
}

// The walking interpolation of intdndt: i is the interval of the previous abscissa.
double opticmat_walkinterp(std::span<const double> x, std::span<const double> y, TableForm form, double xq, std::size_t& i,
                           int& fail)
{
    // The caller keeps i between calls. Steps that lie close together move it by few intervals,
    // which spares a full search each time; this needs abscissas in ascending order.
    fail = 0;
    const std::size_t n = std::min(x.size(), y.size());
    // With fewer than two points there is no interval to walk, and x[i + 1] below would read past
    // the end.
    if (n < 2) return tabinterp(x, y, form, xq, fail);
    while (i + 2 < n && x[i + 1] < xq) ++i;
    while (i > 0 && x[i] >= xq) --i;
    // The walk ends in the lower interval when xq falls on a table point, whichever side it came
    // from: with x = 0, 10, 20 and xq = 10, i is 0 both from 0 and from 1.
    const bool found = x[i] <= xq && xq <= x[i + 1];
    if (!found) {
        // Outside the table a log-log form fails, while the other forms hold the nearest end
        // value.
        if (form == TableForm::Loglog) {
            fail = 1;
            return 0.0;
        }
        if (xq < x[0]) return y[0];
        return y[n - 1];
    }
    const double x0 = x[i], x1 = x[i + 1], y0 = y[i], y1 = y[i + 1];
    // An interval narrower than 1e-6 yields its left value, which avoids dividing by a width near
    // zero.
    const double lin = std::abs(x1 - x0) < kOpticmatSmall ? y0 : y0 + (xq - x0) * (y1 - y0) / (x1 - x0);
    if (form == TableForm::Linlin) return lin;
    // The logarithms below need positive values throughout. Otherwise the call fails, with the
    // linear value as its result.
    if (!(x0 > 0.0 && x1 > 0.0 && y0 > 0.0 && y1 > 0.0 && xq > 0.0)) {
        fail = 1;
        return lin;
    }
    const double span = std::log(x1 / x0);
    if (span == 0.0) return y0;
    // Linear in ln y against ln x. For the points (1, 1) and (100, 10000), xq = 10 weighs both
    // logarithms by ln 10 / ln 100 = 0.5 and gives 100.
    return std::exp((std::log(x1 / xq) * std::log(y0) + std::log(xq / x0) * std::log(y1)) / span);
}

// The Schott coefficients of a material row (its SELLM set). The deck's reference pass
// stops a thermo-optic run whose MATTO1 names a set or formula no card gives.
const std::array<double, 6>& opticmat_schottset(const RunContext& ctx, int row)
{
    // Static because the function returns a reference, which has to outlive the call in the
    // fallback below as well.
    static const std::array<double, 6> none{};
    const auto* c = opticmat_lookup(ctx.sellmtab, ctx.cardcounts.sellm, ctx.matprop.totabid[static_cast<std::size_t>(row)]);
    MARVEX_INVARIANT(c != nullptr, "a MATTO1 Sellmeier set is one of the deck's");
    return c ? *c : none;
}

// The counterpart of opticmat_schottset: totabid is an id in either the Sellmeier or the
// dispersion list, depending on the row's dn/dT model, so call this only for the dispersion model.
const std::array<double, 4>& opticmat_dispset(const RunContext& ctx, int row)
{
    static const std::array<double, 4> none{};
    const auto* c = opticmat_lookup(ctx.dndtdsp, ctx.cardcounts.dndtdsp, ctx.matprop.totabid[static_cast<std::size_t>(row)]);
    MARVEX_INVARIANT(c != nullptr, "a MATTO1 dispersion set is one of the deck's");
    return c ? *c : none;
}

// Called when schottdndt reports failure; setid is the coefficient set named in the message.
[[noreturn]] void opticmat_schottstop(RunContext& ctx, int setid)
{
    stoprun(ctx, {listdirected({" **error in Sellmeier id =", setid}), listdirected({"   evaluation wavelength equals LambdaTK"}),
                  listdirected({"   causes division by zero"})});
}

}  // namespace

// Evaluates the Schott thermo-optic formula at temperature t, with t0 as its reference
// temperature. The fail flag is set on failure but not cleared on success, so the caller must zero
// it first.
void schottdndt(std::span<const double> coef, double n, double t, double t0, double lambda, double& dndt, int& fail)
{
    const double dt = t - t0;
    // Wavelength and LambdaTK come in nanometres, while the formula works in micrometres.
    const double l = lambda / 1000.0, ltk = coef[5] / 1000.0;
    // The sign of LambdaTK decides whether its square is subtracted or added. At 500 nm, +200
    // gives den = 0.25 - 0.04 = 0.21 and -200 gives 0.25 + 0.04 = 0.29. A value near zero counts
    // as positive.
    const double s = std::abs(ltk) < kOpticmatSmall ? 1.0 : (ltk > 0.0 ? 1.0 : -1.0);
    const double den = l * l - s * ltk * ltk;
    // Only the subtracting form can bring den to zero or below; anything under 1e-6 is refused,
    // negative values included, before the division.
    if (s > 0.0 && den < kOpticmatSmall) {
        dndt = 0.0;
        fail = 1;
        return;
    }
    dndt = (n * n - 1.0) / (2.0 * n) * (coef[0] + 2.0 * coef[1] * dt + 3.0 * coef[2] * dt * dt + (coef[3] + 2.0 * coef[4] * dt) / den);
}

// Integrates dn/dT from t0 to t with the trapezoid rule, which gives the change of index between
// the two temperatures. Like schottdndt it only sets fail, so a caller can pass one flag through
// several calls and must start it at 0.
double intdndt(std::span<const double> x, std::span<const double> y, TableForm model, double t0, double t, int nsteps,
               int& fail, bool walk)
{
    const double d = t - t0;
    if (std::abs(d) < kOpticmatSmall) return 0.0;
    // A constant needs no steps: 1e-5 over 20 degrees gives 2e-4. An empty table counts as 0.
    if (model == TableForm::Const) return (y.empty() ? 0.0 : y[0]) * d;
    // A model that is not read from a table contributes nothing here; its formula is evaluated
    // elsewhere.
    if (!tabulated(model)) return 0.0;
    const std::size_t n = std::min(x.size(), y.size());
    // The walking lookup is right only on ascending abscissas, so one descending pair sends each
    // lookup through tabinterp instead.
    bool ascending = walk;
    for (std::size_t k = 1; ascending && k < n; ++k) ascending = x[k - 1] <= x[k];
    // Captured by reference in eval, so each lookup starts at the interval where the last one
    // ended.
    std::size_t hint = 0;
    int f = 0;
    auto eval = [&](double xq) {
        return ascending ? opticmat_walkinterp(x, y, model, xq, hint, f) : tabinterp(x, y, model, xq, f);
    };
    // Negative when t lies below t0, which gives the integral its sign without a separate case.
    const double h = d / nsteps;
    double xq = t0;
    double prev = eval(xq);
    if (f != 0) {
        fail = 1;
        return 0.0;
    }
    double sum = 0.0;
    for (int i = 1; i <= nsteps; ++i) {
        xq += h;
        const double cur = eval(xq);
        if (f != 0) {
            fail = 1;
            return 0.0;
        }
        sum += h * (prev + cur) / 2.0;
        // Each step's right value serves as the next step's left one, so nsteps steps take nsteps
        // + 1 lookups.
        prev = cur;
    }
    return sum;
}

// Gives for each temperature in ts what the stepped trapezoid sum of intdndt gives for a linear
// table, apart from rounding, but in closed form. The sum is exact on straight pieces and errs
// only in steps that hold a table point, so the exact integral plus one correction per such point
// replaces nsteps lookups. out must be at least as long as ts.
void intdndtlinlin(std::span<const double> x, std::span<const double> y, double t0, std::span<const double> ts, int nsteps,
                   std::span<double> out)
{
    const std::size_t n = std::min(x.size(), y.size());
    // The closed form needs two points, one step and gaps of at least 1e-6. In narrower gaps the
    // stepped lookup holds the left value instead of a slope, so those tables go through intdndt.
    bool rising = n >= 2 && nsteps >= 1;
    for (std::size_t k = 1; rising && k < n; ++k) rising = x[k] - x[k - 1] >= kOpticmatSmall;
    if (!rising) {
        for (std::size_t i = 0; i < ts.size(); ++i) {
            int f = 0;
            out[i] = intdndt(x, y, TableForm::Linlin, t0, ts[i], nsteps, f);
        }
        return;
    }
    // Slopes, changes of slope (the interpolant is flat beyond both ends) and the integral
    // from x[0] to each table point.
    std::vector<double> slope(n - 1), kink(n), prefix(n, 0.0);
    for (std::size_t j = 0; j + 1 < n; ++j) {
        slope[j] = (y[j + 1] - y[j]) / (x[j + 1] - x[j]);
        // Trapezoids between neighbouring points add up exactly. For x = 0, 10, 20 and y = 1, 2,
        // 2, prefix is 0, 15, 35.
        prefix[j + 1] = prefix[j] + (x[j + 1] - x[j]) * (y[j] + y[j + 1]) / 2.0;
    }
    // Both end points count as kinks, because the slope outside the table is 0. The table above,
    // with slopes 0.1 and 0, has kinks 0.1, -0.1 and 0.
    for (std::size_t j = 0; j < n; ++j) kink[j] = (j + 1 < n ? slope[j] : 0.0) - (j > 0 ? slope[j - 1] : 0.0);
    // The exact integral from x[0] to t, negative below x[0]. In the same table t = 15 gives 15 +
    // 5 * (2 + 2) / 2 = 25, and t = -5 gives -5.
    auto antiderivative = [&](double t) {
        if (t <= x[0]) return y[0] * (t - x[0]);
        if (t >= x[n - 1]) return prefix[n - 1] + y[n - 1] * (t - x[n - 1]);
        // The returns above leave only x[0] < t < x[n - 1], so the first point past t exists, has
        // a left neighbour, and j stays within the n - 1 slopes.
        const auto j = static_cast<std::size_t>(std::upper_bound(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), t) - x.begin()) - 1;
        const double ft = y[j] + (t - x[j]) * slope[j];
        return prefix[j] + (t - x[j]) * (y[j] + ft) / 2.0;
    };
    // The start temperature is common to all results, so its part is formed once.
    const double f0 = antiderivative(t0);
    const auto xend = x.begin() + static_cast<std::ptrdiff_t>(n);
    for (std::size_t i = 0; i < ts.size(); ++i) {
        const double t = ts[i];
        const double d = t - t0;
        if (std::abs(d) < kOpticmatSmall) {
            out[i] = 0.0;
            continue;
        }
        // perstep has the sign of d, so the position of a table point counted in steps from t0 is
        // positive in both directions.
        const double h = d / nsteps, perstep = nsteps / d;
        // jb and je bound the table points strictly between the two temperatures; a point on
        // either end falls on a step boundary and needs no correction. For x = 0, 10, 20 with t0 =
        // 20 and t = 5 only the point 10 remains.
        const auto jb = static_cast<std::size_t>(std::upper_bound(x.begin(), xend, std::min(t0, t)) - x.begin());
        const auto je = static_cast<std::size_t>(std::lower_bound(x.begin(), xend, std::max(t0, t)) - x.begin());
        double corr = 0.0;
        for (std::size_t j = jb; j < je; ++j) {
            // The point's place in its step: w lies in (0, nsteps), so truncation is floor.
            const double w = (x[j] - t0) * perstep;
            // The fraction of the step at which the slope changes. From 0 to 30 in 1000 steps, the
            // point 10 has w = 333.33 and u = 0.333, which weighs its kink by about 0.222.
            const double u = w - static_cast<double>(static_cast<std::int64_t>(w));
            corr += kink[j] * u * (1.0 - u);
        }
        // A slope change k at fraction u makes the trapezoid of its step too large by k * h * h *
        // u * (1 - u) / 2. Going down in temperature the whole integral changes sign and the
        // correction with it, but h * h does not, hence the signed half.
        out[i] = antiderivative(t) - f0 + (h > 0.0 ? 0.5 : -0.5) * h * h * corr;
    }
}

// Returns the material's index at lambda (nm) from the model of its row. Tables are read with the
// wavelength in nanometres, whereas both formulas use l2, the square of the wavelength in
// micrometres.
double materialindex(RunContext& ctx, int row, double lambda)
{
    const auto k = static_cast<std::size_t>(row);
    const MatProp& m = ctx.matprop;
    const double l = lambda / 1000.0, l2 = l * l;
    switch (m.nmodel[k]) {
    case TableForm::Linlin: {
        std::vector<double> x, y;
        opticmat_table(ctx, m.nsrc[k], m.nmodelid[k], x, y);
        int fail = 0;
        return tabinterp(x, y, TableForm::Linlin, lambda, fail);
    }
    case TableForm::Disp: {
        // The deck's reference pass stops a thermo-optic run whose MATN1 names a formula
        // no card gives.
        static const std::array<double, 8> none{};
        const auto* a = opticmat_ndsp(ctx, m.nmodelid[k]);
        MARVEX_INVARIANT(a != nullptr, "a MATN1 dispersion formula is one of the deck's");
        const auto& c = a ? *a : none;
        // The coefficients are not in order of power: c[1] belongs to the fourth power of the
        // wavelength and c[2] to the second. c[3] to c[7] belong to the powers -2 to -10.
        const double n2 = c[0] + c[2] * l2 + c[1] * l2 * l2 + c[3] / l2 + c[4] / (l2 * l2) + c[5] / (l2 * l2 * l2) +
                          c[6] / (l2 * l2 * l2 * l2) + c[7] / (l2 * l2 * l2 * l2 * l2);
        // Written as a negated comparison so that NaN is caught too; the square root needs a
        // positive finite value.
        if (!(n2 > 0.0) || !std::isfinite(n2)) opticmat_notreal(ctx, "DISPER formula", m.matid[k], m.nmodelid[k], lambda);
        return std::sqrt(n2);
    }
    case TableForm::Sellm: {
        static const std::array<double, 6> none{};
        const auto* b = opticmat_lookup(ctx.sellmn, ctx.cardcounts.sellmn, m.nmodelid[k]);
        MARVEX_INVARIANT(b != nullptr, "a MATN1 Sellmeier formula is one of the deck's");
        const auto& c = b ? *b : none;
        double n2 = 1.0;
        for (int i = 0; i < 3; ++i) {
            // c[0..2] are the strengths and c[3..5] the pole positions, already in square
            // micrometres. At 500 nm l2 is 0.25, so a pole at 0.01 gives den = 0.24 and scales its
            // strength by 1.0417.
            const double den = l2 - c[static_cast<std::size_t>(3 + i)];
            // Tested before the division, so that a wavelength exactly on a pole gets a message
            // that names the cause.
            if (den == 0.0) opticmat_notreal(ctx, "Sellmeier formula (wavelength at a pole)", m.matid[k], m.nmodelid[k], lambda);
            n2 += c[static_cast<std::size_t>(i)] * l2 / den;
        }
        if (!(n2 > 0.0) || !std::isfinite(n2)) opticmat_notreal(ctx, "Sellmeier formula", m.matid[k], m.nmodelid[k], lambda);
        return std::sqrt(n2);
    }
    // Models without a case above use the constant index of the row.
    default: return m.matn[k][0][0];
    }
}

namespace {

// The columns of the dn/dT calculation over the temperature grid, and the coefficients the
// steps share.
struct DndtWork {
    // At least 2, since the grid step divides by nt - 1.
    std::size_t nt = 2;
    TableForm model = TableForm::Const;   // the material's dn/dT model, and the one its table is read with
    TableForm tmodel = TableForm::Const;
    std::array<double, 6> schott{};
    std::array<double, 4> disp{};
    // The value is per degree, with the factor 1e-6 applied, and stays 0 for models other than the
    // dispersion formula.
    double dispval = 0.0;           // the dispersion formula at the wavelength
    bool vrrel = false;             // the material's dn/dT is relative to the medium
    // nmedto is the medium's index at the material's To and stays 1 without MATMED. nref is the
    // material's index relative to the medium at To, the value its integrated index starts from.
    double nmedto = 1.0, nref = 0.0;
    // Columns of nt rows: temperature, then index and dn/dT of the medium, of the material and in
    // absolute terms, and last the net index change.
    std::vector<double> vtemp, vnmed, vdnmed, vnmto, vdnmto, vnabs, vdnabs, delntab;
    // Left empty when a formula gives the absolute dn/dT; the later steps test for that.
    std::vector<double> tx, ty;     // the material's dn/dT table
};

void dndt_tracehead(RunContext& ctx, int row, double lambda, double nw)
{
    const auto k = static_cast<std::size_t>(row);
    const MatProp& m = ctx.matprop;
    std::string dashes(42, ' ');
    // The string is 42 wide and only 40 are dashes, so the printed line keeps two trailing blanks.
    dashes.replace(0, 40, 40, '-');
    std::vector<std::string> l;
    l.push_back(listdirected({"  "}));
    l.push_back(listdirected({dashes}));
    l.push_back(listdirected({"**inside calctabdndt"}));
    l.push_back(listdirected({"**km1       =", row}));
    l.push_back(listdirected({"**matid     =", m.matid[k]}));
    l.push_back(listdirected({"**qninp     =", nw}));
    l.push_back(listdirected({"**qntyp     =", codeof(m.matntyp[k])}));
    l.push_back(listdirected({"**wvlin     =", lambda}));
    l.push_back(listdirected({"**ndisper   =", ctx.cardcounts.dndtdsp}));
    l.push_back(listdirected({"**disperid  =", ctx.dndtdsp.id[1]}));
    l.push_back(" ");
    l.push_back(listdirected({"**totyp     =", codeof(m.totyp[k])}));
    l.push_back(listdirected({"**todntyp   =", codeof(m.todntyp[k])}));
    l.push_back(listdirected({"**totabtyp  =", codeof(m.totabty[k])}));
    l.push_back(listdirected({"**totabid   =", m.totabid[k]}));
    opticmat_lines(ctx, l);
}

// The Schott or dispersion coefficients of the material's dn/dT model.
void dndt_coefficients(RunContext& ctx, int row, double l, DndtWork& w)
{
    const auto k = static_cast<std::size_t>(row);
    MatProp& m = ctx.matprop;
    w.model = m.totabty[k];
    if (w.model == TableForm::Sellm) {
        // Written into the run's material table, not just the work data: the Schott formula gives
        // an absolute dn/dT. It has to come before vrrel is read below.
        m.todntyp[k] = DndtRef::Abs;
        w.schott = opticmat_schottset(ctx, row);
    } else if (w.model == TableForm::Disp) {
        w.disp = opticmat_dispset(ctx, row);
    }
    const std::array<double, 4>& disp = w.disp;
    // l is in micrometres. Coefficients 10, 0.5, 0, 0 at l = 0.5 give 10 + 0.5 / 0.25 = 12, so
    // 1.2e-5. Without the dispersion model the coefficients are zero and so is the result.
    w.dispval = (disp[0] + disp[1] / (l * l) + disp[2] / std::pow(l, 4) + disp[3] / std::pow(l, 6)) * 1e-6;
    w.vrrel = m.todntyp[k] == DndtRef::Vrrel;
}

// The medium's index and dn/dT over the grid (1 and 0 without MATMED), and its index at the
// material's To.
void dndt_medium(RunContext& ctx, int row, double lambda, DndtWork& w)
{
    const auto k = static_cast<std::size_t>(row);
    const MatProp& m = ctx.matprop;
    const int diag = ctx.outopts.diagprt;
    const std::size_t nt = w.nt;
    if (diag > kDiagNone)
        opticmat_lines(ctx, fmtrecords("(/,2X,\"Medium properties   \",/,4X,\"Ref Index n  =\",F10.7,/,4X,\"Index To     =\",F10.5)",
                                       {m.medn, m.mednto}));
    std::vector<double> mx, my;
    // nmedto is not touched in this branch and keeps its initial 1, so relative and absolute index
    // agree.
    if (ctx.cardcounts.nmatmed == 0) {
        std::fill(w.vnmed.begin(), w.vnmed.end(), 1.0);
        std::fill(w.vdnmed.begin(), w.vdnmed.end(), 0.0);
    } else {
        std::vector<double> wx, wy;
        if (m.meddttyp == TableForm::Sellm)
            stoprun(ctx, {" **Error: MATMED1 index model SELLM has no formula for a medium",
                          "   Give the medium index versus wavelength as a CONST, LINLIN or LOGLOG table"});
        if (m.meddttyp == TableForm::Const)
            opticmat_consttable(m.medn, wx, wy);
        else
            opticmat_table(ctx, m.meddtsrc, m.meddttid, wx, wy);
        int fail = 0;
        // The medium's index at the analysis wavelength replaces medn as the base of the
        // temperature integrals below.
        const double nmedl = tabinterp(wx, wy, m.meddttyp, lambda, fail);
        if (diag > kDiagNone) {
            opticmat_tableblock(ctx, "Medium n vs wvl TID=", m.meddttid, wx, wy);
            opticmat_lines(ctx, fmtrecords("(/,2X,\"Index @ Analysis wvl\",/,4X,\"Index        =\",1PE13.5,/,4X,"
                                           "\"Analysis wvl =\",1PE13.5)",
                                           {nmedl, lambda}));
        }
        // Checked after the report lines, so the table that failed is already printed when the run
        // stops.
        if (fail) opticmat_failed(ctx, false, "MEDN", 0);
        if (m.medtyp == TableForm::Sellm)
            stoprun(ctx, {" **Error: MATMED dn/dT model SELLM has no formula for a medium",
                          "   Give the medium dn/dT as a CONST, LINLIN or LOGLOG table"});
        if (m.medtyp == TableForm::Const)
            opticmat_consttable(m.meddndt, mx, my);
        else
            opticmat_table(ctx, m.mednsrc, m.medtid, mx, my);
        for (std::size_t i = 0; i < nt; ++i) {
            w.vdnmed[i] = tabinterp(mx, my, m.medtyp, w.vtemp[i], fail);
            if (fail) opticmat_failed(ctx, false, "MEDMAT", 0);
        }
        if (m.medtyp == TableForm::Linlin) {
            // Puts the change since the medium's own reference temperature into vnmed; the loop
            // after it adds the base index. The other table forms take the stepped integral, one
            // temperature at a time.
            intdndtlinlin(mx, my, m.mednto, w.vtemp, kOpticmatSteps, w.vnmed);
            for (double& v : w.vnmed) v += nmedl;
        } else {
            for (std::size_t i = 0; i < nt; ++i) {
                w.vnmed[i] = nmedl + intdndt(mx, my, m.medtyp, m.mednto, w.vtemp[i], kOpticmatSteps, fail);
                if (fail) opticmat_failed(ctx, true, "MEDMAT", 0);
            }
        }
        // The material's To need not be a point of the grid, so the medium's index there takes an
        // integral of its own.
        w.nmedto = nmedl + intdndt(mx, my, m.medtyp, m.mednto, m.matnto[k], kOpticmatSteps, fail);
        if (fail) opticmat_failed(ctx, true, "MEDMAT", 1);
    }
    if (diag > kDiagNone) {
        if (ctx.cardcounts.nmatmed > 0) opticmat_tableblock(ctx, "Medium dn/dT    TID=", m.medtid, mx, my);
        opticmat_lines(ctx, fmtrecords("(/,2X,\"Medium @ Material To\",/,4X,\"Index @Mat To=\",1PE13.5,/,4X,"
                                       "\"Material To  =\",1PE13.5)",
                                       {w.nmedto, m.matnto[k]}));
    }
}

// The material's dn/dT over the grid and its index from the relative index nref at To.
void dndt_material(RunContext& ctx, int row, double nw, DndtWork& w)
{
    const auto k = static_cast<std::size_t>(row);
    const MatProp& m = ctx.matprop;
    const std::size_t nt = w.nt;
    const TableForm model = w.model;
    std::vector<double>& tx = w.tx;
    std::vector<double>& ty = w.ty;
    w.tmodel = model;
    if (model == TableForm::Const) {
        opticmat_consttable(m.matdndt[k][0][0], tx, ty);
    } else if (model == TableForm::Disp && w.vrrel) {
        // The dispersion formula is the material's dn/dT relative to the medium here.
        opticmat_consttable(w.dispval, tx, ty);
        // From here the value is read as a constant table, while w.model stays with the dispersion
        // formula for the report and the absolute step.
        w.tmodel = TableForm::Const;
    } else if (model != TableForm::Disp && model != TableForm::Sellm) {
        // The absolute dispersion and Sellmeier models skip this and leave the table empty. Their
        // material dn/dT column is then 0 and their index column stays at nref; dndt_absolute
        // evaluates the formula.
        opticmat_table(ctx, m.tosrc[k], m.totabid[k], tx, ty);
    }
    const TableForm tmodel = w.tmodel;
    int fail = 0;
    for (std::size_t i = 0; i < nt; ++i) {
        w.vdnmto[i] = tx.empty() ? 0.0 : tabinterp(tx, ty, tmodel, w.vtemp[i], fail);
        if (fail) opticmat_failed(ctx, false, "MATTO1", m.matid[k]);
    }
    // Needs nmedto, so dndt_medium must have run. An index given as absolute is divided by the
    // medium's: 1.5 with nmedto = 1.0003 becomes 1.49955.
    w.nref = m.matntyp[k] == IndexRef::Rel ? nw : nw / w.nmedto;
    const double nref = w.nref;
    if (tmodel == TableForm::Linlin && !tx.empty()) {
        // Yields only the change since the material's To; nref is added in the next line.
        intdndtlinlin(tx, ty, m.matnto[k], w.vtemp, kOpticmatSteps, w.vnmto);
        for (double& v : w.vnmto) v += nref;
    } else {
        for (std::size_t i = 0; i < nt; ++i) {
            w.vnmto[i] = nref + (tx.empty() ? 0.0 : intdndt(tx, ty, tmodel, m.matnto[k], w.vtemp[i], kOpticmatSteps, fail));
            if (fail) opticmat_failed(ctx, true, "MATTO1", m.matid[k]);
        }
    }
}

// The material block of the report: its index, To and its coefficients or dn/dT table.
void dndt_materiallines(RunContext& ctx, int row, double nw, const DndtWork& w)
{
    const auto k = static_cast<std::size_t>(row);
    const MatProp& m = ctx.matprop;
    const TableForm model = w.model;
    opticmat_lines(ctx, fmtrecords("(/,2X,\"Material prop   MID=\",I9,/,4X,\"Ref Index n  =\",1PE13.5,/,4X,"
                                   "\"Index To     =\",1PE13.5)",
                                   {m.matid[k], nw, m.matnto[k]}));
    if (model == TableForm::Sellm || model == TableForm::Disp) {
        std::vector<std::string> l =
            fmtrecords("(/,2X,A20,I9,/,4X,\"J\",8X,\" Coef\")",
                       {model == TableForm::Sellm ? "Sellmeier Coef  TID=" : "Dispersion Coef TID=", m.totabid[k]});
        // Matches the lengths of the two coefficient arrays, six for the Sellmeier set and four
        // for the dispersion set.
        const int nc = model == TableForm::Sellm ? 6 : 4;
        for (int c = 0; c < nc; ++c)
            l.push_back(fmt("(I5,1PE13.5)", {c + 1, model == TableForm::Sellm ? w.schott[static_cast<std::size_t>(c)]
                                                                            : w.disp[static_cast<std::size_t>(c)]}));
        opticmat_lines(ctx, l);
    } else {
        opticmat_tableblock(ctx, "Material dn/dT  TID=", m.totabid[k], w.tx, w.ty);
    }
}

// The absolute index and dn/dT over the grid.
void dndt_absolute(RunContext& ctx, int row, double lambda, DndtWork& w)
{
    const auto k = static_cast<std::size_t>(row);
    const MatProp& m = ctx.matprop;
    for (std::size_t i = 0; i < w.nt; ++i) {
        if (w.vrrel) {
            // The absolute index is the relative one times the medium's. It has to be stored
            // before the next line, which divides it by the medium's index to get the relative one
            // back.
            w.vnabs[i] = w.vnmed[i] * w.vnmto[i];
            // The product rule. With medium 1.0003, relative index 1.5 and slopes of -1e-6 for the
            // medium and 1e-6 for the material, it gives 1.0003e-6 - 1.5e-6 = -4.997e-7.
            w.vdnabs[i] = w.vdnmto[i] * w.vnmed[i] + w.vdnmed[i] * w.vnabs[i] / w.vnmed[i];
        } else if (w.model == TableForm::Sellm) {
            int sf = 0;
            // The index in the formula is nref, held fixed over the grid; only the temperature
            // varies from row to row.
            schottdndt(w.schott, w.nref, w.vtemp[i], m.matnto[k], lambda, w.vdnabs[i], sf);
            if (sf) opticmat_schottstop(ctx, m.totabid[k]);
        } else if (w.model == TableForm::Disp) {
            // The formula depends on wavelength alone, so each temperature gets the same slope.
            w.vdnabs[i] = w.dispval;
        } else {
            w.vdnabs[i] = w.vdnmto[i];
            w.vnabs[i] = 1.0;
        }
    }
}

// The summary of the report: the columns at the ends and the middle of the grid (all rows
// above DIAGPRT 2).
void dndt_summary(RunContext& ctx, const DndtWork& w, bool crr)
{
    const std::size_t nt = w.nt;
    // With 5 temperatures the rows are 0, 2 and 4. With the least count of 2 they are 0, 1 and 1,
    // so Mid and Max print the same row.
    const std::size_t pts[3] = {0, nt / 2, nt - 1};
    const char* lab[3] = {"Min", "Mid", "Max"};
    std::vector<std::string> l = fmtrecords("(/,/,5X,A13,5A18)", {"  Temperature", "n-Medium", "dn/dT-Med", "n-Material", "dn/dT-Mat"});
    for (int r = 0; r < 3; ++r) {
        const std::size_t p = pts[r];
        l.push_back(fmt("(2X,A3,F13.5,1P4E18.10)", {lab[r], w.vtemp[p], w.vnmed[p], w.vdnmed[p], w.vnmto[p], w.vdnmto[p]}));
    }
    for (const std::string& s : fmtrecords("(/,/,5X,A13,5A18)", {"  Temperature", "n-Absolute", "dn/dT-Abs", "Net-Delta-n"}))
        l.push_back(s);
    for (int r = 0; r < 3; ++r) {
        const std::size_t p = pts[r];
        l.push_back(fmt("(2X,A3,F13.5,1P4E18.10)", {lab[r], w.vtemp[p], w.vnabs[p], w.vdnabs[p], w.delntab[p]}));
    }
    for (const std::string& s : crr ? fmtrecords("(/,2X,\"Net-Delta-n is relative to \",\"constant relative index\")", {})
                                    : fmtrecords("(/,2X,\"Net-Delta-n is relative to absolute index\")", {}))
        l.push_back(s);
    if (ctx.outopts.diagprt > kDiagMed) {
        for (const std::string& s : fmtrecords("(/,/,\"    j\",8(5X,A8))", {"vtemp", "vnmed", "vdnmed", "vnmto", "vdnmto", "vnabs",
                                                                     "vdnabs", "delntab"}))
            l.push_back(s);
        for (std::size_t i = 0; i < nt; ++i)
            l.push_back(fmt("(I5,1P8E13.5)", {static_cast<long>(i + 1), w.vtemp[i], w.vnmed[i], w.vdnmed[i], w.vnmto[i],
                                              w.vdnmto[i], w.vnabs[i], w.vdnabs[i], w.delntab[i]}));
    }
    opticmat_lines(ctx, l);
}

// The least and greatest temperature (value 3 of the disturbance records) of the rows and
// every case, into tmin and tmax. The rows are taken in fixed blocks on the cores, each
// block's range joined in block order: a range that a walk of the rows in order keeps,
// down to the first of equal values.
void lenstemprange(const ResultsArray& ra, RowList rows, double& tmin, double& tmax)
{
    struct Range {
        // Starts inverted, so the first temperature replaces both ends.
        double lo = 1e20, hi = -1e20;
    };
    const std::vector<Range> parts = rowblockparts<Range>(rows.size(), [&](std::size_t from, std::size_t to, Range& p) {
        for (std::size_t i = from; i < to; ++i) {
            // Rows count from 0 and cases from 1. The records of one case lie together, so the
            // first row's temperature in case 1 is value 3 and that of case c lies kRecordValues *
            // ngt * (c - 1) further on.
            const auto g = static_cast<std::int64_t>(rows[i]);
            for (std::int64_t c = 1; c <= ra.ndt; ++c) {
                // The row numrow gives for value 3 of the record, within the array.
                const double t = ra.get(3 + kRecordValues * g + kRecordValues * ra.ngt * (c - 1));
                p.hi = std::max(p.hi, t);
                p.lo = std::min(p.lo, t);
            }
        }
    });
    // Widens the range the caller passes in, so tmin and tmax must hold starting values; with no
    // rows they come back unchanged.
    for (const Range& p : parts) {
        tmax = std::max(tmax, p.hi);
        tmin = std::min(tmin, p.lo);
    }
}

}  // namespace

// Builds one material's table of index change against temperature at one wavelength. The steps
// fill the columns of a DndtWork in a fixed order: coefficients, grid, medium, material, absolute
// slope, and last the integral from tref.
void calctabdndt(RunContext& ctx, int row, int ntemp, double tmin, double tmax, double tref, double lambda, double nw,
                 bool trace, DndtTable& out)
{
    const auto k = static_cast<std::size_t>(row);
    const MatProp& m = ctx.matprop;
    const int diag = ctx.outopts.diagprt;
    const double l = lambda / 1000.0;
    DndtWork w;
    w.nt = static_cast<std::size_t>(std::max(ntemp, 2));
    const std::size_t nt = w.nt;

    if (trace) dndt_tracehead(ctx, row, lambda, nw);
    if (diag > kDiagNone)
        opticmat_lines(ctx, fmtrecords("(/,/,2X,\"Begin DNDT material property calculation\",/,4X,\"Material ID  =\",I8,/,4X,"
                                       "\"Eval Wavelen (nm) =\",F9.4)",
                                       {m.matid[k], lambda}));
    dndt_coefficients(ctx, row, l, w);

    // The temperature grid.
    const double tlo = std::min(tmin, tref), thi = std::max(tmax, tref);
    // The grid is stretched to take in tref: a range of 30 to 50 with tref 20 and 4 points gives
    // 20, 30, 40, 50. A lens without rows arrives with its inverted start range, which collapses
    // to tref alone, so step is 0 and so are the net changes.
    const double step = (thi - tlo) / static_cast<double>(nt - 1);
    w.vtemp.resize(nt);
    w.vnmed.resize(nt);
    w.vdnmed.resize(nt);
    w.vnmto.resize(nt);
    w.vdnmto.resize(nt);
    // Zero-filled, because not every branch of dndt_absolute writes this column.
    w.vnabs.assign(nt, 0.0);
    w.vdnabs.resize(nt);
    for (std::size_t i = 0; i < nt; ++i) w.vtemp[i] = tlo + static_cast<double>(i) * step;

    // Medium before material, because the material's reference index divides by nmedto; both
    // before the absolute step, which combines their columns.
    dndt_medium(ctx, row, lambda, w);
    dndt_material(ctx, row, nw, w);
    if (diag > kDiagNone) dndt_materiallines(ctx, row, nw, w);
    dndt_absolute(ctx, row, lambda, w);
    // The reference of the net change.
    const bool crr = ctx.iparam[kParamTodn] == 1;
    // With this parameter at 1 the slopes are scaled by the constant medium index at To. This must
    // come before the integration, which reads them.
    if (crr)
        for (double& v : w.vdnabs) v /= w.nmedto;
    // The net change.
    w.delntab.resize(nt);
    // The grid itself serves as abscissa and as the list of end temperatures, so each row receives
    // the change from tref to its own temperature, 0 at tref.
    intdndtlinlin(w.vtemp, w.vdnabs, tref, w.vtemp, kOpticmatSteps, w.delntab);
    if (diag > kDiagNone) dndt_summary(ctx, w, crr);
    // Moved out, not copied, so this has to follow the summary, the last reader of the columns.
    out.temp = std::move(w.vtemp);
    out.delta = std::move(w.delntab);
    out.nref = w.nref;
    out.nmedto = w.nmedto;
}

// Fills the index, reference and temperature tables of every lens at every wavelength. Per lens it
// settles the material id, finds the material row and the temperature range, then runs
// materialindex and calctabdndt for each wavelength.
void calcnabs(RunContext& ctx, int ntemp, const GridArrays& g, const ResultsArray& ra, LensMaterialTables& out)
{
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    // At least one wavelength is worked even if the card count is 0, so the tables have an index
    // column.
    const int nwl = std::clamp(ctx.cardcounts.evlwvl, 1, static_cast<int>(kMaxWaveList));
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
    const bool trace = ctx.iparam[kParam99] == 99;
    out.ntemp = std::max(ntemp, 2);
    out.nlens = nlens;
    out.nwl = nwl;
    // One column more than there are wavelengths: column 0 holds the temperatures.
    out.dntab.assign(static_cast<std::size_t>(nlens) * static_cast<std::size_t>(out.ntemp) * static_cast<std::size_t>(nwl + 1), 0.0);
    out.nabs.assign(static_cast<std::size_t>(nlens) * static_cast<std::size_t>(nwl), 0.0);
    out.nref = out.nabs;
    // A factor of 1 leaves values as they are; it is replaced below only when the parameter asks
    // for the relative form.
    out.todn.assign(out.nabs.size(), 1.0);
    out.matrow.assign(static_cast<std::size_t>(nlens) + 1, 0);

    // The node entries of each lens, gathered once.
    const auto ngt = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    const OwnerRows lensrows = groupbyowner(ngt, static_cast<std::size_t>(nlens), [&](std::size_t r) -> std::size_t {
        // A negative entry names the owning lens, so -3 puts the row under lens 3. Other rows go
        // to owner 0, which no lens reads, since lenses count from 1.
        const int o = g.gridtab[r][0];
        return o < 0 ? static_cast<std::size_t>(-o) : 0;
    });
    const int nmat = std::min<int>(ctx.cardcounts.nmat, static_cast<int>(kMaxMat));
    for (int l = 1; l <= nlens; ++l) {
        const auto sl = static_cast<std::size_t>(l);
        const int slot = ctx.lenstab.sid1[sl];
        if (slot < 1 || slot > nslot)
            stoprun(ctx, {" **Error: lens without its entrance surface", fmt("(A,I8)", {"   LenID=", ctx.lenstab.id[sl]})});
        const auto ss = static_cast<std::size_t>(slot);
        // A1: a material id of -1 takes the one of the nearest lower slot that has one.
        if (ctx.surftab.matid[ss] == kMatMirror) {
            // Goes down from the lens's own slot and skips ids of -1 and 0. The id found is
            // written to the surface table, so later readers of that surface see it too. If none
            // is found the id stays as it is.
            for (int s = slot; s >= 1; --s) {
                const int mid = ctx.surftab.matid[static_cast<std::size_t>(s)];
                if (mid != -1 && mid != 0) {
                    ctx.surftab.matid[ss] = mid;
                    const std::vector<std::string> w =
                        fmtrecords("(/,2X,\"**Warning: SID=\",I8,\"  Material ID reset to=\",I8)", {ctx.surftab.id[ss], mid});
                    opticmat_lines(ctx, w);
                    for (const std::string& s2 : w) writewarn(ctx, s2);
                    break;
                }
            }
        }
        // A2: the last material entry of that id.
        const int mid = ctx.surftab.matid[ss];
        // Material rows count from 1, so 0 can stand for not found.
        int row = 0;
        for (int e = 1; e <= nmat; ++e)
            if (ctx.matprop.matid[static_cast<std::size_t>(e)] == mid) row = e;
        if (row == 0)
            stoprun(ctx, {" **Error: no material found for a lens", fmt("(A,I8,A,I8)", {"   First surface SID=", ctx.surftab.id[ss], "   MID=", mid})});
        out.matrow[sl] = row;
        // A3: the temperature range over the lens's nodes and every case.
        double tmax = -1e20, tmin = 1e20;
        lenstemprange(ra, lensrows.of(sl), tmin, tmax);
        // A4: every wavelength.
        for (int w = 1; w <= nwl; ++w) {
            const double lambda = ctx.evlwvl.wl[static_cast<std::size_t>(w)];
            // The index is found first because calctabdndt takes it as input for its reference
            // index.
            const double nw = materialindex(ctx, row, lambda);
            out.nabs[out.at(l, w)] = nw;
            DndtTable t;
            calctabdndt(ctx, row, out.ntemp, tmin, tmax, ctx.lenstab.tref[sl], lambda, nw, trace, t);
            out.nref[out.at(l, w)] = t.nref;
            // The same medium index that divided the slopes in calctabdndt, kept for users of the
            // table; otherwise 1.
            out.todn[out.at(l, w)] = ctx.iparam[kParamTodn] == 1 ? t.nmedto : 1.0;
            for (int k = 1; k <= out.ntemp; ++k) {
                // The grid depends on the lens's temperature range and tref, not on the
                // wavelength, so storing it with the first wavelength is enough.
                if (w == 1) out.tab(l, k, 0) = t.temp[static_cast<std::size_t>(k - 1)];
                out.tab(l, k, w) = t.delta[static_cast<std::size_t>(k - 1)];
            }
        }
    }
}

}  // namespace marvex
