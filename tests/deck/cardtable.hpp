// Test helper for the card tables: one row per deck snippet, with the record values to
// look at after the reader has run and the values they must hold.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "deck/cardbuf.hpp"
#include "deckrun.hpp"

namespace marvex::testing {

using Values = std::vector<double>;

// A solution card that ends a row's deck, so that the card under test is followed by a card.
inline const std::string kHarm = card({"SOL", "HARM"});

struct CardRowCase {
    const char* what;
    std::vector<std::string> deck;
    std::function<Values(const RunContext&)> got;
    Values want;
};

// Runs every row in a reader of its own; each must read without a stop.
inline void runrows(const std::vector<CardRowCase>& rows)
{
    DeckRun run;
    for (const CardRowCase& c : rows) {
        SCOPED_TRACE(c.what);
        run.read(c.deck);
        ASSERT_EQ(run.status, 0) << run.screen;
        EXPECT_EQ(c.got(run.ctx), c.want);
    }
}

inline bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace marvex::testing
