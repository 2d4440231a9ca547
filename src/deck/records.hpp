// Run-wide configuration records filled by the defaults and the deck reader.
// (The records are added here as the deck reader grows; see setdefaults.)
#pragma once

namespace marvex {

struct DeckRecords {
};

}  // namespace marvex
