// Line-level pieces shared by the readers of listing, COSMOS and MARC models: records read
// as text of a fixed width, list-directed reads that stay on one line, and the format-error
// stop that shows the line it could not read and names its file and line number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;
struct FRef;

// Reads the next record of a channel, cut to `width` characters (the record length the
// reader declares; shorter lines stay short and read as blank past their end). False at
// the end of the file.
bool readrecord(RunContext& ctx, int unit, std::string& line, std::size_t width);

// True when columns first..first+text.size()-1 of the line hold exactly `text` (columns
// past the end of the line are blanks).
bool columnsare(std::string_view line, std::size_t first, std::string_view text);

// A list-directed read of one line that does not go on to the next line.
struct LineRead {
    enum class Status { Full, Short, Bad };
    Status status = Status::Full;
    int count = 0;  // items given values (Full: every item, or those before a slash)
};
LineRead readline(std::string_view line, std::span<const FRef> items);
LineRead readline(std::string_view line, std::initializer_list<FRef> items);

// The stop of a model reader at a line it cannot read: " **Format Error while reading "
// and the 15-character item word, " **The following line cannot be read", the line (as a
// record of `width` characters, after one blank), and where the line stands; on the screen
// and in the report, exit status 1.
[[noreturn]] void lineerror(RunContext& ctx, std::string_view item, int unit, std::string_view line,
                            std::size_t width);
// The same for a line read earlier, at line number `lineno` of the file on `unit`.
[[noreturn]] void lineerrorat(RunContext& ctx, std::string_view item, int unit, std::int64_t lineno,
                              std::string_view line, std::size_t width);

// The line that names the file on a channel and a line number there (by default the line
// last read), for the stops above.
std::string whereread(const RunContext& ctx, int unit, std::int64_t lineno = -1);

}  // namespace marvex
