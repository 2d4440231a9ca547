// Shared services of the card handlers: look-ahead reads, field conversion with the
// input-conversion stop, keyword values and the warning for an unknown one, file-card
// names, defaults taken after the deck, the limit mechanism and the early messages.
#include "deck/reader.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "deck/cardfield.hpp"
#include "run/nopoint.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Feeds card handlers the deck one line at a time and turns the fields of the line in hand into
// numbers, word codes or file names, or into a warning or stop. This read loads lines[pos] and
// then advances pos, so lineno is the 1-based number of the loaded line; at the end of the deck it
// leaves cardbuf, pos and lineno as they were. nextline and continuation are built on it, so each
// look-ahead overwrites the card's earlier fields, and a handler must take what it needs from them
// first. Messages are placed by the reader's current card, lineno and cardline, or by a WordAt
// saved before reading on.
bool readdeckline(DeckReader& r)
{
    if (r.pos >= r.lines->size()) return false;
    loadcard(r.cardbuf, (*r.lines)[r.pos]);
    ++r.pos;
    r.lineno = static_cast<std::int64_t>(r.pos);
    return true;
}

bool iscomment(const CardBuf& b)
{
    return b.col1() == '$' || b.col1() == '!';
}

// cardline advances only for lines that are not comments, so the field places in messages do not
// shift when a comment stands inside a card. On false, cardbuf may hold a trailing comment line of
// the deck.
bool nextline(DeckReader& r)
{
    while (readdeckline(r)) {
        if (!iscomment(r.cardbuf)) {
            ++r.cardline;
            return true;
        }
        ++r.ctx.cardcounts.lines;  // passed over here rather than by the dispatch
    }
    return false;
}

namespace {

// An optional sign and digits, blanks ignored: an integer, whatever its size.
bool isdigits(std::string_view field)
{
    std::string s;
    for (char c : field)
        if (c != ' ') s += c;
    // i is where the digits must begin. A lone sign leaves i equal to the size and is refused: "-
    // 12" becomes "-12" and passes, "+" does not.
    std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    return i < s.size() && s.find_first_not_of("0123456789", i) == std::string::npos;
}

// Line, card and field position come from the reader's current state, so the field must belong to
// the line still in cardbuf; after a read ahead the message would name the wrong line.
[[noreturn]] void conversionerror(DeckReader& r, std::string_view field, int fieldno, bool large,
                                  std::string_view verdict)
{
    std::string where = " **Error: Input conversion error in deck " + std::string(rtrim(r.deckname)) +
                        ", line " + fmt_i(r.lineno, 0);
    std::string what = "   card " + std::string(rtrim(r.card)) + ", " + fieldtextat(r, fieldno, large) + ": \"" +
                       visibletabs(field) + "\" " + std::string(verdict);
    stoprun(r.ctx, {where, what});
}

}  // namespace

int intfield(DeckReader& r, std::string_view field, int fieldno, bool large)
{
    if (tabinside(field)) conversionerror(r, field, fieldno, large, kTabVerdict);
    std::int64_t v = 0;
    // The value is read in 64 bits and then checked against the 32-bit range, so 3000000000 is not
    // cut to fit: it falls through to isdigits and is reported as out of range, while "1.5" is
    // reported as not an integer.
    if (readint(field, v) && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    if (isdigits(field)) conversionerror(r, field, fieldno, large, "is out of range");
    conversionerror(r, field, fieldno, large, "is not an integer");
}

double realfield(DeckReader& r, std::string_view field, int fieldno, bool large, int implied)
{
    if (tabinside(field)) conversionerror(r, field, fieldno, large, kTabVerdict);
    double v = 0.0;
    if (!readreal(field, implied, v)) conversionerror(r, field, fieldno, large, "is not a real number");
    impliedpointwarn(r, field, fieldno, large, v, implied);
    return v;
}

void impliedpointwarn(DeckReader& r, std::string_view field, int fieldno, bool large, double value, int implied)
{
    if (!readwithimpliedpoint(field, value, implied)) return;
    nopointwarn(r.ctx, r.lineno, r.card, fieldtextat(r, fieldno, large), field, value, implied);
}

int ival(DeckReader& r, int i, bool large)
{
    return intfield(r, r.cardbuf.field(i, large), i, large);
}

double rval(DeckReader& r, int i, bool large)
{
    return realfield(r, r.cardbuf.field(i, large), i, large);
}

bool blankf(const DeckReader& r, int i, bool large)
{
    return allblank(r.cardbuf.field(i, large));
}

// The first matching entry wins, so a word listed twice gives the code of its earlier entry.
bool setword(std::string_view field, std::span<const WordCode> words, int& out)
{
    for (const WordCode& w : words) {
        if (isword(field, w.word)) {
            out = w.code;
            return true;
        }
    }
    return false;
}

WordAt wordat(const DeckReader& r, int i, bool large)
{
    // The text is copied into a string of its own, because the next read replaces what cardbuf
    // holds.
    return {std::string(r.cardbuf.field(i, large)), r.lineno, i, large, r.cardline};
}

std::string wordplace(const WordAt& w)
{
    return fieldtext(fieldplace(w.cardline, w.field, w.large));
}

std::string fieldtextat(const DeckReader& r, int i, bool large)
{
    return fieldtext(fieldplace(r.cardline, i, large));
}

// Breaks only at blanks, so a word longer than a line is kept whole and its line runs past 80
// columns. An empty text gives no lines.
std::vector<std::string> wraplines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        // The search starts one past `at`, so the blank that begins a word stays with it and every
        // turn moves forward. In "ab cd" the pieces are "ab" and " cd"; on a new line the two
        // blanks already there and this one make the indent of three.
        std::size_t end = text.find(' ', at + 1);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);  // with its leading blank
        if (!line.empty() && line.size() + word.size() > 80) {
            lines.push_back(line);
            line = "  ";
        }
        line += word;
        at = end;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> wordlist(std::string_view head, std::span<const WordCode> words)
{
    std::vector<std::string> listed, lines;
    // The blank entry is left out, and a word that appears under several entries is listed once.
    for (const WordCode& wc : words)
        if (!wc.word.empty() && std::find(listed.begin(), listed.end(), wc.word) == listed.end())
            listed.emplace_back(wc.word);
    std::string line(head);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // The separator depends on how many words are still to come: for A, B and C it is ","
        // after A, " or" after B and nothing after C, giving "A, B or C".
        const std::string item = " " + listed[i] + (i + 1 == listed.size() ? "" : i + 2 == listed.size() ? " or" : ",");
        if (line.size() + item.size() > 80) {
            lines.push_back(line);
            line = "  ";
        }
        line += item;
    }
    lines.push_back(line);
    return lines;
}

// The line and field come from `w`, as the reader may have moved on since the word was read; the
// card name can come from r.card because look-ahead reads do not change it.
void unknownword(DeckReader& r, const WordAt& w, std::string_view outcome, std::span<const WordCode> words)
{
    const std::string card(rtrim(r.card));
    std::string where = " **Warning: line " + fmt_i(w.line, 0) + ", " + card + " " + wordplace(w) + ":";
    // A blank field where the card needs a word (EQNEXT*) holds no word at all.
    std::string what = allblank(w.text) ? "no word" : "unknown word \"" + visibletabs(rtrim(w.text)) + "\"";
    what += (outcome.starts_with(':') ? "" : " ") + std::string(outcome);
    // One line where it fits the 80 columns of the warnings file.
    std::vector<std::string> lines;
    if (where.size() + 1 + what.size() <= 80)
        lines.push_back(where + " " + what);
    else
        lines.insert(lines.end(), {where, "   " + what});
    if (!words.empty())
        for (std::string& l : wordlist("   " + card + " " + wordplace(w) + " takes", words)) lines.push_back(std::move(l));
    for (const std::string& l : lines) writewarn(r.ctx, l);
}

void wordstop(DeckReader& r, const WordAt& w, std::span<const WordCode> words, std::string_view what)
{
    const std::string card(rtrim(r.card));
    std::vector<std::string> lines{" **Error: deck " + std::string(rtrim(r.deckname)) + ", line " + fmt_i(w.line, 0) +
                                   ", " + card + " " + wordplace(w) + ": unknown " + std::string(what) + " \"" +
                                   std::string(rtrim(w.text)) + "\""};
    int code = 0;
    // The code is not used; the lookup only tells whether the word would have been accepted in
    // capitals, which decides if the hint is added.
    if (setword(uppercase(w.text), words, code))
        lines.push_back("   words are upper case: write " + std::string(rtrim(uppercase(w.text))));
    for (std::string& l : wordlist("   " + card + " takes", words)) lines.push_back(std::move(l));
    stoprun(r.ctx, std::span<const std::string>(lines));
}

std::optional<int> wordcode(DeckReader& r, const WordAt& w, std::span<const WordCode> words)
{
    int code = 0;
    // The table is tried before the blank test, since it may list "" with a code of its own; the
    // other way round, that code would never be returned.
    if (setword(w.text, words, code)) return code;
    if (allblank(w.text)) return std::nullopt;
    // A listed word written in lower case is the likeliest slip of all.
    unknownword(r, w, setword(uppercase(w.text), words, code) ? "ignored (words are upper case)" : "ignored", words);
    return std::nullopt;
}

bool wordfield(DeckReader& r, const WordAt& w, std::span<const WordCode> words, int& out)
{
    std::optional<int> code = wordcode(r, w, words);
    if (code) out = *code;
    return code.has_value();
}

bool wordfield(DeckReader& r, int i, bool large, std::span<const WordCode> words, int& out)
{
    return wordfield(r, wordat(r, i, large), words, out);
}

// A second call for the same field replaces the earlier fill, so the last one stands. The fill
// runs much later, so whatever it refers to must still exist then.
void defaultafterdeck(DeckReader& r, const void* field, std::function<void()> fill)
{
    r.deckdefaults[field] = std::move(fill);
}

// Drops only a default that is already pending; a later defaultafterdeck call for the field
// registers one again. With nothing pending it does nothing.
void setbycard(DeckReader& r, const void* field)
{
    r.deckdefaults.erase(field);
}

void needwholename(const DeckReader& r)
{
    // The binary search needs longlines in ascending order. It tests the current lineno, so the
    // check must come before any read ahead from the file-name card.
    if (!std::binary_search(r.longlines.begin(), r.longlines.end(), r.lineno)) return;
    stoprun(r.ctx, {" **Error: File name too long in deck " + std::string(rtrim(r.deckname)) + ", line " +
                        fmt_i(r.lineno, 0),
                    "   card " + std::string(rtrim(r.card)) + ": the name goes on past column 500; a file name is read " +
                        "from columns 9-500 (492 characters)"});
}

std::string filecardname(const DeckReader& r)
{
    needwholename(r);
    std::string_view line = r.cardbuf.line;
    std::size_t pct = r.cardbuf.kw().find('%');
    // Index 8 is column 9, used when the keyword field has no '%'. For "DFFILE%a.pch" the '%' is
    // at index 6 and the name starts at 7.
    std::size_t from = pct == std::string_view::npos ? 8 : pct + 1;
    // When only blanks follow, the search returns npos; the clamp to the line's size makes substr
    // give an empty name instead of throwing.
    from = std::min(line.find_first_not_of(' ', from), line.size());
    return padto(line.substr(from), kFileLen);
}

bool roomfor(DeckReader& r, int count, std::size_t capacity, std::string_view name, std::size_t width)
{
    // `count` is the number of entries already held, so a table of 10 has room at 9 but not at 10.
    // A false result does not stop the run here: the caller must itself keep from storing past the
    // end.
    if (count >= 0 && static_cast<std::size_t>(count) < capacity) return true;
    std::string line = "  **Exceeded limit on # of " + padto(name, width) + " per run =" +
                       fmt_i(static_cast<std::int64_t>(capacity), 8);
    deckmessage(r, {"", line});
    if (r.ctx.reportopen()) r.limitlines.push_back(line);  // before it, the screen had it
    r.limitflag = true;
    return false;
}

// When the line read is not a continuation it stays in cardbuf, so the handler must return `next`;
// returning Next::Read instead would lose that card.
bool continuation(DeckReader& r, bool large, Next& next)
{
    if (!nextline(r)) {
        next = Next::End;
        return false;
    }
    bool cont = large ? largecontinuation(r.cardbuf) : smallcontinuation(r.cardbuf);
    next = cont ? Next::Read : Next::Dispatch;
    return cont;
}

void setslotid(DeckReader& r, std::size_t slot, int sid)
{
    SurfTab& s = r.ctx.surftab;
    int k = static_cast<int>(slot);
    if (slot != 0) {
        // The old id is looked up before it is overwritten below, and the slot is taken off that
        // id's list first, so giving a slot the same id again does not list it twice. Writing
        // surftab.id directly would leave this index stale.
        auto old = r.slotindex.find(s.id[slot]);
        if (old != r.slotindex.end()) std::erase(old->second, k);
        std::vector<int>& slots = r.slotindex[sid];
        // Inserting at the lower bound keeps the list ascending, which lastslotof relies on: slot
        // 3 put into {2, 5} gives {2, 3, 5}.
        slots.insert(std::lower_bound(slots.begin(), slots.end(), k), k);
    }
    s.id[slot] = sid;
}

// Returns a copy, so a caller can go through the slots while setslotid changes the index.
std::vector<int> slotsof(const DeckReader& r, int sid)
{
    auto it = r.slotindex.find(sid);
    return it == r.slotindex.end() ? std::vector<int>() : it->second;
}

int lastslotof(const DeckReader& r, int sid)
{
    auto it = r.slotindex.find(sid);
    // An id whose slots were all given other ids keeps an empty list in the index, so emptiness is
    // tested before back().
    return it == r.slotindex.end() || it->second.empty() ? 0 : it->second.back();
}

void deckmessage(DeckReader& r, std::initializer_list<std::string_view> lines)
{
    RunContext& ctx = r.ctx;
    for (std::string_view line : lines) {
        if (ctx.reportopen()) {
            ctx.io.write(ctx.units.report, line);
        } else {
            ctx.io.write(ctx.units.screen, line);
            r.pending.emplace_back(line);
        }
    }
}

void flushpending(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    // With no report open the messages stay pending for a later call; once written they are
    // cleared, so a repeated call does not write them twice.
    if (!ctx.reportopen()) return;
    for (const std::string& line : r.pending) ctx.io.write(ctx.units.report, line);
    r.pending.clear();
}

}  // namespace marvex
