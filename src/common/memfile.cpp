// Memory files: room grown by remapping, a stdio stream over it, and the move to the disk.
#include "common/memfile.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/hugepages.hpp"
#include "common/tempfiles.hpp"

namespace marvex {

struct MemFile {
    unsigned char* base = nullptr;  // the room (mapped), null before the first write
    std::size_t cap = 0;            // bytes of the room
    std::int64_t size = 0;          // bytes the file holds
    std::int64_t pos = 0;           // the stream's position
    std::FILE* disk = nullptr;      // the temporary file once spilled
};

namespace {

// The first number of a small file of the control-group file system; false when the file
// is missing or holds no number ("max": no limit).
bool memfile_readnumber(const std::string& file, std::uint64_t& value)
{
    std::ifstream in(file);
    return static_cast<bool>(in >> value);
}

// The room under the limits of `dir` and of each folder above it up to `top`, kept in
// `room` when smaller; true when one of them sets a limit.
bool memfile_grouproom(std::string dir, const std::string& top, const char* limitname, const char* usagename,
                       std::uint64_t& room)
{
    bool found = false;
    for (;;) {
        std::uint64_t limit = 0, usage = 0;
        // A v1 group without a limit shows the largest count of pages as its limit.
        constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 62;
        if (memfile_readnumber(dir + "/" + limitname, limit) && memfile_readnumber(dir + "/" + usagename, usage) &&
            limit > usage && limit < kNoLimit) {
            room = found ? std::min(room, limit - usage) : limit - usage;
            found = true;
        }
        if (dir.size() <= top.size()) break;
        dir.erase(dir.find_last_of('/'));
    }
    return found;
}

}  // namespace

bool cgroupmemoryroom(const std::string& root, std::string_view selfcgroup, std::uint64_t& room)
{
    bool found = false;
    std::istringstream lines{std::string(selfcgroup)};
    for (std::string line; std::getline(lines, line);) {
        // "<id>:<controllers>:<path>"; the unified hierarchy's line is "0::<path>".
        const std::size_t a = line.find(':');
        const std::size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        std::string path = line.substr(b + 1);
        while (!path.empty() && path.back() == '/') path.pop_back();
        bool memory = false;
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');) memory = memory || name == "memory";
        std::string top;
        const char* limitname = nullptr;
        const char* usagename = nullptr;
        if (controllers.empty()) {
            top = root;
            limitname = "memory.max";
            usagename = "memory.current";
        } else if (memory) {
            top = root + "/memory";
            limitname = "memory.limit_in_bytes";
            usagename = "memory.usage_in_bytes";
        } else {
            continue;
        }
        // Inside a container the group's own folder is often the top of the mount.
        std::string dir = top + path;
        if (!std::filesystem::is_directory(dir)) dir = top;
        std::uint64_t here = 0;
        if (memfile_grouproom(dir, top, limitname, usagename, here)) {
            room = found ? std::min(room, here) : here;
            found = true;
        }
    }
    return found;
}

std::uint64_t availablememory()
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    std::uint64_t avail = 0, swap = 0;
    bool found = false;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        std::uint64_t kb = 0;
        s >> key >> kb;
        if (key == "MemAvailable:") {
            avail = kb * 1024;
            found = true;
        } else if (key == "SwapFree:") {
            swap = kb * 1024;
        }
    }
    std::uint64_t limit = found ? avail + swap : 0;

    // Inside a control group the group's own limit is what the out-of-memory handler
    // enforces.
    std::ifstream self("/proc/self/cgroup");
    const std::string groups{std::istreambuf_iterator<char>(self), std::istreambuf_iterator<char>()};
    std::uint64_t room = 0;
    if (cgroupmemoryroom("/sys/fs/cgroup", groups, room)) limit = limit == 0 ? room : std::min(limit, room);
    return limit;
}

namespace {

constexpr std::size_t kMemFirstRoom = std::size_t{256} << 10;
constexpr std::size_t kMemHugePage = std::size_t{2} << 20;

// Writes all of [p, p + n) at `at` of the file; false on an error.
bool memfile_pwriteall(int fd, const unsigned char* p, std::size_t n, std::int64_t at)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(at));
        if (w < 0 && errno == EINTR) continue;
        if (w == 0) errno = ENOSPC;  // no byte taken: the file system is full
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
        at += w;
    }
    return true;
}

// Room for `need` bytes: grown in memory while the system can spare it, else the file is
// spilled. False when the file is (now) on the disk.
bool memfile_growroom(MemFile& f, std::size_t need)
{
    if (f.disk) return false;
    if (need <= f.cap) return true;
    std::size_t cap = std::max({need, 2 * f.cap, kMemFirstRoom});
    if (cap >= kMemHugePage) cap = (cap + kMemHugePage - 1) / kMemHugePage * kMemHugePage;
    const std::uint64_t avail = availablememory();
    if (avail == 0 || cap - f.cap > avail / 2) {
        memfilespill(f);
        if (f.disk) return false;
    }
    void* p = f.base == nullptr ? ::mmap(nullptr, cap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                : ::mremap(f.base, f.cap, cap, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) {
        // No more room in memory: to the disk, or the write fails with the reason of the move.
        memfilespill(f);
        return false;
    }
    f.base = static_cast<unsigned char*>(p);
    f.cap = cap;
    advisehuge(f.base, f.cap);
    return true;
}

ssize_t cookieread(void* cookie, char* buf, std::size_t n)
{
    auto& f = *static_cast<MemFile*>(cookie);
    if (f.disk) {
        ssize_t r = 0;
        do {
            r = ::pread(::fileno(f.disk), buf, n, static_cast<off_t>(f.pos));
        } while (r < 0 && errno == EINTR);
        if (r > 0) f.pos += r;
        return r;  // -1 with errno: the stream's error, which the channel reports
    }
    const std::int64_t left = std::max<std::int64_t>(0, f.size - f.pos);
    const std::size_t k = std::min(n, static_cast<std::size_t>(left));
    if (k > 0) std::memcpy(buf, f.base + f.pos, k);
    f.pos += static_cast<std::int64_t>(k);
    return static_cast<ssize_t>(k);
}

ssize_t cookiewrite(void* cookie, const char* buf, std::size_t n)
{
    auto& f = *static_cast<MemFile*>(cookie);
    if (n == 0) return 0;
    const auto p = reinterpret_cast<const unsigned char*>(buf);
    errno = 0;
    if (memfile_growroom(f, static_cast<std::size_t>(f.pos) + n)) {
        std::memcpy(f.base + f.pos, p, n);
    } else if (!f.disk || !memfile_pwriteall(::fileno(f.disk), p, n, f.pos)) {
        // The stream's error, with errno the system's reason (the failed move to the disk or
        // the failed write there), which the channel reports.
        if (errno == 0) errno = EIO;
        return -1;
    }
    f.pos += static_cast<std::int64_t>(n);
    f.size = std::max(f.size, f.pos);
    return static_cast<ssize_t>(n);
}

int cookieseek(void* cookie, off64_t* off, int whence)
{
    auto& f = *static_cast<MemFile*>(cookie);
    std::int64_t at = *off;
    if (whence == SEEK_CUR) at += f.pos;
    else if (whence == SEEK_END) at += memfilesize(f);
    else if (whence != SEEK_SET) return -1;
    if (at < 0) return -1;
    f.pos = at;
    *off = at;
    return 0;
}

int cookieclose(void* cookie)
{
    auto* f = static_cast<MemFile*>(cookie);
    if (f->base) ::munmap(f->base, f->cap);
    if (f->disk) std::fclose(f->disk);
    delete f;
    return 0;
}

}  // namespace

std::FILE* memfileopen(MemFile*& file)
{
    auto* f = new MemFile;
    const cookie_io_functions_t io{cookieread, cookiewrite, cookieseek, cookieclose};
    std::FILE* fp = ::fopencookie(f, "w+", io);
    if (!fp) {
        delete f;
        file = nullptr;
        return nullptr;
    }
    file = f;
    return fp;
}

std::int64_t memfilesize(const MemFile& f)
{
    if (f.disk) {
        const off_t end = ::lseek(::fileno(f.disk), 0, SEEK_END);
        return end < 0 ? -1 : static_cast<std::int64_t>(end);
    }
    return f.size;
}

bool memfiletruncate(MemFile& f, std::int64_t size)
{
    if (size < 0) return false;
    // A size past the end lengthens the file with zeros, as on the disk: the room past the
    // file's end always reads as zeros.
    if (size > f.size && !memfile_growroom(f, static_cast<std::size_t>(size)) && !f.disk) return false;
    if (f.disk) return ::ftruncate(::fileno(f.disk), static_cast<off_t>(size)) == 0;
    if (size < f.size) {
        // The bytes cut off read as zeros should the file grow over them again.
        std::memset(f.base + size, 0, static_cast<std::size_t>(f.size - size));
    }
    f.size = size;
    return true;
}

bool memfileinmemory(const MemFile& f) { return f.disk == nullptr; }

bool memfilespill(MemFile& f)
{
    if (f.disk) return true;
    std::FILE* t = opentempfile();
    if (!t) return false;
    if (f.size > 0 && !memfile_pwriteall(::fileno(t), f.base, static_cast<std::size_t>(f.size), 0)) {
        const int err = errno;
        std::fclose(t);
        errno = err;
        return false;
    }
    if (f.base) ::munmap(f.base, f.cap);
    f.base = nullptr;
    f.cap = 0;
    f.disk = t;
    return true;
}

unsigned char* memfilewrite(MemFile& f, std::int64_t from, std::size_t bytes)
{
    if (f.disk || from < 0 || from > f.size) return nullptr;
    if (!memfile_growroom(f, static_cast<std::size_t>(from) + bytes)) return nullptr;
    return f.base + from;
}

void memfileextend(MemFile& f, std::int64_t end)
{
    if (!f.disk && end <= static_cast<std::int64_t>(f.cap)) f.size = std::max(f.size, end);
}

const unsigned char* memfileread(const MemFile& f, std::int64_t from)
{
    if (f.disk || f.base == nullptr || from < 0 || from > f.size) return nullptr;
    return f.base + from;
}

}  // namespace marvex
