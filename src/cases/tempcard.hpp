// NASTRAN TEMP bulk-data cards as the temperature readers take them: one set identifier
// (SID) and up to three pairs of a grid id and a temperature, in the small-field,
// large-field (with its continuation line) or free-field form. A grid id of 0 means "no
// pair". Every field of a card is read afresh: an empty field is 0, never the value of the
// card before. Both temperature readers store a card's pairs through storetemppairs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;
struct PchCursor;
struct LensEntries;
struct ListGridIndex;
struct CaseFound;

struct TempCard {
    std::int32_t sid = 0;
    std::array<std::int32_t, 3> g{};
    std::array<double, 3> t{};
};

enum class TempForm { Small, Large, Free };

// True for a line whose columns 1-4 are "TEMP" or "temp" (a name merely beginning with
// TEMP, such as TEMPD, counts as well).
bool istempcard(std::string_view line);

// The form by columns 5-8: a comma means free field, else a '*' large field, else small.
TempForm tempform(std::string_view line);

// Reads the fields of a card line into a card cleared first. Small field: SID 9-16 and
// three pairs of 8-column fields from column 17, temperatures with 5 implied decimals.
// Large field: SID 9-24, G1 25-40, T1 41-56 and G2 57-72, temperatures with 6 implied
// decimals. Free field: the items after the card name, separated by commas or blanks; an
// empty item reads as 0. False when a field is not a number.
bool readtempcard(std::string_view line, TempCard& card);

// True for the continuation line of a large-field card (column 1 '*').
bool istempcont(std::string_view line);
// Reads T2 (9-24), G3 (25-40) and T3 (41-56) of a large-field continuation line.
bool readtempcont(std::string_view line, TempCard& card);

// The format-error stop of the temperature readers: the message, the cursor's line, the
// file and line number it stands at, exit status 1.
[[noreturn]] void temperror(RunContext& ctx, const PchCursor& cur);

// Reads the TEMP card on the cursor's line (80 columns); a large-field card takes its
// continuation line when one follows, any other next line is held for the caller. A field
// that cannot be read stops the run (temperror).
void readtempline(RunContext& ctx, PchCursor& cur, TempCard& card);

// Writes the card's pairs to the disturbance scratch channel: (G1, T1) always, (G2, T2)
// and (G3, T3) when their grid is above 0. Each lens entry of the grid that has no value
// yet in case lc gets one record with T times tfac as its third value.
void storetemppairs(RunContext& ctx, const LensEntries& lens, CaseFound& found, int lc, double tfac,
                    const TempCard& card);
// The same with the lens entries of each grid id from listgridindex(g, true), which holds
// them in the same order.
void storetemppairs(RunContext& ctx, const ListGridIndex& lens, CaseFound& found, int lc, double tfac,
                    const TempCard& card);

}  // namespace marvex
