// The deck's three tables beside the keyword table: what each card field names (the
// reference rows, run/deckrefs.hpp), which words each word field takes (the word rows), and
// which solution types read each card (the `uses` of its keyword row, deck/keywords.hpp).
// Each card family gives its rows from its own file (deck/cards_<family>.cpp), as it gives
// its keyword rows; the checks are made from the rows, and the guide's field tables
// (docs/cards/) are the oracle the tests hold them to: a field of value `word` has a word
// row, a field whose value names another card's id has a reference row, and a card's
// "Used with:" line gives the types of its keyword row.
//
// A handler reads a word field through its row (wordfield), so that a word the field does
// not take gets the one warning, naming the card, the field, the word and the words the
// field takes; and notes every value of a reference field through its row (noteref), so
// that one pass judges them all (deck/resolverefs.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "deck/cardfield.hpp"
#include "deck/codes.hpp"
#include "deck/reader.hpp"
#include "run/deckrefs.hpp"

namespace marvex {

// A field whose value is a word, and the words it takes.
struct WordField {
    std::string_view card;
    int line = 1;
    int field = 0;
    const Words* words = nullptr;
    // For a word that decides what the whole run computes (the fields of SOL): what the
    // field gives ("solution type"). No rule can stand in for such a word, so one the field
    // does not take stops the run at the deck (wordstop) instead of being passed over.
    std::string_view stops = {};

    constexpr CardField at() const { return {card, line, field}; }
};

// The rows one card family gives.
struct CardTables {
    std::span<const RefRow* const> refs;
    std::span<const WordField* const> words;
};

// Per family, as the keyword rows (deck/cards.hpp).
CardTables runcontroltables();
CardTables paramtables();
CardTables surfacetables();
CardTables shapetables();
CardTables aperturetables();
CardTables datumtables();
CardTables fittables();
CardTables cordtables();
CardTables heatmaptables();
CardTables materialtables();
CardTables lenstables();
CardTables opdtables();
CardTables distseltables();
CardTables polyinputtables();
CardTables loadcombtables();
CardTables actuatortables();
CardTables optimisertables();
CardTables dynamicstables();
CardTables forcevectables();
CardTables statespacetables();
CardTables montetables();
CardTables genetictables();
CardTables dispersiontables();
CardTables outputtables();
CardTables arraytables();
CardTables eqngentables();
CardTables lostables();
CardTables syswfetables();

// Every row of every family, in the order of the keyword table.
std::span<const RefRow* const> refrows();
std::span<const WordField* const> wordrows();

// Reads of a field by its name, from the line in hand (the card line or the line of the
// card the field stands on), in the card's small or large form.
std::string_view fieldof(const DeckReader& r, const CardField& f, bool large);
int ival(DeckReader& r, const CardField& f, bool large);
double rval(DeckReader& r, const CardField& f, bool large);
bool blankf(const DeckReader& r, const CardField& f, bool large);
int ivalor(DeckReader& r, const CardField& f, bool large, int dflt);
double rvalor(DeckReader& r, const CardField& f, bool large, double dflt);
WordAt wordat(const DeckReader& r, const CardField& f, bool large);

// A word field by its row: the code of its word, or none (a word the field does not take
// is warned, naming the words it takes; a blank field the table does not list is quiet).
// A row that `stops` gives the code of its word or stops the run.
std::optional<int> wordcode(DeckReader& r, const WordField& w, bool large);
bool wordfield(DeckReader& r, const WordField& w, bool large, int& out);
template <class Code>
    requires std::is_enum_v<Code>
bool wordfield(DeckReader& r, const WordField& w, bool large, Code& out)
{
    std::optional<int> code = wordcode(r, w, large);
    if (code) out = static_cast<Code>(*code);
    return code.has_value();
}

// A word field whose words are told apart by their first `n` characters (the rotation
// order of CORDEx by three letters, the component of LOSCOF by four): the code of the
// word the field's first `n` characters spell, or none, with the warning naming the whole
// text, the card's rule for it (`outcome`) and the words the field takes. A blank field
// the table does not list is warned too (`warnblank`) or passes quietly.
std::optional<int> wordhead(DeckReader& r, const WordField& w, bool large, std::size_t n, std::string_view outcome,
                            bool warnblank = false);

// Notes a value of a reference field: an id, a range `first` to `last`, or a name, read
// from the line in hand (or, with `at`, from a field read earlier: its deck line and
// place). A value that names nothing on purpose (the row's none ids) is noted too and
// passes quietly when judged.
void noteref(DeckReader& r, const RefRow& row, bool large, std::int64_t first, std::int64_t last);
inline void noteref(DeckReader& r, const RefRow& row, bool large, std::int64_t id)
{
    noteref(r, row, large, id, id);
}
void noterefname(DeckReader& r, const RefRow& row, bool large, std::string_view name);
void noterefat(DeckReader& r, const RefRow& row, std::int64_t line, const FieldPlace& place, std::int64_t first,
               std::int64_t last);

// The integer of a reference field, noted; a blank field gives `dflt` and is not noted
// when `blankisnone` (the field was not given).
int refval(DeckReader& r, const RefRow& row, bool large);
int refvalor(DeckReader& r, const RefRow& row, bool large, int dflt);

// "SOL HARM, SOL RAND and SOL TRAN": the members of a set by their deck words.
std::string solsettext(SolSet set);

}  // namespace marvex
