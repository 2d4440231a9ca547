// The slots the surface cards name, the notes that take their row after the deck, and the
// messages of values a card does nothing with (see slotrefs.hpp).
#include "deck/slotrefs.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "deck/cardtables.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Turns the ids on cards into slots, settles reference rows that depend on later cards, and words
// the messages about field values and ignored cards. What cannot be judged yet is queued on
// r.afterdeck as a closure, which copies what belongs to the line in hand because the reader has
// moved on when it runs. groupnote and pickrowafterdeck act on the last entry of
// ctx.deckrefs.notes, so they must follow the call that made the note before another is added.
// Messages go out through writewarn, and the error form also sets inputerror.
const RefRow kUnusedRef{"", 1, 0, RefKind::None, sols::all, RefMiss::Warn, 0, 0, nullptr,
                        "the deck's other cards leave the value unused"};

// `sid` may be null; otherwise it receives the id even when no slot carries it yet, so the caller
// can still queue work for that id.
std::vector<int> namedslots(DeckReader& r, const RefRow& row, bool large, int* sid)
{
    const int id = refval(r, row, large);
    if (sid) *sid = id;
    return slotsof(r, id);
}

int namedslot(DeckReader& r, const RefRow& row, bool large, int* sid)
{
    const int id = refval(r, row, large);
    if (sid) *sid = id;
    return lastslotof(r, id);
}

std::int64_t slotgroup(SlotList list, int sid)
{
    // The list code fills the upper 32 bits and the id the lower: Nodes with id 4 gives
    // 4294967300, RigidBody with id 4 gives 8589934596. The cast to unsigned stops a negative id
    // from spreading its sign over the list code.
    return (static_cast<std::int64_t>(list) << 32) | static_cast<std::uint32_t>(sid);
}

void groupnote(DeckReader& r, std::int64_t group)
{
    r.ctx.deckrefs.notes.back().group = group;
}

void pickrowafterdeck(DeckReader& r, std::function<const RefRow*()> pick)
{
    // An index is kept, not a pointer, because later cards add notes and may move the storage. At
    // least one note must exist, or the subtraction wraps around.
    const std::size_t note = r.ctx.deckrefs.notes.size() - 1;
    RunContext& ctx = r.ctx;
    r.afterdeck.push_back([&ctx, note, pick = std::move(pick)] { ctx.deckrefs.notes[note].row = pick(); });
}

std::string_view selectionword(int seltype)
{
    switch (seltype) {
    case kSelNone: return "NONE";
    case kSelProp: return "PROP";
    case kSelElem: return "ELEM";
    case kSelNode: return "NODE";
    case kSelName: return "NAME";
    case kSelMesh: return "MESH";
    case kSelDatumBySurface: return "SURFACE";
    case kSelSegmented: return "SEGMENT";
    default: return "?";
    }
}

// Slots run in the order surfaces, segments, datums, and a segment is also called a surface. With
// nsurf 3 and nseg 2, slots 1 to 5 are surfaces and slot 6 is the first datum, told apart by its
// id.
std::string slotnoun(const RunContext& ctx, int slot)
{
    const CardCounts& cc = ctx.cardcounts;
    const int id = ctx.surftab.id[static_cast<std::size_t>(slot)];
    if (slot <= cc.nsurf + cc.nseg) return "surface " + fmt_i(id, 0);
    if (id == ctx.datumbase) return "the master datum";
    return "datum set " + fmt_i(id - ctx.datumbase, 0);
}

std::string selectionfield(const RunContext& ctx, int slot)
{
    const CardCounts& cc = ctx.cardcounts;
    if (slot <= cc.nsurf) return "SURFACE field 4";
    if (slot <= cc.nsurf + cc.nseg) return "SEGMENT field 5";
    if (ctx.surftab.id[static_cast<std::size_t>(slot)] == ctx.datumbase) return "DATUM field 2";
    return "DATUMS field 4";
}

// Reads the selection as it stands now, so a call before the whole deck is read could miss a later
// card. Where the selection takes no ids it warns and returns kUnusedRef, never null.
const RefRow* rangekind(DeckReader& r, const SelectionRows& rows, int sid, std::string_view card, std::int64_t line)
{
    const int slot = lastslotof(r, sid);
    if (slot == 0) return &kUnusedRef;  // the card's id field gives the warning
    const int sel = r.ctx.surftab.seltype[static_cast<std::size_t>(slot)];
    if (sel == kSelProp) return rows.prop;
    if (sel == kSelElem) return rows.elem;
    if (sel == kSelNode) return rows.grid;
    ignoredafterdeck(r, card, line,
                     slotnoun(r.ctx, slot) + " selects by " + std::string(selectionword(sel)) + " (" +
                         selectionfield(r.ctx, slot) + "), not by ids");
    return &kUnusedRef;
}

void rangekindafterdeck(DeckReader& r, const SelectionRows& rows, int sid, std::int64_t line)
{
    // The name is copied because r.card will hold another card when the queued choice runs. The
    // reader itself is captured by reference and must still exist then.
    const std::string card(rtrim(r.card));
    pickrowafterdeck(r, [&r, rows, sid, line, card] { return rangekind(r, rows, sid, card, line); });
}

std::string realtext(double v)
{
    std::string text = fmt_g(v, 16, 7);
    const std::size_t at = text.find_first_not_of(' ');
    text = std::string(rtrim(std::string_view(text).substr(at == std::string::npos ? text.size() : at)));
    // The mantissa without its trailing zeros: 0., 1.5, 0.25E+21.
    const std::size_t e = text.find_first_of("Ee");
    // Splitting off the exponent protects its zeros: 0.2500000E+20 becomes 0.25E+20, while
    // trimming the whole text would also turn E+20 into E+2.
    std::string mantissa = text.substr(0, e), exponent = e == std::string::npos ? "" : text.substr(e);
    // Without a decimal point the zeros are significant: "100" would shrink to "1".
    if (mantissa.find('.') != std::string::npos)
        while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    return mantissa + exponent;
}

namespace {

// "SURDEF on deck line 13, field 4, columns 25-32" for field `f` of the line in hand, and
// what its value is.
struct SlotrefsHead {
    std::string where, what;
};

SlotrefsHead slotrefs_head(const DeckReader& r, const CardField& f, bool large, std::string_view what)
{
    const FieldPlace place = fieldplace(r.cardline, fieldposition(f, large), large);
    return {std::string(rtrim(r.card)) + " on deck line " + fmt_i(r.lineno, 0) + ", " + fieldtext(place), std::string(what)};
}

// The message on one line where it fits the 80 columns of a warning line, else with the
// value on a line of its own, as the messages of a field that names nothing.
void slotrefs_message(RunContext& ctx, const SlotrefsHead& head, std::string_view why, bool error)
{
    const std::string prefix = error ? " **Error: " : " **Warning: ";
    const std::string one = prefix + head.where + ": " + head.what;
    writewarn(ctx, "  ");
    // The prefix counts too: a warning's takes 12 columns and the ": " 2, which leaves 66 for
    // place and value together.
    if (one.size() <= 80) {
        writewarn(ctx, one);
    } else {
        writewarn(ctx, prefix + head.where + ":");
        for (const std::string& l : wraplines("   " + head.what)) writewarn(ctx, l);
    }
    for (const std::string& l : wraplines("   " + std::string(why))) writewarn(ctx, l);
    // Only a flag is set, so reading goes on and further bad values are reported in the same run.
    if (error) ctx.cardcounts.inputerror = 1;
}

void slotrefs_value(DeckReader& r, const CardField& f, bool large, std::string_view what, std::string_view why, bool error)
{
    slotrefs_message(r.ctx, slotrefs_head(r, f, large, what), why, error);
}

}  // namespace

void badfieldvalueafterdeck(DeckReader& r, const CardField& f, bool large, std::string what, std::string why,
                            bool (*when)(const RunContext&))
{
    RunContext& ctx = r.ctx;
    // The head is built now, while the reader still holds this line; `when` is called only after
    // the deck is read and must not be null.
    r.afterdeck.push_back([&ctx, head = slotrefs_head(r, f, large, what), why = std::move(why), when] {
        if (when(ctx)) slotrefs_message(ctx, head, why, true);
    });
}

void badfieldvalue(DeckReader& r, const CardField& f, bool large, std::string_view what, std::string_view why)
{
    slotrefs_value(r, f, large, what, why, true);
}

void idlefieldvalue(DeckReader& r, const CardField& f, bool large, std::string_view what, std::string_view why)
{
    slotrefs_value(r, f, large, what, why, false);
}

// Writes at once and queues nothing, so the caller must itself be running after the deck.
void ignoredafterdeck(DeckReader& r, std::string_view card, std::int64_t line, std::string_view why)
{
    writewarn(r.ctx, "  ");
    writewarn(r.ctx, " **Warning: " + std::string(rtrim(card)) + " card on deck line " + fmt_i(line, 0) + " ignored:");
    for (const std::string& l : wraplines("   " + std::string(why))) writewarn(r.ctx, l);
}

}  // namespace marvex
