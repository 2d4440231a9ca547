// Values that a card's page does not allow, and values with which a card would do nothing
// (a plot range whose first case lies above its last, an array of no points): the deck is
// refused as having an input error (the run ends after the report header and the echo,
// with exit status 1), and the message names the card, its deck line, the field as the
// card's page numbers it, with its columns, and the value, and says what the field takes:
//
//    **Error: <card> on deck line <n>, field <f>, columns <a>-<b>: <what>
//      <what the field takes, and why>
//
// (<n> the deck line of the card; a field of a later line of the card is named so:
// "line 2 field 3, columns 17-24").
//
// A card that every run reads is checked as it is read; one that only some runs read, or
// only with another card's switch, is checked once the whole deck is read (the option
// checks), where the run's solution type and switches are known, so that a deck kept for
// several solution types is not refused for a card its run does not read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "deck/cardfield.hpp"

namespace marvex {

struct DeckReader;
struct RunContext;

// Where a card stands: its keyword as the deck has it and its deck line.
struct CardPlace {
    std::string card;
    std::int64_t line = 0;
    bool large = false;  // the keyword holds a '*'
};

// The input error of a value: `what` follows the field ("the wavelength -0.5 is not
// positive"), `why` is the second line (without its indent).
void badvalue(RunContext& ctx, const CardPlace& at, const CardField& f, std::string_view what, std::string_view why);

// The same for the field `f` of the card in hand, on its card line (the reader's line and
// form).
void badvalue(DeckReader& r, const CardField& f, bool large, std::string_view what, std::string_view why);

// The last card of the deck that the reader hands to the handler of `keyword` (its large
// forms included): the one whose single values the run takes. Its line is 0 when the deck
// has none.
CardPlace lastcard(const RunContext& ctx, std::string_view keyword);

// Where entry `entry` of the list counted by `count` stands (deckplaces.hpp); the card
// alone when its place was not noted.
CardPlace entryplace(const RunContext& ctx, const int& count, int entry, std::string_view card);

// True when the run's solution type reads the card of `keyword`.
bool runreads(const RunContext& ctx, std::string_view keyword);

// The checks that wait for the whole deck, one per card family (in its cards_<family>.cpp
// file), and the step of the option checks that runs them all.
void outputvalues(RunContext& ctx);
void arrayvalues(RunContext& ctx);
void eqngenvalues(RunContext& ctx);
void losvalues(RunContext& ctx);
void syswfevalues(RunContext& ctx);
void checkcardvalues(RunContext& ctx);

// A number as the messages write it: an integer as it is, a real in its shortest form.
std::string valuetext(std::int64_t v);
std::string valuetext(double v);

}  // namespace marvex
