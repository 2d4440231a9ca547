// The include scan of one stretch of a model file's text, so that the stretches of a large
// file can be scanned on the cores and their notes joined in file order.
//
// A stretch is scanned as the include scan walks a file line by line: every line that
// starts a card is counted as a GRID or element card, noted as the start of a GRID,
// element or coordinate-system card, or read as an INCLUDE entry (whose name may continue
// on the lines after it, read past the stretch's end when it must); the first line the
// scan cannot take (a replication line, a superelement section, a bad INCLUDE entry) ends
// the scan of the stretch and is noted. The notes carry offsets of the text and line
// numbers counted from the stretch's first line, so that the joiner can place them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/nastran_walk.hpp"

namespace marvex {

// The kinds of card whose stretches the include scan notes (SpanKind order).
inline constexpr std::size_t kSpanKinds = 3;

// One kind's cards in a scanned stretch: the first line of its first card and the lines
// before that line, and where its stretch has reached: the end of the line that starts a
// card after its last card, or, while that card may still run on (`open`), the end of its
// last line in the stretch.
struct KindNote {
    bool any = false;
    bool open = false;
    std::size_t from = 0, to = 0;
    std::int64_t lineno = 0;
};

// An INCLUDE entry: its name and the number of its INCLUDE line.
struct IncludeNote {
    std::string name;
    std::int64_t line = 0;
};

enum class ScanFault { None, Replicated, Super, NoApostrophe, BlankLine };

struct LineScan {
    std::int64_t grids = 0, elements = 0;
    // The end of the first line of the stretch that starts a card; npos when none does.
    std::size_t firsthead = std::string_view::npos;
    std::array<KindNote, kSpanKinds> kind;
    std::vector<IncludeNote> includes;
    std::size_t end = 0;     // offset after the last line read
    std::int64_t lines = 0;  // lines read
    ScanFault fault = ScanFault::None;
    CardLine faultline;      // the line that could not be taken (its number counted as above)
    std::string faulttext;   // the card image of an INCLUDE line without an apostrophe
    std::int64_t faultentry = 0;  // the INCLUDE line of a bad entry
    // An INCLUDE entry runs past the end of the text, which is not the end of the file: the
    // scan ends before its INCLUDE line, at `end`.
    bool cut = false;
    // The first line of the stretch that spells INCLUDE in mixed case (`mixedinclude`),
    // which is not read as an entry; the joiner warns of it.
    bool mixed = false;
    CardLine mixedline;
};

// The kind of the card a line that starts one begins, if it is one of the span kinds.
std::optional<SpanKind> cardkind(std::string_view card);
// An INCLUDE line; a BEGIN SUPER=n or BEGIN BULK SUPER=n line (a superelement section).
bool isinclude(std::string_view card);
// A line whose columns 1-7 spell INCLUDE in mixed case ("Include"): an INCLUDE entry is
// written in upper or in lower case, so the line is not one, and the scan says so.
bool mixedinclude(std::string_view card);
bool issuper(std::string_view card);

// Scans the lines that start in [from, to) of `text` (`from` a line start). An INCLUDE
// entry may read on to the end of `text`; `fileends` says that the file ends there too.
void scanlines(std::string_view text, std::size_t from, std::size_t to, bool fileends, LineScan& out);

}  // namespace marvex
