// Runs the engine binary in a folder of its own and collects its screen output and exit
// status, for the end-to-end tests. No shell is involved: the binary is executed directly.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace marvex::testing {

struct BinaryRun {
    int status = -1;     // exit status
    std::string screen;  // standard output
};

inline BinaryRun runbinary(const std::filesystem::path& dir, const std::vector<std::string>& args)
{
    BinaryRun result;
    std::filesystem::path out = dir / ".screen.txt";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(127);
        dup2(fd, STDOUT_FILENO);
        close(fd);
        std::vector<char*> argv;
        std::string bin = MARVEX_BINARY;
        argv.push_back(bin.data());
        std::vector<std::string> copies(args);
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    std::ifstream in(out);
    result.screen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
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
