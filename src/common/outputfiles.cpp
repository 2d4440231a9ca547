// Output files under temporary names, renamed when complete (see outputfiles.hpp).
#include "common/outputfiles.hpp"

#include <dirent.h>
#include <stdio_ext.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>

#include "common/fileioerror.hpp"
#include "common/tempfiles.hpp"

namespace marvex {

namespace {

constexpr std::size_t kOutputFileLeafMax = 200;  // within the system's limit on a file name

std::string outputfile_leaf(const std::filesystem::path& p)
{
    std::string leaf = p.filename().string();
    if (leaf.size() > kOutputFileLeafMax) leaf.resize(kOutputFileLeafMax);
    return leaf;
}

}  // namespace

std::string outputtempname(const std::string& name, int k)
{
    const std::filesystem::path p(name);
    std::string leaf = "." + outputfile_leaf(p) + ".part-" + std::to_string(::getpid());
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

// A stdio stream over a descriptor opened for writing only (a pipe, a device); null with
// errno set, and the descriptor closed, when it cannot be made.
std::FILE* outputfile_writestream(int fd, const char* mode)
{
    std::FILE* fp = ::fdopen(fd, mode);
    if (fp == nullptr) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return fp;
}

// The file that `name` names when it is a symbolic link, link after link, each relative
// target taken from its link's folder (the system resolves the ".." in it as it resolves
// the link); `name` itself when it is no link. Empty, with errno set, for a loop of links.
std::string outputfile_linkend(const std::string& name)
{
    std::string p = name;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
        if (n < 0) return {};
        target.resize(static_cast<std::size_t>(n));
        const std::filesystem::path t(target);
        p = t.is_absolute() ? target : (std::filesystem::path(p).parent_path() / t).string();
    }
    errno = ELOOP;
    return {};
}

// A file that is no regular file (a FIFO, a device): written through, for writing only. A
// FIFO is opened only while a program reads it: the open does not wait for a reader that
// may never come, and the writes then wait for the reader as a pipe's writes do.
OutputFile outputfile_stream(const std::string& name, const struct stat& st, const char* mode, int flags)
{
    OutputFile out;
    out.path = name;
    out.inplace = true;
    const bool fifo = S_ISFIFO(st.st_mode);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | flags | (fifo ? O_NONBLOCK : 0));
    if (fd < 0) {
        if (fifo && errno == ENXIO) out.why = kNoReaderReason;
        return out;
    }
    if (fifo) {
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return out;
        }
    }
    out.fp = outputfile_writestream(fd, mode);
    return out;
}

// The part file `fd` takes what the user set on the older file `st`: its owner and group
// where the process may give them (the group alone otherwise, where it may), then its
// mode bits (after the owner, whose change clears the set-id bits).
void outputfile_keepattributes(int fd, const struct stat& st)
{
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // The group is not one the process may give: the part file keeps the process's own.
    }
    ::fchmod(fd, st.st_mode & 07777);
}

// True when the folder `dir` would refuse the rename of a part file over the file `st`: a
// folder with the sticky bit (a shared /tmp or scratch folder) lets only the file's owner,
// the folder's owner or a privileged process replace a file.
bool outputfile_stickyrefuses(const std::string& dir, const struct stat& st)
{
    struct stat ds {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &ds) != 0 || (ds.st_mode & S_ISVTX) == 0) return false;
    const uid_t me = ::geteuid();
    return me != 0 && st.st_uid != me && ds.st_uid != me;
}

// A regular file written in place from its start, as a folder that takes no part file
// leaves it to be written.
OutputFile outputfile_inplace(const std::string& path)
{
    OutputFile out;
    out.path = path;
    out.inplace = true;
    const int fd = ::open(path.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) out.fp = streamonfd(fd);
    return out;
}

// The existing regular file `path` (of attributes `st`) replaced under a part file beside
// it, or written in place where its folder takes no new file.
OutputFile outputfile_replace(const std::string& path, const struct stat& st)
{
    OutputFile out;
    out.path = path;
    if (::access(path.c_str(), W_OK) != 0) return out;
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (outputfile_stickyrefuses(dir, st)) return outputfile_inplace(path);
    for (int k = 0; k < 1000; ++k) {
        const std::string t = outputtempname(path, k);
        // Made for the owner alone: it takes the older file's mode before any byte is in it.
        const int fd = ::open(t.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;  // one a killed run left under this number
        if (fd < 0 && (errno == EACCES || errno == EPERM)) return outputfile_inplace(path);
        if (fd < 0) return out;
        // Held while the run writes it: a later run that finds the lock free and the
        // process gone may remove it (removeleftparts).
        ::flock(fd, LOCK_EX | LOCK_NB);
        outputfile_keepattributes(fd, st);
        out.fp = streamonfd(fd);
        if (out.fp == nullptr) {
            outputfile_unlink(t);
            return out;
        }
        out.temp = t;
        out.copyback = st.st_nlink > 1;
        return out;
    }
    errno = EEXIST;
    return out;
}

// A new file created under `path`; one made meanwhile by another program is replaced.
OutputFile outputfile_create(const std::string& path)
{
    OutputFile out;
    out.path = path;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        out.fp = streamonfd(fd);
        if (out.fp == nullptr) outputfile_unlink(path);
        out.created = out.fp != nullptr;
        return out;
    }
    struct stat st {};
    if (errno != EEXIST || ::stat(path.c_str(), &st) != 0) return out;
    return S_ISREG(st.st_mode) ? outputfile_replace(path, st) : outputfile_stream(path, st, "wb", 0);
}

// A part file's name taken apart: the leaf of its output and the process that wrote it.
// False for a name that is no part file.
bool outputfile_partname(std::string_view leaf, std::string_view& output, long& pid)
{
    const std::size_t at = leaf.rfind(".part-");
    if (leaf.size() < 2 || leaf[0] != '.' || at == std::string_view::npos || at < 2) return false;
    std::string_view digits = leaf.substr(at + 6);
    const std::size_t dash = digits.find('-');
    std::string_view number = digits.substr(0, dash);
    if (dash != std::string_view::npos) {
        const std::string_view k = digits.substr(dash + 1);
        if (k.empty() || k.find_first_not_of("0123456789") != std::string_view::npos) return false;
    }
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    pid = std::stol(std::string(number));
    output = leaf.substr(1, at - 1);
    return pid > 0;
}

// True when the part file `path` of process `pid` was left by a run that has ended: no
// such process exists, and no process holds the file's lock (a run on another machine
// that shares the folder holds it).
bool outputfile_partended(const std::string& path, long pid)
{
    if (pid == static_cast<long>(::getpid())) return false;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ended = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ended && ::flock(fd, LOCK_EX | LOCK_NB) != 0) ended = errno != EWOULDBLOCK;
    ::close(fd);
    return ended;
}

// Removes the part files of ended runs in `folder` whose output leaf `keep` accepts.
std::vector<std::string> outputfile_sweep(const std::string& folder, const std::function<bool(std::string_view)>& keep)
{
    std::vector<std::string> removed;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (d == nullptr) return removed;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view leaf(e->d_name);
        std::string_view output;
        long pid = 0;
        if (!outputfile_partname(leaf, output, pid) || !keep(output)) continue;
        const std::string path = folder.empty() ? std::string(leaf) : (std::filesystem::path(folder) / leaf).string();
        if (outputfile_partended(path, pid) && ::unlink(path.c_str()) == 0) removed.push_back(path);
    }
    ::closedir(d);
    return removed;
}

// Copies the complete part file `temp` into the file `path` in place, so that every hard
// link of the file keeps it. 0, or the errno of the step that failed; `touched` is set once
// the file has been cut.
int outputfile_copyinto(const std::string& temp, const std::string& path, bool& touched)
{
    const int in = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    const int out = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    touched = true;
    int err = 0;
    std::vector<char> buf(std::size_t{1} << 20);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        for (ssize_t done = 0; done < n && err == 0;) {
            const ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) err = errno;
            else done += w;
        }
        if (err != 0) break;
    }
    if (::close(out) != 0 && err == 0) err = errno;
    ::close(in);
    if (err == 0) touched = false;
    return err;
}

}  // namespace

OutputFile openoutputfile(const std::string& name)
{
    struct stat ls {};
    if (::lstat(name.c_str(), &ls) != 0) return outputfile_create(name);
    struct stat st {};
    if (!S_ISLNK(ls.st_mode)) st = ls;
    else if (::stat(name.c_str(), &st) != 0) {
        // A link to no file yet: the file it names is created.
        if (errno != ENOENT) return {};
        const std::string end = outputfile_linkend(name);
        return end.empty() ? OutputFile{} : outputfile_create(end);
    }
    if (!S_ISREG(st.st_mode)) return outputfile_stream(name, st, "wb", 0);
    if (!S_ISLNK(ls.st_mode)) return outputfile_replace(name, st);
    // A link to a file: the part file goes beside that file, and a part file an ended run
    // left there for it is removed.
    const std::string end = outputfile_linkend(name);
    struct stat es {};
    if (end.empty()) return {};
    // A link the system resolves otherwise (the links of /proc) is written through.
    if (::stat(end.c_str(), &es) != 0 || es.st_dev != st.st_dev || es.st_ino != st.st_ino) return outputfile_inplace(name);
    const std::string leaf = outputfile_leaf(std::filesystem::path(end));
    std::vector<std::string> removed =
        outputfile_sweep(std::filesystem::path(end).parent_path().string(), [&](std::string_view o) { return o == leaf; });
    OutputFile out = outputfile_replace(end, st);
    out.removed = std::move(removed);
    return out;
}

int closeoutputfile(const OutputFile& out, bool keep, bool* touched)
{
    int err = 0;
    bool cut = false;
    // What is not kept is not written further: a stop neither waits on a pipe's reader nor
    // adds to a file that is deleted or cut.
    if (!keep) ::__fpurge(out.fp);
    else if (std::fflush(out.fp) != 0) err = errno;
    if (std::fclose(out.fp) != 0 && err == 0 && keep) err = errno;
    if (!out.temp.empty()) {
        if (err == 0 && keep) {
            if (out.copyback) err = outputfile_copyinto(out.temp, out.path, cut);
            else if (std::rename(out.temp.c_str(), out.path.c_str()) != 0) err = errno;
        }
        if (out.copyback || err != 0 || !keep) ::unlink(out.temp.c_str());
    } else if (out.created && (err != 0 || !keep)) {
        ::unlink(out.path.c_str());
    } else if (out.inplace && (err != 0 || !keep)) {
        cut = true;
    }
    if (touched != nullptr) *touched = cut;
    return err;
}

std::FILE* openappendfile(const std::string& name, const char*& why)
{
    why = nullptr;
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::fopen(name.c_str(), "a+b");
    const OutputFile out = outputfile_stream(name, st, "ab", O_APPEND);
    why = out.why;
    return out.fp;
}

bool writefilewhole(const std::string& name, std::span<const unsigned char> bytes)
{
    const OutputFile out = openoutputfile(name);
    if (out.fp == nullptr) return false;
    errno = 0;
    int err = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.fp) != bytes.size()) err = errno != 0 ? errno : EIO;
    const int closed = closeoutputfile(out, err == 0);
    if (err == 0) err = closed;
    if (err != 0) throw FileIoError{false, name, 0, std::string(), std::strerror(err)};
    return true;
}

std::vector<std::string> removeleftparts(const std::string& job)
{
    const std::filesystem::path p(job);
    const std::string prefix = p.filename().string();
    if (prefix.empty()) return {};
    return outputfile_sweep(p.parent_path().string(), [&](std::string_view o) {
        return o.size() > prefix.size() && o.substr(0, prefix.size()) == prefix &&
               (o[prefix.size()] == '_' || o[prefix.size()] == '.');
    });
}

std::vector<std::string> removedpartlines(const std::vector<std::string>& removed)
{
    if (removed.empty()) return {};
    std::vector<std::string> lines = {" **Note: part files that an ended run of this job left were removed:"};
    for (const std::string& r : removed) lines.push_back("   " + r);
    return lines;
}

}  // namespace marvex
