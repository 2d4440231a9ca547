// Punch file windows: read, cut at line ends, data-line fields read on the cores.
#include "cases/pchfilelines.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/fortran_read.hpp"
#include "results/punchfield.hpp"

namespace marvex {

namespace {

// Bytes read in one piece: the pieces of a window are read on the cores, so that the copy
// out of the page cache is not one thread's work.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Reads on until the window holds `want` bytes or the file ends.
void readmore(PchFeed& feed, std::size_t want)
{
    if (want > feed.room) {
        auto bigger = std::make_unique_for_overwrite<char[]>(want);
        if (feed.have > 0) std::memcpy(bigger.get(), feed.buf.get(), feed.have);
        feed.buf = std::move(bigger);
        feed.room = want;
    }
    const std::size_t need = want - feed.have;
    const std::size_t pieces = (need + kReadPiece - 1) / kReadPiece;
    std::vector<std::size_t> got(pieces, 0);
    char* base = feed.buf.get() + feed.have;
    foreachblock(pieces, [&](std::size_t k) {
        const std::size_t a = k * kReadPiece, b = std::min(need, a + kReadPiece);
        while (a + got[k] < b) {
            const ssize_t n = ::pread(feed.fd, base + a + got[k], b - a - got[k], static_cast<off_t>(feed.fileoff + a + got[k]));
            if (n <= 0) break;
            got[k] += static_cast<std::size_t>(n);
        }
    });
    std::size_t read = 0;
    for (std::size_t k = 0; k < pieces; ++k) {
        read += got[k];
        if (got[k] < std::min(need, (k + 1) * kReadPiece) - k * kReadPiece) {
            feed.atend = true;  // the file ends inside this piece
            break;
        }
    }
    if (pieces == 0) feed.atend = true;
    feed.have += read;
    feed.fileoff += read;
}

// The lines of [from, to) of the window: their number.
std::size_t countlines(const PchFeed& feed, std::size_t from, std::size_t to, bool last)
{
    std::size_t n = 0;
    const char* p = feed.buf.get() + from;
    const char* end = feed.buf.get() + to;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++n;
        ++p;
    }
    // The file's last line without a line feed.
    if (last && to > from && feed.buf[to - 1] != '\n') ++n;
    return n;
}

void parseline(const PchFeed& feed, std::size_t off, std::size_t len, PchLine& out)
{
    const char* text = feed.buf.get() + off;
    if (len > 0 && text[len - 1] == '\r') --len;
    out.off = off;
    out.len = static_cast<std::uint32_t>(len);
    const std::string_view cut(text, std::min(len, feed.parsecut));
    out.id = 0;
    out.idok = resultint(column(cut, 1, 10), out.id);
    out.valok = punchvalues(cut, out.v);
}

// Fills the line rows [first, ...) from the lines of [from, to).
void parselines(PchFeed& feed, std::size_t from, std::size_t to, std::size_t first)
{
    std::size_t row = first;
    std::size_t start = from;
    while (start < to) {
        const void* nl = std::memchr(feed.buf.get() + start, '\n', to - start);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - feed.buf.get()) : to;
        parseline(feed, start, end - start, feed.lines[row++]);
        start = end + 1;
    }
}

// Reads the next window: the part line left at the end of the last one, then new bytes up
// to the window's size, and parses its whole lines. False when no line is left.
bool refill(PchFeed& feed)
{
    std::size_t used = 0;
    if (feed.nlines > 0) {
        // Past the last line handed on: its line end (and carriage return) too.
        used = feed.lines[feed.nlines - 1].off + feed.lines[feed.nlines - 1].len;
        const void* nl = std::memchr(feed.buf.get() + used, '\n', feed.have - used);
        used = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - feed.buf.get()) + 1 : feed.have;
    }
    if (used > 0) std::memmove(feed.buf.get(), feed.buf.get() + used, feed.have - used);
    feed.have -= used;
    feed.nlines = 0;
    feed.at = 0;
    std::size_t window = std::max<std::size_t>(feed.sizes.window, 1);
    std::size_t whole = 0;  // the bytes of whole lines
    for (;;) {
        if (!feed.atend) readmore(feed, std::max(window, feed.have + 1));
        if (feed.atend) {
            whole = feed.have;
            break;
        }
        const char* b = feed.buf.get();
        const char* last = static_cast<const char*>(::memrchr(b, '\n', feed.have));
        if (last != nullptr) {
            whole = static_cast<std::size_t>(last - b) + 1;
            break;
        }
        window *= 2;  // a line longer than the window
    }
    if (whole == 0) return false;
    const std::string_view text(feed.buf.get(), whole);
    const std::vector<std::size_t> starts = lineblocks(text, feed.sizes.block);
    const std::size_t nb = starts.size();
    std::vector<std::size_t> first(nb + 1, 0);
    auto blockend = [&](std::size_t b) { return b + 1 < nb ? starts[b + 1] : whole; };
    foreachblock(nb, [&](std::size_t b) { first[b + 1] = countlines(feed, starts[b], blockend(b), b + 1 == nb && feed.atend); });
    for (std::size_t b = 0; b < nb; ++b) first[b + 1] += first[b];
    if (first[nb] > feed.lineroom) {
        feed.lines = std::make_unique_for_overwrite<PchLine[]>(first[nb]);
        feed.lineroom = first[nb];
    }
    feed.nlines = first[nb];
    foreachblock(nb, [&](std::size_t b) { parselines(feed, starts[b], blockend(b), first[b]); });
    return feed.nlines > 0;
}

}  // namespace

PchFeed::~PchFeed()
{
    if (fd >= 0) ::close(fd);
}

bool feedopen(PchFeed& feed, const std::string& path, TextBlocks sizes, std::size_t parsecut)
{
    if (feed.fd >= 0) ::close(feed.fd);
    feed.fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    feed.sizes = sizes;
    feed.parsecut = parsecut;
    feed.atend = false;
    feed.fileoff = 0;
    feed.have = 0;
    feed.nlines = 0;
    feed.at = 0;
    feed.lineno = 0;
    return feed.fd >= 0;
}

const PchLine* feednext(PchFeed& feed)
{
    if (feed.at >= feed.nlines && (feed.fd < 0 || !refill(feed))) return nullptr;
    ++feed.lineno;
    return &feed.lines[feed.at++];
}

}  // namespace marvex
