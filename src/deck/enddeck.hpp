// End-of-deck processing of the deck reader.
#pragma once

#include "deck/reader.hpp"

namespace marvex {

// In order: the fields whose default comes from another card take it (the cards may
// stand in any order); TILTED surfaces become XY; DFCASE1/DFCASEN entries without a step selection
// take the deck-wide one of DFSTPD1 (with its ranges); a set limit flag stops the run
// after the limit messages; aperture dimensions are scaled by APERSCL.
void endofdeck(DeckReader& r);

}  // namespace marvex
