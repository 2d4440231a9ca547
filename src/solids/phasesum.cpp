// The lens temperature polynomial and its evaluation (see phasesum.hpp).
#include "solids/phasesum.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/polybasis.hpp"
#include "shapes/radialpoly.hpp"
#include "shapes/shapederivs.hpp"

namespace marvex {

namespace {

// Works in double because an int factorial overflows beyond 12!; any n below 2 gives 1.
double phasesum_factorial(int n)
{
    double f = 1.0;
    for (int k = 2; k <= n; ++k) f *= k;
    return f;
}

// The coefficients of the radial polynomial R_n^m (rho^n first, then every second lower
// power), scaled to the family's normalisation; none for a pair that is not a term.
std::vector<double> phasesum_radial(int flag, int n, int m)
{
    std::vector<double> c;
    // The empty list is a marker: preparelens3dpoly leaves such a pair out of nmax and mmax, and
    // phasesum_zernike gives it zero value and slopes.
    if (m < 0 || m > n || (n - m) % 2 != 0) return c;
    const double norm = zernrad(flag, n, m, 1.0).v;  // R_n^m(1) = 1 before the scaling
    for (int k = 0; k <= (n - m) / 2; ++k) {
        // For n = 4, m = 0 the terms are 24/(1*2*2) = 6, 6/(1*1*1) = 6 and 2/(2*1*1) = 1, so with
        // alternating signs 6, -6, 1. They sum to 1 at rho = 1, which is why the single factor
        // norm sets the scale.
        const double v = phasesum_factorial(n - k) /
                         (phasesum_factorial(k) * phasesum_factorial((n + m) / 2 - k) * phasesum_factorial((n - m) / 2 - k));
        c.push_back((k % 2 ? -v : v) * norm);
    }
    return c;
}

// The in-plane terms of a Zernike family at (x, y): value and slopes of each.
void phasesum_zernike(const Lens3dPoly& p, double x, double y, PhaseSumWork& w)
{
    const double r = std::sqrt(x * x + y * y);
    const double L = p.R != 0.0 ? p.R : 1.0, Li = 1.0 / L;
    const double rho = r * Li;
    // The angle is undefined at the centre; it is taken as 0 there, which avoids dividing by r =
    // 0.
    double c = 1.0, s = 0.0;
    if (r > 0.0) c = x / r, s = y / r;
    w.rp.resize(static_cast<std::size_t>(p.nmax) + 1);
    w.rp[0] = 1.0;
    for (int k = 1; k <= p.nmax; ++k) w.rp[static_cast<std::size_t>(k)] = w.rp[static_cast<std::size_t>(k - 1)] * rho;
    w.cm.resize(static_cast<std::size_t>(p.mmax) + 1);
    w.sm.resize(static_cast<std::size_t>(p.mmax) + 1);
    w.cm[0] = 1.0, w.sm[0] = 0.0;
    if (p.mmax >= 1) w.cm[1] = c, w.sm[1] = s;
    for (int m = 2; m <= p.mmax; ++m) {
        const auto k = static_cast<std::size_t>(m);
        // Multiple-angle recurrence: cos(m t) and sin(m t) come from the two lower orders without
        // trigonometric calls. With c = 0.6 and s = 0.8, order 2 gives 2*0.6*0.6 - 1 = -0.28 and
        // 2*0.6*0.8 - 0 = 0.96.
        w.cm[k] = 2.0 * c * w.cm[k - 1] - w.cm[k - 2];
        w.sm[k] = 2.0 * c * w.sm[k - 1] - w.sm[k - 2];
    }
    for (std::size_t u = 0; u < p.plane.size(); ++u) {
        const auto& t = p.plane[u];
        const int n = t[0], m = t[1];
        const double a = t[2], b = t[3];
        double R = 0.0, dR = 0.0;
        const auto& co = p.radial[u];
        for (std::size_t k = 0; k < co.size(); ++k) {
            const int e = n - 2 * static_cast<int>(k);
            R += co[k] * w.rp[static_cast<std::size_t>(e)];
            // The constant term has no slope, and its index e - 1 would be -1.
            if (e > 0) dR += co[k] * e * w.rp[static_cast<std::size_t>(e - 1)];
        }
        // The test for an empty list also guards the index: m of an invalid pair is not counted in
        // mmax and may lie outside cm and sm. S is the angular derivative of C divided by m.
        const double C = co.empty() ? 0.0 : a * w.cm[static_cast<std::size_t>(m)] + b * w.sm[static_cast<std::size_t>(m)];
        const double S = co.empty() ? 0.0 : b * w.cm[static_cast<std::size_t>(m)] - a * w.sm[static_cast<std::size_t>(m)];
        const double zr = C * dR * Li, zt = m * S * R;
        double zx = 0.0, zy = 0.0;
        // Away from the centre the radial and angular slopes are rotated to x and y, which divides
        // by r. Close to the centre the limits are used instead: an m = 1 term behaves like a*x +
        // b*y times dR*Li, so its slopes are a*dR*Li and b*dR*Li, and terms with m of 2 or more
        // start at rho squared and have zero slope.
        if (r > kPolarTiny) {
            zx = zr * c - zt * s / r;
            zy = zr * s + zt * c / r;
        } else if (m == 0) {
            zx = a * dR * Li * c, zy = a * dR * Li * s;
        } else if (m == 1) {
            zx = a * dR * Li, zy = b * dR * Li;
        }
        w.q[u] = {C * R, zx, zy};
    }
}

}  // namespace

void preparelens3dpoly(Lens3dPoly& p)
{
    p.plane.clear();
    p.planeof.assign(p.terms.size(), 0);
    p.lmax = 0;
    for (std::size_t j = 0; j < p.terms.size(); ++j) {
        const auto& t = p.terms[j];
        // Terms that differ in their axial power t[3] share one in-plane entry, so the costly
        // in-plane part is evaluated once per point. Three terms with equal keys and powers 0, 1
        // and 2 give one plane entry, and planeof sends all three to it.
        const std::array<int, 4> key{t[1], t[2], t[4], t[5]};
        auto it = std::find(p.plane.begin(), p.plane.end(), key);
        if (it == p.plane.end()) {
            p.plane.push_back(key);
            it = p.plane.end() - 1;
        }
        p.planeof[j] = static_cast<int>(it - p.plane.begin());
        p.lmax = std::max(p.lmax, t[3]);
    }
    p.zernike = p.family >= polytype::ZRN && p.family <= polytype::ZFR1;
    p.radial.clear();
    p.nmax = p.mmax = 0;
    if (!p.zernike) return;
    for (const auto& k : p.plane) {
        // An entry is pushed for invalid pairs as well, because radial is indexed in step with
        // plane.
        p.radial.push_back(phasesum_radial(p.family % 2, k[0], k[1]));
        if (!p.radial.back().empty()) {
            p.nmax = std::max(p.nmax, k[0]);
            p.mmax = std::max(p.mmax, k[1]);
        }
    }
}

// Needs p prepared by preparelens3dpoly, since plane, planeof, radial and the maxima size and
// index the tables used here. In-plane values and powers of zeta are tabulated first, then each
// term is a product of the two. The tables live in w, which is overwritten by each call, so
// concurrent calls need separate work objects.
void phasesum(const Lens3dPoly& p, int lcase, const Vec3& point, double& T, Vec3& grad, PhaseSumWork& w)
{
    T = 0.0;
    grad = {0.0, 0.0, 0.0};
    const double x = point[0], y = point[1];
    // A lens without an axial length has no axial variation to normalise: zeta is 0.
    const double zeta = p.Lz != 0.0 ? point[2] / p.Lz : 0.0;
    w.q.resize(p.plane.size());
    if (p.zernike) phasesum_zernike(p, x, y, w);
    for (std::size_t u = 0; u < p.plane.size() && !p.zernike; ++u) {
        const auto& k = p.plane[u];
        double r = 0.0, L = p.R;
        ShapeDerivs d;
        if (k[2] != 0 || k[3] != 0) polybasis(p.family, k[0], k[1], k[2], k[3], x, y, r, L, p.R2, p.g, d);
        w.q[u] = {d.z, d.zx, d.zy};
    }
    // Filling with 1 sets the zero power, so for zeta = 0 the terms of axial power 0 still count
    // and the higher ones vanish.
    w.zp.assign(static_cast<std::size_t>(p.lmax) + 1, 1.0);
    for (int l = 1; l <= p.lmax; ++l) w.zp[static_cast<std::size_t>(l)] = w.zp[static_cast<std::size_t>(l - 1)] * zeta;
    // Limits the loop to the terms present, even if nnz is larger; j is 1-based for coef.
    const int n = std::min<int>(p.nnz, static_cast<int>(p.terms.size()));
    for (int j = 1; j <= n; ++j) {
        const auto& t = p.terms[static_cast<std::size_t>(j - 1)];
        const double c = p.coef(j, lcase);
        if (c == 0.0) continue;
        const auto& q = w.q[static_cast<std::size_t>(p.planeof[static_cast<std::size_t>(j - 1)])];
        const int L = std::max(t[3], 0);
        const double zl = w.zp[static_cast<std::size_t>(L)];
        T += c * q[0] * zl;
        grad[0] += c * q[1] * zl;
        grad[1] += c * q[2] * zl;
        // Chain rule for zeta = z/Lz. With c = 2, L = 3, q[0] = 1, z = 5 and Lz = 10, zeta is 0.5
        // and the term adds 2*3*0.25/10 = 0.15.
        if (L > 0 && p.Lz != 0.0) grad[2] += c * L * q[0] * w.zp[static_cast<std::size_t>(L - 1)] / p.Lz;
    }
}

double lens3dpolyshape(const RunContext& ctx, int slot)
{
    const auto s = static_cast<std::size_t>(slot);
    return ctx.surftab.dscale[s] * ctx.surftab.normrad[s];
}

// Scans the scratch file from its start for the slot's record. ncases must equal the number of
// cases the records were written with, because it sets how many coefficients are read and so where
// the next record begins.
void readlens3dpoly(RunContext& ctx, int slot, int ncases, Lens3dPoly& out)
{
    const int unit = ctx.units.poly3dscr;
    const auto s = static_cast<std::size_t>(slot);
    const int sid = ctx.surftab.id[s];
    // The code after a call to notfound or bad has no path for a return, so it relies on stoprun
    // ending the run.
    auto notfound = [&]() {
        stoprun(ctx, std::span<const std::string>(fmtrecords("(/,/,2X,\"**Error: did not find 3D polyfit for SID=\",I8)", {sid})));
    };
    if (!ctx.io.isopen(unit)) notfound();
    ctx.io.rewind(unit);
    auto nextline = [&](std::string& l) { return ctx.io.read(unit, l); };
    auto bad = [&]() {
        stoprun(ctx, {fmt("(2X,\"**Error: unreadable 3D polyfit record on the polynomial scratch file, line\",I8)",
                          {static_cast<long>(ctx.io.lineno(unit))}),
                      fmt("(2X,\"  while looking for SID=\",I8)", {sid})});
    };
    // False means that no first line was left; a line that cannot be parsed goes to bad. Passing
    // nextline lets a list continue over several lines.
    auto readrecord = [&](std::span<const FRef> items) {
        std::string line;
        if (!nextline(line)) return false;
        if (!readlist(line, items, nextline)) bad();
        return true;
    };
    const int cap = ctx.poly3d.mxz3d;
    for (int rec = 1; rec <= ctx.poly3d.nlenfit; ++rec) {
        int sl = 0, nnz = 0;
        const std::array<FRef, 2> head{FRef(sl), FRef(nnz)};
        if (!readrecord(head)) notfound();
        // Checked before the tables are sized, since a negative count would become a huge size. A
        // cap of 0 or less switches the upper limit off.
        if (nnz < 0 || (cap > 0 && nnz > cap))
            stoprun(ctx, {fmt("(2X,\"**Error: 3D polyfit record with\",I8,\" terms for a table of\",I8,\" rows\")", {nnz, cap}),
                          fmt("(2X,\"  polynomial scratch file, line\",I8)", {static_cast<long>(ctx.io.lineno(unit))})});
        std::vector<std::array<int, 6>> terms(static_cast<std::size_t>(nnz));
        std::vector<double> coefs(static_cast<std::size_t>(nnz) * static_cast<std::size_t>(std::max(ncases, 0)));
        std::vector<FRef> items;
        items.reserve(terms.size() * 6);
        for (auto& t : terms)
            for (int& v : t) items.emplace_back(v);
        // Each of the three records takes at least one line, also when it holds no value.
        if (!readrecord(items)) bad();
        items.clear();
        for (double& c : coefs) items.emplace_back(c);
        if (!readrecord(items)) bad();
        // Skipping comes after both lists are read, which leaves the file at the next record's
        // head; out is untouched until the slot matches.
        if (sl != slot) continue;
        out = Lens3dPoly{};
        out.slot = slot;
        out.nnz = nnz;
        out.ncases = std::max(ncases, 0);
        out.terms = std::move(terms);
        out.coefs = std::move(coefs);
        out.family = ctx.fitopts.fittype[s];
        out.R = ctx.fitopts.normrad[s];
        out.R2 = ctx.fitopts.norm2[s];
        out.Lz = ctx.fitopts.fit3dzlen[s];
        out.g = lens3dpolyshape(ctx, slot);
        // Must follow the assignments of terms and family, from which the derived tables are
        // built.
        preparelens3dpoly(out);
        return;
    }
    // Reached when none of the nlenfit records has this slot.
    notfound();
}

}  // namespace marvex
