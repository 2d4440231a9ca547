// The references of the deck: every card field that names something else (a surface, a
// lens, a material, a grid, a table, a case ...) is one row of the deck's reference table
// (deck/cardtables.hpp), and every value such a field holds in the deck is noted here as
// the card is read: the row, the deck line and the id, range or name. One pass per phase
// resolves the notes of the kinds that phase can judge (resolverefs): the deck's own
// targets once the whole deck is read, so that the order of the cards never matters; the
// model's targets after the model read; the cases after the case reads.
//
// What a note that names nothing leads to is the row's: where the run uses the field, a
// stop (an input error for the deck's targets: the run ends after the echo with status 1)
// or, where the card's page says the card is then ignored, the "card ignored" warning; where
// the run's solution type does not use the field, a warning naming the card, the field, the
// id and why. Each message names the card, its deck line and the field as its page numbers
// it, with its columns (deck/cardfield.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/solset.hpp"

namespace marvex {

struct RunContext;

// What a field names.
enum class RefKind : int {
    None,        // marked as naming no card's id (the row's `note` says why)
    // The deck's own targets, judged at the end of the deck.
    Surface,     // a surface slot id: SURFACE, SEGMENT or DATUMS
    Segment,     // a SEGMENT id
    Lens,        // a LENS id
    DatumSet,    // a DATUMS set (0 the DATUM card's master datum)
    Material,    // a MAT id
    Table,       // a TABLE id (or a table of the TABFILE% file)
    Ndsp,        // an NDSP dispersion formula
    Sellmn,      // a SELLMN Sellmeier formula
    Sellm,       // a SELLM or SELLM1 Sellmeier set
    Dndtdsp,     // a DNDTDSP dispersion set
    Vector,      // a VECTOR or VECTOR1 force vector
    Function,    // a TABLED4 or COSINE function
    McVar,       // an MCVAR Monte Carlo variable
    FileCard,    // a file-name card that must be in the deck (the note's name is its keyword)
    DeckCord,    // a coordinate system a CORD card of the deck gives (no model system counts)
    // The model's targets, judged after the model read.
    Grid,        // a grid (node) of the model
    Property,    // an element property of the model
    Element,     // an element of the model
    Cord,        // a coordinate system of the model or of the deck's CORD cards
    Component,   // a named component of the model (a name)
    // The cases, judged after the case reads.
    Subcase,     // a subcase (or mode) of the disturbance results
    DistVector,  // a vector of the vector file as a disturbance case
    ActSubcase,  // a subcase of the actuator results
    ActVector,   // a vector of the vector file as an actuator case
    CaseNumber,  // a case number of the run (1 .. the number of cases)
};

// When a kind's notes can be judged.
enum class RefPhase { Deck, Model, Cases };

// What the run does with a field that names nothing, where the run uses the field.
enum class RefMiss {
    Stop,     // the run stops naming the card, the field and the id
    Ignored,  // the card has no effect: the "card ignored" warning (the card's page says so)
    Warn,     // the field's entry has no effect and the run goes on: a warning (a range of
              // a selection list that selects nothing, beside the others that do)
};

struct RefRow {
    std::string_view card;  // the card's keyword, as its page heads it
    int line = 1;           // the card line 1, or the line of the card that holds the field
    int field = 0;          // the field as the card's page numbers it (the keyword is field 1)
    RefKind kind = RefKind::None;
    SolSet uses = sols::all;  // the solution types whose runs use the field
    RefMiss miss = RefMiss::Stop;
    // Ids that name nothing on purpose (0 the basic system, -1 a mirror): nonelo..nonehi.
    // An empty span (nonelo > nonehi) takes every id as a reference.
    int nonelo = 0, nonehi = 0;
    // A further condition of use beside the solution type (PARAM NODATUM, SYSLOS YES ...);
    // null when the solution type alone decides.
    bool (*usedif)(const RunContext&) = nullptr;
    // For a row of kind None: why the field names no card's id. For the others: what the
    // run does with the field, for the stop's second line ("the weights are tilted from
    // it"); may be empty.
    std::string_view note = {};
};

// Where a field stands on a deck line, as the card's page numbers it (the keyword is
// field 1 of line 1), with its columns.
struct FieldPlace {
    int line = 1;
    int field = 0;
    int firstcol = 0, lastcol = 0;
};

// One value of a reference field as the deck holds it: an id, a range of ids (`first` to
// `last`) or a name (a component, a file card).
struct RefNote {
    const RefRow* row = nullptr;
    std::int64_t line = 0;   // the deck line of the field
    FieldPlace place;        // the field on that line
    std::int64_t first = 0, last = 0;
    std::string name;        // for a name, else empty
    std::string card;        // the keyword as the deck has it, without trailing blanks
    // The entries of one selection share a group (the ranges and names of one surface's
    // nodes, ...; 0 none): a value of the group that names nothing beside one that names
    // something only loses its own entry, so it is warned where its row would stop.
    std::int64_t group = 0;
};

struct DeckRefs {
    std::vector<RefNote> notes;
};

// The nouns and giver of a kind, for the messages ("property", "properties", "no element
// of the model has it"), and the phase that judges it.
struct RefKindText {
    std::string_view noun;
    std::string_view plural;
    std::string_view giver;  // why nothing defines it: the card or source that would
    RefPhase phase;
};
const RefKindText& refkindtext(RefKind kind);

// True when the note's value lies among the row's ids that name nothing on purpose.
bool refisnone(const RefNote& note);

// True when the run uses the row's field: its solution type is among the row's and the
// row's further condition holds.
bool refused(const RunContext& ctx, const RefRow& row);

}  // namespace marvex
