// The decks the table-driven tests of the deck's tables run a row in, where the example on
// the card's page does not serve: a card whose field is read only after other cards, a field
// on a line the example does not show, a reference that only a model or the cases judge.
// Each group of card families keeps its fixtures in a file of its own
// (cardtables_fixtures_<group>.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/codes.hpp"

namespace marvex::testing {

// One deck line changed or added: the first line that begins with `from` becomes `to`
// (removed when `to` is empty); with `from` empty, `to` is added at the end.
struct RowEdit {
    std::string from, to;
};

struct RowFixture {
    std::string_view card;  // the row: card, line, field (the page's numbers)
    int line = 1;
    int field = 0;
    // The deck (small form): `deck[at]` is the card's line 1, the card's other lines follow it.
    std::vector<std::string> deck;
    std::size_t at = 0;
    // The solution types the test runs the row in: one that uses the field, one that does
    // not (none: the first type of the row's set, the first type outside it).
    std::optional<SolType> used, unused;
    // No run of a type that does not use the field: none of them reads this deck's model
    // (their decks stop at the deck's input errors), so no unused warning can appear.
    bool nounused = false;
    // The value that names nothing (none: 9999, or "NOSUCH" for a name).
    std::string value;
    // A reference that only the model or the cases judge runs through the engine: the
    // example folder (examples/<example>), its deck, and the edits that put the card in it
    // with `value` in the field (the edit's `to` holds "@" where the value goes).
    std::string example, exampledeck;
    std::vector<RowEdit> edits;
    // The name the field names where it is not the value written in it: the keyword of the
    // file card that a word of the field needs (the value is the word, FEM; the name
    // GRDFILE%). None: the value.
    std::string name;
};

// A row run in process on `deck`, the card's line 1 at `deck[at]`.
inline RowFixture deckfixture(std::string_view card, int line, int field, std::vector<std::string> deck, std::size_t at)
{
    RowFixture f;
    f.card = card;
    f.line = line;
    f.field = field;
    f.deck = std::move(deck);
    f.at = at;
    return f;
}

// A row the engine runs on a copy of examples/<example>, its deck changed by `edits`.
inline RowFixture enginefixture(std::string_view card, int line, int field, std::string example, std::string exampledeck,
                                std::vector<RowEdit> edits)
{
    RowFixture f;
    f.card = card;
    f.line = line;
    f.field = field;
    f.example = std::move(example);
    f.exampledeck = std::move(exampledeck);
    f.edits = std::move(edits);
    return f;
}

// The fixtures of the groups of card families.
std::vector<RowFixture> surfacefixtures();   // surface, shape, aperture, datum, fit
std::vector<RowFixture> opticsfixtures();    // material, lens, opd, dispersion, heatmap
std::vector<RowFixture> casefixtures();      // distsel, polyinput, loadcomb, actuator, optimiser, monte
std::vector<RowFixture> dynamicsfixtures();  // dynamics, forcevec, statespace, genetic
std::vector<RowFixture> outputfixtures();    // runcontrol, param, cord, output, arrays, eqngen, los, syswfe

// The fixture of a row, or null.
const RowFixture* rowfixture(std::string_view card, int line, int field);

}  // namespace marvex::testing
