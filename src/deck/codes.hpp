// Code tables of the deck: the keyword values of the cards and the codes stored for them.
// A table lists "" for a blank field where a blank field has a code.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "common/codes.hpp"
#include "deck/paramtab.hpp"

namespace marvex {

using Words = std::span<const WordCode>;

// The SOL words of the solution types of group `In`, taken from the one table beside the
// enumeration (`kSolWords`, in its order), after "" for a blank field, which stands for FIT.
template <bool (*In)(SolType)>
constexpr auto solwordsof()
{
    constexpr std::size_t n = [] {
        std::size_t k = 0;
        for (const SolWord& w : kSolWords) k += In(w.type) ? 1 : 0;
        return k;
    }();
    std::array<WordCode, n + 1> words{};
    words[0] = {"", codeof(SolType::Fit)};
    std::size_t k = 1;
    for (const SolWord& w : kSolWords)
        if (In(w.type)) words[k++] = {w.word, codeof(w.type)};
    return words;
}

// The first word of a table that stands for `code` (a blank field's "" passed over); empty
// when the table has none. For messages that name a stored code by its deck word.
std::string_view wordof(Words words, int code);

// Run control.
extern const Words soltypewords;     // SOL field 1
extern const Words radcorwords;      // SOL field 4
extern const Words sagnormwords;     // blank/SAG 0, NORM 1
extern const Words feaprogwords;
extern const Words nasflavourwords;
extern const Words lenunitwords;     // IN 0, MM 1, CM 2, M 3 (no blank)
extern const Words feapostwords;
extern const Words tempunitwords;
extern const Words forceunitwords;
extern const Words optprogwords;
extern const Words symmtypewords;
extern const Words diagprtwords;     // NONE 0 .. DEBUG 4 (no blank)

// Surfaces.
extern const Words seltypewords;     // SURFACE field 3 (with SEGMENT 99)
extern const Words segseltypewords;  // SEGMENT field 4
extern const Words signwords;
extern const Words gratypewords;
extern const Words namerefwords;
extern const Words shapewords;       // SURGEOM shapes (`polytype`)
extern const Words geomunitwords;    // SURGEOM line 2 field 1
extern const Words segaxiswords;
extern const Words offframewords;
extern const Words segframewords;
extern const Words phasetypewords;   // SURPHA field 3
extern const Words aperwords;        // aperture and obstruction shapes
extern const Words logicwords;       // AperLogic: blank/AND, OR
extern const Words fitwtwords;
extern const Words rbwtwords;
extern const Words meshshapewords;
extern const Words slumpmodewords;
extern const Words slumpframewords;
extern const Words slumpoutwords;
extern const Words yesnowords;       // blank/NO 0, YES 1
extern const Words datumselwords;    // DATUM field 1
extern const Words datummodewords;

// Fits.
extern const Words rbsubwords;
extern const Words powsubwords;
extern const Words fitpolywords;        // FITPOLY small form
extern const Words fitpolylargewords;   // FITPOLY* (no CHBY, CHBY1)
extern const Words fitphawords;         // FITPHA, both forms
extern const Words fit3dwords;

}  // namespace marvex
