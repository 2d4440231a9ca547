// Coefficient order table.
#include "poly/coeforder.hpp"

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "poly/zrnindex.hpp"

namespace marvex {

ZrnNumbering conventioncode(int type, OptProg optprog, ZrnNumbering prev)
{
    if (type == polytype::ZRN || type == polytype::ZRN1) return optprog == OptProg::Zemax ? ZrnNumbering::Noll : ZrnNumbering::Standard;
    if (type == polytype::ZFR || type == polytype::ZFR1) return ZrnNumbering::Fringe;
    if (type == polytype::ZFE || type == polytype::ZFE1) return ZrnNumbering::ExtFringe;
    // The caller's numbering passes through unchanged, so in coeforder a slot of another family
    // takes the one chosen by the nearest processed slot before it.
    return prev;
}

void coeforder(RunContext& ctx, int mxz, const std::vector<CoefOrderSlot>& slots, OptProg optprog, int nseg,
               SymmType symmtype, int diagprt, CoefOrderTables& out)
{
    const std::size_t ns = slots.size();
    out.terms.resize(ns);
    // resize keeps the counts of slots that were already there, while assign clears nfit. On a
    // repeated call a skipped slot may therefore show old counts, and its nfit of 0 tells that
    // they are not current.
    out.nterms.resize(ns, 0);
    out.nzc.resize(ns, 0);
    out.nfit.assign(ns, 0);
    out.order.resize(ns);
    const bool list = diagprt > kDiagMed && ctx.reportopen();
    const int rep = ctx.units.report;
    ZrnNumbering code = ZrnNumbering::Standard;  // standard numbering until a family chooses another
    for (std::size_t i = 0; i < ns; ++i) {
        const CoefOrderSlot& s = slots[i];
        if (s.nodes < 2 || s.fitflag == 0 || s.type == polytype::NONE) continue;
        TermTab& tab = out.terms[i];
        TermRequest rq{.mxz = mxz, .a = s.a, .b = s.b, .nseg = nseg, .symmtype = symmtype, .t = s.type,
                       .listing = diagprt};
        // A slot whose term table cannot be built is left with nfit 0, and its order entries stay
        // as they were.
        if (!fittermtab(ctx, rq, tab)) continue;
        out.nterms[i] = tab.nzc;
        // The two counts differ: nterms takes the number of rows in the table, nzc takes its
        // matsize.
        out.nzc[i] = tab.matsize;
        const int slot = static_cast<int>(i) + 1;
        if (list) {
            ctx.io.write(rep, "");
            ctx.io.write(rep, "(2X,'Coefficient order for Surface #  =',I4)", {slot});
            ctx.io.write(rep, "     j    S    O    K    N    M    F    C    S");
        }
        code = conventioncode(s.type, optprog, code);
        auto& order = out.order[i];
        order.clear();
        for (int r = 0; r < tab.nzc; ++r) {
            const TermRow& row = tab.rows[static_cast<std::size_t>(r)];
            for (int part = 0; part <= 1; ++part) {
                // A row yields a coefficient for each of its two parts whose flag is 1, the a part
                // first.
                if ((part == 0 ? row.a : row.b) != 1) continue;
                // Places count absent parts too. The first row has places 1 and 2, the third 5 and
                // 6; if the first row has only its a part and the second has both, the list holds
                // places 1, 3 and 4.
                int place = 2 * (r + 1) - 1 + part;
                int number = zrnindex(tab, r + 1, s.a, part, code);
                order.push_back({place, number});
                if (list)
                    ctx.io.write(rep, "(3X,9(I3,2X))",
                                 {static_cast<int>(order.size()), place, number, row.k, row.n, row.m, row.sym, row.a, row.b});
            }
        }
        out.nfit[i] = static_cast<int>(order.size());
    }
}

}  // namespace marvex
