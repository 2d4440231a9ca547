// Shared pieces of the vector-file, polynomial, hit-map and Zernike-file case readers.
#include "cases/inputcases.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

// Returns a reference, so beginsource can reset the count and createsourcecase can raise it in
// place. A source code other than the three listed falls to the Zernike-file count.
int& sourcecount(RunContext& ctx, int mode, int src)
{
    CaseCnt& c = ctx.casecnt;
    const bool d = mode == kModeDist;
    switch (src) {
    case srctype::kVec: return d ? c.dvec : c.avec;
    case srctype::kPol: return d ? c.dpol : c.apol;
    case srctype::kHit: return d ? c.dhit : c.ahit;
    default: return d ? c.dzint : c.azint;
    }
}

SourceCases beginsource(RunContext& ctx, int mode, int src)
{
    // Only the count of this mode and source is reset. The id map starts empty, so sourcecase
    // finds nothing until createsourcecase has run.
    sourcecount(ctx, mode, src) = 0;
    SourceCases sc;
    sc.mode = mode;
    sc.src = src;
    return sc;
}

int sourcecase(const SourceCases& sc, int id)
{
    auto it = sc.byid.find(id);
    return it == sc.byid.end() ? -1 : it->second;
}

int createsourcecase(RunContext& ctx, CaseTab& tab, SourceCases& sc, int id, const CaseTexts& texts, double scaleinp)
{
    int n = 0;
    if (sc.mode == kModeDist) {
        n = addcase(ctx, tab, id, texts, scaleinp, sc.src);
    } else {
        // The new row is one past the actuator cases so far, and the count is raised only after
        // the row is set. The texts and the scale are not used in this mode.
        n = ctx.casecnt.nactrun + 1;
        setactcase(ctx, tab, n, id, sc.src);
        ctx.casecnt.nactrun = n;
    }
    ++sourcecount(ctx, sc.mode, sc.src);
    sc.byid[id] = n;
    return n;
}

int casescrunit(const RunContext& ctx, int mode) { return mode == kModeDist ? ctx.units.scr1 : ctx.units.scr2; }

// The entry's own record is written first in every case. A twin follows only if there are
// segments, the entry's role is a paired one and its partner number lies in 1..ngt. The twin
// copies the whole record and replaces just the entry and the six values. It goes straight to
// putcaserec, so it is not paired back again.
void putcasepaired(RunContext& ctx, const GridArrays& g, int unit, const CaseRec& rec)
{
    putcaserec(ctx, unit, rec);
    if (ctx.cardcounts.nseg <= 0) return;
    // Entry numbers count from 1 and the tables from 0, so entry 1 reads row 0.
    const auto k = static_cast<std::size_t>(rec.entry - 1);
    const auto& x = g.segxref[k];
    if (!pairedrole(segrole(x)) || x[3] <= 0 || x[3] > g.ngt) return;
    const auto l = static_cast<std::size_t>(x[3] - 1);
    const int from = g.gridtab[k][4], to = g.gridtab[l][4];
    Vec6 out{}, outloc{};
    transvec(ctx, to, from, Vec3{0.0, 0.0, 0.0}, from, rec.v, out, outloc);
    CaseRec twin = rec;
    twin.entry = x[3];
    twin.v = out;
    putcaserec(ctx, unit, twin);
}

int slotofsid(const RunContext& ctx, int sid)
{
    int found = 0;
    // The loop does not stop at a match, which is what makes the last slot win when several share
    // an id.
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s)
        if (ctx.surftab.id[static_cast<std::size_t>(s)] == sid) found = s;
    return found;
}

namespace {
constexpr std::size_t kFx = 5, kFy = 6, kFr = 8;  // FCID columns of the node coordinates
bool validslot(int slot) { return slot >= 1 && slot <= kSlotCap; }
}  // namespace

double slotrmax(const GridArrays& g, int slot)
{
    return validslot(slot) ? std::max(g.nodemax[static_cast<std::size_t>(slot)][kFr], 0.0) : 0.0;
}

double slotrmin(const GridArrays& g, int slot)
{
    if (!validslot(slot)) return 0.0;
    const double r = g.nodemin[static_cast<std::size_t>(slot)][kFr];
    // A stored minimum of 1e19 or more is not taken as a radius and gives 0, as an invalid slot
    // does.
    return r < 1e19 ? std::max(r, 0.0) : 0.0;
}

double slotxmax(const GridArrays& g, int slot)
{
    if (!validslot(slot)) return 0.0;
    const auto s = static_cast<std::size_t>(slot);
    // The largest magnitude may lie on either side of zero: x from -7 to 4 gives 7.
    return std::max(std::fabs(g.nodemax[s][kFx]), std::fabs(g.nodemin[s][kFx]));
}

double slotymax(const GridArrays& g, int slot)
{
    if (!validslot(slot)) return 0.0;
    const auto s = static_cast<std::size_t>(slot);
    return std::max(std::fabs(g.nodemax[s][kFy]), std::fabs(g.nodemin[s][kFy]));
}

double slotqbfs(const RunContext& ctx, int slot)
{
    // The slot indexes the tables directly here, without the range check of the extent functions,
    // so the caller must pass a valid one.
    const auto s = static_cast<std::size_t>(slot);
    return ctx.surftab.dscale[s] * ctx.surftab.normrad[s];
}

bool textint(std::string_view text, std::int64_t& out) { return readint(text, out); }

// A text that reads as infinity or as not a number is refused, so callers get only finite values
// on true.
bool textreal(std::string_view text, double& out) { return readreal(text, 0, out) && std::isfinite(out); }

}  // namespace marvex
