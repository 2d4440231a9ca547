// What the surface, shape, aperture, datum and fit cards share of the deck's tables: the
// slots a card names by its SID (noted through the card's reference row, so that an id no
// card of the deck gives is judged once the deck is read, and found wherever the slot's
// own card stands), the notes whose row follows other cards of the deck (the kind of a
// SURDEF range follows its surface's selection word, which a card after it may give), and
// the messages of values a card's page does not allow or with which the card does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/solset.hpp"
#include "deck/cardfield.hpp"
#include "deck/reader.hpp"
#include "run/deckrefs.hpp"

namespace marvex {

// The solution types that fit surfaces: every type but those that end before the cases are
// read (SOL MESH, and the heat loads of SLOAD2D, SLOAD3D and COMP3D).
inline constexpr SolSet kSurfaceFitSols =
    sols::all - SolSet{SolType::Mesh, SolType::Sload2d, SolType::Sload3d, SolType::Comp3d};
// Of these, the types of the fitting path, whose cases are referred to the datums and whose
// system wavefront is evaluated (the path integrations have paths of their own).
inline constexpr SolSet kFittingPathSols = kSurfaceFitSols - sols::path;

// The slots whose id the row's field holds (in slot order), the id noted through the row.
std::vector<int> namedslots(DeckReader& r, const RefRow& row, bool large, int* sid = nullptr);
// The last of them, or 0: the cards that fill one slot (apertures, meshes).
int namedslot(DeckReader& r, const RefRow& row, bool large, int* sid = nullptr);

// The groups of the selection lists: the entries that give one slot's nodes, and those
// that give its rigid-body nodes (see RefNote::group).
enum class SlotList : std::int64_t { Nodes = 1, RigidBody = 2 };
std::int64_t slotgroup(SlotList list, int sid);

// The last note made: its group, and the row it takes once every card of the deck is read
// (`pick` runs then, in deck order; it returns kUnusedRef where the other cards leave the
// value unused).
void groupnote(DeckReader& r, std::int64_t group);
void pickrowafterdeck(DeckReader& r, std::function<const RefRow*()> pick);

// The row of a value that other cards of the deck leave unused: it names nothing to judge.
extern const RefRow kUnusedRef;

// The rows of a range field whose ids are properties, elements or grids as the selection
// word of the slot they give ids to says (SURDEF, SEGDEF, DATDEF, DATDFS ranges).
struct SelectionRows {
    const RefRow* prop;
    const RefRow* elem;
    const RefRow* grid;
};

// The last note made, a range of the card on deck line `line` for the slot with id `sid`:
// once every card is read it takes the row of its slot's selection, or, where that
// selection takes no ids (NAME, MESH, NONE, SEGMENT), no row and the "card ignored"
// warning (a slot no card gives is judged by the card's id field).
void rangekindafterdeck(DeckReader& r, const SelectionRows& rows, int sid, std::int64_t line);
// The same choice made at once, for an action of `afterdeck` (`card` on deck line `line`).
const RefRow* rangekind(DeckReader& r, const SelectionRows& rows, int sid, std::string_view card, std::int64_t line);

// What the messages call slot `slot` ("surface 4", "datum set 2", "the master datum") and
// where its selection word stands ("SURFACE field 4").
std::string slotnoun(const RunContext& ctx, int slot);
std::string selectionfield(const RunContext& ctx, int slot);
// The word of a selection code ("PROP", "SEGMENT").
std::string_view selectionword(int seltype);

// A real as the messages about a field's value show it ("-2000.", "0.15").
std::string realtext(double v);

// A value the card's page does not allow, in field `f` of the line in hand: an input error
// (the run ends after the echo) naming the card, its deck line, the field and the value
// (`what`), and why (`why`, one line).
void badfieldvalue(DeckReader& r, const CardField& f, bool large, std::string_view what, std::string_view why);
// The same, judged once every card is read and only where `when` holds then (a value that
// only the run's solution type, which the SOL card may give later, makes wrong).
void badfieldvalueafterdeck(DeckReader& r, const CardField& f, bool large, std::string what, std::string why,
                            bool (*when)(const RunContext&));
// A value with which the card does nothing: a warning of the same form.
void idlefieldvalue(DeckReader& r, const CardField& f, bool large, std::string_view what, std::string_view why);

// A card that the deck's other cards leave without effect, found once every card is read:
// the "card ignored" warning naming it, its deck line and why (`why`, one line).
void ignoredafterdeck(DeckReader& r, std::string_view card, std::int64_t line, std::string_view why);

}  // namespace marvex
