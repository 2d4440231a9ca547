// Interrupts of a run: SIGINT (Ctrl-C), SIGTERM (a batch scheduler's end, kill) and SIGHUP
// (a closed terminal). The handler only notes the signal; the run looks at the note at
// points where it can stop cleanly (every channel read and write, the boundaries of the
// driver's phases) and then stops as any stop does: the message, the outputs it had not
// completed deleted and named, exit status 128 + the signal's number as shells expect.
// The look is never taken inside a parallel block body, whose work is joined first.
//
// The note is process-wide, as signals are. The handler is installed with SA_RESETHAND:
// a second signal of the same kind while the run is stopping ends the process at once.
#pragma once

#include <string>
#include <string_view>

namespace marvex {

// Thrown at a point where the run looks at the note and finds a signal.
struct RunInterrupted {
    int signo = 0;
};

// Installs the handler for SIGINT, SIGTERM and SIGHUP, except for a signal the process was
// started with ignored (nohup, a background job), which stays ignored.
void installinterrupthandlers();

// The signal noted (0: none), and the note cleared (for tests that run several runs).
int interruptsignal();
void clearinterrupt();

// Throws RunInterrupted when a signal is noted, outside a parallel block body.
void checkinterrupt();

// A named point of the run (a phase boundary): raises the test signal when it is the test
// point (below), then checks as checkinterrupt does.
void interruptpoint(std::string_view point);

// For tests: the signal `signo` is raised (through the handler) when the run reaches the
// point named; an empty name or signo 0 clears it. The engine reads it from
// MARVEX_TEST_RAISE ("<point>:<SIGNAME>", SIGINT, SIGTERM, SIGHUP or SIGKILL, the last
// ending the process at the point as kill -9 does) at start-up; see docs/internals.md.
void setraisepoint(std::string_view point, int signo);
bool setraisepointfrom(std::string_view spec);

// "SIGINT", "SIGTERM", "SIGHUP" (or "signal <n>"), and the number of such a name (0 when
// it is none of the three).
std::string signalname(int signo);
int signalnumber(std::string_view name);

}  // namespace marvex
