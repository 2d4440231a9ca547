// Anonymous temporary files in TMPDIR (or /tmp).
#include "common/tempfiles.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace marvex {

std::string tempfolder()
{
    const char* env = std::getenv("TMPDIR");
    return env != nullptr && *env != '\0' ? std::string(env) : std::string("/tmp");
}

bool tempfolderfromenv()
{
    const char* env = std::getenv("TMPDIR");
    return env != nullptr && *env != '\0';
}

int opentempfd()
{
    const std::string dir = tempfolder();
#ifdef O_TMPFILE
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // A folder that does not exist or refuses files gives the same reason to mkstemp; a file
    // system without anonymous files (EOPNOTSUPP, EISDIR, EINVAL) takes a named one.
#endif
    std::string pattern = dir + (dir.back() == '/' ? "" : "/") + "marvex-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named < 0) return -1;
    ::unlink(name.data());
    return named;
}

std::FILE* streamonfd(int fd)
{
    std::FILE* fp = ::fdopen(fd, "w+b");
    if (fp == nullptr) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return fp;
}

std::FILE* opentempfile()
{
    const int fd = opentempfd();
    return fd < 0 ? nullptr : streamonfd(fd);
}

std::string tempfolderfault()
{
    const int fd = opentempfd();
    if (fd < 0) return std::strerror(errno);
    // A folder that takes the file but not its first byte (a full file system) cannot hold
    // scratch either.
    const char byte = 0;
    const bool wrote = ::write(fd, &byte, 1) == 1;
    const int err = errno;
    ::close(fd);
    return wrote ? std::string() : std::string(std::strerror(err));
}

}  // namespace marvex
