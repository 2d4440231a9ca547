// Test helpers for the deck reader: card lines laid out in their columns, and a run of
// the reader's passes over a deck held in memory with the screen captured.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"

namespace marvex::testing {

// A small-field card: the keyword in columns 1-8, then 8-column fields.
inline std::string card(std::initializer_list<std::string_view> fields)
{
    std::string line;
    for (std::string_view f : fields) line += padto(f, 8);
    return line;
}

// A large-field card: the keyword in columns 1-8, then 16-column fields.
inline std::string lcard(std::initializer_list<std::string_view> fields)
{
    std::string line;
    bool first = true;
    for (std::string_view f : fields) {
        line += padto(f, first ? 8 : 16);
        first = false;
    }
    return line;
}

// An assembly-name line: '%' in column 1, the name from column 9.
inline std::string asmline(std::string_view name)
{
    return "%       " + std::string(name);
}

// The reader run over the given lines, after setdefaults. `status` is the exit status of
// a stop (0 when the reader returned).
struct DeckRun {
    DeckRun() { ctx.io.capturescreen(&screen); }
    explicit DeckRun(const std::vector<std::string>& lines) : DeckRun() { read(lines); }

    // A new run in the same context: channels closed, defaults written, the deck read.
    void read(const std::vector<std::string>& lines)
    {
        ctx.io.closeall();
        screen.clear();
        status = 0;
        setdefaults(ctx);
        try {
            readdecklines(ctx, "test.dat", lines);
        } catch (const RunStop& stop) {
            status = stop.code;
        }
    }

    RunContext ctx;
    std::string screen;
    int status = 0;
};

using Rec = const RunContext&;  // what a card table's accessors receive

// One row of a card table: a deck snippet, what to look at afterwards, and its value.
struct CardCase {
    const char* what;
    std::vector<std::string> deck;
    std::function<double(const RunContext&)> got;
    double want;
};

// Runs every row in a reader of its own; each must read without a stop.
inline void runcases(const std::vector<CardCase>& cases)
{
    DeckRun run;
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.what);
        run.read(c.deck);
        ASSERT_EQ(run.status, 0) << run.screen;
        EXPECT_EQ(c.got(run.ctx), c.want);
    }
}

}  // namespace marvex::testing
