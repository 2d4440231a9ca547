// The signal note, its handler and the points where the run looks at it.
#include "common/interrupt.hpp"

#include <csignal>
#include <cstring>
#include <mutex>

#include "common/parallel.hpp"

namespace marvex {

namespace {

volatile std::sig_atomic_t noted = 0;

// The handler does nothing but note the signal: everything else waits for the run.
extern "C" void interrupt_note(int signo) { noted = signo; }

struct RaisePoint {
    std::mutex mu;
    std::string point;
    int signo = 0;
};

RaisePoint& raisepoint()
{
    static RaisePoint r;
    return r;
}

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void installinterrupthandlers()
{
    for (int signo : kInterruptSignals) {
        struct sigaction old {};
        if (::sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = interrupt_note;
        sigemptyset(&act.sa_mask);
        // System calls go on after the note (the run stops at its next point); a second
        // signal finds the default action and ends the process.
        act.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(signo, &act, nullptr);
    }
}

int interruptsignal() { return noted; }

void clearinterrupt() { noted = 0; }

void checkinterrupt()
{
    const int signo = noted;
    if (signo != 0 && !inblockbody()) throw RunInterrupted{signo};
}

void interruptpoint(std::string_view point)
{
    int signo = 0;
    {
        RaisePoint& r = raisepoint();
        std::lock_guard lock(r.mu);
        if (r.signo != 0 && r.point == point) signo = r.signo;
    }
    if (signo != 0) std::raise(signo);
    checkinterrupt();
}

void setraisepoint(std::string_view point, int signo)
{
    RaisePoint& r = raisepoint();
    std::lock_guard lock(r.mu);
    r.point = point;
    r.signo = point.empty() ? 0 : signo;
}

bool setraisepointfrom(std::string_view spec)
{
    const std::size_t colon = spec.rfind(':');
    if (colon == std::string_view::npos) return false;
    // SIGKILL, which no handler sees, stands for a run killed at the point (kill -9, the
    // out-of-memory killer).
    const std::string_view name = spec.substr(colon + 1);
    const int signo = name == "SIGKILL" ? SIGKILL : signalnumber(name);
    if (signo == 0 || colon == 0) return false;
    setraisepoint(spec.substr(0, colon), signo);
    return true;
}

std::string signalname(int signo)
{
    switch (signo) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signo);
    }
}

int signalnumber(std::string_view name)
{
    for (int signo : kInterruptSignals)
        if (signalname(signo) == name) return signo;
    return 0;
}

}  // namespace marvex
