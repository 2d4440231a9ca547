// The include scan of one stretch of a model file's text (see nastran_linescan.hpp).
#include "model/nastran_linescan.hpp"

#include <cstring>

#include "model/nastran_bulkline.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_include.hpp"

namespace marvex {

namespace {

// The lines of the text from a position, as the walk hands them on: the line end and a
// carriage return before it dropped.
struct Cursor {
    std::string_view text;
    std::size_t pos;

    bool next(std::string_view& raw)
    {
        if (pos >= text.size()) return false;
        const char* base = text.data();
        const void* nl = std::memchr(base + pos, '\n', text.size() - pos);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : text.size();
        raw = text.substr(pos, end - pos);
        pos = nl ? end + 1 : end;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        return true;
    }
};

enum class Entry { Done, Fault, Cut };

// Reads the INCLUDE entry whose first line is `head`, its name continued on the lines after
// it; `k` counts the lines read.
Entry readentry(Cursor& cur, const CardLine& head, std::int64_t& k, bool fileends, LineScan& out)
{
    std::string line(head.card());
    makecard(line);
    const std::size_t apos = line.find('\'', 7);
    if (apos == std::string::npos || apos >= 72) {
        out.fault = ScanFault::NoApostrophe;
        out.faulttext = line;
        out.faultentry = head.lineno;
        return Entry::Fault;
    }
    std::string name;
    bool complete = includepiece(line, static_cast<int>(apos) + 2, name);
    CardLine cl;
    std::string_view raw;
    while (!complete) {
        if (!cur.next(raw)) {
            if (!fileends) return Entry::Cut;
            name.clear();  // the file ended inside the name: the entry has none
            break;
        }
        ++k;
        makecardline(raw, cl);
        line.assign(cl.card());
        makecard(line);
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || first >= 72) {
            out.fault = ScanFault::BlankLine;
            out.faultentry = head.lineno;
            return Entry::Fault;
        }
        complete = includepiece(line, static_cast<int>(first) + 1, name);
    }
    out.includes.push_back({std::move(name), head.lineno});
    return Entry::Done;
}

// A line that starts a card ends the card running before it at the line's end.
void closehead(LineScan& out, std::size_t& running, std::size_t end)
{
    if (running < kSpanKinds) out.kind[running].to = end;
    running = kSpanKinds;
    if (out.firsthead == std::string_view::npos) out.firsthead = end;
}

void openkind(LineScan& out, SpanKind kind, std::size_t from, std::int64_t before, std::size_t end)
{
    KindNote& n = out.kind[static_cast<std::size_t>(kind)];
    if (!n.any) {
        n.any = true;
        n.from = from;
        n.lineno = before;
    }
    n.to = end;
}

}  // namespace

std::optional<SpanKind> cardkind(std::string_view card)
{
    // The line begins with a letter, so its keyword alone tells a GRID, element or CORD
    // card (isgridcard, nastranelem, iscord).
    std::array<char, 8> kbuf{};
    const std::string_view key = cardkeyword(card, kbuf);
    if (key == "GRID") return SpanKind::Grid;
    if (elemkeyword(key) != NasElem::None) return SpanKind::Element;
    if (key.size() == 6 && key.starts_with("CORD") && (key[4] == '1' || key[4] == '2')) return SpanKind::Cord;
    return std::nullopt;
}

bool isinclude(std::string_view line)
{
    return line.starts_with("INCLUDE") || line.starts_with("include");
}

bool mixedinclude(std::string_view card)
{
    if (card.size() < 7 || (card[0] != 'I' && card[0] != 'i') || isinclude(card)) return false;
    constexpr std::string_view word = "INCLUDE";
    for (std::size_t k = 0; k < word.size(); ++k) {
        const char c = card[k] >= 'a' && card[k] <= 'z' ? static_cast<char>(card[k] - 'a' + 'A') : card[k];
        if (c != word[k]) return false;
    }
    return true;
}

bool issuper(std::string_view card)
{
    if (card.size() < 11 || (card[0] != 'B' && card[0] != 'b')) return false;
    std::string up;
    for (char c : card) up.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return up.starts_with("BEGIN ") && up.find("SUPER") != std::string::npos;
}

void scanlines(std::string_view text, std::size_t from, std::size_t to, bool fileends, LineScan& out)
{
    out.grids = out.elements = 0;
    out.firsthead = std::string_view::npos;
    out.kind = {};
    out.includes.clear();
    out.fault = ScanFault::None;
    out.cut = false;
    out.mixed = false;
    Cursor cur{text, from};
    std::int64_t k = 0;
    // The place in out.kind of the kind whose card may run on over the lines that follow
    // (kSpanKinds: none).
    std::size_t running = kSpanKinds;
    CardLine cl;
    std::string_view raw;
    while (cur.pos < to) {
        const std::size_t start = cur.pos;
        if (!cur.next(raw)) break;
        ++k;
        if (!startsacard(raw)) {
            if (!raw.empty() && raw[0] == '=') {
                makecardline(raw, out.faultline);
                out.faultline.lineno = k;
                out.fault = ScanFault::Replicated;
                break;
            }
            if (running < kSpanKinds) out.kind[running].to = cur.pos;
            continue;
        }
        // The keyword is the first field, which a tab ends, so most lines are told apart
        // without their card image (tabs expanded) being made.
        std::string_view first = raw.substr(0, 8);
        const std::optional<SpanKind> kind = cardkind(first.substr(0, first.find('\t')));
        if (kind) {
            closehead(out, running, cur.pos);
            openkind(out, *kind, start, k - 1, cur.pos);
            running = static_cast<std::size_t>(*kind);
            if (kind == SpanKind::Grid) ++out.grids;
            if (kind == SpanKind::Element) ++out.elements;
            continue;
        }
        makecardline(raw, cl);
        cl.lineno = k;
        const std::string_view card = cl.card();
        if (issuper(card)) {
            out.faultline = cl;
            out.fault = ScanFault::Super;
            break;
        }
        if (!isinclude(card)) {
            if (!out.mixed && mixedinclude(card)) {
                out.mixed = true;
                out.mixedline = cl;
            }
            closehead(out, running, cur.pos);
            continue;
        }
        const std::size_t headend = cur.pos;
        const std::int64_t before = k - 1;
        const Entry e = readentry(cur, cl, k, fileends, out);
        if (e == Entry::Cut) {
            // The entry is read again from its INCLUDE line with more of the file.
            out.cut = true;
            cur.pos = start;
            k = before;
            break;
        }
        closehead(out, running, headend);
        if (e == Entry::Fault) break;
    }
    out.end = cur.pos;
    out.lines = k;
    for (std::size_t n = 0; n < kSpanKinds; ++n) out.kind[n].open = running == n;
}

}  // namespace marvex
