// Text conversions between the engine's texts and the interface libraries' texts.
//
// The engine keeps every text as a fixed-length field padded with blanks (a file name is
// 492 characters, a component name 64, an assembly list 560); the interface libraries
// take NUL-terminated strings. These four routines move texts between the two forms and
// build the texts handed over. None of them ever writes past its buffer: a text that does
// not fit its destination is refused and reported to the caller, who names it in a message.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace marvex {

// Writes NUL-terminated copies of `count` blank-padded texts. Text i is src[i*srclen ..]
// (srclen characters); its copy goes to dst[i*dstlen ..]: the characters up to its last
// non-blank, then a NUL; the characters of the element after the NUL are left as they were.
// An all-blank text gives a NUL in the first position; inner blanks stay. src and dst may
// be the same storage (conversion in place, srclen == dstlen).
// Returns 0, or the 1-based number of the first text that does not fit its destination
// element together with its NUL (that text and the later ones are not written).
std::size_t ftocstr(std::span<const char> src, std::size_t srclen, std::span<char> dst, std::size_t dstlen,
                    std::size_t count);
// In-place conversion of one fixed-length text; false (text unchanged) when it has no room
// for the NUL, i.e. when its last character is not a blank.
bool ftocstr(std::string& text);

// Turns NUL-terminated texts back into blank-padded ones, in place: in each of the `count`
// elements of `len` characters the last NUL (searching from the element's end) becomes a
// blank. Only that one NUL is replaced.
void ctofstr(std::span<char> texts, std::size_t len, std::size_t count);
void ctofstr(std::string& text);

// Appends `src` without its trailing blanks right after the last non-blank character of
// the fixed-length text `dest` (its length is dest.size()). An all-blank source appends
// nothing. Returns false, leaving dest unchanged, when the result would not fit.
bool appendtrim(std::string& dest, std::string_view src);

// Replaces the extension of the fixed-length file name `name` with `suffix` (trailing
// blanks of the suffix are not copied): the name up to the last "." of its file part
// followed by the suffix, the rest blank. A name whose file part has no "." gets "." and
// the suffix appended; a "." in a folder name is not an extension. An all-blank name stays
// blank. Returns false, leaving name unchanged, when the new name would not fit.
bool newsuffix(std::string& name, std::string_view suffix);

}  // namespace marvex
