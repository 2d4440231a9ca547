// Records and corrected outputs of the system active control (see sysactout.hpp).
#include "syswfe/sysactout.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "syswfe/lomio.hpp"
#include "syswfe/plotwfe.hpp"
#include "syswfe/syspoly.hpp"
#include "syswfe/wfemesh.hpp"
#include "syswfe/wfetables.hpp"

namespace marvex {

namespace {

// Carries the control's data between the model records, the scratch channel and the output
// writers. sysactcolumns rebuilds the column description, and syscorroutputs fills one result set
// that every enabled output then draws on. syszactwrite and syszactread share one record layout
// and neither repositions the channel, so groups must be read in the order they were written and
// with the same actuator count. A missing or wrongly sized record stops the run here and a wrong
// model number stops it in syslomstop, so no partly read matrix reaches the caller.
[[noreturn]] void sysactout_damaged(RunContext& ctx)
{
    stoprun(ctx, {" **Error: the actuator influence matrices (channel 71) end early or are damaged",
                  "   the corrected system WFE of each model can NOT be written"});
}

}  // namespace

SysColumns sysactcolumns(const LomRecord& r)
{
    SysColumns c;
    c.type = r.type;
    // Each term owns two columns, so n limits the terms to n / 2, and a negative count becomes 0:
    // 20 terms with n = 30 are cut to 15.
    c.nzpsys = std::max(std::min(r.nzpsys, r.n / 2), 0);
    c.ncol = 2 * c.nzpsys;
    c.terms.nzc = c.nzpsys;
    c.terms.matsize = c.ncol;
    c.terms.rows.assign(static_cast<std::size_t>(c.nzpsys), TermRow{});
    const auto ext = static_cast<std::size_t>(std::max(r.s, 0));
    c.cols.assign(static_cast<std::size_t>(c.ncol), 0);
    std::size_t kept = 0;
    for (int k = 1; k <= c.nzpsys; ++k) {
        auto v = [&](std::size_t col) {
            const std::size_t i = static_cast<std::size_t>(k - 1) + ext * col;
            // Terms run fastest with stride ext; an entry past the end reads as 0, which leaves
            // its flag off.
            return i < r.terms.size() ? r.terms[i] : 0;
        };
        TermRow& t = c.terms.rows[static_cast<std::size_t>(k - 1)];
        t = TermRow{v(0), v(1), v(2), v(3), v(4), v(5)};
        // Codes are packed to the front and the tail stays 0: if term 1 has only flag a and term 2
        // has both, cols begins 1, 3, 4.
        if (t.a == 1) c.cols[kept++] = 2 * k - 1;
        if (t.b == 1) c.cols[kept++] = 2 * k;
    }
    c.zwt.assign(static_cast<std::size_t>(c.ncol), 0.0);
    for (std::size_t j = 0; j < c.zwt.size() && j < r.zwt.size(); ++j) c.zwt[j] = r.zwt[j];
    return c;
}

void syslomstop(RunContext& ctx, int got, int want)
{
    stoprun(ctx, {listdirected({"  ###klom=", got}), listdirected({"  ###jlom=", want}), listdirected({"  ###Error in reading LOM"})});
}

void syszactwrite(RunContext& ctx, int k, const Eigen::MatrixXd& zact)
{
    const int u = ctx.units.xo2;
    // A closed channel makes the write a silent no-op, whereas syszactread stops the run in that
    // case.
    if (!ctx.io.isopen(u)) return;
    const std::int32_t k32 = k;
    ctx.io.writerec(u, &k32, sizeof k32);
    std::vector<double> row(static_cast<std::size_t>(zact.cols()));
    for (Eigen::Index r = 0; r < zact.rows(); ++r) {
        // Eigen stores columns contiguously by default, so a row has to be gathered before it can
        // go out as one record.
        for (Eigen::Index a = 0; a < zact.cols(); ++a) row[static_cast<std::size_t>(a)] = zact(r, a);
        ctx.io.writerec(u, row.data(), row.size() * sizeof(double));
    }
}

Eigen::MatrixXd syszactread(RunContext& ctx, int k, int n, int nat)
{
    const int u = ctx.units.xo2;
    std::vector<unsigned char> buf;
    if (!ctx.io.isopen(u) || !ctx.io.readrec(u, buf) || buf.size() != sizeof(std::int32_t)) sysactout_damaged(ctx);
    std::int32_t got = 0;
    std::memcpy(&got, buf.data(), sizeof got);
    if (got != k) syslomstop(ctx, got, k);
    Eigen::MatrixXd z(n, nat);
    // The exact length check catches a group written for another actuator count: 12 actuators need
    // 96 bytes per row.
    const std::size_t bytes = static_cast<std::size_t>(std::max(nat, 0)) * sizeof(double);
    for (int r = 0; r < n; ++r) {
        if (!ctx.io.readrec(u, buf) || buf.size() != bytes) sysactout_damaged(ctx);
        for (int a = 0; a < nat; ++a) {
            double v = 0.0;
            std::memcpy(&v, buf.data() + static_cast<std::size_t>(a) * sizeof(double), sizeof v);
            z(r, a) = v;
        }
    }
    return z;
}

std::vector<double> syscorroutputs(RunContext& ctx, const SysColumns& cols, const Eigen::MatrixXd& coef, const SysCorrOutput& o)
{
    const UnitTable& u = ctx.units;
    const int ncol = cols.ncol;
    const auto ndt = static_cast<int>(coef.cols());
    SysResults res;
    res.create(ncol, ndt, 0);
    for (int c = 1; c <= ndt; ++c)
        for (int j = 1; j <= ncol && j <= coef.rows(); ++j) res.syscoef[res.jc(j, c)] = coef(j - 1, c - 1);
    // This has to follow the coefficient copy and precede the outputs, which use the RMS values in
    // res.
    sysderived(cols, res);

    WfeTableInfo info;
    info.banner = o.banner;
    info.cases = o.cases;
    info.lincomb = o.lincomb;
    info.lomno = o.lomno;
    info.fld = o.fld;
    info.wvl = o.wvl;
    info.attr = o.attr;
    info.rmsa = o.inrms;
    const std::vector<double> errest(o.errest.begin(), o.errest.end());
    if (o.banner && ctx.io.isopen(u.scr1)) wfepolywrite(ctx, kFitStageSystemCorrected, cols, res, 1.0, errest, info, u.scr1);
    if (ctx.outopts.sys == 1 || ctx.paramcopy.check > 0) {
        std::vector<int> subcase;
        for (const FitCaseInfo& c : o.cases) subcase.push_back(c.id);
        wfepolytab(ctx, o.stage, cols, res, subcase, o.lomno, u.cofwfe);
    }
    if (ctx.sysopt.wfeout != WfeOut::No) plotwfe(ctx, o.stage, ndt, cols, res.syscoef, 1.0, o.lomno);
    // The mesh step receives res.sysmeshrms before the summary rows use it, so keep this order.
    if (ctx.sysopt.wfemesh > 0) wfemesh(ctx, o.stage, ndt, cols, res.syscoef, 1.0, o.lomno, res.sysmeshrms);
    if (ctx.outopts.sum1 == 1 || ctx.outopts.sum2 == 1) {
        std::vector<double> pow(static_cast<std::size_t>(ndt), 0.0);
        // Column 5 is the cosine column of term 3; with two terms ncol is 4, and the summary gets
        // 0 instead of an out-of-range read.
        for (int c = 1; c <= ndt; ++c) pow[static_cast<std::size_t>(c - 1)] = ncol >= 5 ? res.sysresrms[res.jc(5, c)] : 0.0;
        lomwfetab(ctx, o.stage, o.lomno, o.fld, o.wvl, res.sysrms, pow, res.sysmeshrms, u.sumwfe);
    }
    return res.sysrms;
}

}  // namespace marvex
