// Test helper: a deck whose card holds text where a number belongs stops the run with
// status 1 and a message naming the deck file, the line, the card and the field.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "deckrun.hpp"

namespace marvex::testing {

struct BadNumber {
    const char* what;
    std::vector<std::string> deck;
    std::string where;  // e.g. "line 2"
    std::string field;  // e.g. "card MATN1, field 2"
};

inline void expectbadnumbers(const std::vector<BadNumber>& cases)
{
    DeckRun run;
    for (const BadNumber& c : cases) {
        SCOPED_TRACE(c.what);
        run.read(c.deck);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.screen.find("Input conversion error in deck test.dat, " + c.where + "\n"), std::string::npos)
            << run.screen;
        EXPECT_NE(run.screen.find(c.field + ": "), std::string::npos) << run.screen;
    }
}

}  // namespace marvex::testing
