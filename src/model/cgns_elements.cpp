// readelemcgns and the selection shared with readelemflow.
#include "model/cgns_elements.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/keepelem.hpp"
#include "platform/cgnsio.hpp"

namespace marvex {

namespace {


// Slots and lenses that select by NAME, by their id, in table order.
struct NameOwners {
    std::unordered_map<int, std::vector<int>> slots, lenses;
};

// Both tables are walked upward from index 1, so each list is in ascending table order. Several
// slots may share one id; all are kept, and each later receives its own copy of a matching record.
NameOwners nameowners(const RunContext& ctx)
{
    NameOwners n;
    for (int k = 1; k <= ctx.cardcounts.nslot; ++k)
        if (ctx.surftab.seltype[static_cast<std::size_t>(k)] == kSelName)
            n.slots[ctx.surftab.id[static_cast<std::size_t>(k)]].push_back(k);
    for (int l = 1; l <= ctx.cardcounts.lens; ++l)
        if (ctx.lenstab.sel[static_cast<std::size_t>(l)] == kSelName)
            n.lenses[ctx.lenstab.id[static_cast<std::size_t>(l)]].push_back(l);
    return n;
}

// Owners (in table order) whose PROP or ELEM ranges hold the record, merged with the NAME
// owners of the given id: one entry per matching range, one per NAME owner.
void owners(const RangeIndex& prop, const RangeIndex& elem, std::int64_t pid, std::int64_t eid,
            const std::unordered_map<int, std::vector<int>>* names, std::int64_t nameid,
            std::vector<int>& tags, std::vector<int>& out)
{
    tags.clear();
    auto p = prop.find(pid);
    auto e = elem.find(eid);
    // Merging needs both lists in ascending tag order and keeps repeats: an owner with two ranges
    // that hold the record stays in twice and gets the record twice.
    std::merge(p.begin(), p.end(), e.begin(), e.end(), std::back_inserter(tags));
    if (names) {
        auto it = names->find(static_cast<int>(nameid));
        // An id too wide for int would be cut to fit the map key and could hit a wrong owner, so a
        // find counts only if the value survives the conversion unchanged.
        if (it != names->end() && nameid == static_cast<int>(nameid))
            for (int k : it->second) tags.push_back(k * kSelStride);
        // NAME tags are exact multiples of the stride, appended at the end, so sorting is needed
        // to restore table order. Each out[i] comes from tags[i], and the caller relies on that
        // pairing to read remainder 0 as a NAME match.
        std::sort(tags.begin(), tags.end());
    }
    out.clear();
    for (int t : tags) out.push_back(t / kSelStride);
}

[[noreturn]] void badrecord(RunContext& ctx, const std::string& line)
{
    stoprun(ctx, {" **Format Error while reading elements       ", " **The following line cannot be read",
                  " " + line});
}

}  // namespace

int readconvelems(RunContext& ctx, int elemcount, bool names)
{
    const int unit = ctx.units.cfdscr;
    ctx.io.rewind(unit);
    resetelemcounts(ctx);

    ElemSelect sel = elemselect(ctx);
    NameOwners byname;
    if (names) byname = nameowners(ctx);
    ElemCounts& cnt = ctx.model.elmcnt;

    std::vector<int> tags, found;
    std::string line;
    int nread = 0;
    std::array<std::int64_t, 24> f{};
    for (int r = 1; r <= elemcount; ++r) {
        // Fewer records than announced end the loop without a stop; the returned count tells how
        // many were really read.
        if (!ctx.io.read(unit, line)) break;
        ++nread;
        // A record is 24 integers of 8 columns each: field i starts at column 8i + 1, so the last
        // one covers columns 185 to 192.
        for (std::size_t i = 0; i < 24; ++i)
            if (!readint(column(line, 8 * i + 1, 8), f[i])) badrecord(ctx, line);
        const std::int64_t type = f[0], count = f[1], eid = f[2], value = f[3];
        // Four leading fields leave 20 for nodes, and node 20 is f[23]; a larger count would read
        // past the array.
        if (count < 0 || count > 20) badrecord(ctx, line);
        // A converted element's value is its zone (or section), which the surfaces' PROP
        // ranges select: the property of the model.
        ctx.modelmarks.props.mark(value);
        ctx.modelmarks.elems.mark(eid);

        ElemRec rec;
        rec.at(2) = static_cast<std::int32_t>(count);
        rec.at(3) = static_cast<std::int32_t>(eid);
        rec.at(4) = static_cast<std::int32_t>(value);
        for (int j = 1; j <= count; ++j) rec.grid(j) = static_cast<std::int32_t>(f[static_cast<std::size_t>(3 + j)]);

        if (!cgnscode::volumetype(type)) {
            owners(sel.slotprop, sel.slotelem, value, eid, names ? &byname.slots : nullptr, value, tags, found);
            for (int k : found) {
                rec.at(1) = k;
                ctx.model.keptrecs.push_back(rec);
                ++cnt.perslot[static_cast<std::size_t>(k)];
                ++cnt.total;
            }
            continue;
        }

        owners(sel.lensprop, sel.lenselem, value, eid, names ? &byname.lenses : nullptr, value, tags, found);
        for (int l : found) {
            // Lens owners are stored negated, which keeps them apart from slots in the same list:
            // lens 3 gives -3, slot 3 gives 3.
            rec.at(1) = -l;
            ctx.model.keptrecs.push_back(rec);
            ++cnt.perlens[static_cast<std::size_t>(l)];
            ++cnt.total;
        }
        // A solid of a section named by a surface carries minus the surface id.
        owners(sel.slotprop, sel.slotelem, value, eid, names ? &byname.slots : nullptr, -value, tags, found);
        for (std::size_t i = 0; i < found.size(); ++i) {
            ElemRec temp = rec;
            temp.at(1) = found[i];
            // A NAME match found the slot through -value, so a section value of -12 becomes
            // surface id 12 here; a range match keeps the value it was selected by. The change
            // goes into a copy, since one solid may serve several slots.
            if (tags[i] % kSelStride == 0) temp.at(4) = static_cast<std::int32_t>(value < 0 ? -value : value);
            ctx.model.temprecs.push_back(temp);
            ++cnt.tempslot[static_cast<std::size_t>(found[i])];
            ++cnt.temptotal;
        }
    }
    return nread;
}

void readelemcgns(RunContext& ctx, int elemcount)
{
    if (ctx.reportopen()) {
        ctx.io.writelist(ctx.units.report, {"  "});
        ctx.io.writelist(ctx.units.report, {"  Begin read ", elemcount, " cgns elements"});
    }
    int nread = readconvelems(ctx, elemcount, true);
    if (ctx.reportopen()) ctx.io.writelist(ctx.units.report, {"  End read ", nread, " cgns elements"});
}

}  // namespace marvex
