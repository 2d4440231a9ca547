// The lines of a punch file read a window at a time and parsed on the cores.
//
// A punch reader walks its file line by line (header lines, then data lines of a block),
// and the walk itself is order-bound: which lines are data of a selected block is known
// only once the headers before them are read. What a data line holds is not: the grid id
// in columns 1-10 and the three values of its value fields, or the grids and temperatures
// of a TEMP card, read the same whatever block the line is in. So the feed reads a window
// of the file (tens of MB) through a text window (common/textwindow.hpp), cuts it into
// blocks at line ends, and reads those fields of every line on the cores, each block into
// its own rows of one line table; the reader then walks the table in file order and takes
// the fields it needs from there, and a line it must refuse is refused when the walk
// reaches it, with the same message as when it reads the line itself.
//
// Lines are those the channel table's line read gives: split at line feeds, one trailing
// carriage return dropped, a last line without a line feed kept. A read of the file that
// fails stops the run with the file and the system's message (textreaderror).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/parallelblocks.hpp"
#include "common/textwindow.hpp"

namespace marvex {

struct RunContext;

// The fields the feed reads ahead from every line.
enum class PchFields {
    Values,  // the grid id of columns 1-10 and the three value fields (displacement lines)
    Temp,    // the fields of a TEMP card and of a large-field card's continuation line
    Stress,  // an element line's id (columns 1-10) and system (21-28), the three value fields
    Factors, // the point (columns 1-10), the step value (3-14) and the three value fields read
             // without implied decimals (modal-factor entries)
};

// What a line is, for PchFields::Temp; which fields read, for PchFields::Stress.
namespace pchtag {
inline constexpr std::uint8_t kOther = 0, kTempCard = 1, kTempLarge = 2, kTempCont = 3;
inline constexpr std::uint8_t kCidOk = 1, kFirstOk = 2;
inline constexpr std::uint8_t kStepOk = 1;
}

// One line of the window, with the fields read ahead.
struct PchLine {
    std::size_t off = 0;     // in the window
    std::uint32_t len = 0;   // without its line end
    std::int32_t id = 0;     // Values, Stress: columns 1-10, when idok. Temp: G1 of a card
    std::int32_t g2 = 0;     // Temp: G2 of a card. Stress: columns 21-28, when tag has kCidOk
    std::int32_t g3 = 0;     // Temp: G3 of a card or of a continuation line
    bool idok = false;       // Values, Stress: columns 1-10 hold an integer
    bool valok = false;      // Values, Factors: the three value fields hold numbers. Temp: every
                             // field reads. Stress: the second and third value fields hold numbers
    std::uint8_t tag = 0;    // Temp, Stress, Factors: pchtag
    double v[3] = {0, 0, 0}; // Values, Stress: the values (Stress: the first when tag has
                             // kFirstOk). Temp: T1-T3 of a card, T2 and T3 of a continuation.
                             // Factors: the first value, and the step value when tag has kStepOk
};

struct PchFeed {
    RunContext* ctx = nullptr;   // for the stop on a failed read
    TextBlocks sizes;
    PchFields fields = PchFields::Values;
    std::size_t parsecut = 80;   // the fields are read from the line cut to this length
    TextWindow window;           // the file's bytes, kept from window to window
    std::size_t whole = 0;       // the bytes of the window's whole lines
    std::unique_ptr<PchLine[]> lines;  // its whole lines
    std::size_t lineroom = 0, nlines = 0;
    std::size_t at = 0;          // the next line to hand on
    std::int64_t lineno = 0;     // lines handed on so far

    PchFeed() = default;
    PchFeed(const PchFeed&) = delete;
    PchFeed& operator=(const PchFeed&) = delete;
};

// Opens the feed on the file; false when it cannot be read (the caller reads the channel).
bool feedopen(RunContext& ctx, PchFeed& feed, const std::string& path, TextBlocks sizes, std::size_t parsecut,
              PchFields fields = PchFields::Values);

// The next line, the window refilled when it is used up; nullptr at the end of the file.
// The pointer and the line's text stay valid until the window is refilled.
const PchLine* feednext(PchFeed& feed);

// Hands the line last handed on back to the feed (a line a reader held without taking it):
// the next feednext gives it again. At least one line of the window has been handed on.
inline void feedunread(PchFeed& feed)
{
    --feed.at;
    --feed.lineno;
}

// The lines of the window not yet handed on, from the next one.
inline std::size_t feedleft(const PchFeed& feed) { return feed.nlines - feed.at; }

// The text of a line of the window.
inline std::string_view feedtext(const PchFeed& feed, const PchLine& line)
{
    return std::string_view(feed.window.text().data() + line.off, line.len);
}

}  // namespace marvex
