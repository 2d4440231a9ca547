// Completion of the surface elements and the element report.
#include "driver/surfelements.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/surf3delem.hpp"

namespace marvex {

namespace {

// Completes the surface slots with shell faces found on their 3D elements, or with line elements
// when an axisymmetric slot has no elements at all. surfelements builds a new table, slots first
// and lenses after, and puts it in place of the model's table only when something was added,
// together with the new counts. When the option is on, each created element also goes to a
// bulk-data file with ids above this base. elementreport then prints the counts and the table as
// far as the diagnostic level asks.
constexpr int kIdBase = 8000000;

// A shell element as the set of its grid ids, for the test whether a face is already an
// element of the slot: slot, node count and the ids sorted.
struct FaceKey {
    // Places without a grid stay 0, so comparing the whole array is right for any node count up to
    // 8.
    std::array<std::int32_t, 10> v{};
    bool operator==(const FaceKey&) const = default;
};
struct FaceHash {
    std::size_t operator()(const FaceKey& k) const
    {
        // Mixes all ten words in order. Two keys with the same hash cost only an extra comparison,
        // since the equality test decides. The unsigned cast keeps a negative word from filling
        // the upper half of the hash.
        std::uint64_t h = 1469598103934665603ULL;
        for (std::int32_t x : k.v) h = (h ^ static_cast<std::uint32_t>(x)) * 1099511628211ULL;
        return static_cast<std::size_t>(h);
    }
};

FaceKey facekey(int slot, ElemView e)
{
    FaceKey k;
    int n = e.nn();
    k.v[0] = slot;
    k.v[1] = n;
    for (int j = 1; j <= n && j <= 8; ++j) k.v[static_cast<std::size_t>(j + 1)] = e.grid(j);
    // Sorting makes the key independent of the start node and the direction round the face: grids
    // 12, 7, 9, 3 in slot 2 give 2, 4, 3, 7, 9, 12 and then zeros.
    std::sort(k.v.begin() + 2, k.v.begin() + 2 + std::min(n, 8));
    return k;
}

// The bulk-data file of the created elements and its element id counter: ids from 8000001
// on, passing over the ids of the model's elements.
struct SurfBdf {
    RunContext& ctx;
    bool on = false;
    std::int64_t counter = kIdBase;
    std::unordered_set<int> used;

    std::string i8(std::int64_t v)
    {
        // These are the largest and smallest values that fit 8 columns, the minus sign included.
        // Stopping here keeps a wider number from shifting the fields after it.
        if (v > 99999999 || v < -9999999) {
            stoprun(ctx, {" **Error: number too large for an 8-column field of " + std::string(uptoblank(ctx.jobname)) +
                          "_surf.bdf: " + std::to_string(v)});
        }
        return fmt_i(v, 8);
    }
    std::int64_t nextid()
    {
        // The range test comes before the cast to int, so the lookup never sees a wrapped id. If
        // the model already uses 8000001, the first created element gets 8000002.
        do {
            ++counter;
        } while (counter <= INT32_MAX && used.contains(static_cast<int>(counter)));
        return counter;
    }
    // Each call takes a new element id, so a face written as two cards uses two ids.
    void card(std::string_view name, std::int64_t pid, std::initializer_list<int> grids)
    {
        std::string line = padto(name, 8) + i8(nextid()) + i8(pid);
        for (int gid : grids) line += i8(gid);
        ctx.io.write(ctx.units.surfbdf, line);
    }
};

void writeface(SurfBdf& bdf, int sid, ElemView f, bool axisym)
{
    // The property id is the surface id above the base: surface 12 gives 8000012.
    std::int64_t pid = static_cast<std::int64_t>(sid) + kIdBase;
    auto g = [&](int j) { return f.grid(j); };
    int n = f.nn();
    if (axisym && n == 2) {
        bdf.card("CROD", pid, {g(1), g(2)});
    } else if (axisym && n == 3) {
        // Grid 3 lies between the two ends, so the line is split into rods 1-3 and 3-2.
        bdf.card("CROD", pid, {g(1), g(3)});
        bdf.card("CROD", pid, {g(3), g(2)});
    } else if (!axisym && n == 3) {
        bdf.card("CTRIA3", pid, {g(1), g(2), g(3)});
    } else if (!axisym && n == 4) {
        bdf.card("CQUAD4", pid, {g(1), g(2), g(3), g(4)});
    } else if (!axisym && n == 6) {
        bdf.card("CTRIA6", pid, {g(1), g(2), g(3), g(4), g(5), g(6)});
    } else if (!axisym && n == 8) {
        bdf.card("CQUAD8", pid, {g(1), g(2), g(3), g(4), g(5), g(6)});
        // The first line of the card has room for six grids; the last two go on a continuation
        // line that starts with a blank 8-column field.
        bdf.ctx.io.write(bdf.ctx.units.surfbdf, std::string(8, ' ') + bdf.i8(g(7)) + bdf.i8(g(8)));
    } else {
        bdf.nextid();  // a face the file cannot hold still takes its id
    }
}

// Rows [first, last) of each owner's elements in the grouped table: slot s at s, lens L
// at nslot + L.
std::vector<std::pair<std::size_t, std::size_t>> ownerrows(const ElemTable& tab, int nslot, int nlens)
{
    // Index 0 is unused, and an owner without elements keeps the empty range 0 to 0, which
    // surfelements tests for.
    std::vector<std::pair<std::size_t, std::size_t>> rows(static_cast<std::size_t>(nslot + nlens) + 1, {0, 0});
    std::vector<char> seen(rows.size(), 0);
    for (std::size_t r = 0; r < tab.size(); ++r) {
        int o = tab[r].owner();
        // Maps the owner to its row: with nslot = 5, slot 3 goes to 3 and lens 2, stored as owner
        // -2, goes to 5 + 2 = 7. Other owners give -1 and are passed over.
        int k = o >= 1 && o <= nslot ? o : (o <= -1 && -o <= nlens ? nslot - o : -1);
        if (k < 0) continue;
        auto uk = static_cast<std::size_t>(k);
        // The first row is set once and the end moves with each further row, so the range is right
        // only while an owner's elements stand together in the table.
        if (!seen[uk]) rows[uk].first = r;
        seen[uk] = 1;
        rows[uk].second = r + 1;
    }
    return rows;
}

// Line elements of an axisymmetric surface without elements: its entries in order of
// radius (equal radii keep their entry order), joined one to the next.
void lineelements(RunContext& ctx, int s, const GridArrays& g, ElemTable& out, SurfBdf& bdf)
{
    std::vector<std::pair<double, int>> nodes;
    for (std::int64_t i = 0; i < g.ngt; ++i) {
        auto ui = static_cast<std::size_t>(i);
        if (g.gridtab[ui][0] == s) nodes.emplace_back(g.gridxyz[ui][kNodeR], g.gridtab[ui][1]);
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
    // Writing the test as k + 1 < size keeps an empty list from wrapping below zero. Four grids
    // give three elements; one grid gives none.
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
        ElemRec e;
        // The table row is numbered from 1 within its slot and carries the slot number as its
        // fourth word, while the card in the file takes its id from the counter and its property
        // from the surface id.
        e.at(1) = s;
        e.at(2) = 2;
        e.at(3) = static_cast<int>(k + 1);
        e.at(4) = s;
        e.grid(1) = nodes[k].second;
        e.grid(2) = nodes[k + 1].second;
        out.push_back(e);
        if (bdf.on) bdf.card("CROD", static_cast<std::int64_t>(sid) + kIdBase, {e.grid(1), e.grid(2)});
    }
}

}  // namespace

void surfelements(RunContext& ctx, ModelTables& model, const GridArrays& g)
{
    ElemCounts& cnt = ctx.model.elmcnt;
    bool axisym = ctx.runcontrol.axisym == 1;
    // Without 3D elements, and outside an axisymmetric run, there is nothing to create, so the
    // bulk-data file is not opened either.
    if (cnt.temptotal < 1 && !axisym) return;
    int nslot = std::min(ctx.cardcounts.nslot, kSlotCap), nlens = std::min(ctx.cardcounts.lens, kLensCap);

    SurfBdf bdf{ctx, false, kIdBase, {}};
    bdf.on = ctx.iparam[kParamOut2d] == 1;
    if (bdf.on) {
        std::string name = std::string(uptoblank(ctx.jobname)) + "_surf.bdf";
        std::string why;
        if (!ctx.io.open(ctx.units.surfbdf, name, FileStatus::Unknown, FileForm::Formatted, &why)) {
            stoprun(ctx, {" **Error: cannot write file " + name, "   " + why});
        }
        // All ids must be known before the first card is written, those of the 3D elements
        // included, or a created element could repeat one of them.
        for (ElemView e : model.elemtab) bdf.used.insert(e.eid());
        for (const ElemRec& e : model.tmp3dtab) bdf.used.insert(e.eid());
    }

    std::unordered_set<std::uint64_t> ongrids;
    ongrids.reserve(static_cast<std::size_t>(g.ngt));
    for (std::int64_t i = 0; i < g.ngt; ++i) {
        const auto& row = g.gridtab[static_cast<std::size_t>(i)];
        // The key joins slot and grid, so a grid that belongs to two slots is found under both.
        if (row[0] > 0) ongrids.insert(slotgridkey(row[0], row[1]));
    }
    std::unordered_set<FaceKey, FaceHash> existing;
    for (ElemView e : model.elemtab)
        if (e.owner() >= 1 && e.owner() <= nslot) existing.insert(facekey(e.owner(), e));

    // The solids of each slot in the order read.
    std::vector<std::vector<std::size_t>> solids(static_cast<std::size_t>(nslot) + 1);
    for (std::size_t r = 0; r < model.tmp3dtab.size(); ++r) {
        int o = model.tmp3dtab[r].owner();
        if (o >= 1 && o <= nslot) solids[static_cast<std::size_t>(o)].push_back(r);
    }

    // The ranges index model.elemtab, which stays unchanged while the new table is filled.
    auto rows = ownerrows(model.elemtab, nslot, nlens);
    ElemTable out;
    out.reserve(model.elemtab.size(), model.elemtab.ints());
    std::vector<int> added(static_cast<std::size_t>(nslot) + 1, 0);
    int total = 0;
    for (int s = 1; s <= nslot; ++s) {
        auto us = static_cast<std::size_t>(s);
        for (std::size_t r = rows[us].first; r < rows[us].second; ++r) out.push_back(model.elemtab[r]);
        std::size_t before = out.size();
        // A slot with 3D elements gets faces only. Line elements are made only when the slot has
        // neither 3D elements nor elements of its own.
        if (cnt.tempslot[us] >= 1) {
            for (std::size_t r : solids[us]) {
                int flag = 0;
                ElemRec face;
                surf3delem(ctx, s, ongrids, model.tmp3dtab[r], flag, face);
                // Skips a 3D element that yields no face, and a face that the slot already has as
                // a shell element, which would otherwise be counted twice.
                if (flag == 0 || existing.contains(facekey(s, face))) continue;
                // Clears these words so that nothing left in them by surf3delem enters the table.
                for (int j = 13; j <= 24; ++j) face.at(j) = 0;
                out.push_back(face);
                if (bdf.on) writeface(bdf, ctx.surftab.id[us], face, axisym);
            }
        } else if (axisym && rows[us].second == rows[us].first) {
            lineelements(ctx, s, g, out, bdf);
        }
        added[us] = static_cast<int>(out.size() - before);
        total += added[us];
    }
    // The 3D elements have served their purpose once the slots are done, and their memory can be
    // given back.
    model.tmp3dtab.clear();
    model.tmp3dtab.shrink_to_fit();
    // The lens elements are carried over unchanged behind the slots; without this they would be
    // lost when the new table replaces the old one.
    for (int l = 1; l <= nlens; ++l) {
        auto k = static_cast<std::size_t>(nslot + l);
        for (std::size_t r = rows[k].first; r < rows[k].second; ++r) out.push_back(model.elemtab[r]);
    }
    if (total >= 1) {
        cnt.total += total;
        model.nelem = std::max(cnt.total, 1);
        for (int s = 1; s <= nslot; ++s) cnt.perslot[static_cast<std::size_t>(s)] += added[static_cast<std::size_t>(s)];
        model.elemtab = std::move(out);
    }
    if (bdf.on) ctx.io.close(ctx.units.surfbdf);
}

// Works at two levels: the counts per surface and lens from kDiagStd, the full element table from
// kDiagMed and only when there are elements.
void elementreport(RunContext& ctx, const ModelTables& model)
{
    const ElemCounts& cnt = ctx.model.elmcnt;
    if (ctx.outopts.diagprt >= kDiagStd) {
        reportlines(ctx, {"", "  " + std::string(78, '-'), "",
                          "  Total Number Element  = " + fmt_i(cnt.total, 8) + "     Limit =" + fmt_i(model.nelem, 8)});
        for (int s = 1; s <= ctx.cardcounts.nslot; ++s) {
            auto us = static_cast<std::size_t>(s);
            reportlines(ctx, {"  #Elem for Surf# =" + fmt_i(s, 4) + " = " + fmt_i(cnt.perslot[us], 8) + "       SID =" +
                              fmt_i(ctx.surftab.id[us], 8)});
        }
        for (int l = 1; l <= ctx.cardcounts.lens; ++l) {
            auto ul = static_cast<std::size_t>(l);
            reportlines(ctx, {"  #Elem for Lens# =" + fmt_i(l, 4) + " = " + fmt_i(cnt.perlens[ul], 8) + "     LenID =" +
                              fmt_i(ctx.lenstab.id[ul], 8)});
        }
    }
    if (ctx.outopts.diagprt < kDiagMed || cnt.total < 1) return;
    reportlines(ctx, {"", "     S#  = Surface # >0 or Solid # <0", "     #N  = Number grids per element", "     Eid = Element id",
                      "     Pid = Property id", "     Gj  = Grid id", "",
                      "   S# #N      Eid      Pid       G1       G2       G3       G4"});
    for (ElemView e : model.elemtab) {
        // Limits the grids printed to 20, while the #N column still shows the stored count.
        int n = std::clamp(e.nn(), 0, 20);
        std::string line = "  " + fmt_i(e.owner(), 3) + fmt_i(e.nn(), 3) + fmt_i(e.eid(), 9) + fmt_i(e.pid(), 9);
        int j = 1;
        for (; j <= n && j <= 6; ++j) line += fmt_i(e.grid(j), 9);
        reportlines(ctx, {line});
        while (j <= n) {
            // The 26 blanks match the columns before the first grid, 2 + 3 + 3 + 9 + 9. An element
            // of 10 grids prints six on its first line and four here.
            std::string cont(26, ' ');
            for (int k = 0; k < 6 && j <= n; ++k, ++j) cont += fmt_i(e.grid(j), 9);
            reportlines(ctx, {cont});
        }
    }
}

}  // namespace marvex
