// Text windows of a file: pieces read on the cores, interrupted reads resumed, a failed
// read reported with the system's message.
#include "common/textwindow.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/hugepages.hpp"
#include "common/parallelblocks.hpp"

namespace marvex {

namespace {

// Bytes read in one piece: the pieces of a window are read on the cores.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

}  // namespace

std::vector<std::string> textreaderror(const TextReadError& e)
{
    return {" **Error: Read error in file " + e.file, "   " + e.reason};
}

TextWindow::~TextWindow()
{
    close();
    hugefree(bytes_, room_);
}

bool TextWindow::open(const std::string& path, PieceRead read)
{
    close();
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    read_ = read != nullptr ? read : &::pread;
    path_ = path;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

void TextWindow::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    size_ = 0;
    have_ = 0;
    start_ = 0;
    atend_ = false;
}

void TextWindow::room(std::size_t want, std::size_t keep)
{
    if (want <= room_) return;
    char* bigger = static_cast<char*>(hugealloc(want));
    if (keep > 0) std::memcpy(bigger, bytes_, keep);
    hugefree(bytes_, room_);
    bytes_ = bigger;
    room_ = want;
}

std::size_t TextWindow::readat(char* to, std::uint64_t at, std::size_t want)
{
    const std::size_t pieces = (want + kReadPiece - 1) / kReadPiece;
    std::vector<std::size_t> got(pieces, 0);
    std::vector<int> fault(pieces, 0);
    foreachblock(pieces, [&](std::size_t k) {
        const std::size_t a = k * kReadPiece, b = std::min(want, a + kReadPiece);
        while (a + got[k] < b) {
            const ssize_t n = read_(fd_, to + a + got[k], b - a - got[k], static_cast<off_t>(at + a + got[k]));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fault[k] = errno != 0 ? errno : EIO;
            if (n <= 0) break;
            got[k] += static_cast<std::size_t>(n);
        }
    });
    // The pieces in file order: a failed read stops the reading, a piece cut short is
    // where the file ends (what lies after it is not the file's).
    std::size_t have = 0;
    for (std::size_t k = 0; k < pieces; ++k) {
        if (fault[k] != 0) throw TextReadError{path_, std::strerror(fault[k])};
        have += got[k];
        if (got[k] < std::min(want, (k + 1) * kReadPiece) - k * kReadPiece) {
            atend_ = true;
            break;
        }
    }
    return have;
}

std::string_view TextWindow::fill(std::uint64_t from, std::size_t want)
{
    room(want, 0);
    start_ = from;
    have_ = 0;
    atend_ = false;
    have_ = readat(bytes_, from, want);
    return text();
}

std::string_view TextWindow::slide(std::size_t drop, std::size_t want)
{
    drop = std::min(drop, have_);
    const std::size_t keep = have_ - drop;
    if (drop > 0 && keep > 0) std::memmove(bytes_, bytes_ + drop, keep);
    start_ += drop;
    have_ = keep;
    room(std::max(want, keep), keep);
    if (want > keep && !atend_) have_ += readat(bytes_ + keep, start_ + keep, want - keep);
    return text();
}

}  // namespace marvex
