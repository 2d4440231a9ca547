// Jones calculus and the Jones matrix file (see jones.hpp).
#include "solids/jones.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

using JonesC = std::complex<double>;

// Magnitudes up to this count as zero in jonesanalysis; the determinant, a product of two matrix
// terms, is held against the square instead.
constexpr double kJonesTiny = 1e-40;
constexpr double kJonesTinySq = 9.999999999999998e-81;  // the square of 1e-40

// E13.6, or E13.5E3 where the exponent needs three digits, so a CSV reader always sees the
// exponent letter.
std::string jones_real(double v)
{
    const std::string f = fmt_e(v, 13, 6);
    if (f.find('E') != std::string::npos || v == 0.0) return f;
    // Giving up one digit makes room for the longer exponent: -0.12345E-100 fills the 13 columns
    // exactly.
    return fmt_e(v, 13, 5, 3);
}

}  // namespace

// The step is R diag(e1, e2) R^T with R the rotation by theta, hence symmetric: s12 serves both
// off-diagonal terms. With theta = 0, dn1 ds = lambda / 4 and dn2 = 0, phi1 is pi / 2 and the step
// is diag(i, 1). Steps do not commute in general, so apply them in path order.
void jonesstep(double theta, double dn1, double dn2, double ds, double lambda, JonesMat& j, double& phi1, double& phi2)
{
    const double twopi = 2.0 * std::numbers::pi;
    phi1 = twopi * dn1 * ds / lambda;
    phi2 = twopi * dn2 * ds / lambda;
    const JonesC e1(std::cos(phi1), std::sin(phi1)), e2(std::cos(phi2), std::sin(phi2));
    const double c = std::cos(theta), s = std::sin(theta);
    const JonesC s11 = c * c * e1 + s * s * e2, s12 = s * c * (e1 - e2), s22 = s * s * e1 + c * c * e2;
    // The products need the old j, since j[0] is overwritten before the line for j[2] uses it.
    const JonesMat o = j;
    j[0] = s11 * o[0] + s12 * o[2];
    j[1] = s11 * o[1] + s12 * o[3];
    j[2] = s12 * o[0] + s22 * o[2];
    j[3] = s12 * o[1] + s22 * o[3];
}

JonesAnalysis jonesanalysis(const JonesMat& j)
{
    JonesAnalysis r;
    const double f = std::norm(j[0]) + std::norm(j[1]) + std::norm(j[2]) + std::norm(j[3]);
    if (std::sqrt(f) < kJonesTiny) return r;
    const JonesC det = j[0] * j[3] - j[1] * j[2];
    JonesC u(1.0, 0.0);
    const double adet = std::abs(det);
    // u is the phase of det(U). A singular j has no determinant phase, so it is taken from the
    // squared trace, which for a unitary matrix with nonzero trace has the same phase; failing
    // both, u stays 1.
    if (adet > kJonesTinySq) {
        u = det / adet;
    } else {
        const JonesC tr = j[0] + j[3];
        const double atr = std::abs(tr);
        if (atr > kJonesTiny) u = tr * tr / (atr * atr);
    }
    // The unitary factor of the polar decomposition: U = (J + u adj(J)^H) / |J + u adj(J)^H|.
    const double w = std::sqrt(f + 2.0 * adet);
    const JonesC u11 = (j[0] + u * std::conj(j[3])) / w;
    const JonesC u12 = (j[1] - u * std::conj(j[2])) / w;
    const JonesC u21 = (j[2] - u * std::conj(j[1])) / w;
    const JonesC u22 = (j[3] + u * std::conj(j[0])) / w;
    const double x = std::abs(u11 + u22) / 2.0;
    // x is the cosine of half the retardance: diag(i, 1) gives 0.7071 and 90 degrees. Rounding can
    // lift x just above 1, where acos has no value.
    r.delta = x <= 1.0 ? std::acos(x) * 360.0 / std::numbers::pi : 0.0;
    if (r.delta <= kJonesTiny) {
        r.delta = std::max(r.delta, 0.0);
        return r;
    }
    const JonesC a = u11 - u22, b = u12 + u21, g = u12 - u21;
    const JonesC i(0.0, 1.0);
    JonesC p;
    const double atr = std::abs(u11 + u22);
    // p removes the common phase by making the trace real. At 180 degrees the trace vanishes, and
    // the largest of a, b and g sets the phase instead, which avoids a tiny divisor.
    if (atr > kJonesTiny) {
        p = std::conj(u11 + u22) / atr;
    } else {
        const double aa = std::abs(a), ab = std::abs(b), ag = std::abs(g);
        if (aa >= ab && aa >= ag)
            p = i * std::conj(a) / aa;
        else if (ab >= aa && ab >= ag)
            p = i * std::conj(b) / ab;
        else
            p = std::conj(g) / ag;
    }
    const double hx = (a * p).imag(), hy = (b * p).imag(), hz = (g * p).real();
    if (std::abs(hx) > kJonesTiny || std::abs(hy) > kJonesTiny) {
        // atan2 gives twice the axis angle from x_r; the factor halves it and converts to degrees,
        // and -90 refers it to y_r. An axis at 45 degrees gives -45.
        r.cao = std::atan2(hy, hx) * 90.0 / std::numbers::pi - 90.0;
        // The 0.001 margin keeps an axis along x_r at -90 when rounding puts it slightly below.
        if (r.cao < -90.001) r.cao += 180.0;
    }
    if (std::abs(hx) + std::abs(hy) + std::abs(hz) > 0.0) {
        const double hxy = std::sqrt(hx * hx + hy * hy);
        // This is the tangent of the ellipticity angle: 0 for a linear retarder, 1 or -1 for a
        // circular one. With hx = 3, hy = 0, hz = 4 it is 4 / (3 + 5) = 0.5.
        r.elp = hz / (hxy + std::sqrt(hx * hx + hy * hy + hz * hz));
    }
    return r;
}

void jonestrace(int gid, double theta, double phi1, double phi2, const JonesMat& j, std::vector<std::string>& out)
{
    out.push_back(fmt("(2X,\"Gid,inp =\",I8,3E15.6)", {gid, theta, phi1, phi2}));
    out.push_back(fmt("(2X,\"JonesRow=\",I8,6E10.3)", {gid, 1, j[0].real(), j[0].imag(), j[1].real(), j[1].imag()}));
    out.push_back(fmt("(2X,\"JonesRow=\",I8,6E10.3)", {gid, 2, j[2].real(), j[2].imag(), j[3].real(), j[3].imag()}));
}

void jonesopen(RunContext& ctx, long ncases)
{
    const std::string name = std::string(uptoblank(ctx.jobname)) + "_jones.csv";
    const int u = ctx.units.jones;
    if (!ctx.io.open(u, name, FileStatus::Unknown))
        stoprun(ctx, {" **Error: can not open the Jones matrix file", "   File = " + name});
    for (const char* l :
         {"$ Jones 2x2 Complex Matrix for each integration path", "$ Lens-Id  = lens Id ",
          "$ Node-Id  = starting path on entrance surface", "$ X1 Y1 Z1 = path entrance location in surface 1 VCID",
          "$ X2 Y2 Z2 = path exit location in surface 1 VCID", "$ LID      = Marvex disturbance case #",
          "$ JM(JK)R  = Jones matrix term JK Real", "$ JM(JK)I  = Jones matrix term JK Imaginary"})
        ctx.io.write(u, l);
    std::string head = " Lens-ID, Node-Id,     X1      ,     Y1      ,     Z1      ,     X2      ,     Y2      ,     Z2      ,";
    const long n = std::clamp<long>(ncases, 0, kJonesFileCases);
    // Nine columns per case, in the order jonesline writes them; change both together.
    for (long c = 0; c < n; ++c) {
        head += "     LID,";
        for (const char* lab : {"JM(11)R", "JM(11)I", "JM(12)R", "JM(12)I", "JM(21)R", "JM(21)I", "JM(22)R", "JM(22)I"})
            head += std::string(" ") + lab + "     ,";
    }
    ctx.io.write(u, head);
}

std::string jonesline(int lensid, int gid, const std::array<double, 3>& start, const std::array<double, 3>& exit,
                      std::span<const JonesMat> cases)
{
    std::string l = fmt_i(lensid, 8) + "," + fmt_i(gid, 8) + ",";
    for (double v : start) l += jones_real(v) + ",";
    for (double v : exit) l += jones_real(v) + ",";
    const std::size_t n = std::min<std::size_t>(cases.size(), kJonesFileCases);
    for (std::size_t c = 0; c < n; ++c) {
        // The case number is the position in the span, so cases must arrive in case order without
        // gaps.
        l += fmt_i(static_cast<std::int64_t>(c + 1), 8) + ",";
        for (const JonesC& z : cases[c]) l += jones_real(z.real()) + "," + jones_real(z.imag()) + ",";
    }
    return l;
}

}  // namespace marvex
