// The readability check of an input file (see inputcheck.hpp).
#include "common/inputcheck.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace marvex {

std::string unreadablereason(const std::string& path)
{
    // Opened without waiting, so that a pipe with no writer is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    std::string reason;
    if (::fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reason = std::strerror(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        reason = "Not a regular file";
    }
    ::close(fd);
    return reason;
}

bool missingreason(std::string_view reason)
{
    return reason == std::strerror(ENOENT);
}

}  // namespace marvex
