// NASTRAN punch text (`pchfile`) as the case readers read it, and its header parser.
//
// A punch file is a sequence of blocks; a block starts at a line beginning "$TIT", goes on
// with "$" header lines up to "$SUBCASE ID =" and an optional step line ("$EIGENVALUE",
// "$FREQUENCY", "$TIME", "$LOAD FACTOR"), then holds data lines. `parsepchhdr` reads one
// block's header, decides whether the deck selects it, and finds or creates its case row.
// It remembers the run's first selected block (CaseTab::pchmem): when that block comes
// again the file repeats its content, and everything read so far is discarded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/casekinds.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct PchFeed;

// `outform` codes.
namespace outform {
inline constexpr int kReal = 0, kMagPhase = 1, kRealImag = 2;
}
// `wantkind` codes of the calling reader.
namespace wantkind {
inline constexpr int kDisp = 1, kTemp = 3, kStress = 4;
}

inline constexpr std::size_t kPchLineLen = 150;

// The line a punch reader shares with the parser, and where it comes from.
struct PchCursor {
    int unit = 13;             // the results channel
    std::string file;          // its file name, for messages
    std::string line;          // current line (at most 150 characters)
    bool pending = false;      // the line has not been handled yet
    bool eof = false;          // the file ended (also: right after "$SUBCASE")
    PchFeed* feed = nullptr;   // the file's lines come from this feed, not from the channel
};

// Reads the next line into the cursor (cut to `maxlen` characters); false at end of file.
bool pchread(RunContext& ctx, PchCursor& cur, std::size_t maxlen = kPchLineLen);

// The number of the line last read, for messages.
std::int64_t pchlineno(const RunContext& ctx, const PchCursor& cur);

// "   in file <name>, line <n>" for the line last read ("in the punch text converted from
// <name>" for an OP2 or OP4 file): the closing line of a reader's stop on a line it cannot
// read. The second form names line `lineno` of the same file.
std::string pchwhere(const RunContext& ctx, const PchCursor& cur);
std::string pchwhere(const RunContext& ctx, const PchCursor& cur, std::int64_t lineno);

// True when the line holds nothing but blanks (a data line never does).
bool pchblank(std::string_view line);

// The cursor holds a blank line where a data line or a continuation line of a block is
// due. Blank lines that run to the end of the file end it: the call returns with the file
// read to its end. Any other line after them stops the run with "     **ERROR: blank line
// in <kind> punch block" and the file and number of the first blank line, on the screen
// and in the report (`kind`: "disp", "act", "stress").
void pchblanklines(RunContext& ctx, PchCursor& cur, std::size_t maxlen, std::string_view kind);

// Reads on (from the line in hand, if any) to the next line beginning "$TIT", dropping the
// lines before it, and leaves it in hand for the header parser; false at the end of the file.
bool pchnexttitle(RunContext& ctx, PchCursor& cur, std::size_t maxlen);

// A block of more records than this gets the note of pchbigcase (once per read).
inline constexpr std::int64_t kPchBigCase = 10000000;

// The report's note on a case of more than 10,000,000 records: " ", " ***File contains data
// for more than 10,000,000", "    nodes. Efficient read option set turned off", " ". The
// readers find grids through an index, so nothing about the reading changes; the note
// tells the user the case is that large.
void pchbigcase(RunContext& ctx);

struct PchHeader {
    bool selected = false;
    bool restart = false;
    int outform = 0;
    int elemcode = 0;
    int caseindex = 0;
    CaseKind casekind = CaseKind::Static;
    PchKind pchkind = PchKind::None;
    int subcase = 0;
    int mode = 1;
    double stepval = 0.0;
    double tfac = 1.0, rfac = 1.0;
};

// True when a block of this `pchkind` is one the reader of `want` accepts.
bool pchaccepts(int want, PchKind kind);

// Parses the header of the block whose "$TIT" line the cursor holds (pending set). The
// subcase-id offset is that of the current file. On return the cursor's pending flag says
// whether its line still has to be handled by the caller.
PchHeader parsepchhdr(RunContext& ctx, CaseTab& tab, int offset, PchCursor& cur, int want);

}  // namespace marvex
