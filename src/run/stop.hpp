// The one way a run ends early. A fatal condition anywhere calls stoprun(): the message
// lines go to the screen and, when it is open, to the report; every channel is closed as a
// Fortran STOP would leave it (scratch files deleted, other files kept as written); then a
// RunStop carrying the exit status is thrown. main() catches it and returns the status.
// Library code never calls exit() or abort().
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace marvex {

class ChannelTable;
struct RunContext;

// Thrown to end a run; `code` is the process exit status (1 for every fatal stop).
struct RunStop {
    int code = 1;
};

// Where the message lines of a stop are written.
enum class StopTo { ScreenAndReport, Screen, Report };

[[noreturn]] void stoprun(RunContext& ctx, std::initializer_list<std::string_view> lines,
                          StopTo where = StopTo::ScreenAndReport);
[[noreturn]] void stoprun(RunContext& ctx, std::span<const std::string> lines,
                          StopTo where = StopTo::ScreenAndReport);

// Writes lines to the report when it is open (nothing otherwise). The second form serves
// routines that print without the whole run: it writes to channel `unit` when it is open.
void reportlines(RunContext& ctx, std::initializer_list<std::string_view> lines);
void reportlines(ChannelTable& io, int unit, std::initializer_list<std::string_view> lines);
// Writes lines to the screen and, when it is open, to the report.
void screenandreport(RunContext& ctx, std::initializer_list<std::string_view> lines);

// Writes one warning line (at most 80 characters are kept) to the warnings channel; after
// the warnings section has been printed, late warnings go to the report instead.
void writewarn(RunContext& ctx, std::string_view line);
void writewarn(RunContext& ctx, std::initializer_list<std::string_view> lines);

}  // namespace marvex
