// Area-weight listing reader.
#include "results/readareawt.hpp"

#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "model/readinst.hpp"
#include "surface/weightapply.hpp"

namespace marvex {

namespace {

// Whether each slot belongs to `instance`: instance 0 takes every slot; otherwise a slot
// selected by PROP, ELEM or NODE needs a range entry, one selected by NAME a component
// entry, with its id and that instance.
std::vector<char> areawt_slotsof(const RunContext& ctx, int instance)
{
    int nslot = ctx.cardcounts.nslot;
    std::vector<char> in(static_cast<std::size_t>(nslot) + 1, instance == 0 ? 1 : 0);
    if (instance == 0) return in;
    const SurfTab& st = ctx.surftab;
    for (int s = 1; s <= nslot; ++s) {
        auto us = static_cast<std::size_t>(s);
        int sel = st.seltype[us];
        if (selbyrange(sel)) {
            for (int e = 1; e <= ctx.cardcounts.surdef && !in[us]; ++e) {
                auto ue = static_cast<std::size_t>(e);
                in[us] = ctx.surfrange.sid[ue] == st.id[us] && ctx.surfrange.asmset[ue] == instance;
            }
        } else if (sel == kSelName) {
            for (int e = 1; e <= ctx.cardcounts.surdef1 && !in[us]; ++e) {
                auto ue = static_cast<std::size_t>(e);
                in[us] = ctx.surfcomp.sid[ue] == st.id[us] && ctx.surfcomp.asmset[ue] == instance;
            }
        }
    }
    return in;
}

}  // namespace

void readareawt(RunContext& ctx, WeightPass mode, GridArrays& g)
{
    clearweights(ctx, g, mode, WeightOpt::Oldfile);
    int unit = ctx.units.old;
    ctx.io.rewind(unit);
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Read of Area Weight file"});
    GridIdIndex ix = grididindex(g);
    int nslot = ctx.cardcounts.nslot;
    int instance = 0;
    std::vector<char> member = areawt_slotsof(ctx, 0);
    std::string raw, line;
    bool have = ctx.io.read(unit, raw);
    while (have) {
        line = raw.substr(0, std::min(raw.size(), kListingWidth));
        if (isinstline(line)) {
            // A run of instance lines: the last one names the instance; a path that names
            // no instance of the model leaves the current one.
            std::string last = line;
            while ((have = ctx.io.read(unit, raw)) && isinstline(raw)) last = raw;
            int found = lineinst(ctx, last.substr(0, std::min(last.size(), kListingWidth)));
            if (found != 0 && found != instance) {
                instance = found;
                member = areawt_slotsof(ctx, instance);
            }
            continue;  // the line after the run, if any, is in `raw`
        }
        have = ctx.io.read(unit, raw);
        if (rtrim(line).empty() || line[0] == '$' || line[0] == '*') continue;
        std::vector<std::string> items = linevalues(line);
        int gid = 0;
        double value = 0.0;
        if (items.size() < 2 || !readint(items[0], gid) || !readreal(items[1], 0, value)) weightformaterror(ctx, line);
        auto [lo, hi] = rowsof(ix, gid);
        for (auto it = lo; it != hi; ++it) {
            auto r = static_cast<std::size_t>(it->second);
            int s = g.gridtab[r][0];
            if (s > nslot || !member[static_cast<std::size_t>(s)]) continue;
            if (weightoption(ctx, mode, s) == WeightOpt::Oldfile) setweight(g, r, mode, {0.0, 0.0, value});
        }
    }
}

}  // namespace marvex
