// The punch copy of the cases and the case records from the run database.
#include "cases/casecopies.hpp"

#include <string>
#include <unordered_set>

#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Moves load cases in two directions. One path prints the results array as punch text, with a
// header block and two lines per grid for each case; the other takes a flat array of translations
// from the run database, writes it as case scratch records and then sets the case counts in ctx.
// Both walk the gridtab entries in order, but the punch copy keeps one entry per grid id, while
// the scratch records cover every entry on a positive surface other than the datum.
constexpr std::int32_t kMaxGridField = 99999999;  // the widest id the punch grid field holds

void writeblock(RunContext& ctx, int unit, const GridArrays& g, const ResultsArray& ra,
                const std::vector<char>& first, RowGroup kind, int lc, std::array<std::string_view, 3> texts, int subcase,
                std::string_view realoutput)
{
    ctx.io.write(unit, "$TITLE   =" + std::string(texts[0]));
    ctx.io.write(unit, "$SUBTITLE=" + std::string(texts[1]));
    ctx.io.write(unit, "$LABEL   =" + std::string(texts[2]));
    ctx.io.write(unit, "$DISPLACEMENTS as read in, converted to VCID");
    ctx.io.write(unit, "$REAL OUTPUT from " + std::string(realoutput));
    ctx.io.write(unit, "$SUBCASE ID =  " + fmt_i(subcase, 10));
    for (std::int64_t i = 1; i <= g.ngt; ++i) {
        if (!first[static_cast<std::size_t>(i - 1)]) continue;
        // The row is asked for component 6 and 6 is taken off, so pos + 1 to pos + 6 are the six
        // components of this entry and case.
        const std::int64_t pos = ra.row(ctx, kind, lc, i, 6) - 6;
        const std::int32_t id = g.gridtab[static_cast<std::size_t>(i - 1)][1];
        // The 1P scale factor stays in force for the rest of a Fortran format, so all three values
        // have one digit before the point, although only the first descriptor carries it.
        ctx.io.write(unit, fmt("(2X,I8,7X,A1,5X,1PE13.6,5X,E13.6,5X,E13.6)",
                               {id, "G", ra.get(pos + 1), ra.get(pos + 2), ra.get(pos + 3)}));
        ctx.io.write(unit, fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)",
                               {"-CONT-", ra.get(pos + 4), ra.get(pos + 5), ra.get(pos + 6)}));
    }
}

}  // namespace

void writecopypch(RunContext& ctx, const CaseTab& tab, const GridArrays& g, const ResultsArray& ra,
                  std::string_view realoutput)
{
    const int unit = ctx.units.copypch;
    const SolType sol = ctx.runcontrol.soltype;
    // These solution types get no punch copy: the channel is closed and no file is created.
    if (sol == SolType::Dndt || sol == SolType::Dnds || sol == SolType::Bire || sol == SolType::Aero) {
        ctx.io.close(unit);
        return;
    }
    // Each grid once, with the values of its first entry.
    std::vector<char> first(static_cast<std::size_t>(g.ngt), 0);
    std::unordered_set<std::int32_t> seen;
    seen.reserve(static_cast<std::size_t>(g.ngt));
    for (std::int64_t i = 0; i < g.ngt; ++i) {
        const std::int32_t id = g.gridtab[static_cast<std::size_t>(i)][1];
        // A grid that lies on several surfaces has several entries; the later ones stay 0 in
        // `first`, and writeblock passes over them.
        if (!seen.insert(id).second) continue;
        first[static_cast<std::size_t>(i)] = 1;
        // The sign takes one of the eight columns, so the lower limit has seven digits. The test
        // comes before the open, so a run stopped here has not replaced an earlier copy.
        if (id > kMaxGridField || id < -9999999) {
            const std::string lines[] = {" **Error: Grid id too wide for the punch copy", listdirected({"   Grid id =", id}),
                                         "   The punch grid field holds 8 digits"};
            stoprun(ctx, lines);
        }
    }

    const std::string name = std::string(uptoblank(ctx.jobname)) + "_copy.pch";
    if (!ctx.io.open(unit, name, FileStatus::Replace)) {
        const std::string lines[] = {" **Error: Cannot create the punch copy file", name};
        stoprun(ctx, lines);
    }
    for (int e = 1; e <= ctx.casecnt.ndt; ++e) {
        const CaseRow& r = tab.row(e);
        writeblock(ctx, unit, g, ra, first, RowGroup::DistFirst, e, {r.title, r.subtitle, r.label}, r.subcase, realoutput);
    }
    if (sol == SolType::Act) {
        for (int i = 1; i <= ctx.casecnt.nat; ++i) {
            // The actuator count can exceed the size of tab.act, since writecasescr sets nat
            // without growing that table; such cases are written with subcase 0.
            const int sub = static_cast<std::size_t>(i) <= tab.act.size() ? tab.act[static_cast<std::size_t>(i - 1)].actsub : 0;
            writeblock(ctx, unit, g, ra, first, RowGroup::Act, i, {"ACTUATOR", "", ""}, sub, realoutput);
        }
    }
    ctx.io.close(unit);
}

void writecasescr(RunContext& ctx, DbCaseKind kind, const DbCases& db, const GridArrays& g, CaseTab& tab)
{
    const int unit = kind == DbCaseKind::Act ? ctx.units.scr2 : ctx.units.scr1;
    const int datum = ctx.datumslot;
    std::int64_t triples = 0;
    for (std::int64_t k = 0; k < g.ngt; ++k) {
        const int s = g.gridtab[static_cast<std::size_t>(k)][0];
        // This condition must match the one in the record loop below, because percase is the
        // stride from one case to the next and `at` moves by three for each entry that passes.
        if (s > 0 && s != datum) ++triples;
    }
    const std::int64_t percase = 3 * triples;
    const std::int64_t o1 = db.offsets[0], o2 = db.offsets[1], o3 = db.offsets[2];

    struct Group {
        std::int64_t at;
        int count;
    };
    std::vector<Group> groups;
    // The groups of the two kinds alternate in the array. With start 1 and offsets 600, 300 and
    // 600, the disturbance groups begin at 1 and 901 and the actuator groups at 601 and 1501.
    if (kind == DbCaseKind::Dist) groups = {{db.start, db.counts[0]}, {db.start + o1 + o2, db.counts[1]}};
    if (kind == DbCaseKind::Act) groups = {{db.start + o1, db.counts[2]}, {db.start + o1 + o2 + o3, db.counts[3]}};
    if (kind == DbCaseKind::Modal) groups = {{db.start, db.counts[4]}};

    auto value = [&](std::int64_t index) {
        if (index < 1 || index > static_cast<std::int64_t>(db.values.size())) {
            const std::string lines[] = {" **Error: Run database case values end early",
                                         listdirected({"   Value index =", static_cast<long long>(index)}),
                                         listdirected({"   Values read =", static_cast<long long>(db.values.size())})};
            stoprun(ctx, lines);
        }
        return db.values[static_cast<std::size_t>(index - 1)];
    };

    int n = 0;  // cases written so far; the case index of the next is n + 1
    for (const Group& grp : groups) {
        for (int c = 0; c < grp.count; ++c) {
            ++n;
            std::int64_t at = grp.at + static_cast<std::int64_t>(c) * percase;
            CaseRec rec;
            rec.lc = n;
            for (std::int64_t k = 1; k <= g.ngt; ++k) {
                const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
                if (row[0] <= 0 || row[0] == datum) continue;
                // The database holds translations only, so the rotations enter the transformation
                // as zeros.
                const Vec6 v{value(at), value(at + 1), value(at + 2), 0.0, 0.0, 0.0};
                at += 3;
                const auto& p = g.gridxyz[static_cast<std::size_t>(k - 1)];
                Vec6 outloc{};
                transvec(ctx, row[4], row[4], Vec3{p[kNodeX], p[kNodeY], p[kNodeZ]}, row[3], v, rec.v, outloc);
                rec.entry = k;
                putcaserec(ctx, unit, rec);
            }
        }
    }

    if (kind == DbCaseKind::Act) {
        // Both actuator counts take the number of cases written, and the disturbance count and
        // table stay as they are.
        ctx.casecnt.nactrun = n;
        ctx.casecnt.nat = n;
        return;
    }
    ctx.casecnt.ndt = n;
    // The table only grows, so rows already present keep their contents.
    if (static_cast<std::size_t>(n) > tab.dist.size()) tab.dist.resize(static_cast<std::size_t>(n));
    if (kind == DbCaseKind::Modal) {
        // The step values follow the last modal case, one per case. With start 1, 4 cases and 30
        // values per case they begin at index 121.
        const std::int64_t steps = db.start + static_cast<std::int64_t>(db.counts[4]) * percase;
        for (int c = 1; c <= n; ++c) tab.row(c).stepval = value(steps + c - 1);
    }
}

}  // namespace marvex
