// Stress listing reader and the second-plane symmetry correction.
#include "results/listingstress.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/rotstressz.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "model/listing_lines.hpp"
#include "results/listingframe.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Sums of the element contributions of one (case, entry).
struct CornerSum {
    std::array<double, 6> s{};
    int n = 0;
};

std::uint64_t cornerkey(int lc, std::int64_t entry)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lc)) << 32) | static_cast<std::uint32_t>(entry);
}

}  // namespace

void readstress(RunContext& ctx, CaseTab& tab, const GridArrays& g, const ElemTable& elemtab)
{
    if (ctx.outopts.diagprt > 0) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Stresses"}));
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = 1;
    resetdistcases(tab);

    const std::size_t ngt = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    const int nlens = ctx.cardcounts.lens;

    // Corner nodes of the lens elements (the corners of quadratic solids only).
    std::vector<char> corner(ngt + 1, 0);
    std::unordered_map<int, ElemView> lenselem;  // first lens element of each id
    for (ElemView e : elemtab) {
        if (e.owner() >= 0) continue;
        lenselem.try_emplace(e.eid(), e);
        int n = e.nn();
        if (n == 10) n = 4;
        if (n == 15) n = 6;
        if (n == 20) n = 8;
        for (int j = 1; j <= std::min(n, 20); ++j) {
            const int p = e.grid(j);
            if (p >= 1 && static_cast<std::size_t>(p) <= ngt) corner[static_cast<std::size_t>(p)] = 1;
        }
    }

    ListFrame f = listframe(ctx, ctx.units.dist, "stress         ");
    const ListCaseTexts texts{"FE Stress Results", "   Begin Read of Stress Subcase   =",
                              " **Array size error:  # stress case >", "   Set PARAM MAXDIS to # stress cases"};
    constexpr unsigned kAccepted = listword::kLinearStatic | listword::kLcStatic | listword::kNonlinStatic |
                                   listword::kModes | listword::kHarmonic | listword::kTransient;
    const std::string_view start[] = {"NODAL STRE", "CORNER STR"};
    const int block = listsearch(f, start);
    if (block < 0) return;
    const bool corners = block == 1;

    const ListGridIndex index = listgridindex(g, true);
    const ListInstances insts = listinstances(ctx);
    std::vector<char> pass;
    int passinst = 0;
    lenspass(ctx, insts, passinst, true, pass);
    const int nseg = ctx.runcontrol.nseg, symm = ctx.runcontrol.symmtype;
    const double segangle = nseg != 0 ? 360.0 / nseg : 0.0;

    std::unordered_map<std::uint64_t, CornerSum> sums;
    std::vector<int> casesof(ngt + 1, 0);  // cases with a corner value, per entry
    ListCases cases;
    CaseRec rec;

    // The values of one data line for the entry of lens l that holds grid `id`.
    auto feed = [&](int lc, double scale, int lens, std::int64_t k, const Vec6& read) {
        const int slot = ctx.lenstab.sid1[static_cast<std::size_t>(lens)];
        const int vcid = slot >= 1 ? ctx.surftab.vcid[static_cast<std::size_t>(slot)] : 0;
        Vec6 v = read;
        if (vcid != 0) transnodvec(ctx, 1, vcid, 0, Vec3{0.0, 0.0, 0.0}, 0, read, v);
        for (double& x : v) x *= scale;
        if (nseg != 0) {
            const double th = g.gridxyz[static_cast<std::size_t>(k - 1)][4];
            if (-0.01 < th && th < 0.01) {
                if (symm == 0 || symm == 1) {
                    v[3] = v[4] = 0.0;
                } else {
                    v[0] = v[1] = v[2] = v[5] = 0.0;
                }
            }
            if (segangle - 0.01 < th && th < segangle + 0.01) {
                const Vec6 in = v;
                rotstressz(1, symm, segangle, in, v);
            }
        }
        if (!corners) {
            rec.lc = lc;
            rec.entry = k;
            rec.v = v;
            putcaserec(ctx, ctx.units.scr1, rec);
            return;
        }
        auto [it, fresh] = sums.try_emplace(cornerkey(lc, k));
        if (fresh) ++casesof[static_cast<std::size_t>(k)];
        for (std::size_t c = 0; c < 6; ++c) it->second.s[c] += v[c];
        ++it->second.n;
    };
    // The last entry of lens `lens` holding grid `id`, or 0.
    auto lensentry = [&](std::span<const std::int32_t> list, int lens) -> std::int64_t {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (-g.gridtab[static_cast<std::size_t>(*it - 1)][0] == lens) return *it;
        return 0;
    };

    bool open = true;
    while (open && listread(f)) {
        const ListHead h = listheader(f, kAccepted);
        ctx.casecnt.casekind = f.casekind;
        if (h == ListHead::End) break;
        if (h != ListHead::Case) continue;
        const ListSel sel = listselect(ctx, f, ListReader::Stress);
        if (!sel.taken) continue;

        bool fresh = false;
        const int lc = listtakecase(ctx, tab, cases, f, sel, texts, fresh);
        int counter = -1, curlens = 0, curnodes = 0;
        while (true) {
            const ListData d = listdata(f);
            if (d == ListData::Title) break;
            if (d == ListData::End) {
                open = false;
                break;
            }
            if (f.instance != passinst) {
                passinst = f.instance;
                lenspass(ctx, insts, passinst, true, pass);
            }
            if (corners && (++counter == 0 || counter > curnodes)) {
                int eid = 0, m = 0;
                if (readline(f.line, {eid, m}).status == LineRead::Status::Bad) listformaterror(f);
                auto it = lenselem.find(eid);
                if (it != lenselem.end()) {
                    curlens = -it->second.owner();
                    curnodes = it->second.nn();
                    counter = 0;
                    continue;
                }
                for (int j = 0; j < m && open; ++j) open = listread(f);
                counter = -1;
                continue;
            }
            int id = 0;
            Vec6 read{};
            listvalues(f, id, read);
            if (nlens == 0) continue;
            const auto list = index.of(id);
            if (list.empty()) continue;
            if (corners) {
                if (curlens >= 1 && curlens <= nlens && pass[static_cast<std::size_t>(curlens)])
                    if (const std::int64_t k = lensentry(list, curlens); k > 0) feed(lc, sel.tfac, curlens, k, read);
                continue;
            }
            // Every lens with elements, in lens order; the entries of a lens are contiguous.
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::int32_t k = list[i];
                const int lens = -g.gridtab[static_cast<std::size_t>(k - 1)][0];
                const bool lastoflens =
                    i + 1 == list.size() || -g.gridtab[static_cast<std::size_t>(list[i + 1] - 1)][0] != lens;
                if (!lastoflens || lens < 1 || lens > nlens) continue;
                if (ctx.model.elmcnt.perlens[static_cast<std::size_t>(lens)] == 0 || !pass[static_cast<std::size_t>(lens)])
                    continue;
                feed(lc, sel.tfac, lens, k, read);
            }
        }
    }
    if (!corners) return;

    // The averages, case by case and entry by entry.
    std::vector<std::uint64_t> keys;
    keys.reserve(sums.size());
    for (const auto& kv : sums) keys.push_back(kv.first);
    std::sort(keys.begin(), keys.end());
    for (const std::uint64_t key : keys) {
        const CornerSum& cs = sums[key];
        rec.lc = static_cast<int>(key >> 32);
        rec.entry = static_cast<std::int64_t>(key & 0xFFFFFFFFU);
        for (std::size_t c = 0; c < 6; ++c) rec.v[c] = cs.s[c] / cs.n;
        putcaserec(ctx, ctx.units.scr1, rec);
    }

    const int ndt = ctx.casecnt.ndt;
    if (ndt <= 0) return;
    std::vector<std::int32_t> missing;
    for (std::size_t k = 1; k <= ngt; ++k) {
        const auto& row = g.gridtab[k - 1];
        if (row[0] < 0 && corner[k] && casesof[k] < ndt) missing.push_back(row[1]);
    }
    listmissing(ctx, missing, " **Warning: Stress data missing for nodes");
}

}  // namespace marvex
