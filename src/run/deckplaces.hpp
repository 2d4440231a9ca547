// Where the deck's list entries stand: the deck line and keyword of every entry a list card
// adds, noted by the deck reader as it adds the entry. Checks made after the deck (a case
// range that selected nothing, a lens without a usable path, a time-step field that gives
// no step) name the card and its line from here, as the reader's own messages do.
//
// A list is known by its count in the run's records (cardcounts.dfcase, outopts.nplot,
// ...), the one thing the cards that fill one list share (DFCASE1 and DFCASEN entries, for
// instance, are numbered in one list). Not part of the deck records: a run rebuilt from the
// run database has no deck and no places, and its messages then name the card alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marvex {

struct RunContext;

struct DeckPlace {
    std::int64_t line = 0;  // deck line of the card that added the entry
    std::string card;       // its keyword as the deck has it, without trailing blanks
};

struct DeckPlaces {
    std::unordered_map<const int*, std::vector<DeckPlace>> lists;  // by the list's count
};

// Notes entry `count` (the count just raised) of the list counted by `count`.
void noteplace(RunContext& ctx, const int& count, std::int64_t line, std::string card);

// Where entry `entry` (1-based) of the list counted by `count` stands; null when it was not
// noted (a run from the run database, an entry a phase added itself).
const DeckPlace* placeof(const RunContext& ctx, const int& count, int entry);

// "SURDEF on deck line 12", or the card alone when its place is not known.
std::string cardat(const RunContext& ctx, const int& count, int entry, std::string_view card);

}  // namespace marvex
