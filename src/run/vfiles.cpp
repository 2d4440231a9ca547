// File and directory operations through std::filesystem.
#include "run/vfiles.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace fs = std::filesystem;

namespace marvex {

namespace {

constexpr int kStillThere = 6;
// These two statuses share one int with the system's error numbers, and the header promises their
// values to callers.
constexpr int kDirExists = 8;

bool isdirectory(const std::string& name)
{
    // The error_code form does not throw: a missing name or a failed query simply gives false, and
    // vfile_delete then takes the plain-file path.
    std::error_code ec;
    return fs::is_directory(fs::path(name), ec);
}

// The error report of the layer: on the screen, then a stop when stop-on-error is set.
void vfile_report(RunContext& ctx, const VfileSettings& vf, const std::string& message, const std::string& name)
{
    // If the directory cannot be read, cwd stays empty instead of an exception replacing the error
    // being reported.
    std::error_code ec;
    std::string cwd = fs::current_path(ec).string();
    std::vector<std::string> lines{listdirected({"Error"})};
    if (!message.empty()) lines.push_back(listdirected({"Message: ", message}));
    if (!name.empty()) lines.push_back(listdirected({"File: ", name}));
    lines.push_back(listdirected({"Current working directory: ", cwd}));
    // With stoponerror set, control ends here. Otherwise the lines are written below and the
    // caller carries on after the failure.
    if (vf.stoponerror) stoprun(ctx, lines, StopTo::Screen);
    for (const auto& line : lines) ctx.io.write(ctx.units.screen, line);
}

// Some calls return false with no error set, as fs::remove does for a name that does not exist;
// the fallback keeps such a result from reading as 0, success.
int errnumber(const std::error_code& ec, int fallback)
{
    return ec ? ec.value() : fallback;
}

}  // namespace

void vfile_startup(VfileSettings& vf)
{
    if (vf.started) return;
    vf.started = true;
    vf.separator = static_cast<char>(fs::path::preferred_separator);
}

void vfile_freecommands(VfileSettings& vf)
{
    vf.started = false;
}

bool vfile_present(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && fs::exists(fs::path(name), ec);
}

void vfile_delete(RunContext& ctx, const VfileSettings& vf, const std::string& name, bool force, int* status)
{
    std::error_code ec;
    int result = 0;
    if (!isdirectory(name)) {
        // An empty name never reaches the file system: ec stays clear and the status becomes
        // ENOENT, the same as for a missing file.
        bool removed = !name.empty() && fs::remove(fs::path(name), ec);
        result = removed ? 0 : errnumber(ec, ENOENT);
    } else {
        if (force)
            fs::remove_all(fs::path(name), ec);
        else
            fs::remove(fs::path(name), ec);
        // Looking again decides the result: a directory that is still there gives 6 whatever error
        // the removal set, so a non-empty one without force reports 6 and not the system's number.
        result = isdirectory(name) ? kStillThere : errnumber(ec, 0);
    }
    if (status != nullptr) {
        *status = result;
    } else if (result != 0) {
        vfile_report(ctx, vf, "Unable to delete file :" + name + " in vfile_delete", name);
    }
}

void vfile_mkdir(RunContext& ctx, const VfileSettings& vf, const std::string& name, int* status)
{
    int result = 0;
    if (isdirectory(name)) {
        result = kDirExists;
    } else {
        std::error_code ec;
        // EEXIST covers a directory that appears between the check above and this call, where
        // create_directory returns false without an error.
        if (name.empty())
            result = ENOENT;
        else
            result = fs::create_directory(fs::path(name), ec) ? 0 : errnumber(ec, EEXIST);
    }
    if (status != nullptr) {
        *status = result;
    } else if (result != 0) {
        vfile_report(ctx, vf, "Unable to make directory :" + name + " in vfile_mkdir", name);
    }
}

std::string vfile_pwd(RunContext& ctx, const VfileSettings& vf)
{
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) {
        vfile_report(ctx, vf, "Error while getting current working directory in vfile_pwd", "");
        // Reached only when stoponerror is off; the caller then gets an empty string.
        return std::string();
    }
    return cwd.make_preferred().string();
}

int fileunit_getfreeunit(RunContext& ctx)
{
    // Nothing is reserved: until the caller opens the returned unit, another call gives the same
    // number.
    for (int unit = 1; unit <= 1000; ++unit)
        if (!ctx.io.isopen(unit)) return unit;
    stoprun(ctx, {listdirected({"Error: ", "No unit free in fileunit_getfreeunit."})}, StopTo::Screen);
}

}  // namespace marvex
