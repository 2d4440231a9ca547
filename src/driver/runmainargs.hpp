// The command line before a run: the answers to --help, -h and --version, and the check
// that the deck named on the command line can be opened, so that a mistyped name is told
// back exactly as the user typed it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;

// What the program says about itself; main() fills it from the build.
struct ProgramInfo {
    std::string_view version;   // the project version, as in "1.0.0"
    std::string_view docdir;    // the guide's folder below an install prefix: "share/doc/marvexengine"
    std::string_view prefix;    // the install prefix the build was configured with
    std::filesystem::path exe;  // the running program, to find an installation that was moved
};

// The running program's own file: /proc/self/exe, else argv[0] made absolute.
std::filesystem::path runningprogram(const char* argv0);

// The folder that holds the installed guide and examples: beside the running program when
// it sits in <P>/bin of an installation (<P>/<docdir>), else the configured <prefix>/<docdir>.
// `installed` tells which of the two it is.
std::filesystem::path installeddocdir(const ProgramInfo& info, bool& installed);

// "marvexengine <version>"
std::string versionline(const ProgramInfo& info);

// The usage, the one-line description and where the guide and the examples are.
std::vector<std::string> helplines(const ProgramInfo& info);

// When the first argument is --help, -h or --version, writes the answer to the screen and
// returns true: the program then ends with status 0 without reading a deck.
bool answerinfo(RunContext& ctx, const ProgramInfo& info);

// Stops the run with " More than one input file specified: a run reads one deck." and the
// usage line when more than one argument is given, and with " File <name> not found." and
// the usage line when the deck named by the argument cannot be opened; the name is given
// as typed (trailing blanks dropped). No argument, or a blank one, is left to the deck
// reader's own message.
void checkdeckfound(RunContext& ctx);

}  // namespace marvex
