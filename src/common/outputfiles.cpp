// Output files under temporary names, renamed when complete (see outputfiles.hpp).
#include "common/outputfiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/fileioerror.hpp"
#include "common/tempfiles.hpp"

namespace marvex {

std::string outputtempname(const std::string& name, int k)
{
    const std::filesystem::path p(name);
    std::string leaf = p.filename().string();
    if (leaf.size() > 200) leaf.resize(200);  // within the system's limit on a file name
    leaf = "." + leaf + ".part-" + std::to_string(::getpid());
    if (k > 0) leaf += "-" + std::to_string(k);
    return (p.parent_path() / leaf).string();
}

namespace {

// Removes a file made for an output that could not be opened, errno left as it was.
void outputfile_unlink(const std::string& name)
{
    const int err = errno;
    ::unlink(name.c_str());
    errno = err;
}

}  // namespace

OutputFile openoutputfile(const std::string& name)
{
    OutputFile out;
    struct stat st {};
    const bool exists = ::lstat(name.c_str(), &st) == 0;
    // A link is written through, in place, so that the file it names gets the output.
    if (exists && !S_ISREG(st.st_mode)) {
        out.fp = std::fopen(name.c_str(), "w+b");
        return out;
    }
    if (exists && ::access(name.c_str(), W_OK) != 0) return out;
    if (!exists) {
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            out.fp = streamonfd(fd);
            if (out.fp == nullptr) outputfile_unlink(name);
            out.created = out.fp != nullptr;
            return out;
        }
        if (errno != EEXIST) return out;  // made meanwhile by another program: replaced below
    }
    for (int k = 0; k < 1000; ++k) {
        const std::string t = outputtempname(name, k);
        const int fd = ::open(t.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;  // one a killed run left under this number
        if (fd < 0 && errno == EACCES) {
            out.fp = std::fopen(name.c_str(), "w+b");
            return out;
        }
        if (fd < 0) return out;
        out.fp = streamonfd(fd);
        if (out.fp == nullptr) {
            outputfile_unlink(t);
            return out;
        }
        out.temp = t;
        return out;
    }
    errno = EEXIST;
    return out;
}

int closeoutputfile(const OutputFile& out, const std::string& name, bool keep)
{
    int err = 0;
    if (std::fflush(out.fp) != 0) err = errno;
    if (std::fclose(out.fp) != 0 && err == 0) err = errno;
    if (!out.temp.empty()) {
        if (err == 0 && keep && std::rename(out.temp.c_str(), name.c_str()) != 0) err = errno;
        if (err != 0 || !keep) ::unlink(out.temp.c_str());
    } else if (out.created && (err != 0 || !keep)) {
        ::unlink(name.c_str());
    }
    return err;
}

bool writefilewhole(const std::string& name, std::span<const unsigned char> bytes)
{
    const OutputFile out = openoutputfile(name);
    if (out.fp == nullptr) return false;
    errno = 0;
    int err = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.fp) != bytes.size()) err = errno != 0 ? errno : EIO;
    const int closed = closeoutputfile(out, name, err == 0);
    if (err == 0) err = closed;
    if (err != 0) throw FileIoError{false, name, 0, std::string(), std::strerror(err)};
    return true;
}

}  // namespace marvex
