// Diagnostic check of the influence matrix (see actcheck.hpp).
#include "actuators/actcheck.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Examines an influence matrix H and writes the findings as report lines, with the largest inverse
// error also going to the screen. actcheck and actchecksystem differ only in the owner they pass
// on; actcheck_run then compares diagonal and off-diagonal terms, prints H, solves for its inverse
// and multiplies the two back together. actmatrixrows lays out all three matrices, and this limit
// caps the continuation lines of each row. H itself is left unchanged.
constexpr int kActCheckMoreLines = 200;

std::string actcheck_e(double v) { return fmt_e(v, 12, 4, 0, 1); }

// What names the checked matrix: a surface slot (and its name), or the system (slot 0).
struct ActCheckOwner {
    int slot = 0;
    std::string_view name;
};

void actcheck_run(RunContext& ctx, const ActCheckOwner& who, const std::vector<double>& h, int nat);

}  // namespace

std::vector<std::string> actmatrixrows(const std::vector<double>& m, int n)
{
    std::vector<std::string> out;
    const auto nn = static_cast<std::size_t>(n);
    for (int i = 0; i < n; ++i) {
        std::string line = "   " + fmt_i(i + 1, 4) + " ";
        int more = 0;
        for (int j = 0; j < n; ++j) {
            // The line is flushed before the 7th, 13th, ... value, so 14 columns come out as 6, 6
            // and 2.
            if (j > 0 && j % 6 == 0) {
                out.push_back(line);
                // A row of 1300 values ends after 201 lines, that is 1206 values; clearing the
                // line keeps the push after the loop from adding an empty one.
                if (++more > kActCheckMoreLines) {
                    line.clear();
                    break;
                }
                line = std::string(8, ' ');
            }
            line += actcheck_e(m[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * nn]);
        }
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

void actcheck(RunContext& ctx, int slot, std::string_view name, const std::vector<double>& h, int nat)
{
    actcheck_run(ctx, ActCheckOwner{slot, name}, h, nat);
}

void actchecksystem(RunContext& ctx, const std::vector<double>& h, int n) { actcheck_run(ctx, ActCheckOwner{0, "SYSTEM"}, h, n); }

namespace {

void actcheck_run(RunContext& ctx, const ActCheckOwner& who, const std::vector<double>& h, int nat)
{
    const int rep = ctx.units.report;
    auto put = [&](const std::string& line) { ctx.io.write(rep, line); };
    const auto n = static_cast<std::size_t>(nat);
    auto at = [&](const std::vector<double>& m, int i, int j) { return m[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * n]; };
    put("");
    put("");
    put("  Orthogonality Check on Actuator Functions");
    put("     Compare diagonal to max off-diag in H matrix row");
    put("     J = order in H matrix");
    put("     J      Diagonal     Max-Off       Ratio");
    for (int j = 0; j < nat; ++j) {
        double off = 0.0;
        for (int k = 0; k < nat; ++k)
            if (k != j) off = std::max(off, std::fabs(at(h, j, k)));
        const double dg = at(h, j, j);
        // With a diagonal of 4 and off-diagonals 1 and -2 the ratio is 2 / 4 = 0.5. It takes the
        // sign of the diagonal, and a diagonal of 1e-20 or less in magnitude prints 0 in place of
        // a division.
        const double ratio = std::fabs(dg) > 1e-20 ? off / dg : 0.0;
        put("  " + fmt_i(j + 1, 4) + "  " + actcheck_e(dg) + actcheck_e(off) + actcheck_e(ratio));
    }
    put("");
    put("");
    put("");
    put("     Coef Matrix H in eqn HC=F");
    for (const std::string& l : actmatrixrows(h, nat)) put(l);

    // The inverse by the engine's solver, against the identity of the used actuators.
    std::vector<double> lu = h, inv(n * n, 0.0), vv(n);
    std::vector<int> indx(n);
    for (std::size_t i = 0; i < n; ++i) inv[i + i * n] = 1.0;
    int ierr = 0;
    // The solver gets the copy lu because the product below needs the original h. ierr is not
    // acted on here: the tables are printed in either case and the warning follows them.
    solvescaled(lu.data(), nat, nat, inv.data(), nat, nat, ierr, indx.data(), vv.data());
    std::vector<double> e(n * n, 0.0);
    double emax = 0.0;
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) {
            double s = 0.0;
            for (std::size_t k = 0; k < n; ++k) s += h[i + k * n] * inv[k + j * n];
            // The 1 comes off only where H has a positive diagonal. An actuator whose row in H is
            // all zero has a product of 0 there, which then adds nothing to emax.
            if (i == j && h[i + i * n] > 0.0) s -= 1.0;
            e[i + j * n] = s;
            emax = std::max(emax, std::fabs(s));
        }
    // A surface check is shown on the screen at any diagnostic level, the system check only above
    // kDiagNone; the report gets its lines in both cases.
    if (who.slot > 0) {
        ctx.io.writelist(ctx.units.screen, {"  Actuator Invse chk for Surface#=", who.slot});
    } else if (ctx.outopts.diagprt > kDiagNone) {
        ctx.io.writelist(ctx.units.screen, {"  Actuator Invse chk for SYSTEM"});
    }
    if (who.slot > 0 || ctx.outopts.diagprt > kDiagNone)
        ctx.io.writelist(ctx.units.screen, {"  Max error on Inverse Coef check=", emax});
    put("");
    put(who.slot > 0 ? "  Acxtuator Invse for Surface# =" + fmt_i(who.slot, 5) : std::string("  Acxtuator Invse for SYSTEM"));
    put("     Max Inverse Coef check error =" + actcheck_e(emax));
    put("");
    put("");
    put("");
    put("     H inverse");
    for (const std::string& l : actmatrixrows(inv, nat)) put(l);
    put("");
    put("");
    put("");
    put("     H*Hinverse - I");
    for (const std::string& l : actmatrixrows(e, nat)) put(l);
    if (ierr != 0)
        writewarn(ctx, {" ", " **Warning: Actuator matrix H is singular for " + std::string(who.name),
                        "   (solvescaled): the H inverse of the check is no inverse"});
}

}  // namespace

}  // namespace marvex
