// The bulk data of one model file read a window at a time and parsed on the cores.
//
// The grid and element scans decode their cards into plain records before anything is
// done with them, and the decoding of a card depends on its own lines alone: a card starts
// at a line with a letter in column 1 and its continuation lines never reach past the next
// such line (a line that starts a card always ends the card before it). So a scan reads
// the stretch of a file it visits (nastran_walk.hpp) in windows that end just before a
// line that starts a card, with that line still readable as the last continuation a card
// may look at; it cuts each window into blocks at line ends and decodes the cards whose
// first line stands in a block on the cores, each block into records of its own. A
// card's continuation lines may lie in the next block: the block that reads the card
// takes them, and the next block passes them over as lines that start no card. The scan
// then takes the blocks' records in file order, so the model, the counts and every
// message are those of the walk line by line, whatever the number of threads; a decoding
// fault is noted in its block (its first) and stops the run when the records before it
// have been taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/parallelblocks.hpp"
#include "common/textwindow.hpp"

namespace marvex {

struct RunContext;
struct ModelWalk;
struct CardLine;

// One window of a file's stretch: the text from a line start; cards are decoded only from
// lines that start before `heads`, the lines after it only serve as continuations. The
// bytes are those of the text window (common/textwindow.hpp) the stretch is read through:
// a window's tens of megabytes come on huge pages, first touched on the cores as the
// pieces are read, and given back in a few pages rather than thousands.
struct ModelWindow {
    int file = 0;
    std::string_view text;
    std::size_t heads = 0;
    std::int64_t lineno = 0;  // lines of the file before the window
};

// The file's bytes [from, from + want) in the window, fewer where the file ends; a read
// that fails stops the run with the file and the system's message.
std::string_view readwindow(RunContext& ctx, TextWindow& win, std::uint64_t from, std::size_t want);

// A block of a window: the lines that start in [from, to); `lineno` lines of the file
// stand before its first line.
struct ModelBlock {
    std::size_t from = 0, to = 0;
    std::int64_t lineno = 0;
};

// The number of the line that starts at `off` of the window, from a block before it.
std::int64_t windowlineno(const ModelWindow& w, const ModelBlock& b, std::size_t off);

// Lines of a window read in turn from a position, as the walk hands them on: the line
// end and a carriage return before it dropped, the card image made (tabs expanded).
struct WindowLines {
    const ModelWindow& w;
    std::size_t pos;
    std::int64_t lineno;

    // The next line, comments included; false at the window's end.
    bool raw(CardLine& line);
    // The next line that is not a comment (a continuation line); false at the window's end.
    bool cont(CardLine& line);
};

// True when the model's files are read in windows: each file is reached by its name, the
// window size is not 0 (0 walks the files line by line) and the process has more than one
// core to run on.
bool windowedmodel(const RunContext& ctx, TextBlocks sizes);

// Reads the stretch of every file the walk visits, starting with the walk's current file
// (as started by startwalk) and moving into the include files as the walk does (with its
// announcements and checks), and hands each window and its blocks to `take`.
void forwindows(RunContext& ctx, ModelWalk& walk, TextBlocks sizes,
                const std::function<void(const ModelWindow&, const std::vector<ModelBlock>&)>& take);

}  // namespace marvex
