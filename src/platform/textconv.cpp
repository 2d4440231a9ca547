// Text conversions between blank-padded engine texts and NUL-terminated library texts.
#include "platform/textconv.hpp"

#include <algorithm>
#include <cstring>

namespace marvex {

namespace {

// Number of characters up to and including the last non-blank (0 for an all-blank text).
std::size_t trimmedlen(std::string_view s)
{
    // Only the blank counts as padding: "ab  " gives 2, while a trailing tab or NUL would be
    // counted as text.
    std::size_t n = s.find_last_not_of(' ');
    return n == std::string_view::npos ? 0 : n + 1;
}

}  // namespace

std::size_t ftocstr(std::span<const char> src, std::size_t srclen, std::span<char> dst, std::size_t dstlen,
                    std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Both elements must lie wholly inside their buffers. Texts before the refused one have
        // already been converted by then.
        if ((i + 1) * srclen > src.size() || (i + 1) * dstlen > dst.size()) return i + 1;
        std::string_view text(src.data() + i * srclen, srclen);
        std::size_t n = trimmedlen(text);
        // The NUL needs a place of its own: a full "abcd" with dstlen 4 needs 5 characters and is
        // refused.
        if (n + 1 > dstlen) return i + 1;
        char* out = dst.data() + i * dstlen;
        // Source and destination may be the same storage.
        if (n > 0) std::memmove(out, text.data(), n);
        out[n] = '\0';
    }
    return 0;
}

bool ftocstr(std::string& text)
{
    if (text.empty()) return false;
    return ftocstr(std::span<const char>(text.data(), text.size()), text.size(),
                   std::span<char>(text.data(), text.size()), text.size(), 1) == 0;
}

void ctofstr(std::span<char> texts, std::size_t len, std::size_t count)
{
    if (len == 0) return;
    // Limits the work to whole elements, so a count that is too large cannot run past the buffer.
    count = std::min(count, texts.size() / len);
    for (std::size_t i = 0; i < count; ++i) {
        char* elem = texts.data() + i * len;
        // Testing k before decrementing it lets the unsigned index reach 0 without wrapping round.
        for (std::size_t k = len; k-- > 0;) {
            if (elem[k] == '\0') {
                elem[k] = ' ';
                break;
            }
        }
    }
}

void ctofstr(std::string& text)
{
    ctofstr(std::span<char>(text.data(), text.size()), text.size(), 1);
}

bool appendtrim(std::string& dest, std::string_view src)
{
    std::size_t a = trimmedlen(dest);
    std::size_t c = trimmedlen(src);
    if (c == 0) return true;
    // With dest "ab    " and src "cde ", a is 2 and c is 3; 5 fits in 6. The replacement swaps c
    // blanks for c characters, so the length of dest stays fixed.
    if (a + c > dest.size()) return false;
    dest.replace(a, c, src.substr(0, c));
    return true;
}

bool newsuffix(std::string& name, std::string_view suffix)
{
    std::size_t n = trimmedlen(name);
    if (n == 0) return true;
    std::string_view used(name.data(), n);
    std::size_t slash = used.find_last_of('/');
    std::size_t filepart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = used.find_last_of('.');
    // In "out.d/plot" the dot is at 3 but the file part starts at 6, so the name has no extension.
    bool hasdot = dot != std::string_view::npos && dot >= filepart;
    std::size_t keep = hasdot ? dot + 1 : n + 1;  // characters kept, the "." included
    suffix = suffix.substr(0, trimmedlen(suffix));
    // Tested before the first change to name; it also guarantees that name[n] exists when a dot
    // has to be added.
    if (keep + suffix.size() > name.size()) return false;
    if (!hasdot) name[n] = '.';
    // Blanking first removes the rest of a longer extension: "a.data" with "png" becomes "a.png ".
    std::fill(name.begin() + static_cast<std::ptrdiff_t>(keep), name.end(), ' ');
    name.replace(keep, suffix.size(), suffix);
    return true;
}

}  // namespace marvex
