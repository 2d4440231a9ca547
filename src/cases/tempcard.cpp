// TEMP card fields in their three forms, and the case records of their pairs.
#include "cases/tempcard.hpp"

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/lensentries.hpp"
#include "cases/pchfile.hpp"
#include "results/listingframe.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"

#include <string>
#include <vector>

#include "results/punchfield.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/freefield.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// These apply to fields written without a decimal point: 2150000 with 5 implied decimals means
// 21.5.
constexpr int kSmallDecimals = 5, kLargeDecimals = 6;
constexpr std::size_t kTempcardPunchLen = 80;

// `first` is a column counted from 1. For small fields (17, width 8) the pairs start at columns
// 17, 33 and 49, each temperature 8 columns after its grid. On a bad field the pairs before it
// stay in the card.
bool fixedpairs(std::string_view line, int first, int width, int npair, int decimals, TempCard& c)
{
    for (int p = 0; p < npair; ++p) {
        const auto col = static_cast<std::size_t>(first + 2 * width * p);
        auto& g = c.g[static_cast<std::size_t>(p)];
        auto& t = c.t[static_cast<std::size_t>(p)];
        if (!resultint(column(line, col, static_cast<std::size_t>(width)), g)) return false;
        if (!punchreal(column(line, col + static_cast<std::size_t>(width), static_cast<std::size_t>(width)), decimals,
                       t))
            return false;
    }
    return true;
}

// The items of a free-field card after its name (at most seven); empty items stay empty.
std::vector<std::string> freeitems(std::string_view line)
{
    std::vector<std::string> items;
    int pos = 1, delim = 0;
    // Pass 0 is the card name and is dropped; passes 1 to 7 give the SID and three pairs.
    for (int n = 0; n < 8; ++n) {
        const FieldToken tok = nextfield(line, pos, delim);
        if (tok.eol) break;
        std::string text;
        // substr throws when its start lies past the end of the line, so the start is checked
        // first and the item otherwise stays empty.
        if (tok.length > 0 && static_cast<std::size_t>(tok.start - 1) < line.size())
            text = std::string(line.substr(static_cast<std::size_t>(tok.start - 1), static_cast<std::size_t>(tok.length)));
        // Empty items are kept to hold their place: in "TEMP,4,,70" the 70 must stay a temperature
        // and not slide into the grid field.
        if (n > 0) items.push_back(text);
    }
    return items;
}

}  // namespace

bool istempcard(std::string_view line)
{
    const std::string_view head = line.substr(0, std::min<std::size_t>(4, line.size()));
    return head == "TEMP" || head == "temp";
}

TempForm tempform(std::string_view line)
{
    const std::string_view cols = column(line, 5, 4);
    // The comma is tested first, so a card with ",5,*" in these columns is free field.
    if (cols.find(',') != std::string_view::npos) return TempForm::Free;
    if (cols.find('*') != std::string_view::npos) return TempForm::Large;
    return TempForm::Small;
}

bool readtempcard(std::string_view line, TempCard& card)
{
    card = TempCard{};
    switch (tempform(line)) {
    case TempForm::Small:
        return resultint(column(line, 9, 8), card.sid) && fixedpairs(line, 17, 8, 3, kSmallDecimals, card);
    case TempForm::Large:
        // Only the grid of the second pair stands on this line; its temperature stays 0 until
        // readtempcont fills it.
        return resultint(column(line, 9, 16), card.sid) && fixedpairs(line, 25, 16, 1, kLargeDecimals, card) &&
               resultint(column(line, 57, 16), card.g[1]);
    case TempForm::Free: {
        const std::vector<std::string> items = freeitems(line);
        // A card that ends early yields empty views for the rest, so with one pair given the other
        // two grids become 0.
        auto item = [&](std::size_t i) -> std::string_view { return i < items.size() ? items[i] : std::string_view{}; };
        if (!readint(item(0), card.sid)) return false;
        for (std::size_t p = 0; p < 3; ++p)
            if (!readint(item(1 + 2 * p), card.g[p]) || !readreal(item(2 + 2 * p), 0, card.t[p])) return false;
        return true;
    }
    }
    return false;
}

bool istempcont(std::string_view line) { return !line.empty() && line[0] == '*'; }

bool readtempcont(std::string_view line, TempCard& card)
{
    // The card is not cleared here: the SID, the first pair and G2 from the line before must
    // survive to be joined with these fields.
    return punchreal(column(line, 9, 16), kLargeDecimals, card.t[1]) && resultint(column(line, 25, 16), card.g[2]) &&
           punchreal(column(line, 41, 16), kLargeDecimals, card.t[2]);
}

void temperror(RunContext& ctx, const PchCursor& cur)
{
    formaterrorstop(ctx, "temperatures", cur.line, pchwhere(ctx, cur), {ShownLine::Layout::Record, 150});
}

namespace {

// The template asks only for of(grid) from the index, so both public overloads share one set of
// rules.
template <class Index>
void storepairs(RunContext& ctx, const Index& lens, CaseFound& found, int lc, double tfac, const TempCard& card)
{
    CaseRec rec;
    rec.lc = lc;
    for (std::size_t p = 0; p < 3; ++p) {
        if (p > 0 && card.g[p] <= 0) continue;
        for (std::int32_t k : lens.of(card.g[p])) {
            // The first value of an entry in a case wins: if a grid is given 70 and later 80, the
            // 80 is passed over. Setting `found` right after the write extends this to a grid
            // repeated within one card.
            if (found.test(k, lc)) continue;
            rec.entry = k;
            rec.v = {0.0, 0.0, card.t[p] * tfac, 0.0, 0.0, 0.0};
            putcaserec(ctx, ctx.units.scr1, rec);
            found.set(k, lc);
        }
    }
}

}  // namespace

void storetemppairs(RunContext& ctx, const LensEntries& lens, CaseFound& found, int lc, double tfac,
                    const TempCard& card)
{
    storepairs(ctx, lens, found, lc, tfac, card);
}

void storetemppairs(RunContext& ctx, const ListGridIndex& lens, CaseFound& found, int lc, double tfac,
                    const TempCard& card)
{
    storepairs(ctx, lens, found, lc, tfac, card);
}

// Reads a TEMP card on the cursor's line; a large-field card takes its continuation line
// when one follows (any other line is held for the caller).
void readtempline(RunContext& ctx, PchCursor& cur, TempCard& card)
{
    if (!readtempcard(cur.line, card)) temperror(ctx, cur);
    if (tempform(cur.line) != TempForm::Large) return;
    // The form is tested before this read because the read replaces cur.line. At the end of the
    // file the card is kept, with T2, G3 and T3 at 0.
    if (!pchread(ctx, cur, kTempcardPunchLen)) {
        cur.eof = true;
        return;
    }
    if (!istempcont(cur.line)) {
        // The line just read stays in cur.line, and this flag keeps it from being lost as a line
        // already used.
        cur.pending = true;
        return;
    }
    // cur.line is now the continuation line, so that is the one the error shows.
    if (!readtempcont(cur.line, card)) temperror(ctx, cur);
}

}  // namespace marvex
