// Windows of a model file's stretch, cut before a line that starts a card, and their blocks.
#include "model/nastran_blocks.hpp"

#include <algorithm>
#include <cstring>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_walk.hpp"

namespace marvex {

namespace {

bool letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The start of the last line of `text` after its first that starts a card, or 0.
std::size_t lastcardstart(std::string_view text)
{
    for (std::size_t i = text.size(); i > 1; --i) {
        if (text[i - 2] == '\n' && letter(text[i - 1])) return i - 1;
    }
    return 0;
}

std::int64_t linesin(std::string_view text)
{
    std::int64_t n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++n;
        ++p;
    }
    return n;
}

// Cuts the window's heads into blocks and numbers their first lines; `after` is the
// number of lines before the line at `heads`.
std::vector<ModelBlock> windowblocks(const ModelWindow& w, TextBlocks sizes, std::int64_t& after)
{
    const std::string_view heads(w.text.data(), w.heads);
    const std::vector<std::size_t> starts = lineblocks(heads, sizes.block);
    std::vector<ModelBlock> blocks(starts.size());
    std::vector<std::int64_t> lines(starts.size(), 0);
    for (std::size_t b = 0; b < starts.size(); ++b) {
        blocks[b].from = starts[b];
        blocks[b].to = b + 1 < starts.size() ? starts[b + 1] : w.heads;
    }
    foreachblock(blocks.size(), [&](std::size_t b) { lines[b] = linesin(heads.substr(blocks[b].from, blocks[b].to - blocks[b].from)); });
    std::int64_t before = w.lineno;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        blocks[b].lineno = before;
        before += lines[b];
    }
    after = before;
    return blocks;
}

// The stretch [from, end) of one file, window by window.
void filewindows(RunContext& ctx, TextWindow& win, int file, std::size_t from, std::size_t end, std::int64_t lineno,
                 TextBlocks sizes, const std::function<void(const ModelWindow&, const std::vector<ModelBlock>&)>& take)
{
    ModelWindow w;
    w.file = file;
    std::size_t size = std::max<std::size_t>(sizes.window, 2);
    while (from < end) {
        const std::size_t to = std::min(end, from + size);
        w.text = readwindow(ctx, win, from, to - from);
        if (w.text.empty()) return;
        w.heads = w.text.size();
        if (from + w.text.size() < end) {
            // Cards are decoded up to the last line that starts one, and that line is kept
            // whole for the card before it to look at.
            const std::size_t cut = lastcardstart(w.text);
            const void* nl = cut > 0 ? std::memchr(w.text.data() + cut, '\n', w.text.size() - cut) : nullptr;
            if (nl == nullptr) {
                size *= 2;  // no such line within the window, or it runs past the window
                continue;
            }
            w.heads = cut;
            w.text = w.text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nl) - w.text.data()) + 1);
        }
        w.lineno = lineno;
        take(w, windowblocks(w, sizes, lineno));
        from += w.heads;
        size = std::max<std::size_t>(sizes.window, 2);
    }
}

}  // namespace

std::string_view readwindow(RunContext& ctx, TextWindow& win, std::uint64_t from, std::size_t want)
{
    try {
        return win.fill(from, want);
    } catch (const TextReadError& e) {
        stoprun(ctx, textreaderror(e));
    }
}

std::int64_t windowlineno(const ModelWindow& w, const ModelBlock& b, std::size_t off)
{
    return b.lineno + 1 + linesin(w.text.substr(b.from, off - b.from));
}

bool WindowLines::raw(CardLine& line)
{
    if (pos >= w.text.size()) return false;
    const char* base = w.text.data();
    const void* nl = std::memchr(base + pos, '\n', w.text.size() - pos);
    const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : w.text.size();
    std::string_view text(base + pos, end - pos);
    pos = nl ? end + 1 : end;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line.lineno = ++lineno;
    line.file = w.file;
    makecardline(text, line);
    return true;
}

bool WindowLines::cont(CardLine& line)
{
    while (raw(line)) {
        if (line.rawlen == 0 || line.raw()[0] != '$') return true;
    }
    return false;
}

bool windowedmodel(const RunContext& ctx, TextBlocks sizes)
{
    // On one core the blocks would only add the copying of their records: the walk reads
    // the same cards in the same order.
    if (sizes.window == 0 || rowthreads() <= 1) return false;
    const std::string name = ctx.io.name(ctx.units.model);
    return !name.empty() && readablefile(name);
}

void forwindows(RunContext& ctx, ModelWalk& walk, TextBlocks sizes,
                const std::function<void(const ModelWindow&, const std::vector<ModelBlock>&)>& take)
{
    for (;;) {
        if (walk.stop != 0) {
            // An include file that went away since it was checked reads empty, as in the walk.
            TextWindow win;
            if (win.open(modelfilename(ctx, walk.file), ctx.io.pieceread())) {
                const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(walk.stop, win.size()));
                filewindows(ctx, win, walk.file, walk.pos, end, walk.lineno, sizes, take);
            }
        }
        if (!nextmodelfile(ctx, walk)) return;
    }
}

}  // namespace marvex
