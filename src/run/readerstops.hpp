// The stops of the file readers at a line they cannot take: the format error of a line
// that does not read, the continuation line that is none and the blank line inside a
// block. The readers of results files (punch text and the other FE programs' text
// results) and of weight files stop through these, each giving its own word, so a message
// is worded once whatever reader meets the line; how a reader shows the line and where the
// line stands are given by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/stop.hpp"

namespace marvex {

struct RunContext;

// "   in file <file>, line <n>": where the line of a reader's stop stands.
std::string inthefile(std::string_view file, std::int64_t lineno);

// How a format error shows the line it cannot read.
struct ShownLine {
    enum class Layout {
        Trimmed,  // after one blank, without its trailing blanks
        Record,   // after one blank, as a record of `width` characters (padded or cut)
        AsRead,   // as read, without the blank
    };
    Layout layout = Layout::Trimmed;
    std::size_t width = 0;  // of a Record
    bool tabs = true;       // its tabs shown as "<TAB>" (a tab is out of place in a results file)
};

// The format-error stop: " **Format Error while reading " and the word padded to 15
// characters, " **The following line cannot be read", the reader's `note` when it has one,
// the line shown as `shown` says, and `where` (left out when empty); on the screen and in
// the report, exit status 1.
[[noreturn]] void formaterrorstop(RunContext& ctx, std::string_view word, std::string_view line, std::string_view where,
                                  const ShownLine& shown = {}, std::string_view note = {});

// A line that should continue an entry and does not begin with "-": two empty lines,
// "     **ERROR: format error on <kind> continuation line" and `where`, on the screen, and
// in the report too when DIAGPRT is above 0; exit status 1.
[[noreturn]] void continuationstop(RunContext& ctx, std::string_view kind, std::string_view where);

// A blank line inside a block, with more lines after it: two empty lines, "     **ERROR:
// blank line in <kind> punch block" and `where` (the first blank line), to `to`; exit
// status 1.
[[noreturn]] void blanklinestop(RunContext& ctx, std::string_view kind, std::string_view where,
                                StopTo to = StopTo::ScreenAndReport);

}  // namespace marvex
