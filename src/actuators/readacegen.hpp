// Region constraints (`readacegen`, `genacegen`): each ACEGEN1 card names a file of actuator
// positions (case id, x, y), a region shape with two half-extents and a bound d; every pair
// of listed actuators whose separation falls inside the region gives two constraint rows
// that keep the difference of their strokes within d. The counting pass runs before the
// constraint arrays exist and sizes them; the generation pass fills the rows behind the
// equation rows and, when asked, lists them in <job>_ace.csv. Both passes read the cards
// and the position files through the same routines, so the rows filled are the rows counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct Acecon;
struct CaseTab;

namespace acegenshape {
inline constexpr int kNone = 0, kElli = 1, kRect = 2;
}

// One ACEGEN1 card as read from the deck.
struct AcegenCard {
    std::size_t line = 0;  // index of its first deck line
    int id = 0;
    int shape = acegenshape::kNone;
    double a = 0.0, b = 0.0, d = 0.0;
    int start = 0;          // start id of the generated constraint ids
    std::string file;       // position file
};

struct AcegenPos {
    int id = 0;
    double x = 0.0, y = 0.0;
};

// Reads the next ACEGEN1 card at or after deck line `i` and moves `i` past it; `shape`
// carries the shape of the previous card (an unrecognised shape word keeps it). False at
// the end of the deck, also when the deck ends inside a card.
bool nextacegencard(RunContext& ctx, std::size_t& i, int& shape, AcegenCard& card);

// The positions of the card's file, in file order. A file that cannot be opened, or a line
// that does not hold an integer and two reals, stops the run.
std::vector<AcegenPos> readacegenpositions(RunContext& ctx, const AcegenCard& card);

// True when the separation of two positions lies inside the card's region.
bool acegeninside(const AcegenCard& card, const AcegenPos& p, const AcegenPos& q);

// Rows the card gives: two per pair of positions inside its region.
std::int64_t acegencardrows(const AcegenCard& card, const std::vector<AcegenPos>& pos);

// Counting pass: the rows of every card of the deck, each card reported when DIAGPRT is
// above 0.
std::int64_t readacegen(RunContext& ctx);

// Generation pass: fills rows neq+1 .. of the matrix (at most `limit` rows in all) and
// writes <job>_ace.csv when ACEPRM asks for it. Returns the number of rows filled.
int genacegen(RunContext& ctx, Acecon& a, int neq, int limit, int nat, const CaseTab& tab);

}  // namespace marvex
