// Test helpers for the deck reader: card lines laid out in their columns, and a run of
// the reader's passes over a deck held in memory with the screen captured.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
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
    explicit DeckRun(const std::vector<std::string>& lines)
    {
        ctx.io.capturescreen(&screen);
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

}  // namespace marvex::testing
