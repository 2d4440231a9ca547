// The faults of the lower floors turned into the run's stop (see runguard.hpp).
#include "run/runguard.hpp"

#include <cstdio>
#include <exception>

#include "common/fileioerror.hpp"
#include "common/interrupt.hpp"
#include "common/tempfiles.hpp"
#include "common/textwindow.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The scratch roles of the channel numbers, in the words of the internals map.
struct ScratchRole {
    // A pointer to member, so the channel number is read from the given UnitTable at each lookup
    // and is not fixed here.
    int UnitTable::*unit;
    const char* role;
};

constexpr ScratchRole kScratchRoles[] = {
    {&UnitTable::warn, "the warnings"},
    {&UnitTable::scr1, "node and case records"},
    {&UnitTable::scr2, "actuator case records"},
    {&UnitTable::scr3, "coefficient records"},
    {&UnitTable::scr4, "the node trace of the fits"},
    {&UnitTable::scr5, "the rows of a plot"},
    {&UnitTable::scr6, "converted results"},
    {&UnitTable::xo1, "lens layer rows"},
    {&UnitTable::xo2, "lens layer shapes"},
    {&UnitTable::mcscr, "sensitivity rows"},
    {&UnitTable::arrscr, "the visualisation hand-over"},
    {&UnitTable::statscr, "surface RMS values"},
    {&UnitTable::dynscr1, "linear optics model records"},
    {&UnitTable::dynscr2, "state-space rows"},
    {&UnitTable::modalscr, "modal factors"},
};

}  // namespace

std::string scratchrole(const UnitTable& units, int unit)
{
    // The first entry wins should two roles share a channel number.
    for (const ScratchRole& r : kScratchRoles)
        if (units.*r.unit == unit) return r.role;
    return {};
}

std::vector<std::string> fileioerrorlines(const UnitTable& units, const FileIoError& e)
{
    // An empty file name marks a scratch channel, which is told by number, role and folder; a
    // named file needs only its name and the reason.
    if (e.file.empty()) {
        const std::string role = scratchrole(units, e.unit);
        std::string head = std::string(e.read ? " **Error: scratch file could not be read: channel "
                                              : " **Error: scratch file could not be written: channel ") +
                           std::to_string(e.unit);
        if (!role.empty()) head += " (" + role + ")";
        return {head, "   in the temporary folder " + e.folder, "   " + e.reason};
    }
    return {" **Error: output file could not be written: " + e.file, "   " + e.reason};
}

void stopinterrupted(RunContext& ctx, int signo)
{
    const std::string line = " **Run interrupted by signal " + signalname(signo);
    // The overload with a code is needed, as the others fix the status at 1; SIGINT, number 2,
    // gives 130.
    stoprun(ctx, std::span<const std::string>(&line, 1), StopTo::ScreenAndReport, 128 + signo);
}

void checktempfolder(RunContext& ctx)
{
    const std::string why = tempfolderfault();
    if (why.empty()) return;
    const std::string folder = tempfolder();
    stoprun(ctx,
            {" **Error: the temporary folder cannot hold the run's scratch files",
             tempfolderfromenv() ? "   TMPDIR=" + folder : "   " + folder + " (TMPDIR is not set)", "   " + why},
            StopTo::Screen);
}

// The inner handlers turn a fault into a RunStop. A throw from a handler is not seen by the
// handlers beside it, so the outer block catches it and returns its code. A RunStop thrown inside
// body leaves the same way, which requires that it not derive from std::exception.
int guardedrun(RunContext& ctx, const std::function<int()>& body)
{
    try {
        try {
            return body();
        } catch (const TextReadError& e) {
            stoprun(ctx, textreaderror(e));
        } catch (const FileIoError& e) {
            stoprun(ctx, fileioerrorlines(ctx.units, e));
        } catch (const RunInterrupted& e) {
            stopinterrupted(ctx, e.signo);
        } catch (const std::exception& e) {
            // A failure no reader foresaw (a file that vanished, memory exhausted) still ends
            // the run with a message and status 1 rather than an abort.
            warnbeforestop(ctx);
            // The steps keep the order of stoprun: warnings first, then the message, then the
            // unfinished outputs. The text goes straight to stderr, and no RunStop is thrown.
            std::fprintf(stderr, " **Error: run stopped: %s\n", e.what());
            endstoppedrun(ctx);
            return 1;
        }
    } catch (const RunStop& stop) {
        // A stop made by stoprun has closed the channels already; this also covers a RunStop
        // thrown by other means. The stopping flag has failed writes dropped while the channels
        // close, and is lowered again afterwards.
        ctx.io.setstopping(true);
        ctx.io.closeall();
        ctx.io.setstopping(false);
        return stop.code;
    }
}

}  // namespace marvex
