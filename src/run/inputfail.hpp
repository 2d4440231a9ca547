// The message of an input file that cannot be opened, worded once for every reader. Each
// file has its message ("  **Error: MODFILE Model file NOT found:"); the message names
// the file and, on the line after it, the system's reason ("No such file or directory",
// "Permission denied", "Is a directory"). A file that is there but cannot be read is never
// called missing: for any reason other than a missing file, "NOT found" (or "not found")
// of the message reads "cannot be read".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;

// The first line of the message: `notfound` as it stands when the file does not exist,
// else with its "NOT found" or "not found" read "cannot be read".
std::string inputfailhead(std::string_view notfound, std::string_view reason);

// The reason line: three blanks and the system's reason.
std::string inputfailreason(std::string_view reason);

// Writes the message of input `name`: to the report (when it is open) an empty line, the
// report's first line `repmsg`, the name and the reason; to the screen the screen's first
// line `scrmsg`, the name and the reason; then the lines `after` to both. The first lines
// and the name are list-directed (one leading blank), the name without its trailing blanks.
void writeinputfail(RunContext& ctx, std::string_view repmsg, std::string_view scrmsg, std::string_view name,
                    std::string_view reason, const std::vector<std::string>& after = {});

// The same, and the run stops (exit status 1).
[[noreturn]] void stopinputfail(RunContext& ctx, std::string_view repmsg, std::string_view scrmsg,
                                std::string_view name, std::string_view reason,
                                const std::vector<std::string>& after = {});

// The stop of a deck that cannot be opened, on the screen alone (there is no report yet):
// " File <deck> not found." (or "cannot be read."), the reason line and the usage line.
[[noreturn]] void stopdeckfail(RunContext& ctx, std::string_view deck, std::string_view reason);

}  // namespace marvex
