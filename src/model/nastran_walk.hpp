// One pass over a NASTRAN model: the model file (channel 12) from its first line, then
// every INCLUDE file in list order. The include, coordinate, element and grid scans walk
// the model this way; a card's continuation lines are taken from the same file only.
//
// Each scan streams the files it visits (modeltext.hpp) and copies every line it hands on
// into the card line, so a line stays valid however far the scan has read since; only a
// line holding tabs is copied a second time (to expand them to its field boundaries). No
// include file is held open between scans, so a model may be split over any number of
// files.
//
// Bulk-data lines as the walk hands them on (`CardLine`):
//  - a tab moves to the next field boundary, as NASTRAN reads it: 8 columns, 16 in the
//    data fields of a large-field line (an asterisk in its first field); in a free-field
//    line (a comma in its first field) a tab is a blank;
//  - lines holding a `$` in column 1 are comments wherever they stand and are passed over,
//    also between a card and its continuation lines;
//  - the card image is the first 80 columns; columns past the end of a line are blank.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/modelrecords.hpp"
#include "records/modeltext.hpp"

namespace marvex {

struct RunContext;

// The channel the include files were read on; no other file of the run uses it.
inline constexpr int kIncludeUnit = 1200;

// One line of the model, held in the card line itself.
struct CardLine {
    static constexpr std::size_t kShort = 96;  // lines up to this length are held in place
    std::int64_t lineno = 0;   // 1-based within its file
    int file = 0;              // 0 the model file, n include file n
    bool expanded = false;     // tabs expanded into `buf`
    std::size_t rawlen = 0;
    std::size_t buflen = 0;
    std::array<char, kShort> shorttext{};
    std::string longtext;      // a longer line
    std::array<char, 80> buf{};

    CardLine() = default;
    CardLine(const CardLine& o) { *this = o; }
    // Copies what the line holds, not the whole of its buffers.
    CardLine& operator=(const CardLine& o)
    {
        if (this == &o) return *this;
        lineno = o.lineno;
        file = o.file;
        expanded = o.expanded;
        rawlen = o.rawlen;
        buflen = o.buflen;
        if (rawlen <= kShort) {
            std::copy_n(o.shorttext.begin(), rawlen, shorttext.begin());
        } else {
            longtext = o.longtext;
        }
        if (expanded) std::copy_n(o.buf.begin(), buflen, buf.begin());
        return *this;
    }

    // The line as written (without its line end).
    std::string_view raw() const
    {
        return rawlen <= kShort ? std::string_view(shorttext.data(), rawlen) : std::string_view(longtext);
    }
    // The card image: up to 80 columns, tabs expanded.
    std::string_view card() const
    {
        if (expanded) return std::string_view(buf.data(), buflen);
        return rawlen <= kShort ? std::string_view(shorttext.data(), rawlen < 80 ? rawlen : 80)
                                : std::string_view(longtext).substr(0, 80);
    }
    // Column c (1-based) of the card image; blank past its end.
    char col(int c) const
    {
        std::string_view s = card();
        return static_cast<std::size_t>(c) <= s.size() ? s[static_cast<std::size_t>(c - 1)] : ' ';
    }
};

struct ModelWalk {
    int file = 0;                 // 0 the model file, n include file n
    std::string_view announce;    // report line at the start of an include file (DIAGPRT >= 2)
    TextStream text;              // the current file
    std::size_t pos = 0;          // byte offset of the next line in the current file
    std::int64_t lineno = 0;      // lines of the current file handed on so far
    std::size_t stop = SIZE_MAX;  // the walk ends in the current file at this offset
    std::optional<SpanKind> kind;  // the card kind whose stretches the walk keeps to; none: all lines
};

// Channel of the model file (0) or of include file n (the include channel).
int modelunit(const RunContext& ctx, int file);

// Name of the model file (0) or of include file n, and the message line that names the
// INCLUDE entry at `line` of that file.
std::string modelfilename(const RunContext& ctx, int file);
std::string includeentryline(const RunContext& ctx, int file, std::int64_t line);

// The message line that names the file and line of a card line: "   in file <name>, line <n>".
std::string cardwhere(const RunContext& ctx, const CardLine& line);

// Checks that include file n (1-based) of the include list can be read. Stops the run when
// it cannot, naming it and the line of the INCLUDE entry.
void openincludefile(RunContext& ctx, int n);

// Starts a walk at the first line of the model file. `announce` is the text written before
// the include number when the walk moves into an include file, e.g.
// "Search for Elems in include file# =".
void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce);

// The same, for a scan that looks only at one kind of card: where the include scan has
// noted the stretch of each file that holds that kind, the walk visits only those lines
// (a file without such cards gives none). Without the include scan's notes it walks every
// line.
void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce, SpanKind kind);

// Moves the walk to the first line of include file n (already checked with
// openincludefile), without announcing it.
void enterfile(RunContext& ctx, ModelWalk& walk, int n);

// Moves the walk into the next include file (checked, and announced at DIAGPRT 2 and up);
// false when none is left.
bool nextmodelfile(RunContext& ctx, ModelWalk& walk);

// Next line of the model that is not a comment; at the end of a file the walk moves on to
// the next include file. False when every file has been read.
bool nextcard(RunContext& ctx, ModelWalk& walk, CardLine& line);

// Next line of the current file that is not a comment (a continuation line); false at its
// end.
bool nextcont(RunContext& ctx, ModelWalk& walk, CardLine& line);

// Next line of the current file whatever it holds; false at its end.
bool nextraw(RunContext& ctx, ModelWalk& walk, CardLine& line);

// The same as 80-column card images, comments included (every line of the model in turn).
bool nextline(RunContext& ctx, ModelWalk& walk, std::string& line);
bool nextinfile(RunContext& ctx, ModelWalk& walk, std::string& line);

// Name of the current file and the number of the line last read, for messages.
std::string walkfile(const RunContext& ctx, const ModelWalk& walk);
std::int64_t walkline(const RunContext& ctx, const ModelWalk& walk);

// Copies a line into a card line (tabs expanded); used for lines that do not come from a
// walk.
void makecardline(std::string_view raw, CardLine& line);

}  // namespace marvex
