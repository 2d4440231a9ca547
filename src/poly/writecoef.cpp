// Coefficient files.
#include "poly/writecoef.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "poly/zrnindex.hpp"

namespace marvex {

// Writes the fitted coefficients of a slot to up to four outputs: a check listing, a surface line
// shared by the three coefficient files, a comma-separated table per case and term, and a block
// numbered for an optics program. Each output has its own switch and is skipped when its unit is
// not open. For the optics block, cof3block picks numbering and value rule, and the factor
// computed here converts between unit magnitude and unit RMS: sqrt(n+1) for m = 0, otherwise
// sqrt(2(n+1)), so (2, 0) gives 1.732 and (2, 2) gives 2.449.
double zernrmsfactor(int n, int m) { return m > 0 ? std::sqrt(2.0 * (n + 1.0)) : std::sqrt(n + 1.0); }

namespace {

// Returns nullptr when a stage has no heading for the solution type; writeheader then writes no
// line at all.
const char* coefheader(int mode, SolType soltype)
{
    bool plain = surfacesol(soltype);
    switch (mode) {
    case kFitStageInput:
        if (plain) return "$ INPUT SURFACE: Best-Fit ";
        if (soltype == SolType::Dndt) return "$ dn/dT Wavefront: Best-Fit ";
        if (soltype == SolType::Dnds) return "$ dn/ds Wavefront: Best-Fit ";
        if (soltype == SolType::Bire) return "$ BIR Birefringence: Best-Fit ";
        if (soltype == SolType::Dnde) return "$ dn/de Wavefront: Best-Fit ";
        if (soltype == SolType::Aero) return "$ dn/dD Wavefront: Best-Fit ";
        return nullptr;
    case kFitStageCorrected:
        if (plain) return "$ ACTUATOR CORRECTED SURFACE: Best-Fit ";
        if (soltype == SolType::Bire) return "$ CAO Crystal Axis Orientation: Best-Fit ";
        return nullptr;
    case kFitStageSystem: return plain ? "$ INPUT SYSTEM RESPONSE: Best-Fit " : nullptr;
    case kFitStageSystemCorrected: return plain ? "$ ACTUATOR CORRECTED SYSTEM RESPONSE: Best-Fit " : nullptr;
    default: return nullptr;
    }
}

void writeheader(ChannelTable& io, int unit, int mode, SolType soltype)
{
    if (const char* h = coefheader(mode, soltype)) io.write(unit, std::string(h) + "Polynomial Coefficients");
}

// The flag must be exactly 1; other non-zero values count as off.
bool on(RunContext& ctx, int flag, int unit) { return flag == 1 && ctx.io.isopen(unit); }

// How a coefficient x is written with the term's RMS factor f: as it is, x*f or x/f.
enum class CoefRule { AsIs, TimesFactor, ByFactor };

// The optics block of a slot: heading, label, numbering code and the value rule.
struct Cof3Block {
    const char* heading = nullptr;
    const char* label = nullptr;
    ZrnNumbering code = ZrnNumbering::Standard;
    CoefRule rule = CoefRule::AsIs;
};

// A unit-RMS polynomial is f times the unit-magnitude one, so its coefficient is f times smaller.
// For (2, 0), f is 1.732: an RMS coefficient of 0.5 becomes 0.866 in amplitude form, and ByFactor
// turns 0.866 back into 0.5.
double cof3value(CoefRule rule, double x, double f)
{
    switch (rule) {
        case CoefRule::TimesFactor: return x * f;
        case CoefRule::ByFactor: return x / f;
        case CoefRule::AsIs: break;
    }
    return x;
}

// Chooses the block by program and family. Blocks in amplitude form scale up the unit-RMS
// families, while the Zemax standard block is in RMS form and scales down ZRN instead. For other
// pairs it returns false and leaves b as it was.
bool cof3block(OptProg optprog, int t, Cof3Block& b)
{
    bool cv = optprog == OptProg::Codev || optprog == OptProg::Oslo, zx = optprog == OptProg::Zemax;
    if (cv && (t == polytype::ZRN || t == polytype::ZRN1)) b = {"$ CODEV/OSLO-Standard Zernike (ZRN)Order Amplitude normalized", "$ ZRN", ZrnNumbering::Standard, t == polytype::ZRN1 ? CoefRule::TimesFactor : CoefRule::AsIs};
    else if ((cv || zx) && (t == polytype::ZFR || t == polytype::ZFR1)) b = {"$ Fringe Zernike (ZFR) Order Amplitude normalized", "$ ZFR", ZrnNumbering::Fringe, t == polytype::ZFR1 ? CoefRule::TimesFactor : CoefRule::AsIs};
    else if (cv && (t == polytype::ZFE || t == polytype::ZFE1)) b = {"$ Extended Fringe Zernike (ZFE) Amplitude normalized", "$ ZFE", ZrnNumbering::ExtFringe, t == polytype::ZFE1 ? CoefRule::TimesFactor : CoefRule::AsIs};
    else if (zx && (t == polytype::ZRN || t == polytype::ZRN1)) b = {"$ ZEMAX-Standard Zernike (ZRN1) Order RMS normalized", "$ ZRN", ZrnNumbering::Noll, t == polytype::ZRN ? CoefRule::ByFactor : CoefRule::AsIs};
    else return false;
    return true;
}

}  // namespace

void writecoef(RunContext& ctx, int mode, const CoefSlot& cs, const FitRunInfo& run, const FitSlotResult& res)
{
    const UnitTable& u = ctx.units;
    const int ncase = res.ncases;

    if (run.check > 0 && ctx.io.isopen(u.check)) {
        for (int c = 0; c < ncase; ++c) {
            ctx.io.write(u.check, "('$ OUTCOF  ',2I8)", {cs.slot, c + 1});
            for (int k = 0; k < res.nterms; ++k) {
                // Rows are filtered by sym, but k stays the stored position because the pair 2k,
                // 2k+1 is addressed by it.
                if (res.terms.rows[static_cast<std::size_t>(k)].sym <= 0) continue;
                ctx.io.write(u.check, "(6(1P,E16.8),',')",
                             {res.mp(2 * k, c), res.mp(2 * k + 1, c), res.coefat(2 * k, c), res.coefat(2 * k + 1, c),
                              res.ts(2 * k, c), res.ts(2 * k + 1, c)});
            }
        }
    }

    // The system stages get no surface line.
    if (mode == kFitStageInput || mode == kFitStageCorrected) {
        const int flags[3] = {run.outcof1, run.outcof2, run.outcof3};
        const int units[3] = {u.cof1, u.cof2, u.cof3};
        for (int f = 0; f < 3; ++f)
            if (on(ctx, flags[f], units[f]))
                ctx.io.write(units[f], "('$ Surface SID=',I8,2X,'Rnorm=',1P,E12.4,2X,'Type=',A,2X,'WVL=',1P,E12.4,2X,A)",
                             {cs.sid, cs.rnorm, res.name7, cs.wvl, run.unitlabel});
    }

    if (on(ctx, run.outcof2, u.cof2)) {
        writeheader(ctx.io, u.cof2, mode, run.soltype);
        ctx.io.write(u.cof2, "('$ LID,',' Subcase,','Step,',4X,'StepVal,',5X,'SID,  N,  M',6(',',5X,A5,6X))",
                     {"  Mag", "  Phi", "  Anm", "  Bnm", "  RMS", "  P-V"});
        for (int c = 0; c < ncase; ++c) {
            const FitCaseInfo& ci = run.cases[static_cast<std::size_t>(c)];
            if (mode == kFitStageInput || mode == kFitStageCorrected) {
                // Places 0 and 1 of the statistics are the input RMS and P-V, 4 and 5 the actuated
                // ones.
                int p = mode == kFitStageInput ? 0 : 4;
                // The text stands in the N column, and M and the four coefficient fields stay
                // blank, so RMS and P-V line up with the term rows below.
                ctx.io.write(u.cof2, "(I5,',',I8,',',I4,',',1P,E11.4,',',I8,',',A,',',3X,4(',',16X),2(',',1P,E16.9))",
                             {c + 1, ci.id, ci.step, ci.value, cs.sid, mode == kFitStageInput ? "inp" : "act", res.stat(p, c), res.stat(p + 1, c)});
            }
            for (int k = 0; k < res.nterms; ++k) {
                const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
                if (row.sym <= 0) continue;
                ctx.io.write(u.cof2, "(I5,',',I8,',',I4,',',1P,E11.4,',',I8,',',I3,',',I3,6(',',1P,E16.9))",
                             {c + 1, ci.id, ci.step, ci.value, cs.sid, row.n, row.m, res.mp(2 * k, c), res.mp(2 * k + 1, c),
                              res.coefat(2 * k, c), res.coefat(2 * k + 1, c), res.ts(2 * k, c), res.ts(2 * k + 1, c)});
            }
        }
    }

    Cof3Block blk;
    // A pair of program and family without a block writes nothing to this file here, not even the
    // heading.
    if (on(ctx, run.outcof3, u.cof3) && cof3block(run.optprog, cs.type, blk)) {
        writeheader(ctx.io, u.cof3, mode, run.soltype);
        ctx.io.write(u.cof3, blk.heading);
        std::vector<FArg> args;
        args.emplace_back(blk.label);
        for (int c = 0; c < ncase; ++c) args.emplace_back(c + 1);
        // The repeat count gives room for 200 cases on one line, here and in the value rows.
        ctx.io.write(u.cof3, "(A,200(',',4X,'LID=',I3,5X))", args);
        struct Row {
            int number;
            std::vector<double> values;
        };
        std::vector<Row> rows;
        for (int k = 0; k < res.nterms; ++k) {
            const TermRow& tr = res.terms.rows[static_cast<std::size_t>(k)];
            double f = zernrmsfactor(tr.n, tr.m);
            for (int part = 0; part <= 1; ++part) {
                // A term can yield two rows, one for each part in use. Part 1 of term k = 3 reads
                // place 7.
                if ((part == 0 ? tr.a : tr.b) != 1) continue;
                Row r{zrnnumber(tr.n, tr.m, part, cs.maxorder, blk.code), {}};
                for (int c = 0; c < ncase; ++c) {
                    double x = res.coefat(2 * k + part, c);
                    r.values.push_back(cof3value(blk.rule, x, f));
                }
                rows.push_back(std::move(r));
            }
        }
        int top = 0;
        for (const Row& r : rows) top = std::max(top, r.number);
        // rows by number, in stored order within a number (a stable sort)
        std::vector<const Row*> order;
        // Numbers of 0 or less are dropped. order points into rows, so rows must not grow or move
        // from here on.
        for (const Row& r : rows)
            if (r.number > 0) order.push_back(&r);
        std::stable_sort(order.begin(), order.end(), [](const Row* a, const Row* b) { return a->number < b->number; });
        std::size_t next = 0;
        // Walks every number up to the highest so that the list has no gaps: with 1, 2 and 4
        // present, 3 is written as a number and a comma without values. Rows sharing a number each
        // get their own line. With no rows, top is 0 and nothing is written.
        for (int h = 1; h <= top; ++h) {
            bool any = false;
            while (next < order.size() && order[next]->number == h) {
                args.clear();
                args.emplace_back(h);
                for (double v : order[next]->values) args.emplace_back(v);
                ctx.io.write(u.cof3, "(I5,200(',',1P,E16.9))", args);
                any = true;
                ++next;
            }
            if (!any) ctx.io.write(u.cof3, fmt_i(h, 5) + ",");
        }
    }
}

}  // namespace marvex
