// The rows of the deck's reference and word tables gathered from the card families, and
// the reads of a field by its name (see cardtables.hpp).
#include "deck/cardtables.hpp"

#include <algorithm>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/invariant.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// The order of this list is the order of the rows in both gathered tables. The entries are
// functions, called only when a table is first asked for; a family not listed here gives its rows
// to neither table.
constexpr CardTables (*kCardtablesFamilies[])() = {
    runcontroltables, paramtables,     surfacetables,   shapetables,      aperturetables, datumtables,
    fittables,        cordtables,      heatmaptables,   materialtables,   lenstables,     opdtables,
    distseltables,    polyinputtables, loadcombtables,  actuatortables,   optimisertables, dynamicstables,
    forcevectables,   statespacetables, montetables,    genetictables,    dispersiontables, outputtables,
    arraytables,      eqngentables,    lostables,       syswfetables,
};

// `part` picks the reference or the word span out of a family's CardTables, so one loop serves
// both row types. Only pointers are gathered: the rows themselves stay with their families and
// must live as long as the program uses the tables.
template <class Row>
std::vector<const Row*> cardtables_gather(std::span<const Row* const> (*part)(const CardTables&))
{
    std::vector<const Row*> out;
    for (auto family : kCardtablesFamilies) {
        const CardTables t = family();
        std::span<const Row* const> rows = part(t);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    return out;
}

// The field named, on the line in hand: its position there. A handler reads a field only
// from the line that holds it.
int cardtables_position(const DeckReader& r, const CardField& f, bool large)
{
    // The line a field stands on can depend on the form, so `large` must be that of the line in
    // hand. A position alone would not show the mistake: it would pick a field of the wrong line.
    MARVEX_INVARIANT(fieldline(f, large) == r.cardline, "a named field is read from the line that holds it");
    return fieldposition(f, large);
}

}  // namespace

std::span<const RefRow* const> refrows()
{
    // A function-local static is filled once, on the first call, and not changed afterwards, so
    // the returned span stays valid for later callers.
    static const std::vector<const RefRow*> rows =
        cardtables_gather<RefRow>([](const CardTables& t) { return t.refs; });
    return rows;
}

std::span<const WordField* const> wordrows()
{
    static const std::vector<const WordField*> rows =
        cardtables_gather<WordField>([](const CardTables& t) { return t.words; });
    return rows;
}

std::string_view fieldof(const DeckReader& r, const CardField& f, bool large)
{
    return r.cardbuf.field(cardtables_position(r, f, large), large);
}

int ival(DeckReader& r, const CardField& f, bool large)
{
    return ival(r, cardtables_position(r, f, large), large);
}

double rval(DeckReader& r, const CardField& f, bool large)
{
    return rval(r, cardtables_position(r, f, large), large);
}

bool blankf(const DeckReader& r, const CardField& f, bool large)
{
    return blankf(r, cardtables_position(r, f, large), large);
}

// Blankness is tested before the number is read, so a written 0 comes back as 0 and only an empty
// field gives `dflt`.
int ivalor(DeckReader& r, const CardField& f, bool large, int dflt)
{
    return blankf(r, f, large) ? dflt : ival(r, f, large);
}

double rvalor(DeckReader& r, const CardField& f, bool large, double dflt)
{
    return blankf(r, f, large) ? dflt : rval(r, f, large);
}

WordAt wordat(const DeckReader& r, const CardField& f, bool large)
{
    return wordat(r, cardtables_position(r, f, large), large);
}

std::optional<int> wordcode(DeckReader& r, const WordField& w, bool large)
{
    const WordAt at = wordat(r, w.at(), large);
    if (w.stops.empty()) return wordcode(r, at, *w.words);
    int code = 0;
    // The 0 in `code` is no answer for a word that is not listed: wordstop ends the run before it
    // could be returned.
    if (!setword(at.text, *w.words, code)) wordstop(r, at, *w.words, w.stops);
    return code;
}

std::optional<int> wordhead(DeckReader& r, const WordField& w, bool large, std::size_t n, std::string_view outcome,
                            bool warnblank)
{
    const WordAt at = wordat(r, w.at(), large);
    // Cut or padded to exactly `n` characters: with n 3, "XYZW" gives "XYZ" and "XY" gives "XY"
    // and a blank.
    const std::string head = padto(std::string_view(at.text).substr(0, std::min(n, at.text.size())), n);
    int code = 0;
    if (setword(head, *w.words, code)) return code;
    // Tested after the table, so that a table which lists the blank word still gives its code for
    // an empty field.
    if (allblank(at.text) && !warnblank) return std::nullopt;
    // A listed word written in lower case is the likeliest slip of all.
    const bool lower = setword(uppercase(head), *w.words, code);
    // The lower-case match only adds the hint to the warning; the word is still refused and the
    // caller gets no code.
    unknownword(r, at, std::string(outcome) + (lower ? " (words are upper case)" : ""), *w.words);
    return std::nullopt;
}

// `out` is written only when a code was found, so a caller can set its default first and keep it
// through a blank or refused word.
bool wordfield(DeckReader& r, const WordField& w, bool large, int& out)
{
    std::optional<int> code = wordcode(r, w, large);
    if (code) out = *code;
    return code.has_value();
}

void noterefat(DeckReader& r, const RefRow& row, std::int64_t line, const FieldPlace& place, std::int64_t first,
               std::int64_t last)
{
    RefNote note;
    // The note holds the row's address, so the row must outlive the notes; later checks also tell
    // rows apart by this address. The card text is copied, since the reader moves on to other
    // cards.
    note.row = &row;
    note.line = line;
    note.place = place;
    note.first = first;
    note.last = last;
    note.card = std::string(rtrim(r.card));
    r.ctx.deckrefs.notes.push_back(std::move(note));
}

void noteref(DeckReader& r, const RefRow& row, bool large, std::int64_t first, std::int64_t last)
{
    const CardField f{row.card, row.line, row.field};
    noterefat(r, row, r.lineno, fieldplace(r.cardline, cardtables_position(r, f, large), large), first, last);
}

void noterefname(DeckReader& r, const RefRow& row, bool large, std::string_view name)
{
    // noteref appends exactly one note, which is why back() on the next line is the note just
    // made. The range 0 to 0 is only a filler beside the name.
    noteref(r, row, large, 0, 0);
    r.ctx.deckrefs.notes.back().name = std::string(rtrim(name));
}

int refval(DeckReader& r, const RefRow& row, bool large)
{
    const int id = ival(r, CardField{row.card, row.line, row.field}, large);
    noteref(r, row, large, id);
    return id;
}

// A blank field returns before refval is reached, so the default is never noted and cannot be
// judged as a reference the deck made.
int refvalor(DeckReader& r, const RefRow& row, bool large, int dflt)
{
    const CardField f{row.card, row.line, row.field};
    if (blankf(r, f, large)) return dflt;
    return refval(r, row, large);
}

std::string solsettext(SolSet set)
{
    std::vector<std::string> names;
    for (SolType s : kAllSolTypes)
        if (set.has(s)) names.push_back("SOL " + std::string(wordof(soltypewords, codeof(s))));
    if (names.empty()) return "no solution type";
    if (set == sols::all) return "every solution type";
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is joined by " and ", the ones between by a comma: with three names, i = 1
        // adds ", " and i = 2 adds " and "; with two, i = 1 is already the last.
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace marvex
