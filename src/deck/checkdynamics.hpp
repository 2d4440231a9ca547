// The values of the dynamics, state-space and layout-search cards that the option checks
// judge once the whole deck is read (deck/checkoptions_dynamics.cpp): the places where the
// single-valued cards stood, noted by their handlers (deck/cards_<family>.cpp) under these
// keys of the deck's places (run/deckplaces.hpp), as list cards note theirs under their
// counts; and the cards that would add nothing, noted among the deck's references under
// rows of no reference, which the pass over the references passes over.
#pragma once

#include "run/deckrefs.hpp"

namespace marvex {

inline constexpr int kDynamicsFreq4Place = 1;   // the last FREQ4 card
inline constexpr int kDynamicsPsdtypPlace = 1;  // the last PSDTYP card
inline constexpr int kDynamicsDampPlace = 1;    // the last DMPTYP or DMPTYP1 card
inline constexpr int kGeneticGenprmPlace = 1;   // the last GENPRM card

// A GENFIX, GENGRP, GENSET or GENSED card whose range (first to last, the note's first and
// last) holds no id; a GENFIX* or GENGRP* card without the '*' line that completes it.
inline constexpr RefRow kGeneticEmptyRange{"", 1, 0, RefKind::None, sols::none, RefMiss::Warn, 1, 0, nullptr,
                                           "a range that holds no id"};
inline constexpr RefRow kGeneticNoStarLine{"", 1, 0, RefKind::None, sols::none, RefMiss::Warn, 1, 0, nullptr,
                                           "a large form without its '*' line"};

}  // namespace marvex
