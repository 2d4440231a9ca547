// Punch file windows: read, cut at line ends, data-line fields read on the cores.
#include "cases/pchfilelines.hpp"

#include <algorithm>
#include <cstring>

#include "cases/tempcard.hpp"
#include "common/fortran_read.hpp"
#include "results/punchfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The window with its first `drop` bytes dropped and read on to `want` bytes; a read that
// fails stops the run.
std::string_view slidewindow(PchFeed& feed, std::size_t drop, std::size_t want)
{
    try {
        return feed.window.slide(drop, want);
    } catch (const TextReadError& e) {
        stoprun(*feed.ctx, textreaderror(e));
    }
}

// The lines of [from, to) of the window: their number.
std::size_t countlines(std::string_view text, std::size_t from, std::size_t to, bool last)
{
    std::size_t n = 0;
    const char* p = text.data() + from;
    const char* end = text.data() + to;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++n;
        ++p;
    }
    // The file's last line without a line feed.
    if (last && to > from && text[to - 1] != '\n') ++n;
    return n;
}

// The fields of a TEMP card, or of the continuation line of a large-field card, as the
// temperature reader reads them (tempcard.hpp).
void parsetemp(std::string_view cut, PchLine& out)
{
    out.tag = pchtag::kOther;
    out.valok = false;
    TempCard card;
    if (istempcard(cut)) {
        out.tag = tempform(cut) == TempForm::Large ? pchtag::kTempLarge : pchtag::kTempCard;
        out.valok = readtempcard(cut, card);
    } else if (istempcont(cut)) {
        out.tag = pchtag::kTempCont;
        out.valok = readtempcont(cut, card);
    } else {
        return;
    }
    out.id = card.g[0];
    out.g2 = card.g[1];
    out.g3 = card.g[2];
    for (std::size_t k = 0; k < 3; ++k) out.v[k] = card.t[k];
}

// The fields of a line of element stresses or strains, as the stress reader reads them:
// the element id and system of an element line, the values of a continuation line, whose
// first field is passed over on every seventh line.
void parsestress(std::string_view cut, PchLine& out)
{
    out.id = 0;
    out.g2 = 0;
    out.idok = resultint(column(cut, 1, 10), out.id);
    out.tag = resultint(column(cut, 21, 8), out.g2) ? pchtag::kCidOk : 0;
    if (punchreal(punchvaluefield(cut, 0), 6, out.v[0])) out.tag |= pchtag::kFirstOk;
    out.valok = punchreal(punchvaluefield(cut, 1), 6, out.v[1]) && punchreal(punchvaluefield(cut, 2), 6, out.v[2]);
}

// The fields of a line of modal factors, as the modal-factor reader reads them: the point
// or the step value of an entry line, the value fields of every line, read without implied
// decimals.
void parsefactors(std::string_view cut, PchLine& out)
{
    out.id = 0;
    out.idok = resultint(column(cut, 1, 10), out.id);
    out.tag = resultreal(column(cut, 3, 14), 0, out.v[1]) ? pchtag::kStepOk : 0;
    double second = 0.0, third = 0.0;
    out.valok = resultreal(column(cut, 19, 18), 0, out.v[0]) && resultreal(column(cut, 37, 18), 0, second) &&
                resultreal(column(cut, 55, 18), 0, third);
}

void parseline(const PchFeed& feed, std::string_view text, std::size_t off, std::size_t len, PchLine& out)
{
    const char* line = text.data() + off;
    if (len > 0 && line[len - 1] == '\r') --len;
    out.off = off;
    out.len = static_cast<std::uint32_t>(len);
    const std::string_view cut(line, std::min(len, feed.parsecut));
    if (feed.fields == PchFields::Temp) {
        parsetemp(cut, out);
        return;
    }
    if (feed.fields == PchFields::Stress) {
        parsestress(cut, out);
        return;
    }
    if (feed.fields == PchFields::Factors) {
        parsefactors(cut, out);
        return;
    }
    out.id = 0;
    out.idok = resultint(column(cut, 1, 10), out.id);
    out.valok = punchvalues(cut, out.v);
}

// Fills the line rows [first, ...) from the lines of [from, to).
void parselines(PchFeed& feed, std::string_view text, std::size_t from, std::size_t to, std::size_t first)
{
    std::size_t row = first;
    std::size_t start = from;
    while (start < to) {
        const void* nl = std::memchr(text.data() + start, '\n', to - start);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) : to;
        parseline(feed, text, start, end - start, feed.lines[row++]);
        start = end + 1;
    }
}

// Reads the next window: the part line left at the end of the last one, then new bytes up
// to the window's size, and parses its whole lines. False when no line is left.
bool refill(PchFeed& feed)
{
    std::size_t drop = feed.whole;  // the whole lines of the last window, all handed on
    feed.nlines = 0;
    feed.at = 0;
    std::size_t want = std::max<std::size_t>(feed.sizes.window, 1);
    std::string_view text;
    for (;;) {
        const std::size_t kept = feed.window.text().size() - std::min(drop, feed.window.text().size());
        text = slidewindow(feed, drop, std::max(want, kept + 1));
        drop = 0;
        if (feed.window.atend()) {
            feed.whole = text.size();
            break;
        }
        const char* last = static_cast<const char*>(::memrchr(text.data(), '\n', text.size()));
        if (last != nullptr) {
            feed.whole = static_cast<std::size_t>(last - text.data()) + 1;
            break;
        }
        want *= 2;  // a line longer than the window
    }
    const std::size_t whole = feed.whole;
    if (whole == 0) return false;
    const bool last = feed.window.atend();
    const std::string_view lines = text.substr(0, whole);
    const std::vector<std::size_t> starts = lineblocks(lines, feed.sizes.block);
    const std::size_t nb = starts.size();
    std::vector<std::size_t> first(nb + 1, 0);
    auto blockend = [&](std::size_t b) { return b + 1 < nb ? starts[b + 1] : whole; };
    foreachblock(nb, [&](std::size_t b) { first[b + 1] = countlines(lines, starts[b], blockend(b), b + 1 == nb && last); });
    for (std::size_t b = 0; b < nb; ++b) first[b + 1] += first[b];
    if (first[nb] > feed.lineroom) {
        feed.lines = std::make_unique_for_overwrite<PchLine[]>(first[nb]);
        feed.lineroom = first[nb];
    }
    feed.nlines = first[nb];
    foreachblock(nb, [&](std::size_t b) { parselines(feed, lines, starts[b], blockend(b), first[b]); });
    return feed.nlines > 0;
}

}  // namespace

bool feedopen(RunContext& ctx, PchFeed& feed, const std::string& path, TextBlocks sizes, std::size_t parsecut,
              PchFields fields)
{
    feed.ctx = &ctx;
    feed.sizes = sizes;
    feed.fields = fields;
    feed.parsecut = parsecut;
    feed.whole = 0;
    feed.nlines = 0;
    feed.at = 0;
    feed.lineno = 0;
    return feed.window.open(path, ctx.io.pieceread());
}

const PchLine* feednext(PchFeed& feed)
{
    if (feed.at >= feed.nlines && (!feed.window.isopen() || !refill(feed))) return nullptr;
    ++feed.lineno;
    return &feed.lines[feed.at++];
}

}  // namespace marvex
