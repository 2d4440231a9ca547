// Area and rigid-body weights of the surface node entries.
#include "surface/surfweights.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "common/parallelblocks.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/slotshape.hpp"
#include "surface/meshgeom.hpp"
#include "surface/weightapply.hpp"

namespace marvex {

namespace {

std::uint64_t surfweights_pairkey(int slot, int gid)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(slot)) << 32) | static_cast<std::uint32_t>(gid);
}

struct Work {
    RunContext& ctx;
    ElemTable& elemtab;
    GridArrays& g;
    int nslot = 0;
    std::vector<std::size_t> first, last;  // rows [first, last) of each slot's entries
    std::vector<char> outside;              // 1: the entry lies outside its slot's clear area
    std::unordered_map<int, std::vector<std::pair<int, int>>> rbranges;  // SURRB ranges by surface id
    // Work room of the element shares of one chunk of elements (both passes).
    ZeroedArray<double> sharepart;
    ZeroedArray<std::uint8_t> sharenn;

    int& fitwt(int s) { return ctx.surftab.fitwt[static_cast<std::size_t>(s)]; }
    int& rbwt(int s) { return ctx.surftab.rbwt[static_cast<std::size_t>(s)]; }
    int sid(int s) const { return ctx.surftab.id[static_cast<std::size_t>(s)]; }
    int entries(int s) const
    {
        auto us = static_cast<std::size_t>(s);
        return static_cast<int>(last[us] - first[us]);
    }
    bool hasaperture(int s) const
    {
        auto us = static_cast<std::size_t>(s);
        return ctx.surftab.naper[us] > 0 || ctx.surftab.nobst[us] > 0;
    }
    int& elemcount(int s) { return ctx.model.elmcnt.perslot[static_cast<std::size_t>(s)]; }
};

void entryranges(Work& w)
{
    auto n = static_cast<std::size_t>(w.g.ngt);
    w.first.assign(static_cast<std::size_t>(w.nslot) + 1, 0);
    w.last.assign(static_cast<std::size_t>(w.nslot) + 1, 0);
    std::vector<char> seen(static_cast<std::size_t>(w.nslot) + 1, 0);
    for (std::size_t r = 0; r < n; ++r) {
        int s = w.g.gridtab[r][0];
        if (s < 1 || s > w.nslot) continue;
        auto us = static_cast<std::size_t>(s);
        if (!seen[us]) w.first[us] = r;
        seen[us] = 1;
        w.last[us] = r + 1;
    }
}

void clearareatests(Work& w)
{
    auto n = static_cast<std::size_t>(w.g.ngt);
    w.outside.assign(n, 0);
    ApertureTables tabs = aperturetables(w.ctx);
    for (std::size_t r = 0; r < n; ++r) {
        int s = w.g.gridtab[r][0];
        if (s < 1 || s > w.nslot || !w.hasaperture(s)) continue;
        const auto& x = w.g.gridxyz[r];
        w.outside[r] = !insideaperture(w.ctx, tabs, s, {x[0], x[1], x[2]}, {x[5], x[6], x[7]});
    }
}

// True when every node field of the element names an entry of the table.
bool validnodes(const Work& w, ElemView e)
{
    if (e.nn() < 1 || e.nn() > 20) return false;
    for (int j = 1; j <= e.nn(); ++j)
        if (e.grid(j) < 1 || e.grid(j) > w.g.ngt) return false;
    return true;
}

void dropelement(Work& w, ElemRef e)
{
    --w.elemcount(e.owner());
    e.at(1) = 0;
}

// Elements that reach outside the clear area, and elements of file-weighted slots with a
// node that the file gave no weight, leave their slot.
void screenelements(Work& w)
{
    for (ElemRef e : w.elemtab) {
        int s = e.owner();
        if (s < 1 || s > w.nslot || !validnodes(w, e)) continue;
        bool drop = false;
        for (int j = 1; j <= e.nn() && !drop; ++j) {
            auto r = static_cast<std::size_t>(e.grid(j) - 1);
            if (w.hasaperture(s) && w.outside[r]) drop = true;
        }
        if (!drop && (w.fitwt(s) == kWtOldfile || w.fitwt(s) == kWtVecfile)) {
            for (int j = 1; j <= e.nn() && !drop; ++j) drop = w.g.filewt[static_cast<std::size_t>(e.grid(j) - 1)][0] == 0.0;
        }
        if (drop) dropelement(w, e);
    }
}

void segmentfallbacks(Work& w)
{
    const CardCounts& cc = w.ctx.cardcounts;
    for (int m = 1; m <= cc.nseg; ++m) {
        int gslot = cc.nsurf + m;
        if (gslot > w.nslot || w.elemcount(gslot) != 0) continue;
        int s = w.ctx.segtab.parent[static_cast<std::size_t>(m)];
        if (s < 1 || s > w.nslot) continue;
        if (w.fitwt(s) == kWtCalc) {
            w.fitwt(s) = kWtEqual;
            writewarn(w.ctx, {"", " **Warning: Area wt set to Equal for SID=" + fmt_i(w.sid(s), 8),
                              "   because segment has no elements SEGID=" + fmt_i(w.sid(gslot), 8)});
        }
        if (w.rbwt(s) == kWtCalc) {
            w.rbwt(s) = kWtEqual;
            writewarn(w.ctx, {"", " **Warning:  RB  wt set to Equal for SID=" + fmt_i(w.sid(s), 8),
                              "   because segment has no elements SEGID=" + fmt_i(w.sid(gslot), 8)});
        }
    }
}

void noelementswarning(Work& w, int s, std::string_view kind)
{
    const RunContext& c = w.ctx;
    if (c.surftab.seltype[static_cast<std::size_t>(s)] <= 0 || c.runcontrol.soltype == SolType::Rack) return;
    writewarn(w.ctx, {listdirected({" "}), listdirected({" **Warning: No elements on surface SID= ", w.sid(s)}),
                      listdirected({"   EQUAL area weighting will be assigned " + std::string(kind)})});
}

// Adds the projected shares of the chosen elements to column `col` of `gridwt` and their
// sums to the slot totals (the true shares to `slotarea` in the area pass). The shares are
// worked out on the cores in fixed blocks of elements and then added in element order, so
// every sum is the same whatever the thread count.
template <class Take>
void elementshares(Work& w, int col, Take take)
{
    const auto ucol = static_cast<std::size_t>(col);
    const ElemTable& elemtab = w.elemtab;
    const std::size_t ne = elemtab.size();
    // Per element of a chunk: the node count taken (0: not taken); for a taken element the
    // sum of its true shares, then the projected share of each node.
    constexpr std::size_t kChunk = 8 * kRowBlock, kWidth = 1 + kMaxElemNodes;
    if (w.sharenn.size() < std::min(ne, kChunk)) {
        w.sharenn = ZeroedArray<std::uint8_t>(std::min(ne, kChunk));
        w.sharepart = ZeroedArray<double>(std::min(ne, kChunk) * kWidth);
    }
    for (std::size_t c0 = 0; c0 < ne; c0 += kChunk) {
        const std::size_t c1 = std::min(ne, c0 + kChunk);
        forrowblocks(c1 - c0, [&](std::size_t begin, std::size_t end) {
            ElemShares sh;
            for (std::size_t i = begin; i < end; ++i) {
                ElemView e = elemtab[c0 + i];
                int s = e.owner();
                w.sharenn[i] = 0;
                if (s < 1 || s > w.nslot || !validnodes(w, e) || !take(s, e)) continue;
                meshgeom(e, w.ctx.surftab.geomtype[static_cast<std::size_t>(s)], w.g.gridxyz, w.ctx.runcontrol.axisym, sh);
                double* out = w.sharepart.data() + i * kWidth;
                double asum = 0.0;
                for (std::size_t j = 0; j < static_cast<std::size_t>(e.nn()); ++j) {
                    out[1 + j] = sh.b[j];
                    asum += sh.a[j];
                }
                out[0] = asum;
                w.sharenn[i] = static_cast<std::uint8_t>(e.nn());
            }
        });
        for (std::size_t i = 0; i < c1 - c0; ++i) {
            if (w.sharenn[i] == 0) continue;
            const double* in = w.sharepart.data() + i * kWidth;
            ElemView e = elemtab[c0 + i];
            auto us = static_cast<std::size_t>(e.owner());
            double bsum = 0.0;
            for (int j = 1; j <= e.nn(); ++j) {
                const double b = in[j];
                w.g.gridwt[static_cast<std::size_t>(e.grid(j) - 1)][ucol] += b;
                bsum += b;
            }
            w.g.slotwt[us][ucol] += bsum;
            if (col == 0) w.g.slotarea[us] += in[0];
        }
    }
}

// Equal weights; in the area pass the entries added only for a rigid-body node set keep 0.
void surfweights_equalweights(Work& w, int s, int col, const std::unordered_set<std::uint64_t>* rbset)
{
    auto us = static_cast<std::size_t>(s);
    for (std::size_t r = w.first[us]; r < w.last[us]; ++r) {
        if (w.g.gridtab[r][0] != s) continue;
        if (rbset && rbset->contains(surfweights_pairkey(s, w.g.gridtab[r][1]))) continue;
        w.g.gridwt[r][static_cast<std::size_t>(col)] = 1.0;
        w.g.slotwt[us][static_cast<std::size_t>(col)] += 1.0;
    }
}

void fileweights(Work& w, int s, int col)
{
    auto us = static_cast<std::size_t>(s);
    auto uc = static_cast<std::size_t>(col);
    for (std::size_t r = w.first[us]; r < w.last[us]; ++r) {
        if (w.g.gridtab[r][0] != s) continue;
        w.g.gridwt[r][uc] = w.g.filewt[r][uc];
        w.g.slotwt[us][uc] += w.g.filewt[r][uc];
    }
}

// Entries outside the clear area lose their weight, and so does their twin on the
// segment or parent surface.
void apertureremoval(Work& w, int col, bool rigid)
{
    auto uc = static_cast<std::size_t>(col);
    for (int s = 1; s <= w.nslot; ++s) {
        if (!w.hasaperture(s)) continue;
        if (rigid && w.rbwt(s) != kWtSame && w.rbwt(s) != kWtCalc && w.rbwt(s) != kWtEqual) continue;
        auto us = static_cast<std::size_t>(s);
        for (std::size_t r = w.first[us]; r < w.last[us]; ++r) {
            if (w.g.gridtab[r][0] != s || !w.outside[r]) continue;
            w.g.slotwt[us][uc] -= w.g.gridwt[r][uc];
            w.g.gridwt[r][uc] = 0.0;
            const auto& x = w.g.segxref[r];
            if ((x[0] == 1 || x[0] == 2) && x[3] >= 1 && x[3] <= w.g.ngt) {
                auto t = static_cast<std::size_t>(x[3] - 1);
                int ts = w.g.gridtab[t][0];
                if (ts >= 1 && ts <= w.nslot) w.g.slotwt[static_cast<std::size_t>(ts)][uc] -= w.g.gridwt[t][uc];
                w.g.gridwt[t][uc] = 0.0;
            }
        }
    }
}

void surfweights_normalise(Work& w, int col)
{
    auto uc = static_cast<std::size_t>(col);
    std::vector<double> sum(static_cast<std::size_t>(w.nslot) + 1, 0.0);
    auto n = static_cast<std::size_t>(w.g.ngt);
    for (std::size_t r = 0; r < n; ++r) {
        int s = w.g.gridtab[r][0];
        if (s >= 1 && s <= w.nslot) sum[static_cast<std::size_t>(s)] += w.g.gridwt[r][uc];
    }
    forrowblocks(n, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            int s = w.g.gridtab[r][0];
            if (s < 1 || s > w.nslot) continue;
            w.g.filewt[r][uc] = w.g.gridwt[r][uc];
            double total = sum[static_cast<std::size_t>(s)];
            if (std::fabs(total) > 1e-20) w.g.gridwt[r][uc] /= total;
        }
    });
}

bool inrbrange(const Work& w, int s, int id)
{
    auto it = w.rbranges.find(w.sid(s));
    if (it == w.rbranges.end()) return false;
    for (const auto& [lo, hi] : it->second)
        if (lo <= id && id <= hi) return true;
    return false;
}

void areapass(Work& w)
{
    for (int s = 1; s <= w.nslot; ++s) {
        if (w.fitwt(s) == kWtCalc && w.elemcount(s) == 0) {
            w.fitwt(s) = kWtEqual;
            noelementswarning(w, s, "ARWT");
        }
        if (w.entries(s) < 2) {
            w.fitwt(s) = kWtEqual;
            w.rbwt(s) = kWtEqual;
        }
    }
    elementshares(w, 0, [&](int s, ElemView) { return w.fitwt(s) == kWtCalc; });
    std::unordered_set<std::uint64_t> rbset;
    for (const auto& rec : w.ctx.model.rbnoderecs) rbset.insert(surfweights_pairkey(rec[0], rec[1]));
    for (int s = 1; s <= w.nslot; ++s) {
        if (w.fitwt(s) == kWtEqual) surfweights_equalweights(w, s, 0, &rbset);
        if (w.fitwt(s) == kWtOldfile || w.fitwt(s) == kWtVecfile) fileweights(w, s, 0);
    }
    apertureremoval(w, 0, false);
    surfweights_normalise(w, 0);
}

void surfweights_nodeset(Work& w, int s, const std::unordered_set<std::uint64_t>& named)
{
    auto us = static_cast<std::size_t>(s);
    for (std::size_t r = w.first[us]; r < w.last[us]; ++r) {
        if (w.g.gridtab[r][0] != s) continue;
        int gid = w.g.gridtab[r][1];
        // A node matched by several ranges or names counts once, so that the slot total is
        // the sum of its weights.
        if (inrbrange(w, s, gid) || named.contains(surfweights_pairkey(s, gid))) {
            w.g.gridwt[r][1] = 1.0;
            w.g.slotwt[us][1] += 1.0;
        }
    }
}

void rigidpass(Work& w)
{
    std::unordered_set<std::uint64_t> named;
    for (const auto& p : w.ctx.model.rbnamepairs) named.insert(surfweights_pairkey(p[0], p[1]));
    for (int s = 1; s <= w.nslot; ++s) {
        auto us = static_cast<std::size_t>(s);
        int opt = w.rbwt(s);
        if (opt == kWtSame) {
            for (std::size_t r = w.first[us]; r < w.last[us]; ++r)
                if (w.g.gridtab[r][0] == s) w.g.gridwt[r][1] = w.g.gridwt[r][0];
            w.g.slotwt[us][1] = w.g.slotwt[us][0];
            continue;
        }
        if (opt == kWtNode || opt == kWtName) {
            surfweights_nodeset(w, s, named);
            continue;
        }
        if (opt == kWtCalc && w.elemcount(s) == 0) {
            w.rbwt(s) = kWtEqual;
            noelementswarning(w, s, "RBWT");
        }
        if (w.entries(s) < 2) {
            w.fitwt(s) = kWtEqual;
            w.rbwt(s) = kWtEqual;
        }
        if (w.rbwt(s) == kWtEqual) surfweights_equalweights(w, s, 1, nullptr);
        if (w.rbwt(s) == kWtOldfile || w.rbwt(s) == kWtVecfile) fileweights(w, s, 1);
    }
    elementshares(w, 1, [&](int s, ElemView e) {
        switch (w.rbwt(s)) {
        case kWtCalc: return e.pid() == w.ctx.surftab.rbwtid[static_cast<std::size_t>(s)];
        case kWtProp: return inrbrange(w, s, e.pid());
        case kWtElem: return inrbrange(w, s, e.eid());
        default: return false;
        }
    });
    apertureremoval(w, 1, true);
    surfweights_normalise(w, 1);
}

}  // namespace

void surfweights(RunContext& ctx, ElemTable& elemtab, GridArrays& g)
{
    Work w{ctx, elemtab, g, 0, {}, {}, {}, {}, {}, {}};
    w.nslot = std::min(ctx.cardcounts.nslot, kSlotCap);
    for (int s = 0; s <= kSlotCap; ++s) {
        g.slotwt[static_cast<std::size_t>(s)] = {0.0, 0.0};
        g.slotarea[static_cast<std::size_t>(s)] = 0.0;
    }
    // Rows past the entries are never written: they keep the zeros they were created with.
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridwt.size())));
    forrowblocks(ngt, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            g.gridwt[r][0] = 0.0;
            g.gridwt[r][1] = 0.0;
        }
    });
    for (int e = 1; e <= ctx.cardcounts.surrb; ++e) {
        auto ue = static_cast<std::size_t>(e);
        w.rbranges[ctx.surfrb.sid[ue]].emplace_back(ctx.surfrb.first[ue], ctx.surfrb.last[ue]);
    }
    entryranges(w);
    clearareatests(w);
    screenelements(w);
    segmentfallbacks(w);
    areapass(w);
    rigidpass(w);
}

}  // namespace marvex
