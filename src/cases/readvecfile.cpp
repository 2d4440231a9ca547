// Vector-file reader: line classes, the selection entries, the title buffer, the three
// data branches (surface vectors, lens stress tensors, scalars along a direction) and the
// missing-node rule over the cases of the call.
#include "cases/readvecfile.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "casedata/casefound.hpp"
#include "cases/inputcases.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Text beyond this column is cut off before the line is split, so values there are not seen.
constexpr std::size_t kVecfileLineLen = 150;

// The choice one selection entry makes for a vector.
struct VecChoice {
    // These defaults are what a vector gets under the ALL selection: unscaled, column 0 (three or
    // six components instead of one scalar) and the FEA frame.
    bool read = false;
    double scale = 1.0;
    int column = 0;
    VecFrame frame = VecFrame::Fea;
    int cid = 0;
};

std::string vecfile_filename(const RunContext& ctx)
{
    std::string n = ctx.io.name(ctx.units.vec);
    return n.empty() ? std::string(rtrim(ctx.filenames.vecfile)) : n;
}

[[noreturn]] void vecstop(RunContext& ctx, const std::string& what, std::int64_t lineno)
{
    std::vector<std::string> lines = {" **Error: " + what, "   Vector file: " + vecfile_filename(ctx)};
    if (lineno > 0) lines.push_back("   Line " + std::to_string(lineno));
    lines.push_back("   Marvex can NOT continue");
    stoprun(ctx, lines);
}

[[noreturn]] void vecfile_formaterror(RunContext& ctx, const std::string& line)
{
    const std::string lines[] = {" **Format Error while reading vector         ", " **The following line cannot be read",
                                 padto(line, kVecfileLineLen)};
    stoprun(ctx, lines);
}

[[noreturn]] void columnerror(RunContext& ctx)
{
    const std::string lines[] = {"**Error: VECFILE does not contain 3 or 6 columns",
                                 "  Use DVCASE entry to choose proper columns", "  Marvex can NOT continue"};
    warnbeforestop(ctx);
    if (ctx.outopts.diagprt > kDiagNone) reportlines(ctx, {lines[0], lines[1], lines[2]});
    stoprun(ctx, lines, StopTo::Screen);
}

// An empty line counts as blank too, since the search then finds nothing; a tab does not.
bool blankline(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

bool commentline(std::string_view line)
{
    // The mark is $ or ! in column 1, or $ in column 2. The size test keeps line[1] from being
    // read on a line of one character.
    if (line.empty()) return false;
    return line[0] == '$' || line[0] == '!' || (line.size() > 1 && line[1] == '$');
}

// The selection entries of the mode.
struct Entries {
    // The pointers refer to tables inside the run context and are read at positions 1 to count, so
    // the context must outlive this view.
    int count = 0;
    const ListTab<int>* lo = nullptr;
    const ListTab<int>* hi = nullptr;
    const ListTab<double>* factor = nullptr;  // null for actuators: not scaled
    const ListTab<int>* column = nullptr;
    const ListTab<VecFrame>* frame = nullptr;
    const ListTab<int>* cid = nullptr;
};

Entries entriesof(const RunContext& ctx, int mode)
{
    if (mode == kModeDist) {
        const DvCase& d = ctx.dvcase;
        return {ctx.cardcounts.dvcase, &d.lo, &d.hi, &d.factor, &d.extra, &d.cidkind, &d.cid};
    }
    const AvCase& a = ctx.avcase;
    return {ctx.cardcounts.avcase, &a.lo, &a.hi, nullptr, &a.extra, &a.cidkind, &a.cid};
}

// The first entry whose range holds the id wins. With entries 1-10 at factor 2 and 5-5 at factor
// 3, id 5 gets factor 2. An id in no range keeps read = false and its lines are skipped.
VecChoice choose(const Entries& e, VecSel selmode, std::int64_t id)
{
    VecChoice c;
    if (selmode == VecSel::All) {
        c.read = true;
        return c;
    }
    if (selmode != VecSel::Ranges) return c;
    for (int i = 1; i <= e.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int lo = (*e.lo)[k];
        const int hi = std::max((*e.hi)[k], lo);  // a blank high id is the low id
        if (id < lo || id > hi) continue;
        c.read = true;
        c.scale = e.factor ? (*e.factor)[k] : 1.0;
        c.column = (*e.column)[k];
        c.frame = (*e.frame)[k];
        c.cid = (*e.cid)[k];
        return c;
    }
    return c;
}

// Entries of each grid id, in entry order.
struct GridIndex {
    // range gives, per grid id, the half-open span [first, second) of positions in entries.
    std::vector<std::int32_t> entries;
    std::unordered_map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> range;
};

// Sorting the (grid id, entry) pairs brings equal ids together. With ids 7, 3, 7 at entries 1, 2,
// 3 the sorted entries are 2, 1, 3; id 3 spans [0, 1) and id 7 spans [1, 3). try_emplace keeps the
// first position of an id, while the end moves with every further pair.
GridIndex buildindex(const GridArrays& g)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> byid;
    byid.reserve(static_cast<std::size_t>(g.ngt));
    for (std::int64_t k = 1; k <= g.ngt; ++k) byid.emplace_back(g.gridtab[static_cast<std::size_t>(k - 1)][1], static_cast<std::int32_t>(k));
    std::sort(byid.begin(), byid.end());
    GridIndex idx;
    idx.entries.reserve(byid.size());
    for (std::size_t i = 0; i < byid.size(); ++i) {
        idx.entries.push_back(byid[i].second);
        auto [it, fresh] = idx.range.try_emplace(byid[i].first, static_cast<std::uint32_t>(i), 0U);
        it->second.second = static_cast<std::uint32_t>(i + 1);
        (void)fresh;
    }
    return idx;
}

// The source frame of a surface vector by the frame code.
int sourceframe(const RunContext& ctx, const std::array<std::int32_t, 5>& row, const VecChoice& c)
{
    // The slot indexes the surface tables, so the caller must have skipped entries whose slot is
    // not positive.
    const auto s = static_cast<std::size_t>(row[0]);
    switch (c.frame) {
    case VecFrame::Vcid: return row[4];
    case VecFrame::Fcid: return ctx.surftab.fcid[s];
    case VecFrame::Mcid: return ctx.surftab.matcid[s];
    case VecFrame::Cid: return c.cid;
    default: return row[3];  // FEA: the node's result system
    }
}

// The source frame of a lens stress tensor: the basic system for FEA, the entry's CID for
// CID; the codes that name systems of a surface slot take the lens frame itself.
int tensorframe(const std::array<std::int32_t, 5>& row, const VecChoice& c)
{
    if (c.frame == VecFrame::Fea) return 0;
    if (c.frame == VecFrame::Cid) return c.cid;
    return row[4];
}

}  // namespace

// One pass over the file: each data line selects its vector, finds or creates the case of that id,
// parses the values and writes one scratch record per matching entry. Lines of one id need not be
// adjacent, because the case is looked up by id each time.
void readvecfile(RunContext& ctx, CaseTab& tab, const GridArrays& g, int mode)
{
    const bool dist = mode == kModeDist;
    if (ctx.outopts.diagprt > kDiagNone)
        ctx.io.write(ctx.units.screen, dist ? "  Begin Read VecFile for Disturbance" : "  Begin Read VecFile for Actuators");

    const int unit = ctx.units.vec;
    if (!ctx.io.isopen(unit)) vecstop(ctx, "vector cases selected but no VECFILE given", 0);
    const VecSel selmode = dist ? ctx.distsel.vec : ctx.actctl.vec;
    const Entries entries = entriesof(ctx, mode);
    // ALL applies no entry, so factors, columns and frames given in the deck would be ignored
    // silently; the run stops instead.
    if (selmode == VecSel::All && entries.count > 0)
        vecstop(ctx, std::string("VEC ALL selection while the deck holds ") + (dist ? "DVCASE" : "AVCASE") +
                         " entries: use RANGES",
                0);

    const SolType sol = ctx.runcontrol.soltype;
    const bool stress = sol == SolType::Dnds || sol == SolType::Bire;
    const bool scalarsol = sol == SolType::Dndt || sol == SolType::Aero;
    const bool norm = ctx.runcontrol.dispcomp == DispComp::Norm;
    const int scr = casescrunit(ctx, mode);

    // Reading starts at the top wherever an earlier read left the unit.
    ctx.io.rewind(unit);
    SourceCases sc = beginsource(ctx, mode, srctype::kVec);
    const std::string blank60(kCaseTextLen, ' ');
    std::array<std::string, 3> titles = {padto("VecFile Input Case", kCaseTextLen), blank60, blank60};
    int ncomment = 0;

    const GridIndex index = buildindex(g);
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));
    int ncreated = 0;
    // Taken before any case is created, so that lc - start numbers the cases of this call from 1.
    // With 4 cases present, the first new one has lc 5 and local number 1, which is how the found
    // map counts them.
    const int start = dist ? ctx.casecnt.ndt : ctx.casecnt.nactrun;  // cases of this call follow

    std::string raw;
    while (ctx.io.read(unit, raw)) {
        const std::string line = raw.substr(0, std::min(raw.size(), kVecfileLineLen));
        if (blankline(line)) continue;
        if (commentline(line)) {
            // Up to three comment lines ahead of a new case become its title, subtitle and label;
            // further ones are counted but dropped.
            if (ncomment < 3) titles[static_cast<std::size_t>(ncomment)] = padto(line, kCaseTextLen);
            ++ncomment;
            continue;
        }
        const std::int64_t lineno = ctx.io.lineno(unit);
        const std::vector<std::string> items = listvalues(line);
        std::int64_t id = 0;
        // The 32-bit bounds make the later casts of the id to int lossless.
        if (items.empty() || !textint(items[0], id) || id < INT32_MIN || id > INT32_MAX) vecfile_formaterror(ctx, line);

        VecChoice c = choose(entries, selmode, id);
        if (!c.read) continue;
        if (c.column < 0) vecstop(ctx, "negative column " + std::to_string(c.column) + " for vector " + std::to_string(id), lineno);
        // Scalar solutions need one value per grid, so an entry without a column falls back to the
        // first value. Stress solutions are the opposite: they need the full tensor and refuse a
        // column.
        if (scalarsol && c.column == 0) c.column = 1;
        if (stress && c.column > 0)
            vecstop(ctx, "a scalar column cannot give the stress tensors of vector " + std::to_string(id), lineno);

        int lc = sourcecase(sc, static_cast<int>(id));
        if (lc < 0) {
            lc = createsourcecase(ctx, tab, sc, static_cast<int>(id), {titles[0], titles[1], titles[2]}, c.scale);
            // Used comments are cleared so that they do not title the next case as well. Until the
            // first comment the default title stays in use; after that, a case without comments of
            // its own gets blank texts.
            if (ncomment > 0) {
                titles = {blank60, blank60, blank60};
                ncomment = 0;
            }
            ++ncreated;
            growfound(found, ncreated);
            if (ctx.outopts.diagprt > kDiagNone)
                ctx.io.write(ctx.units.screen, fmt("(A,I8)", {"  Begin Read of VecFile VecId    =", id}));
        }
        const int local = lc - start;

        std::int64_t gid = 0;
        if (items.size() < 2 || !textint(items[1], gid)) vecfile_formaterror(ctx, line);
        std::array<double, 6> v{};
        double scalar = 0.0;
        if (c.column == 0) {
            // Items 0 and 1 are the ids, so 8 items give six values and 5 give three. With 6 or 7
            // items the first three values are taken and the rest ignored. Components not read
            // stay zero.
            const std::size_t nval = items.size() >= 8 ? 6 : items.size() >= 5 ? 3 : 0;
            if (nval == 0) columnerror(ctx);
            for (std::size_t i = 0; i < nval; ++i)
                if (!textreal(items[2 + i], v[i])) vecfile_formaterror(ctx, line);
            for (double& x : v) x *= c.scale;
        } else {
            // Column n is item n + 1 after the two ids: column 4 needs 6 items and is read from
            // items[5].
            const auto need = static_cast<std::size_t>(c.column) + 2;
            if (items.size() < need)
                vecstop(ctx, "line holds fewer than " + std::to_string(c.column) + " values for vector " + std::to_string(id),
                        lineno);
            if (!textreal(items[need - 1], scalar)) vecfile_formaterror(ctx, line);
            scalar *= c.scale;
        }

        auto it = index.range.find(static_cast<std::int32_t>(gid));
        // Grids outside the model are passed over only here, after parsing, so an unreadable value
        // stops the run even on such a line.
        if (it == index.range.end()) continue;
        CaseRec rec;
        rec.lc = lc;
        // A grid can belong to several entries, each with its own slot and frame, so the values
        // are turned separately for each one.
        for (std::uint32_t i = it->second.first; i < it->second.second; ++i) {
            const std::int32_t k = index.entries[i];
            const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
            const auto& xyz = g.gridxyz[static_cast<std::size_t>(k - 1)];
            const Vec3 at{xyz[kNodeX], xyz[kNodeY], xyz[kNodeZ]};
            Vec6 out{}, outloc{};
            if (c.column == 0 && stress) {
                // Stress tensors go to lens entries only (negative slot) and vectors to surface
                // entries only (positive slot); the scalar branch below has no such filter.
                if (row[0] >= 0) continue;
                transnodvec(ctx, TensorKind::Stress, row[4], row[4], at, tensorframe(row, c), v, out);
            } else if (c.column == 0) {
                if (row[0] <= 0) continue;
                transvec(ctx, row[4], row[4], at, sourceframe(ctx, row, c), v, out, outloc);
            } else {
                // The scalar acts along z unless a normal is asked for. Under the FCID code,
                // disturbances use the sagcos direction of the slot; the slot test keeps entries
                // without a surface from indexing that table.
                std::array<double, 3> n = {0.0, 0.0, 1.0};
                if (norm) n = g.gridnorm[static_cast<std::size_t>(k - 1)];
                else if (dist && c.frame == VecFrame::Fcid && row[0] > 0) n = g.sagcos[static_cast<std::size_t>(row[0])];
                out = {scalar * n[0], scalar * n[1], scalar * n[2], 0.0, 0.0, 0.0};
            }
            rec.entry = k;
            rec.v = out;
            putcaserec(ctx, scr, rec);
            found.set(k, local);
        }
    }

    missingnodes(ctx, found, g, ncreated, [](std::int32_t slot) { return slot > 0; },
                 {dist ? " **Warning: Vector data missing for nodes (Disturbance vector)"
                       : " **Warning: Vector data missing for nodes (Actuator influence vector)",
                  " **FATAL ERROR: Missing nodal vector data"});
    // The actuator total is set only here, from the running count that the new cases have raised.
    if (!dist) ctx.casecnt.nat = ctx.casecnt.nactrun;
}

}  // namespace marvex
