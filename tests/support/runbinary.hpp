// Runs the engine binary in a folder of its own and collects its screen output and exit
// status, for the end-to-end tests. No shell is involved: the binary is executed directly.
// A run can be given environment variables and a limit on the size of the files it writes
// (set in the child between fork and exec, as `ulimit -f` would); it can run as a user
// without privileges (unprivileged.hpp), and its screen can be a pipe whose reader goes
// after a few lines, as `| head -1` does.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "enginebinary.hpp"
#include "unprivileged.hpp"

namespace marvex::testing {

struct BinaryRun {
    int status = -1;     // exit status (-1: the run was ended by a signal)
    int signal = 0;      // the signal that ended it
    std::string screen;  // standard output
};

struct BinaryOptions {
    // Variables set in the run's environment; an empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> env;
    long long filesizelimit = -1;  // bytes (RLIMIT_FSIZE); -1: the test's own limit
    std::vector<int> ignoredsignals;  // started with these ignored, as nohup does with SIGHUP
    bool unprivileged = false;  // run as nobody when the test runs as root (unprivileged.hpp)
    // The screen is a pipe whose reader takes this many lines and then closes it (the lines
    // taken are the run's `screen`); -1: the screen is a file.
    int screenlines = -1;
};

// The engine's binary as a run without privileges can start it: the build's own binary may
// lie in a folder only its owner may enter (a checkout in /root, a clone made by mktemp), so
// such a run starts a link to it, or a copy, in the run's folder (which the test gives to
// nobody).
inline std::string runbinary_reachable(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    const fs::path own = dir / ".marvexengine";
    std::error_code ec;
    fs::remove(own, ec);
    fs::create_hard_link(enginebinary(), own, ec);
    if (ec) fs::copy_file(enginebinary(), own, fs::copy_options::overwrite_existing, ec);
    if (ec) return enginebinary();
    fs::permissions(own, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec, ec);
    return own.string();
}

inline BinaryRun runbinary(const std::filesystem::path& dir, const std::vector<std::string>& args,
                           const BinaryOptions& options = {})
{
    BinaryRun result;
    const std::string bin = options.unprivileged && privileged() ? runbinary_reachable(dir) : std::string(enginebinary());
    std::filesystem::path out = dir / ".screen.txt";
    int screenpipe[2] = {-1, -1};
    if (options.screenlines >= 0 && ::pipe2(screenpipe, O_CLOEXEC) != 0) return result;
    // A reader that takes no line has gone before the run starts: its first line fails.
    if (options.screenlines == 0) close(screenpipe[0]);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        for (const auto& [name, value] : options.env) {
            if (value.empty() ? ::unsetenv(name.c_str()) != 0 : ::setenv(name.c_str(), value.c_str(), 1) != 0) _exit(127);
        }
        // The interrupt signals as a foreground start from a shell leaves them (a test run in
        // the background of a shell script would pass SIGINT on ignored), but those asked for.
        for (int signo : {SIGINT, SIGTERM, SIGHUP}) std::signal(signo, SIG_DFL);
        for (int signo : options.ignoredsignals) std::signal(signo, SIG_IGN);
        if (options.filesizelimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.filesizelimit), static_cast<rlim_t>(options.filesizelimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        if (options.screenlines >= 0) {
            if (dup2(screenpipe[1], STDOUT_FILENO) < 0) _exit(127);
        } else {
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(127);
            dup2(fd, STDOUT_FILENO);
            close(fd);
        }
        if (options.unprivileged && privileged() && !dropprivileges()) _exit(126);
        std::vector<char*> argv;
        std::string name = bin;
        argv.push_back(name.data());
        std::vector<std::string> copies(args);
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    if (options.screenlines >= 0) {
        // The reader takes its lines and goes: the run's later screen lines meet a pipe
        // without a reader.
        close(screenpipe[1]);
        if (options.screenlines > 0) {
            char c = 0;
            for (int lines = 0; lines < options.screenlines && read(screenpipe[0], &c, 1) == 1;) {
                result.screen.push_back(c);
                if (c == '\n') ++lines;
            }
            close(screenpipe[0]);
        }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (bin != enginebinary()) std::filesystem::remove(bin);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    if (options.screenlines < 0) {
        std::ifstream in(out);
        result.screen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(out);
    }
    return result;
}

inline std::string readfile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writefile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file) << text;
}

}  // namespace marvex::testing
