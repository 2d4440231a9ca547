// The floor the file readers' benchmarks are measured against, and CPU time.
//
// The machine the benchmarks run on is shared, so wall times swing with its load; the
// CPU time of the process does not (all its threads: a reader that has pages backed on
// other cores pays for them here too). The floor is a real line count of the same
// file (large reads, memchr for the line ends: what `wc -l` does), timed the same way in
// the same run, so that a reader's "times the floor" figure says how far it is from the
// cost of merely looking at every byte.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace marvex::benchfloor {

// CPU seconds used so far by the process, all threads together.
inline double cpuseconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Lines of the file, counted as `wc -l` counts them.
inline long long memchrlines(const std::string& file)
{
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    std::vector<char> buf(1 << 18);
    long long lines = 0;
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0) {
        const char* p = buf.data();
        const char* end = p + n;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
            ++lines;
            ++p;
        }
    }
    ::close(fd);
    return lines;
}

// CPU seconds of one line count of the file (the floor).
inline double floorcpu(const std::string& file, long long* lines = nullptr)
{
    const double t0 = cpuseconds();
    const long long n = memchrlines(file);
    const double t = cpuseconds() - t0;
    if (lines) *lines = n;
    return t;
}

}  // namespace marvex::benchfloor
