// The notes of the model's kinds judged in the model read (see modelrefs.hpp).
#include "driver/modelrefs.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/resolverefs.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

void modelrefs_stop(RunContext& ctx, const std::vector<std::string>& lines)
{
    if (!lines.empty()) stoprun(ctx, std::span<const std::string>(lines));
}

}  // namespace

void markmodelrefs(RunContext& ctx)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> grids, props, elems;
    for (const RefNote& note : ctx.deckrefs.notes) {
        if (refisnone(note)) continue;
        switch (note.row->kind) {
        case RefKind::Grid: grids.emplace_back(note.first, note.last); break;
        case RefKind::Property: props.emplace_back(note.first, note.last); break;
        case RefKind::Element: elems.emplace_back(note.first, note.last); break;
        default: break;
        }
    }
    ModelMarks& m = ctx.modelmarks;
    m.grids.build(grids);
    m.props.build(props);
    m.elems.build(elems);
    m.gridsread = m.elementsread = false;
}

void judgeframes(RunContext& ctx)
{
    // The systems of the table, sorted, for a note's range; the names of the components the
    // model file gives (a model of a program without named components gives none).
    std::vector<int> cords;
    cords.reserve(ctx.cordtab.entries.size());
    for (const CordEntry& e : ctx.cordtab.entries) cords.push_back(e.id);
    std::sort(cords.begin(), cords.end());
    const CompTab& tab = ctx.model.comptab;
    std::unordered_set<std::string> comps;
    for (int c = 1; c <= tab.ncomp && static_cast<std::size_t>(c) < tab.compnam.size(); ++c)
        comps.insert(std::string(rtrim(tab.compnam[static_cast<std::size_t>(c)])));
    const bool model = ctx.cardcounts.modfile != 0;
    auto defined = [&](const RefNote& note) {
        switch (note.row->kind) {
        case RefKind::Cord: {
            auto it = std::lower_bound(cords.begin(), cords.end(), note.first);
            return it != cords.end() && *it <= note.last;
        }
        case RefKind::Component: return !model || comps.count(note.name) != 0;
        default: return true;  // judged after the model read
        }
    };
    modelrefs_stop(ctx, resolverefs(ctx, RefPhase::Model, defined));
}

void judgemodel(RunContext& ctx)
{
    const ModelMarks& m = ctx.modelmarks;
    auto defined = [&](const RefNote& note) {
        switch (note.row->kind) {
        case RefKind::Grid: return !m.gridsread || m.grids.any(note.first, note.last);
        case RefKind::Property: return !m.elementsread || m.props.any(note.first, note.last);
        case RefKind::Element: return !m.elementsread || m.elems.any(note.first, note.last);
        default: return true;  // judged with the coordinate systems
        }
    };
    modelrefs_stop(ctx, resolverefs(ctx, RefPhase::Model, defined));
}

}  // namespace marvex
