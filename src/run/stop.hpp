// The one way a run ends early. A fatal condition anywhere calls stoprun(): the warnings
// gathered so far go under the framed WARNINGS heading into the report (warnbeforestop);
// the message lines go to the screen and, when it is open, to the report; the screen says
// how many warnings came before the stop and where they are; the output files the run has
// not completed are abandoned (their temporary files deleted, so an older file of each name
// stays as it was) and named in a last message; every other channel is closed (scratch
// files deleted, the report and the completed files kept); then a RunStop carrying the exit
// status is thrown. main() catches it and returns the status. Library code never calls
// exit() or abort(). The faults of the lower floors (a failed read or write, a signal) are
// turned into this stop in one place, guardedrun (run/runguard.hpp).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace marvex {

class ChannelTable;
struct RunContext;

// Thrown to end a run; `code` is the process exit status (1 for every fatal stop, 128 + the
// signal's number for an interrupted run).
struct RunStop {
    int code = 1;
};

// Where the message lines of a stop are written.
enum class StopTo { ScreenAndReport, Screen, Report };

[[noreturn]] void stoprun(RunContext& ctx, std::initializer_list<std::string_view> lines,
                          StopTo where = StopTo::ScreenAndReport);
[[noreturn]] void stoprun(RunContext& ctx, std::span<const std::string> lines,
                          StopTo where = StopTo::ScreenAndReport);

// The same with another exit status (an interrupt: 128 + the signal's number).
[[noreturn]] void stoprun(RunContext& ctx, std::span<const std::string> lines, StopTo where, int code);

// The first step of every stop, which stoprun takes itself: the warnings file written into
// the report as at End-of-Job (printwarn), so that the warnings that explain the stop stand
// before its lines; at DIAGPRT NONE only counted; with no report to take them (none open
// yet, or one that failed) listed on the screen, at most 20 lines. A stop that writes lines
// of its own to the report before it calls stoprun takes this step first. Once per stop:
// a second call does nothing. The channels are stopping from here on (see stoprun).
void warnbeforestop(RunContext& ctx);

// The end of every stop after its message lines (also of a failure that writes its message
// elsewhere): the screen told how many warnings came before the stop and where they are
// (" **<n> warnings came before this stop." and a second line); the outputs not completed
// abandoned and, when there are any, named in the last message, " **Output files not
// completed by this run:" and one line each (a file written in place marked " (written in
// place and cut short)"); then every channel closed.
void endstoppedrun(RunContext& ctx, StopTo where = StopTo::ScreenAndReport);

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
