// The command line before a run: --help, -h, --version, one deck and the deck-found check.
#include "driver/runmainargs.hpp"

#include <system_error>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace fs = std::filesystem;

namespace {

// A folder for the help text, with the trailing separator that marks it as a folder.
std::string folderof(const fs::path& dir)
{
    std::string s = dir.lexically_normal().string();
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

}  // namespace

fs::path runningprogram(const char* argv0)
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    if (argv0 == nullptr || *argv0 == '\0') return {};
    fs::path given = fs::absolute(argv0, ec);
    return ec ? fs::path(argv0) : given;
}

fs::path installeddocdir(const ProgramInfo& info, bool& installed)
{
    // An installation keeps the program in <P>/bin and the guide in <P>/<docdir>; looking
    // beside the program finds it also after the whole tree was moved or installed with
    // another --prefix than the one configured.
    std::error_code ec;
    const fs::path bin = info.exe.parent_path();
    if (bin.filename() == "bin") {
        const fs::path beside = bin.parent_path() / info.docdir;
        if (fs::is_directory(beside, ec)) {
            installed = true;
            return beside;
        }
    }
    installed = false;
    return fs::path(info.prefix) / info.docdir;
}

std::string versionline(const ProgramInfo& info)
{
    return "marvexengine " + std::string(info.version);
}

std::vector<std::string> helplines(const ProgramInfo& info)
{
    bool installed = false;
    const fs::path doc = installeddocdir(info, installed);
    const std::string where = installed ? "" : "  (once installed)";
    return {
        "usage: marvexengine <deck>",
        "       marvexengine --help | -h",
        "       marvexengine --version",
        "Batch engine for integrated structural, thermal and optical analysis of optical instruments.",
        "",
        "The run reads the deck <deck>, the FE model and the results it names, and writes its",
        "report to <job>.fit and its other outputs beside it (<job> is the job name of the",
        "deck's OUTNAME% card). The exit status is 0 after a completed run, 1 after an error",
        "and 128 + n after an interrupt by signal n (130 for Ctrl-C).",
        "",
        "Guide:    " + folderof(doc / "docs") + "README.md" + where,
        "          docs/README.md in the source tree",
        "Examples: " + folderof(doc / "examples") + where,
        "          examples/ in the source tree",
    };
}

bool answerinfo(RunContext& ctx, const ProgramInfo& info)
{
    if (ctx.args.empty()) return false;
    const std::string& arg = ctx.args[0];
    if (arg == "--help" || arg == "-h") {
        for (const std::string& line : helplines(info)) ctx.io.write(ctx.units.screen, line);
        return true;
    }
    if (arg == "--version") {
        ctx.io.write(ctx.units.screen, versionline(info));
        return true;
    }
    return false;
}

void checkdeckfound(RunContext& ctx)
{
    if (ctx.args.empty()) return;
    // A run reads one deck: a second name (a shell pattern that matched two decks, a
    // deck and its model) would otherwise be passed over while the run ends as a success.
    if (ctx.args.size() > 1)
        stoprun(ctx, {" More than one input file specified: a run reads one deck.", " usage: marvexengine filename"},
                StopTo::Screen);
    // The name is taken whole, however long: the system says when it is too long.
    const std::string& name = ctx.args[0];
    if (isblankfield(name)) return;
    std::string why;
    if (ctx.io.open(ctx.units.deck, name, FileStatus::Old, FileForm::Formatted, &why)) {
        ctx.io.close(ctx.units.deck, CloseMode::Keep);
        return;
    }
    stopdeckfail(ctx, name, why);
}

}  // namespace marvex
