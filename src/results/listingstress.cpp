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

// The lens elements: which entries are their corner nodes (the corners of quadratic solids
// only) and the first lens element of each id.
struct LensElems {
    std::vector<char> corner;
    std::unordered_map<int, ElemView> first;
};

LensElems stress_lenselems(const ElemTable& elemtab, std::size_t ngt)
{
    LensElems le;
    le.corner.assign(ngt + 1, 0);
    for (ElemView e : elemtab) {
        if (e.owner() >= 0) continue;
        le.first.try_emplace(e.eid(), e);
        int n = e.nn();
        if (n == 10) n = 4;
        if (n == 15) n = 6;
        if (n == 20) n = 8;
        for (int j = 1; j <= std::min(n, 20); ++j) {
            const int p = e.grid(j);
            if (p >= 1 && static_cast<std::size_t>(p) <= ngt) le.corner[static_cast<std::size_t>(p)] = 1;
        }
    }
    return le;
}

// What the reading of the stress blocks shares.
struct StressRead {
    RunContext& ctx;
    const GridArrays& g;
    ListFrame& f;
    const LensElems& lens;
    bool corners = false;  // a corner-stress block: element groups, averaged per entry
    int nlens = 0;
    int nseg = 0;
    SymmType symm = SymmType::SS;
    ListGridIndex index{};
    ListInstances insts{};
    std::vector<char> pass{};
    int passinst = 0;
    std::unordered_map<std::uint64_t, CornerSum> sums{};
    std::vector<int> casesof{};  // cases with a corner value, per entry
    CaseRec rec{};
};

// The values of one data line for entry k of lens `lens`: turned into the lens's VCID,
// scaled, corrected on the symmetry planes, then written or (corner stresses) summed.
void stress_feed(StressRead& r, int lc, double scale, int lens, std::int64_t k, const Vec6& read)
{
    RunContext& ctx = r.ctx;
    const int slot = ctx.lenstab.sid1[static_cast<std::size_t>(lens)];
    const int vcid = slot >= 1 ? ctx.surftab.vcid[static_cast<std::size_t>(slot)] : 0;
    Vec6 v = read;
    if (vcid != 0) transnodvec(ctx, TensorKind::Stress, vcid, 0, Vec3{0.0, 0.0, 0.0}, 0, read, v);
    for (double& x : v) x *= scale;
    cutplanes(TensorKind::Stress, r.nseg, r.symm, r.g.gridxyz[static_cast<std::size_t>(k - 1)][kNodeTheta], v);
    if (!r.corners) {
        r.rec.lc = lc;
        r.rec.entry = k;
        r.rec.v = v;
        putcaserec(ctx, ctx.units.scr1, r.rec);
        return;
    }
    auto [it, fresh] = r.sums.try_emplace(cornerkey(lc, k));
    if (fresh) ++r.casesof[static_cast<std::size_t>(k)];
    for (std::size_t c = 0; c < 6; ++c) it->second.s[c] += v[c];
    ++it->second.n;
}

// The last entry of lens `lens` in the entries of one grid, or 0.
std::int64_t stress_lensentry(const GridArrays& g, std::span<const std::int32_t> list, int lens)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (-g.gridtab[static_cast<std::size_t>(*it - 1)][0] == lens) return *it;
    return 0;
}

// One node line of case lc: fed to the present element's lens (corner stresses) or to
// every lens with elements that holds the grid, in lens order.
void stress_nodeline(StressRead& r, int lc, double tfac, int curlens)
{
    int id = 0;
    Vec6 read{};
    listvalues(r.f, id, read);
    if (r.nlens == 0) return;
    const auto list = r.index.of(id);
    if (list.empty()) return;
    if (r.corners) {
        if (curlens >= 1 && curlens <= r.nlens && r.pass[static_cast<std::size_t>(curlens)])
            if (const std::int64_t k = stress_lensentry(r.g, list, curlens); k > 0) stress_feed(r, lc, tfac, curlens, k, read);
        return;
    }
    // The entries of a lens are contiguous.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::int32_t k = list[i];
        const int lens = -r.g.gridtab[static_cast<std::size_t>(k - 1)][0];
        const bool lastoflens = i + 1 == list.size() || -r.g.gridtab[static_cast<std::size_t>(list[i + 1] - 1)][0] != lens;
        if (!lastoflens || lens < 1 || lens > r.nlens) continue;
        if (r.ctx.model.elmcnt.perlens[static_cast<std::size_t>(lens)] == 0 || !r.pass[static_cast<std::size_t>(lens)]) continue;
        stress_feed(r, lc, tfac, lens, k, read);
    }
}

// The data lines of one case up to the next title; false when the file ends.
bool stress_readcase(StressRead& r, int lc, double tfac)
{
    ListFrame& f = r.f;
    int counter = -1, curlens = 0, curnodes = 0;
    bool open = true;
    while (true) {
        const ListData d = listdata(f);
        if (d == ListData::Title) break;
        if (d == ListData::End) {
            open = false;
            break;
        }
        if (f.instance != r.passinst) {
            r.passinst = f.instance;
            lenspass(r.ctx, r.insts, r.passinst, true, r.pass);
        }
        if (r.corners && (++counter == 0 || counter > curnodes)) {
            // The element line of a corner group: a lens element's nodes follow, the lines
            // of any other element are passed over.
            int eid = 0, m = 0;
            if (readline(f.line, {eid, m}).status == LineRead::Status::Bad) listformaterror(f);
            auto it = r.lens.first.find(eid);
            if (it != r.lens.first.end()) {
                curlens = -it->second.owner();
                curnodes = it->second.nn();
                counter = 0;
                continue;
            }
            for (int j = 0; j < m && open; ++j) open = listread(f);
            counter = -1;
            continue;
        }
        stress_nodeline(r, lc, tfac, curlens);
    }
    return open;
}

// The corner averages, case by case and entry by entry, then the entries that miss a case.
void stress_corneraverages(StressRead& r, std::size_t ngt)
{
    RunContext& ctx = r.ctx;
    std::vector<std::uint64_t> keys;
    keys.reserve(r.sums.size());
    for (const auto& kv : r.sums) keys.push_back(kv.first);
    std::sort(keys.begin(), keys.end());
    for (const std::uint64_t key : keys) {
        const CornerSum& cs = r.sums[key];
        r.rec.lc = static_cast<int>(key >> 32);
        r.rec.entry = static_cast<std::int64_t>(key & 0xFFFFFFFFU);
        for (std::size_t c = 0; c < 6; ++c) r.rec.v[c] = cs.s[c] / cs.n;
        putcaserec(ctx, ctx.units.scr1, r.rec);
    }

    const int ndt = ctx.casecnt.ndt;
    if (ndt <= 0) return;
    std::vector<std::int32_t> missing;
    for (std::size_t k = 1; k <= ngt; ++k) {
        const auto& row = r.g.gridtab[k - 1];
        if (row[0] < 0 && r.lens.corner[k] && r.casesof[k] < ndt) missing.push_back(row[1]);
    }
    listmissing(ctx, missing, " **Warning: Stress data missing for nodes");
}

}  // namespace

void readstress(RunContext& ctx, CaseTab& tab, const GridArrays& g, const ElemTable& elemtab)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Stresses"}));
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = CaseKind::Static;
    resetdistcases(tab);

    const std::size_t ngt = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    const LensElems lens = stress_lenselems(elemtab, ngt);

    ListFrame f = listframe(ctx, ctx.units.dist, "stress         ");
    const ListCaseTexts texts{"FE Stress Results", "   Begin Read of Stress Subcase   =",
                              " **Array size error:  # stress case >", "   Set PARAM MAXDIS to # stress cases"};
    constexpr unsigned kAccepted = listword::kLinearStatic | listword::kLcStatic | listword::kNonlinStatic |
                                   listword::kModes | listword::kHarmonic | listword::kTransient;
    const std::string_view start[] = {"NODAL STRE", "CORNER STR"};
    const int block = listsearch(f, start);
    if (block < 0) return;

    StressRead r{ctx, g, f, lens};
    r.corners = block == 1;
    r.nlens = ctx.cardcounts.lens;
    r.index = listgridindex(g, true);
    r.insts = listinstances(ctx);
    lenspass(ctx, r.insts, r.passinst, true, r.pass);
    r.nseg = ctx.runcontrol.nseg;
    r.symm = ctx.runcontrol.symmtype;
    r.casesof.assign(ngt + 1, 0);

    ListCases cases;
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
        open = stress_readcase(r, lc, sel.tfac);
    }
    if (r.corners) stress_corneraverages(r, ngt);
}

}  // namespace marvex
