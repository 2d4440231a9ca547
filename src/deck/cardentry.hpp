// Small services shared by the card families of the case, optics and heat-load cards: a
// new list entry under the limit mechanism, the file-name line that follows a card, the
// warning for a card that names a surface, material or lens no earlier card defines, and
// the first-characters compare of keyword values that some cards use.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deck/reader.hpp"
#include "run/deckrefs.hpp"

namespace marvex {

// The number of a new entry of a list holding `count` entries: count + 1, with the count
// raised. A full list gives the limit message and entry 0, the unused element of the
// records' tables, so that the card still reads its lines but nothing of it is kept. The
// entry's deck line and card are noted (run/deckplaces.hpp) for the checks after the deck.
std::size_t newentry(DeckReader& r, int& count, std::size_t capacity, std::string_view name,
                     std::size_t width = 8);

// The '%' lines after a card whose entry found no room in its list (its name and
// selection lines): passed over with the card; the first other line goes to the dispatch.
Next passnamelines(DeckReader& r);

// Reads the line after a card as its file-name line: a line beginning with '%' whose
// columns 9-500 are the name. Returns true and sets `name` when it is one; otherwise
// `next` says how reading goes on (the line goes to the dispatch, or the deck has ended).
bool filenameline(DeckReader& r, std::string& name, Next& next);

// Where field 5 of a card stands when its large form carries fields 5-8 on a '*' line:
// 5 on the card line of the small form (`large` false); 1 on the large form's '*' line,
// which this reads. 0 when that line is missing: `next` then says how reading goes on (the
// line goes to the dispatch, or the deck has ended), and fields 5-8 are not on the card.
int fieldfive(DeckReader& r, bool large, Next& next);

// Columns 9-500 of the line in cardbuf: the name on a '%' name line.
std::string filecolumns(const DeckReader& r);

// A card in cardbuf that the deck's other cards leave without effect: the warnings name
// it, its deck line and why (`why`, one line of at most 77 characters).
void cardignored(DeckReader& r, std::string_view why);

// The same for a card read earlier: its keyword, its deck line and why.
void cardignoredat(DeckReader& r, std::string_view card, std::int64_t cardline, std::string_view why);

// "<card> on deck line <line>, field <f>, columns <a>-<b>": a field of a card read earlier,
// as every message names a field (the field as the card's page numbers it).
std::string fieldat(std::string_view card, std::int64_t line, const FieldPlace& place);

// A value with which a card would do nothing, or which its page rules out, found once the
// cards it goes with are known: where the run uses the card (`used`), an input error (the
// run ends after the input echo with status 1) " **Error: <head>" and the lines `because`;
// where it does not, the same as a warning whose last line says why the run passes it
// over ("SOL FIT does not use it"). Each line of `because` begins with three blanks.
void valuefault(RunContext& ctx, bool used, std::string_view head, std::initializer_list<std::string> because,
                std::string_view unusedwhy);

// "SOL FIT does not use it": why a run of the deck's solution type passes a card over.
std::string solunused(const RunContext& ctx, std::string_view it = "it");

// A card that acts on the entries holding an identity found none: the card is dropped, and
// the warnings say so, naming the card, its deck line and the identity (`what` is
// "surface", "material" or "lens").
void undefinedref(DeckReader& r, std::int64_t cardline, std::string_view what, int id);

// The surface slots with identity `sid`, in order. When there are none, the card naming
// them is dropped with the warning of undefinedref (`cardline` is the card's deck line); the
// surface slots are known before the first card is read, so no surface of the deck is
// missed for standing after the card. A card whose id field has its row in the deck's
// reference table finds its slots through slotsof (deck/reader.hpp), and its row judges an
// id that names nothing.
std::vector<int> surfacesof(DeckReader& r, std::int64_t cardline, int sid);
// The last surface slot with identity `sid` (the cards that address one slot), or 0 with
// the warning.
int lastsurfaceof(DeckReader& r, std::int64_t cardline, int sid);

// A card (its keyword in r.card) that acts on the entries of the `target` list with
// identity `id` (`card.target`, `card.id`, `card.apply`, `card.tag`, `card.part`,
// `card.finish` and its deck line `card.line` given; a line of 0 is the line in hand):
// applied to the entries `now` (those defined so far, in list order) and kept for the
// entries defined later (takeidcards).
void actonid(DeckReader& r, DeckReader::IdCard card, std::span<const std::size_t> now);
// Entry `entry` of the `target` list, with identity `id`, has just been defined: the cards
// kept for it act on it, in deck order.
void takeidcards(DeckReader& r, std::string_view target, int id, std::size_t entry);
// The end of the deck: each kept card's own checks, in deck order, then each family's
// checks of the whole deck (DeckReader::atend).
void finishidcards(DeckReader& r);
// A family's check of the whole deck, run once at its end (registered once).
void atendofdeck(DeckReader& r, void (*check)(DeckReader&));

// A list card (its keyword in r.card, its deck line `cardline`) that names surface `sid`,
// which the later phases look up among all the deck's surfaces: endofdeck warns when the
// deck defines no such surface (checklaterrefs), since the entry would then do nothing.
void surfacelater(DeckReader& r, std::int64_t cardline, int sid);
void checklaterrefs(DeckReader& r);

// A SURFACE, SEGMENT or DATUMS card (its keyword in r.card, on the line in cardbuf) gives
// slot id `sid`, writing `shown` in its field (the datum set number for DATUMS). The cards
// that follow find a surface by its id, so an id that an earlier card gave stops the run
// at once, naming both cards and their lines.
void defineslotid(DeckReader& r, int sid, int shown);

// True when the first `n` characters of `field` are `word`, blank-padded to `n`.
bool headword(std::string_view field, std::string_view word, std::size_t n);

}  // namespace marvex
