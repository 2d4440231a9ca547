// Results-array fill from the case scratch records, and the rigid-body actuator cases.
#include "cases/readscr.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::size_t kBatch = std::size_t{1} << 18;  // records read per call

// Adds one record at the positions numrow gives, with its stops, and lists it.
void addrecord(RunContext& ctx, const GridArrays& g, ResultsArray& ra, RowGroup kind, bool listed, const CaseRec& rec)
{
    if (rec.lc < 1 || rec.entry < 1) {
        const std::string lines[] = {" **Error: case scratch record out of range",
                                     listdirected({"   Case", rec.lc, " entry", static_cast<long long>(rec.entry)})};
        stoprun(ctx, lines);
    }
    // Asking for the last of the six values checks that the whole group lies within
    // the array.
    const std::int64_t pos = ra.row(ctx, kind, rec.lc, rec.entry, 6) - 6;
    for (std::size_t c = 0; c < 6; ++c) ra.at(pos + 1 + static_cast<std::int64_t>(c)) += rec.v[c];
    if (listed) {
        const std::int32_t id = rec.entry <= g.ngt ? g.gridtab[static_cast<std::size_t>(rec.entry - 1)][1] : 0;
        reportlines(ctx, {fmt("(A,4I10,1PE15.5)", {"readscr ", rec.lc, static_cast<long long>(rec.entry), id,
                                                   static_cast<long long>(pos), rec.v[2]})});
    }
}

// What a block of a batch holds: whether every record names a case and an entry of the
// array's own extents, and the least and greatest record of the array it adds to.
struct BatchPart {
    bool in = true;
    std::int64_t lo = INT64_MAX, hi = -1;
};

// True when every record of the batch names a case and an entry of the array's own
// extents, where the positions of its six values are the first six of its record (a
// disturbance record always holds values 1-6) and no check can stop the run. `apart` says
// whether the blocks of the batch add to records of the array that no other block adds to.
bool wholebatchin(const ResultsArray& ra, bool dist, const std::vector<CaseRec>& recs, bool& apart)
{
    const std::int64_t ncase = dist ? ra.ndt : ra.nat;
    bool in = true;
    for (std::size_t c = 0; c < 6 && dist; ++c) in &= ra.slot[c] == static_cast<std::int8_t>(c);
    std::vector<BatchPart> parts = rowblockparts<BatchPart>(recs.size(), [&](std::size_t from, std::size_t to, BatchPart& p) {
        for (std::size_t i = from; i < to; ++i) {
            const CaseRec& rec = recs[i];
            p.in &= rec.lc >= 1 && rec.lc <= ncase && rec.entry >= 1 && rec.entry <= ra.ngt;
            const std::int64_t at = (rec.lc - 1) * ra.ngt + (rec.entry - 1);
            p.lo = std::min(p.lo, at);
            p.hi = std::max(p.hi, at);
        }
    });
    for (const BatchPart& p : parts) in &= p.in;
    // The blocks' stretches of the array, in order of their start, must not meet.
    std::sort(parts.begin(), parts.end(), [](const BatchPart& a, const BatchPart& b) { return a.lo < b.lo; });
    apart = true;
    for (std::size_t b = 1; b < parts.size(); ++b) apart &= parts[b].lo > parts[b - 1].hi;
    return in;
}

// Adds records [from, to) of a batch that wholebatchin passed, straight into the array's
// storage.
void addrecords(ResultsArray& ra, bool dist, const std::vector<CaseRec>& recs, std::size_t from, std::size_t to)
{
    double* base = dist ? ra.dist.data() : ra.act.data();
    const std::int64_t stride = dist ? ra.stride : kActValues;
    for (std::size_t i = from; i < to; ++i) {
        const CaseRec& rec = recs[i];
        double* r = base + ((rec.lc - 1) * ra.ngt + (rec.entry - 1)) * stride;
        for (std::size_t c = 0; c < 6; ++c) r[c] += rec.v[c];
    }
}

// Adds a batch that wholebatchin passed: on the cores when its blocks add to records of
// their own (every value then gets its sums in record order, as one core adds them), else
// on one core in record order.
void addbatch(ResultsArray& ra, bool dist, const std::vector<CaseRec>& recs, bool apart)
{
    if (apart) {
        forrowblocks(recs.size(), [&](std::size_t from, std::size_t to) { addrecords(ra, dist, recs, from, to); });
    } else {
        addrecords(ra, dist, recs, 0, recs.size());
    }
}

}  // namespace

void readscr(RunContext& ctx, LoadKind mode, const GridArrays& g, ResultsArray& ra)
{
    const bool dist = mode == LoadKind::Disturbance;
    const int diag = ctx.outopts.diagprt;
    if (diag > kDiagNone)
        ctx.io.write(ctx.units.screen, dist ? "  Begin Read Scratch for Disturbance" : "  Begin Read Scratch for Actuators");
    const int unit = dist ? ctx.units.scr1 : ctx.units.scr2;
    const RowGroup kind = dist ? RowGroup::DistFirst : RowGroup::Act;
    const bool listed = dist && diag > kDiagHigh;
    std::vector<CaseRec> recs;
    while (getcaserecs(ctx, unit, recs, kBatch) > 0) {
        bool apart = false;
        if (!listed && wholebatchin(ra, dist, recs, apart)) {
            addbatch(ra, dist, recs, apart);
        } else {
            for (const CaseRec& rec : recs) addrecord(ctx, g, ra, kind, listed, rec);
        }
    }
    if (diag > kDiagNone)
        ctx.io.write(ctx.units.screen, dist ? "  End Read Scratch for Disturbance" : "  End Read Scratch for Actuators");
}

void augrbact(RunContext& ctx, CaseTab& tab, const GridArrays& g, ResultsArray& ra)
{
    const int count = ctx.cardcounts.arbaug;
    const int natread = ctx.casecnt.nactrun;
    if (count <= 0) return;
    // The degrees of freedom the sector symmetry leaves to a rigid-body case.
    const std::array<bool, 6> allowed = sectordofs(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, false, AxiRow::Without);
    int added = 0;
    for (int i = 1; i <= count; ++i) {
        const int s = ctx.arbaug.slot[static_cast<std::size_t>(i)];
        const int d = ctx.arbaug.dof[static_cast<std::size_t>(i)];
        if (d < 1 || d > 6 || !allowed[static_cast<std::size_t>(d - 1)]) continue;
        const int c = natread + added + 1;
        ++added;
        setactcase(ctx, tab, c, -(100 * s + d), srctype::kAugAct);
        double t[3] = {0, 0, 0}, th[3] = {0, 0, 0};
        (d <= 3 ? t[d - 1] : th[d - 4]) = 1.0;
        for (std::int64_t k = 1; k <= g.ngt; ++k) {
            if (g.gridtab[static_cast<std::size_t>(k - 1)][0] != s) continue;
            const auto& p = g.gridxyz[static_cast<std::size_t>(k - 1)];
            const double x = p[kNodeX], y = p[kNodeY], z = p[kNodeZ];
            const double v[6] = {t[0] + th[1] * z - th[2] * y, t[1] + th[2] * x - th[0] * z,
                                 t[2] + th[0] * y - th[1] * x, th[0], th[1], th[2]};
            const std::int64_t pos = ra.row(ctx, RowGroup::Act, c, k, 6) - 6;
            for (int j = 0; j < 6; ++j) ra.at(pos + 1 + j) = v[j];
        }
    }
    ctx.casecnt.nat = natread + added;
}

}  // namespace marvex
