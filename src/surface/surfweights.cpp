// Area and rigid-body weights of the surface node entries.
#include "surface/surfweights.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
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

// The element shares of one pass: per element its slot when taken (0: not taken) and
// the sums of its projected and true shares, per node field of the table (in table
// order) the projected share of that node, and per fixed block of elements the lowest and
// highest entry row its taken elements name.
struct SharePass {
    ZeroedArray<std::int32_t> slot;
    ZeroedArray<double> bsum, asum, b;
    std::vector<std::array<std::size_t, 2>> span;  // per element block: rows [lo, hi], lo > hi when none
};

struct Work {
    RunContext& ctx;
    ElemTable& elemtab;
    GridArrays& g;
    int nslot = 0;
    std::vector<std::size_t> first, last;  // rows [first, last) of each slot's entries
    std::vector<char> outside;              // 1: the entry lies outside its slot's clear area
    std::unordered_map<int, std::vector<std::pair<int, int>>> rbranges;  // SURRB ranges by surface id
    SharePass shares;  // work room of the element shares (both passes)

    WeightOpt& fitwt(int s) { return ctx.surftab.fitwt[static_cast<std::size_t>(s)]; }
    WeightOpt& rbwt(int s) { return ctx.surftab.rbwt[static_cast<std::size_t>(s)]; }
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

// The rows [first, last) of each slot's entries: each fixed block's own first and last
// rows on the cores, joined in block order.
void entryranges(Work& w)
{
    auto n = static_cast<std::size_t>(w.g.ngt);
    const auto nslots = static_cast<std::size_t>(w.nslot) + 1;
    w.first.assign(nslots, 0);
    w.last.assign(nslots, 0);
    struct Seen {
        std::size_t slot, first, last;
    };
    const auto part = rowblockparts<std::vector<Seen>>(n, [&](std::size_t begin, std::size_t end, std::vector<Seen>& mine) {
        for (std::size_t r = begin; r < end; ++r) {
            int s = w.g.gridtab[r][0];
            if (s < 1 || s > w.nslot) continue;
            auto us = static_cast<std::size_t>(s);
            auto it = std::find_if(mine.begin(), mine.end(), [&](const Seen& x) { return x.slot == us; });
            if (it == mine.end()) mine.push_back({us, r, r + 1});
            else it->last = r + 1;
        }
    });
    std::vector<char> seen(nslots, 0);
    for (const auto& block : part) {
        for (const Seen& x : block) {
            if (!seen[x.slot]) w.first[x.slot] = x.first;
            seen[x.slot] = 1;
            w.last[x.slot] = x.last;
        }
    }
}

void clearareatests(Work& w)
{
    auto n = static_cast<std::size_t>(w.g.ngt);
    w.outside.assign(n, 0);
    bool any = false;
    for (int s = 1; s <= w.nslot; ++s) any = any || w.hasaperture(s);
    if (!any) return;
    ApertureTables tabs = aperturetables(w.ctx);
    forrowblocks(n, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            int s = w.g.gridtab[r][0];
            if (s < 1 || s > w.nslot || !w.hasaperture(s)) continue;
            const auto& x = w.g.gridxyz[r];
            w.outside[r] = !insideaperture(w.ctx, tabs, s, {x[kNodeX], x[kNodeY], x[kNodeZ]}, {x[kNodeFitX], x[kNodeFitY], x[kNodeFitZ]});
        }
    });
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
// node that the file gave no weight, leave their slot. Each element is judged on its own
// (on the cores in fixed blocks); the elements judged are then dropped in element order.
void screenelements(Work& w)
{
    bool any = false;
    for (int s = 1; s <= w.nslot; ++s) any = any || w.hasaperture(s) || w.fitwt(s) == WeightOpt::Oldfile || w.fitwt(s) == WeightOpt::Vecfile;
    if (!any) return;
    const std::size_t ne = w.elemtab.size();
    ZeroedArray<std::uint8_t> drop(ne);
    const ElemTable& elemtab = w.elemtab;
    const std::vector<std::size_t> drops = rowblockparts<std::size_t>(ne, [&](std::size_t begin, std::size_t end, std::size_t& dropped) {
        for (std::size_t k = begin; k < end; ++k) {
            ElemView e = elemtab[k];
            int s = e.owner();
            if (s < 1 || s > w.nslot || !validnodes(w, e)) continue;
            bool out = false;
            if (w.hasaperture(s))
                for (int j = 1; j <= e.nn() && !out; ++j) out = w.outside[static_cast<std::size_t>(e.grid(j) - 1)] != 0;
            if (!out && (w.fitwt(s) == WeightOpt::Oldfile || w.fitwt(s) == WeightOpt::Vecfile)) {
                for (int j = 1; j <= e.nn() && !out; ++j) out = w.g.filewt[static_cast<std::size_t>(e.grid(j) - 1)][0] == 0.0;
            }
            drop[k] = out ? 1 : 0;
            dropped += out ? 1 : 0;
        }
    });
    for (std::size_t b = 0; b < drops.size(); ++b) {
        if (drops[b] == 0) continue;
        for (std::size_t k = b * kRowBlock; k < std::min(ne, (b + 1) * kRowBlock); ++k)
            if (drop[k]) dropelement(w, w.elemtab[k]);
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
        if (w.fitwt(s) == WeightOpt::Calc) {
            w.fitwt(s) = WeightOpt::Equal;
            writewarn(w.ctx, {"", " **Warning: Area wt set to Equal for SID=" + fmt_i(w.sid(s), 8),
                              "   because segment has no elements SEGID=" + fmt_i(w.sid(gslot), 8)});
        }
        if (w.rbwt(s) == WeightOpt::Calc) {
            w.rbwt(s) = WeightOpt::Equal;
            writewarn(w.ctx, {"", " **Warning:  RB  wt set to Equal for SID=" + fmt_i(w.sid(s), 8),
                              "   because segment has no elements SEGID=" + fmt_i(w.sid(gslot), 8)});
        }
    }
}

void noelementswarning(Work& w, int s, std::string_view kind)
{
    const RunContext& c = w.ctx;
    if (c.surftab.seltype[static_cast<std::size_t>(s)] <= kSelNone || c.runcontrol.soltype == SolType::Rack) return;
    writewarn(w.ctx, {listdirected({" "}), listdirected({" **Warning: No elements on surface SID= ", w.sid(s)}),
                      listdirected({"   EQUAL area weighting will be assigned " + std::string(kind)})});
}

// Where element k's node fields start among all the node fields of the table.
std::size_t fieldstart(const ElemTable& elemtab, std::size_t k)
{
    return static_cast<std::size_t>(elemtab[k].data() - elemtab[0].data()) - static_cast<std::size_t>(kElemHeader) * k;
}

// The shares of every taken element, on the cores in fixed blocks of elements.
template <class Take>
void computeshares(Work& w, SharePass& p, Take take)
{
    const ElemTable& elemtab = w.elemtab;
    const std::size_t ne = elemtab.size();
    const std::size_t fields = elemtab.ints() - static_cast<std::size_t>(kElemHeader) * ne;
    if (p.slot.size() != ne) {
        p.slot = ZeroedArray<std::int32_t>(ne);
        p.bsum = ZeroedArray<double>(ne);
        p.asum = ZeroedArray<double>(ne);
        p.b = ZeroedArray<double>(fields);
    }
    p.span.assign(rowblocks(ne), {1, 0});
    forrowblocks(ne, [&](std::size_t begin, std::size_t end) {
        ElemShares sh;
        std::size_t lo = SIZE_MAX, hi = 0;
        for (std::size_t k = begin; k < end; ++k) {
            ElemView e = elemtab[k];
            int s = e.owner();
            p.slot[k] = 0;
            if (s < 1 || s > w.nslot || !validnodes(w, e) || !take(s, e)) continue;
            meshgeom(e, w.ctx.surftab.geomtype[static_cast<std::size_t>(s)], w.g.gridxyz, w.ctx.runcontrol.axisym, sh);
            double* out = p.b.data() + fieldstart(elemtab, k);
            double asum = 0.0, bsum = 0.0;
            for (std::size_t j = 0; j < static_cast<std::size_t>(e.nn()); ++j) {
                out[j] = sh.b[j];
                asum += sh.a[j];
                bsum += sh.b[j];
                const auto row = static_cast<std::size_t>(e.grid(static_cast<int>(j) + 1) - 1);
                lo = std::min(lo, row);
                hi = std::max(hi, row);
            }
            p.asum[k] = asum;
            p.bsum[k] = bsum;
            p.slot[k] = s;
        }
        if (lo <= hi) p.span[rowblockof(begin)] = {lo, hi};
    });
}

// Adds the shares to column `col` of `gridwt`: each node's shares in element order, as one
// walk of the elements adds them. Each fixed block of entry rows is summed on its own
// thread from the element blocks that name its rows, so every sum is the same whatever the
// thread count; where the element blocks name rows all over the table (a model out of
// order, so that each element block would be read many times over), the single walk is
// taken.
void addnodeshares(Work& w, const SharePass& p, std::size_t col)
{
    const ElemTable& elemtab = w.elemtab;
    const auto ngt = static_cast<std::size_t>(std::max<std::int64_t>(w.g.ngt, 0));
    auto addblock = [&](std::size_t eb, std::size_t lo, std::size_t hi) {
        const std::size_t end = std::min(elemtab.size(), (eb + 1) * kRowBlock);
        for (std::size_t k = eb * kRowBlock; k < end; ++k) {
            if (p.slot[k] == 0) continue;
            ElemView e = elemtab[k];
            const double* in = p.b.data() + fieldstart(elemtab, k);
            for (int j = 1; j <= e.nn(); ++j) {
                const auto row = static_cast<std::size_t>(e.grid(j) - 1);
                if (row >= lo && row < hi) w.g.gridwt[row][col] += in[j - 1];
            }
        }
    };
    const std::size_t nodeblocks = rowblocks(ngt);
    std::size_t visits = 0;
    for (std::size_t nb = 0; nb < nodeblocks; ++nb)
        for (const auto& s : p.span)
            if (s[0] <= s[1] && s[0] < (nb + 1) * kRowBlock && s[1] >= nb * kRowBlock) ++visits;
    if (visits > 16 * std::max<std::size_t>(p.span.size(), 1)) {
        for (std::size_t eb = 0; eb < p.span.size(); ++eb)
            if (p.span[eb][0] <= p.span[eb][1]) addblock(eb, 0, ngt);
        return;
    }
    forrowblocks(ngt, [&](std::size_t begin, std::size_t end) {
        for (std::size_t eb = 0; eb < p.span.size(); ++eb) {
            const auto& s = p.span[eb];
            if (s[0] <= s[1] && s[0] < end && s[1] >= begin) addblock(eb, begin, end);
        }
    });
}

// Adds the projected shares of the chosen elements to column `col` of `gridwt` and their
// sums to the slot totals (the true shares to `slotarea` in the area pass). The shares are
// worked out on the cores in fixed blocks of elements; the slot totals are added in
// element order and each node's shares in element order, so every sum is the same
// whatever the thread count.
template <class Take>
void elementshares(Work& w, int col, Take take)
{
    const auto ucol = static_cast<std::size_t>(col);
    SharePass& p = w.shares;
    computeshares(w, p, take);
    bool any = false;
    for (const auto& s : p.span) any = any || s[0] <= s[1];
    if (!any) return;
    // The slot totals in element order, in locals while the slot stays the same.
    std::size_t cur = 0;
    double wsum = 0.0, asum = 0.0;
    auto flush = [&] {
        if (cur == 0) return;
        w.g.slotwt[cur][ucol] = wsum;
        if (col == 0) w.g.slotarea[cur] = asum;
    };
    for (std::size_t k = 0; k < w.elemtab.size(); ++k) {
        const auto us = static_cast<std::size_t>(p.slot[k]);
        if (us == 0) continue;
        if (us != cur) {
            flush();
            cur = us;
            wsum = w.g.slotwt[us][ucol];
            asum = w.g.slotarea[us];
        }
        wsum += p.bsum[k];
        asum += p.asum[k];
    }
    flush();
    addnodeshares(w, p, ucol);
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
        if (rigid && w.rbwt(s) != WeightOpt::Same && w.rbwt(s) != WeightOpt::Calc && w.rbwt(s) != WeightOpt::Equal) continue;
        auto us = static_cast<std::size_t>(s);
        for (std::size_t r = w.first[us]; r < w.last[us]; ++r) {
            if (w.g.gridtab[r][0] != s || !w.outside[r]) continue;
            w.g.slotwt[us][uc] -= w.g.gridwt[r][uc];
            w.g.gridwt[r][uc] = 0.0;
            const auto& x = w.g.segxref[r];
            if (pairedrole(segrole(x)) && x[3] >= 1 && x[3] <= w.g.ngt) {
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
    // The sums in row order, in a local while the slot stays the same.
    std::size_t cur = 0;
    double acc = 0.0;
    for (std::size_t r = 0; r < n; ++r) {
        int s = w.g.gridtab[r][0];
        if (s < 1 || s > w.nslot) continue;
        const auto us = static_cast<std::size_t>(s);
        if (us != cur) {
            if (cur != 0) sum[cur] = acc;
            cur = us;
            acc = sum[us];
        }
        acc += w.g.gridwt[r][uc];
    }
    if (cur != 0) sum[cur] = acc;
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
        if (w.fitwt(s) == WeightOpt::Calc && w.elemcount(s) == 0) {
            w.fitwt(s) = WeightOpt::Equal;
            noelementswarning(w, s, "ARWT");
        }
        if (w.entries(s) < 2) {
            w.fitwt(s) = WeightOpt::Equal;
            w.rbwt(s) = WeightOpt::Equal;
        }
    }
    bool calc = false;
    for (int s = 1; s <= w.nslot; ++s) calc = calc || w.fitwt(s) == WeightOpt::Calc;
    if (calc) elementshares(w, 0, [&](int s, ElemView) { return w.fitwt(s) == WeightOpt::Calc; });
    std::unordered_set<std::uint64_t> rbset;
    for (const auto& rec : w.ctx.model.rbnoderecs) rbset.insert(surfweights_pairkey(rec[0], rec[1]));
    for (int s = 1; s <= w.nslot; ++s) {
        if (w.fitwt(s) == WeightOpt::Equal) surfweights_equalweights(w, s, 0, &rbset);
        if (w.fitwt(s) == WeightOpt::Oldfile || w.fitwt(s) == WeightOpt::Vecfile) fileweights(w, s, 0);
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
        WeightOpt opt = w.rbwt(s);
        if (opt == WeightOpt::Same) {
            const std::size_t r0 = w.first[us];
            forrowblocks(w.last[us] - r0, [&](std::size_t begin, std::size_t end) {
                for (std::size_t r = r0 + begin; r < r0 + end; ++r)
                    if (w.g.gridtab[r][0] == s) w.g.gridwt[r][1] = w.g.gridwt[r][0];
            });
            w.g.slotwt[us][1] = w.g.slotwt[us][0];
            continue;
        }
        if (opt == WeightOpt::Node || opt == WeightOpt::Name) {
            surfweights_nodeset(w, s, named);
            continue;
        }
        if (opt == WeightOpt::Calc && w.elemcount(s) == 0) {
            w.rbwt(s) = WeightOpt::Equal;
            noelementswarning(w, s, "RBWT");
        }
        if (w.entries(s) < 2) {
            w.fitwt(s) = WeightOpt::Equal;
            w.rbwt(s) = WeightOpt::Equal;
        }
        if (w.rbwt(s) == WeightOpt::Equal) surfweights_equalweights(w, s, 1, nullptr);
        if (w.rbwt(s) == WeightOpt::Oldfile || w.rbwt(s) == WeightOpt::Vecfile) fileweights(w, s, 1);
    }
    bool byelement = false;
    for (int s = 1; s <= w.nslot; ++s) byelement = byelement || w.rbwt(s) == WeightOpt::Calc || w.rbwt(s) == WeightOpt::Prop || w.rbwt(s) == WeightOpt::Elem;
    if (byelement) elementshares(w, 1, [&](int s, ElemView e) {
        switch (w.rbwt(s)) {
        case WeightOpt::Calc: return e.pid() == w.ctx.surftab.rbwtid[static_cast<std::size_t>(s)];
        case WeightOpt::Prop: return inrbrange(w, s, e.pid());
        case WeightOpt::Elem: return inrbrange(w, s, e.eid());
        default: return false;
        }
    });
    apertureremoval(w, 1, true);
    surfweights_normalise(w, 1);
}

}  // namespace

void surfweights(RunContext& ctx, ElemTable& elemtab, GridArrays& g)
{
    Work w{ctx, elemtab, g, 0, {}, {}, {}, {}, {}};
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
