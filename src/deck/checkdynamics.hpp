// The values of the dynamics cards that the option checks judge once the whole deck is
// read (deck/checkoptions_dynamics.cpp): the places where the single-valued cards stood,
// noted by their handlers (deck/cards_dynamics.cpp) under these keys of the deck's places
// (run/deckplaces.hpp), as list cards note theirs under their counts.
#pragma once

namespace marvex {

inline constexpr int kDynamicsFreq4Place = 1;   // the last FREQ4 card
inline constexpr int kDynamicsPsdtypPlace = 1;  // the last PSDTYP card
inline constexpr int kDynamicsDampPlace = 1;    // the last DMPTYP or DMPTYP1 card

}  // namespace marvex
