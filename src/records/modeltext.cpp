// Model files streamed through a buffer per scan.
#include "records/modeltext.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace marvex {

namespace {

constexpr std::size_t kChunk = std::size_t{256} << 10;  // bytes read at once

}  // namespace

bool readablefile(const std::string& path)
{
    TextStream t;
    return t.open(path);
}

bool TextStream::open(const std::string& path)
{
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void TextStream::hold(std::string_view text)
{
    close();
    held_ = true;
    text_ = text;
}

void TextStream::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = false;
    text_ = {};
    base_ = have_ = 0;
    atend_ = false;
}

void TextStream::fill(std::size_t pos)
{
    if (buf_.empty()) {
        buf_.resize(kChunk);
    } else if (pos == base_ && have_ == buf_.size() && !atend_) {
        buf_.resize(buf_.size() * 2);  // a line longer than the buffer
    }
    base_ = pos;
    have_ = 0;
    atend_ = false;
    while (have_ < buf_.size()) {
        ssize_t n = ::pread(fd_, buf_.data() + have_, buf_.size() - have_, static_cast<off_t>(base_ + have_));
        if (n <= 0) {
            atend_ = true;  // the end of the file (a file that cannot be read ends here)
            break;
        }
        have_ += static_cast<std::size_t>(n);
    }
}

bool TextStream::line(std::size_t pos, std::size_t stop, std::string_view& text, std::size_t& next)
{
    if (held_) {
        std::size_t end = text_.size() < stop ? text_.size() : stop;
        if (pos >= end) return false;
        const char* from = text_.data() + pos;
        std::size_t left = end - pos;
        const void* nl = std::memchr(from, '\n', left);
        std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - from) : left;
        text = std::string_view(from, len);
        next = pos + (nl ? len + 1 : len);
        return true;
    }
    if (fd_ < 0 || pos >= stop) return false;
    for (;;) {
        if (pos >= base_ && pos - base_ <= have_) {
            std::size_t avail = base_ + have_ - pos;
            std::size_t limit = stop - pos < avail ? stop - pos : avail;
            const char* from = buf_.data() + (pos - base_);
            const void* nl = limit > 0 ? std::memchr(from, '\n', limit) : nullptr;
            if (nl) {
                auto len = static_cast<std::size_t>(static_cast<const char*>(nl) - from);
                text = std::string_view(from, len);
                next = pos + len + 1;
                return true;
            }
            if (limit < avail || atend_) {
                // The line ends at the stop or at the end of the file.
                if (limit == 0) return false;
                text = std::string_view(from, limit);
                next = pos + limit;
                return true;
            }
        }
        fill(pos);
    }
}

}  // namespace marvex
