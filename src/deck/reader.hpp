// The deck reader's state and the services every card handler shares: the card buffer,
// the look-ahead read of the next line, the field readers (numbers through the
// Fortran-style reader, keyword values through word tables, with the one warning for a
// word a field does not take), the names of the file-name cards, the defaults that other
// cards give once the whole deck is read, the limit mechanism and the messages raised
// before the report exists.
//
// A handler is entered with its card in `cardbuf` and returns how reading goes on:
//   Next::Read      the read loop reads the next line;
//   Next::Dispatch  `cardbuf` already holds the next line (read ahead and not consumed),
//                   which is dispatched as a card of its own;
//   Next::End       a read of the handler met the end of the deck.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "deck/cardbuf.hpp"
#include "deck/paramtab.hpp"
#include "records/rec_cases.hpp"
#include "run/deckrefs.hpp"

namespace marvex {

struct RunContext;

enum class Next { Read, Dispatch, End };

struct DeckReader {
    explicit DeckReader(RunContext& c) : ctx(c) {}

    RunContext& ctx;
    std::string deckname;               // for messages
    const std::vector<std::string>* lines = nullptr;  // the deck, one element per line
    std::size_t pos = 0;                // index of the next line to read
    CardBuf cardbuf;
    std::int64_t lineno = 0;            // line number of the line in cardbuf
    int cardline = 0;                   // the line in cardbuf among its card's lines (0 the card line)
    std::string card;                   // keyword of the card being handled (for messages)
    bool limitflag = false;
    std::vector<std::string> limitlines;  // the limit messages, for the screen at the stop
    int cardsknown = 0;                 // lines the dispatch handed to a card handler
    std::vector<std::string> pending;   // messages kept until the report opens
    std::vector<std::int64_t> longlines;  // deck lines with text past column 500, ascending
    std::unordered_map<std::string, int> asmindex;  // assembly name -> position in asmnames
    std::unordered_map<int, std::vector<int>> slotindex;  // surface id -> its slots, ascending

    // A list card naming a surface that is looked up only after the deck (SURDEF,
    // SURPOLY, NOFIT, ...): the deck is checked for that surface at its end.
    struct LaterRef {
        std::string card;
        std::int64_t line = 0;
        int sid = 0;
    };
    std::vector<LaterRef> laterrefs;

    // The card that gave each slot id (SURFACE, SEGMENT, DATUMS): its keyword, deck line and
    // the number it wrote (the SID, the segment SID, the datum set), so that an id given
    // twice stops the run naming both cards (defineslotid).
    struct SlotCard {
        std::string card;
        std::int64_t line = 0;
        int shown = 0;
    };
    std::unordered_map<int, SlotCard> slotcards;

    // Fields whose default is taken from a card that may stand anywhere in the deck (the
    // SOL wavelength, the units of FEAPROG and OPTPROG, the solution type, the symmetry,
    // the slot's shape): each is filled once the whole deck is read (resolvedefaults), so
    // the order of the cards does not change what the deck means. Keyed by the field, so a
    // later card that gives the field a value of its own drops the pending default.
    std::unordered_map<const void*, std::function<void()>> deckdefaults;

    // Deck lines that no card reads (unknownline): their count and the warning lines, which
    // the screen also gets once the deck's print level is known.
    int unknowncount = 0;
    std::vector<std::string> unknownwarnings;

    // The cards read, by their keyword row: the deck line of the first and the number of
    // them, for the warning on the cards the run's solution type does not read.
    struct CardsRead {
        std::int64_t first = 0;
        int count = 0;
    };
    std::unordered_map<const void*, CardsRead> cardsread;
    std::vector<const void*> cardsreadorder;  // the rows in the order their first card came

    // A card that acts on the entries of another card's list by their identity (the
    // companions of MAT, the cards that name a LENS): it acts on the entries defined so far
    // when it is read and is kept, so that an entry its defining card gives later in the
    // deck takes it too, in deck order; the order of the cards does not change what the
    // deck means (deck/cardentry.hpp: actonid, takeidcards, finishidcards).
    struct IdCard {
        std::string_view target;  // the keyword of the card that defines the entries ("MAT")
        int id = 0;
        std::string card;         // the card's keyword, as the deck has it
        std::int64_t line = 0;    // its deck line
        int tag = 0;              // what the family makes of it (a MAT companion: its effect)
        int part = 0;             // which values of an entry it gives (the family's bits)
        // The card on one entry of the target's list; false when the entry does not take it.
        std::function<bool(std::size_t)> apply;
        // The card's own checks once the whole deck is read (may be empty).
        std::function<void(DeckReader&, const IdCard&)> finish;
        std::vector<std::size_t> took;  // the entries that took the card
    };
    std::vector<IdCard> idcards;

    // The checks of a card family that need the whole deck, run once each at its end.
    std::vector<void (*)(DeckReader&)> atend;

    // Where a single value of the records was last given (keyed by the value, as
    // deckdefaults): the card, its deck line and the field, for the checks at the end of
    // the deck that name the card whose value is in force.
    struct GivenAt {
        std::string card;
        std::int64_t line = 0;
        FieldPlace place;
    };
    std::unordered_map<const void*, GivenAt> givenat;

    // What cards do once every card is read, in deck order: the part of a card whose effect
    // depends on what other cards of the deck give, wherever they stand (a grating applies
    // to the slots whose SURFACE line 2 says GRT; the kind of a SURDEF range follows its
    // surface's selection word). endofdeck runs them first.
    std::vector<std::function<void()>> afterdeck;

    // Deck-local counters and settings of the card handlers.
    int surfacecards = 0;               // SURFACE cards read so far
    int segmentcards = 0;               // SEGMENT cards read so far
    int datumscards = 0;                // DATUMS cards read so far
    DfForm dfopt = DfForm::None;        // file-list form of DFOPT
};

// Reads the next deck line into cardbuf, whatever it holds (the read loop of the main
// pass). Returns false at the end of the deck.
bool readdeckline(DeckReader& r);

// True for a comment line: '$' or '!' in column 1.
bool iscomment(const CardBuf& b);

// The look-ahead read of a card handler: the next line that is not a comment, so that a
// comment between a card and its continuation or assembly-name lines leaves the card
// whole, as comments do in bulk data. Returns false at the end of the deck.
bool nextline(DeckReader& r);

// After a read ahead: the line in cardbuf goes to the dispatch, or the deck has ended.
inline Next handoff(bool gotline) { return gotline ? Next::Dispatch : Next::End; }

// Field readers. `field` is a text taken from cardbuf; `fieldno` and `large` only name the
// field in the conversion-error message. A text that is not a number of the expected
// kind stops the run with a message naming the deck file, the line, the card and the field
// (a tab in it shown as <TAB>).
//
// A tab is one column of the deck, not a run of blanks: one typed between the characters
// of a number ("1<TAB>0") leaves the number's parts in columns the writer did not mean, so
// that number is refused (tabinside, common/fortran_read.hpp) rather than read as the
// digits around it; a tab before or after the number in its field is passed over like a
// blank. The verdict the message gives such a field:
inline constexpr std::string_view kTabVerdict = "has a tab inside its number";
//
// A real read with implied decimals (`implied` > 0) that is written without a decimal
// point is warned once per deck line (run/nopoint.hpp): "1000" reads as 1.0.
int intfield(DeckReader& r, std::string_view field, int fieldno, bool large);
double realfield(DeckReader& r, std::string_view field, int fieldno, bool large, int implied = 3);

// That warning for a real `value` read from `field` (field `fieldno` of the line in
// cardbuf) by a handler that reads the field itself.
void impliedpointwarn(DeckReader& r, std::string_view field, int fieldno, bool large, double value, int implied);

// Small field i (or large field i when `large`) of the card in cardbuf.
int ival(DeckReader& r, int i, bool large = false);
double rval(DeckReader& r, int i, bool large = false);
bool blankf(const DeckReader& r, int i, bool large = false);

// Keyword value: when the field holds one of the table's words, stores its code in `out`
// and returns true; otherwise leaves `out` unchanged.
bool setword(std::string_view field, std::span<const WordCode> words, int& out);

// A word field of a card as read, with where it stood: a handler that applies the word
// after reading further lines, or once per matching slot, still names the right line
// and field when the word is one the field does not take.
struct WordAt {
    std::string text;
    std::int64_t line = 0;
    int field = 0;       // its position on its line (1..8 small, 1..4 large)
    bool large = false;
    int cardline = 0;    // its line among the card's lines (0 the card line)
};

// Field i of the line in cardbuf (large field i when `large`).
WordAt wordat(const DeckReader& r, int i, bool large);

// Where a word stood, as the card's page numbers the field ("field 4, columns 25-32").
std::string wordplace(const WordAt& w);

// Field i of the line in cardbuf, as the card's page numbers it (for messages).
std::string fieldtextat(const DeckReader& r, int i, bool large);

// A word its field does not take never changes a value silently: the card's rule for it
// applies, and the warnings get one line naming the deck line, the card, the field and
// the word, and what the card did with it (`outcome`; one that begins with ':' follows
// the word directly); with the field's words, a second line lists the words it takes.
void unknownword(DeckReader& r, const WordAt& w, std::string_view outcome = "ignored",
                 std::span<const WordCode> words = {});

// A text in lines of at most 80 columns, broken at blanks; the lines after the first are
// indented as the message's second lines are (three blanks).
std::vector<std::string> wraplines(std::string_view text);

// The words a field takes, in the order of its table, after `head` ("   SURFACE field 4
// takes"), in lines of at most 80 columns.
std::vector<std::string> wordlist(std::string_view head, std::span<const WordCode> words);

// A word its field does not take where the word decides what the whole run computes (the
// solution type, the displacement component and the surface calculation of SOL): no rule
// can stand in for it, so the run stops at the deck. The message names the deck line, the
// card, the field (`what` says what it gives) and the word, and lists the words the field
// takes.
[[noreturn]] void wordstop(DeckReader& r, const WordAt& w, std::span<const WordCode> words, std::string_view what);

// The code of the word in `w` when `words` lists it. A word it does not list is named by
// unknownword; a blank field that the table does not list holds no word and passes
// quietly (the field keeps its value).
std::optional<int> wordcode(DeckReader& r, const WordAt& w, std::span<const WordCode> words);

// The word of `w`, or of field i of the line in cardbuf, into `out`: its code when listed;
// otherwise `out` keeps its value and the word is named as above. True when stored.
bool wordfield(DeckReader& r, const WordAt& w, std::span<const WordCode> words, int& out);
bool wordfield(DeckReader& r, int i, bool large, std::span<const WordCode> words, int& out);

// The same into a field of a named code: the table lists the numbers of its names.
template <class Code>
    requires std::is_enum_v<Code>
bool wordfield(DeckReader& r, const WordAt& w, std::span<const WordCode> words, Code& out)
{
    std::optional<int> code = wordcode(r, w, words);
    if (code) out = static_cast<Code>(*code);
    return code.has_value();
}
template <class Code>
    requires std::is_enum_v<Code>
bool wordfield(DeckReader& r, int i, bool large, std::span<const WordCode> words, Code& out)
{
    return wordfield(r, wordat(r, i, large), words, out);
}

// Gives `field` a value that comes from another card once the whole deck is read (`fill`
// runs then), or drops such a pending value when a card sets the field itself.
void defaultafterdeck(DeckReader& r, const void* field, std::function<void()> fill);
void setbycard(DeckReader& r, const void* field);

// The name of a file-name card (a keyword with '%'): the text from the first character
// after the '%' that is not blank, to column 500, in a field of 492 characters. So
// "DFFILE% a.pch" and "DFFILE%a.pch" name the same file.
std::string filecardname(const DeckReader& r);

// A file name is read from columns 9-500 and a deck line is kept to column 500: the name of
// a line that goes on past it would be read cut (and reported missing, or written over
// another file). Stops the run naming the deck, the line, the card and the limit when
// the line in cardbuf is such a line; filecardname and filecolumns call it.
void needwholename(const DeckReader& r);

// The limit mechanism. Returns true when a table holding `count` entries has room for one
// more; otherwise writes the limit message naming the table (blank-padded to `width`
// characters) and its capacity, sets the limit flag and returns false.
bool roomfor(DeckReader& r, int count, std::size_t capacity, std::string_view name, std::size_t width = 8);

// Continuation tests of the look-ahead line in cardbuf.
inline bool smallcontinuation(const CardBuf& b) { return allblank(b.kw()); }   // blank keyword field
inline bool largecontinuation(const CardBuf& b) { return b.col1() == '*'; }    // '*' in column 1
inline bool starkeyword(const CardBuf& b) { return isword(b.kw(), "*"); }       // keyword field exactly "*"

// Reads the next line as the card's continuation (small form: blank keyword field; large
// form: '*' in column 1). When it is not one, returns false and `next` tells how reading
// goes on: the line goes to the dispatch, or the deck has ended.
bool continuation(DeckReader& r, bool large, Next& next);

// Gives a slot its surface id (surftab.id) and keeps the id index of the cards that
// address slots by id up to date. Slot 0 (the sink of cards beyond the capacity) is not
// indexed.
void setslotid(DeckReader& r, std::size_t slot, int sid);
// The slots whose surftab.id equals `sid`, in slot order.
std::vector<int> slotsof(const DeckReader& r, int sid);
// The last such slot, or 0.
int lastslotof(const DeckReader& r, int sid);

// Writes message lines meant for the report; before the report exists they go to the
// screen and are kept, and the OUTNAME% card writes them into the report when it opens it.
void deckmessage(DeckReader& r, std::initializer_list<std::string_view> lines);
void flushpending(DeckReader& r);

}  // namespace marvex
