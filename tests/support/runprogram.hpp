// Test support: finds a program on the PATH and runs it with an argument vector (fork and
// execv, no shell), for tests that compare the engine with another program's output.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marvex::testing {

// Full path of an executable found on the PATH, or "" when there is none.
inline std::string findprogram(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return std::string();
}

// Runs `program` (a full path) with `args` and returns its exit status (-1 when it did not
// exit normally, 127 when it could not be started).
inline int runprogram(const std::string& program, const std::vector<std::string>& args)
{
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<std::string> copies(args);
        std::vector<char*> argv;
        std::string bin = program;
        argv.push_back(bin.data());
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

}  // namespace marvex::testing
