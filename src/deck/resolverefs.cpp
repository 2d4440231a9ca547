// The pass over the deck's references (see resolverefs.hpp): the outcome of a value that
// names nothing, and the lookups of the deck's own targets.
#include "deck/resolverefs.hpp"

#include <algorithm>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "deck/cardtables.hpp"
#include "deck/checkoptions_steps.hpp"
#include "deck/codes.hpp"
#include "deck/reader.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

std::string resolverefs_sol(const RunContext& ctx)
{
    return "SOL " + std::string(wordof(soltypewords, codeof(ctx.runcontrol.soltype)));
}

// Why a run that does not use the field passes it over.
std::string resolverefs_unusedwhy(const RunContext& ctx, const RefRow& row)
{
    if (!row.uses.has(ctx.runcontrol.soltype)) return resolverefs_sol(ctx) + " does not use it";
    return "the run does not use it";
}

// The lines of the second line on: the giver, then what the run does with the field.
std::vector<std::string> resolverefs_because(const RefNote& note, std::string_view tail)
{
    const RefKindText& t = refkindtext(note.row->kind);
    std::string line = "   " + std::string(t.giver);
    if (!tail.empty()) line += "; " + std::string(tail);
    std::vector<std::string> out;
    // Lines of the warnings file hold 80 columns: a long reason goes on a line of its own.
    if (line.size() <= 80 || tail.empty()) {
        out.push_back(line);
    } else {
        out.push_back("   " + std::string(t.giver) + ";");
        out.push_back("   " + std::string(tail));
    }
    return out;
}

void resolverefs_warn(RunContext& ctx, const std::vector<std::string>& lines)
{
    writewarn(ctx, "  ");
    for (const std::string& l : lines)
        for (const std::string& part : reflines(l)) writewarn(ctx, part);
}

}  // namespace

std::vector<std::string> reflines(std::string_view line)
{
    if (line.size() <= 80) return {std::string(line)};
    // The place ends with the field's columns, or with the deck line where no field is named.
    std::size_t at = line.find("columns ");
    if (at == std::string_view::npos) at = line.find("deck line ");
    if (at == std::string_view::npos) return wraplines(line);
    at = line.find(": ", at);
    if (at == std::string_view::npos) return wraplines(line);
    std::vector<std::string> out = wraplines(line.substr(0, at + 1));
    for (std::string& l : wraplines("   " + std::string(line.substr(at + 2)))) out.push_back(std::move(l));
    return out;
}

std::string refwhere(const RefNote& note)
{
    std::string out = note.card + " on deck line " + fmt_i(note.line, 0);
    if (note.place.field > 0) out += ", " + fieldtext(note.place);
    return out;
}

std::string refwhat(const RefNote& note)
{
    const RefKindText& t = refkindtext(note.row->kind);
    // A source word that names a file card (VECFILE) is the card's keyword without its '%'.
    if (note.row->kind == RefKind::FileCard && !note.name.empty() && note.name.back() != '%')
        return std::string(t.noun) + " \"" + note.name + "%\"";
    if (!note.name.empty()) return std::string(t.noun) + " \"" + note.name + "\"";
    if (note.first == note.last) return std::string(t.noun) + " " + fmt_i(note.first, 0);
    return "a " + std::string(t.noun) + " in " + fmt_i(note.first, 0) + " to " + fmt_i(note.last, 0);
}

std::vector<std::string> refhead(std::string_view prefix, const RefNote& note)
{
    return reflines(std::string(prefix) + refwhere(note) + ": " + refwhat(note) + " is not defined");
}

std::vector<std::string> resolverefs(RunContext& ctx, RefPhase phase,
                                     const std::function<bool(const RefNote&)>& defined)
{
    std::vector<std::string> stops;
    const std::vector<RefNote>& notes = ctx.deckrefs.notes;
    auto judged = [phase](const RefNote& note) {
        return note.row->kind != RefKind::None && refkindtext(note.row->kind).phase == phase;
    };
    // What every note of the phase names, first: a group with a value that names something
    // keeps its other values from stopping the run.
    std::vector<char> names(notes.size(), 0);
    std::unordered_set<std::int64_t> goodgroups;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!judged(notes[i])) continue;
        names[i] = refisnone(notes[i]) || defined(notes[i]) ? 1 : 0;
        if (names[i] != 0 && notes[i].group != 0 && !refisnone(notes[i])) goodgroups.insert(notes[i].group);
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const RefNote& note = notes[i];
        const RefRow& row = *note.row;
        if (!judged(note) || names[i] != 0) continue;
        if (!refused(ctx, row)) {
            std::vector<std::string> lines = refhead(" **Warning: ", note);
            for (std::string& l : resolverefs_because(note, resolverefs_unusedwhy(ctx, row))) lines.push_back(std::move(l));
            resolverefs_warn(ctx, lines);
            continue;
        }
        if (row.miss == RefMiss::Ignored) {
            resolverefs_warn(ctx, {" **Warning: " + note.card + " card on deck line " + fmt_i(note.line, 0) + " ignored:",
                                   "   no " + refwhat(note) + " is defined in the deck"});
            continue;
        }
        const bool beside = row.miss == RefMiss::Stop && note.group != 0 && goodgroups.count(note.group) != 0;
        if (beside) {
            std::vector<std::string> lines = refhead(" **Warning: ", note);
            for (std::string& l : resolverefs_because(note, "the entry selects nothing, the others beside it do"))
                lines.push_back(std::move(l));
            resolverefs_warn(ctx, lines);
            continue;
        }
        std::vector<std::string> lines = refhead(row.miss == RefMiss::Warn ? " **Warning: " : " **Error: ", note);
        for (std::string& l : resolverefs_because(note, row.note)) lines.push_back(std::move(l));
        if (row.miss == RefMiss::Warn) {
            resolverefs_warn(ctx, lines);
        } else if (phase == RefPhase::Deck) {
            resolverefs_warn(ctx, lines);
            ctx.cardcounts.inputerror = 1;
        } else {
            stops.insert(stops.end(), lines.begin(), lines.end());
        }
    }
    return stops;
}

namespace {

// The ids one kind of the deck's definitions gives.
struct ResolverefsDeckIds {
    std::unordered_set<std::int64_t> surfaces, segments, lenses, datumsets, materials, tables, ndsp, sellmn, sellm,
        dndtdsp, vectors, functions, mcvars, cords;
    std::unordered_set<std::string> filecards;
};

template <class Tab>
void resolverefs_add(std::unordered_set<std::int64_t>& out, const Tab& ids, int count)
{
    const int n = std::clamp(count, 0, static_cast<int>(Tab::capacity));
    for (int k = 1; k <= n; ++k) out.insert(ids[static_cast<std::size_t>(k)]);
}

ResolverefsDeckIds resolverefs_deckids(const RunContext& ctx)
{
    const CardCounts& cc = ctx.cardcounts;
    ResolverefsDeckIds d;
    // Every slot a card of the deck gave, the datums among them also where the run drops
    // them (PARAM NODATUM, the path-integration solutions): a card naming a datum names
    // one the deck defines, whether or not this run uses datums.
    const int nsurfseg = std::clamp(cc.nsurf + cc.nseg, 0, static_cast<int>(kMaxSlots));
    for (int k = 1; k < static_cast<int>(kMaxSlots); ++k) {
        const int id = ctx.surftab.id[static_cast<std::size_t>(k)];
        if (k <= nsurfseg) {
            d.surfaces.insert(id);
        } else if (id >= ctx.datumbase) {
            d.surfaces.insert(id);
            d.datumsets.insert(id - ctx.datumbase);
        }
    }
    resolverefs_add(d.segments, ctx.segtab.segid, cc.nseg);
    resolverefs_add(d.lenses, ctx.lenstab.id, cc.lens);
    resolverefs_add(d.materials, ctx.matprop.matid, cc.nmat);
    resolverefs_add(d.tables, ctx.tabdata.id, cc.table);
    resolverefs_add(d.ndsp, ctx.ndsp.id, cc.ndsp);
    resolverefs_add(d.sellmn, ctx.sellmn.id, cc.sellmn);
    resolverefs_add(d.sellm, ctx.sellmtab.id, cc.sellm);
    resolverefs_add(d.dndtdsp, ctx.dndtdsp.id, cc.dndtdsp);
    resolverefs_add(d.vectors, ctx.vectab.id, cc.vector);
    resolverefs_add(d.functions, ctx.tabled4.id, cc.tabled4);
    resolverefs_add(d.functions, ctx.cosfun.id, cc.cosine);
    resolverefs_add(d.mcvars, ctx.mcvar.id, cc.mcvar);
    resolverefs_add(d.cords, ctx.cordcards.cid, cc.cord);
    for (const std::string& line : ctx.decklines) {
        std::string_view kw = std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 8));
        // "DFFILE %" is the DFFILE% card too: the blanks of a keyword are passed over.
        std::string card;
        if (std::size_t pct = kw.find('%'); pct != std::string_view::npos)
            for (char c : kw.substr(0, pct + 1))
                if (c != ' ') card += c;
        if (!card.empty()) d.filecards.insert(card);
    }
    return d;
}

bool resolverefs_inset(const std::unordered_set<std::int64_t>& ids, const RefNote& note)
{
    // A range holds an id when one of its ids is given; ranges are short lists of a deck,
    // the sets hold what the deck gave, so the smaller side is walked.
    if (note.last - note.first < static_cast<std::int64_t>(ids.size())) {
        for (std::int64_t id = note.first; id <= note.last; ++id)
            if (ids.count(id) != 0) return true;
        return false;
    }
    return std::any_of(ids.begin(), ids.end(), [&](std::int64_t id) { return id >= note.first && id <= note.last; });
}

bool resolverefs_defined(const ResolverefsDeckIds& d, const RefNote& note)
{
    switch (note.row->kind) {
    case RefKind::Surface: return resolverefs_inset(d.surfaces, note);
    case RefKind::Segment: return resolverefs_inset(d.segments, note);
    case RefKind::Lens: return resolverefs_inset(d.lenses, note);
    case RefKind::DatumSet: return resolverefs_inset(d.datumsets, note);
    case RefKind::Material: return resolverefs_inset(d.materials, note);
    case RefKind::Table: return resolverefs_inset(d.tables, note);
    case RefKind::Ndsp: return resolverefs_inset(d.ndsp, note);
    case RefKind::Sellmn: return resolverefs_inset(d.sellmn, note);
    case RefKind::Sellm: return resolverefs_inset(d.sellm, note);
    case RefKind::Dndtdsp: return resolverefs_inset(d.dndtdsp, note);
    case RefKind::Vector: return resolverefs_inset(d.vectors, note);
    case RefKind::Function: return resolverefs_inset(d.functions, note);
    case RefKind::McVar: return resolverefs_inset(d.mcvars, note);
    case RefKind::DeckCord: return resolverefs_inset(d.cords, note);
    case RefKind::FileCard: return d.filecards.count(note.name) != 0 || d.filecards.count(note.name + "%") != 0;
    default: return true;  // judged in another phase
    }
}

}  // namespace

void resolvedeckrefs(RunContext& ctx)
{
    const ResolverefsDeckIds ids = resolverefs_deckids(ctx);
    resolverefs(ctx, RefPhase::Deck, [&](const RefNote& note) { return resolverefs_defined(ids, note); });
}

}  // namespace marvex
