// Model files mapped into memory once for every scan.
#include "model/modeltext.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marvex {

namespace {

// Keeps one text per file slot and hands it out again as long as the file on disk is unchanged.
// Each request compares the file's present state with the one noted at mapping and maps anew on a
// difference. A scan then reads the text and releases pages behind it, and the next request resets
// that mark.
constexpr std::size_t kPage = 4096;

// A file replaced by renaming shows up by its inode, one edited in place by its size or its time
// in nanoseconds.
bool samefile(const MappedText& t, const struct stat& st)
{
    return t.dev == static_cast<std::uint64_t>(st.st_dev) && t.ino == static_cast<std::uint64_t>(st.st_ino) &&
           t.size == static_cast<std::int64_t>(st.st_size) &&
           t.mtime == static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::unique_ptr<MappedText> mapfile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The state is taken from the open descriptor, so what is noted belongs to the very file that
    // gets mapped.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    auto t = std::make_unique<MappedText>();
    t->path = path;
    t->dev = static_cast<std::uint64_t>(st.st_dev);
    t->ino = static_cast<std::uint64_t>(st.st_ino);
    t->size = static_cast<std::int64_t>(st.st_size);
    t->mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    auto len = static_cast<std::size_t>(st.st_size);
    // A mapping of length 0 is refused by the system, so an empty file gives an object with empty
    // text, not null.
    if (len > 0) {
        void* m = ::mmap(nullptr, len, PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
            ::madvise(m, len, MADV_SEQUENTIAL);
            t->map = m;
            t->maplen = len;
            t->text = std::string_view(static_cast<const char*>(m), len);
        } else {
            // Read it whole instead (a file system that cannot map).
            t->owned.resize(len);
            std::size_t got = 0;
            while (got < len) {
                // One read may return less than was asked for, hence the loop.
                ssize_t n = ::read(fd, t->owned.data() + got, len - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            t->owned.resize(got);
            t->text = t->owned;
        }
    }
    ::close(fd);
    return t;
}

}  // namespace

MappedText::~MappedText()
{
    if (map) ::munmap(map, maplen);
}

void MappedText::release(std::size_t upto)
{
    if (!map) return;
    // Only whole pages can go: upto 10000 gives 8192, and the page still being read stays.
    std::size_t end = upto / kPage * kPage;
    if (end <= released) return;
    ::madvise(static_cast<char*>(map) + released, end - released, MADV_DONTNEED);
    released = end;
}

const MappedText* modeltext(ModelText& cache, int slot, const std::string& path)
{
    auto k = static_cast<std::size_t>(slot);
    if (cache.files.size() <= k) cache.files.resize(k + 1);
    std::unique_ptr<MappedText>& t = cache.files[k];
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        t.reset();
        return nullptr;
    }
    // Replacing the entry frees the old text, so pointers and views taken from this slot before
    // become invalid.
    if (!t || t->path != path || !samefile(*t, st)) t = mapfile(path);
    if (t) t->released = 0;  // a new scan starts at the top
    return t.get();
}

}  // namespace marvex
