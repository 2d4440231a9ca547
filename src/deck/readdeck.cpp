// readdeck: start-up, the counting, title and assembly-name passes, the main pass with
// its keyword dispatch, and the end-of-deck processing. The deck is read once from its
// channel into ctx.decklines; every pass walks those lines from the top, as a rewind of
// the deck would.
#include "deck/readdeck.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/assynames.hpp"
#include "deck/enddeck.hpp"
#include "deck/keywords.hpp"
#include "deck/reader.hpp"

namespace marvex {

namespace {

constexpr std::size_t kArgLen = 560;

std::string_view kwof(const std::string& line)
{
    return std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 8));
}

// Columns first..first+width-1 of a raw line, blank where the line is short.
std::string colsof(const std::string& line, std::size_t first, std::size_t width)
{
    std::string out = first - 1 < line.size() ? line.substr(first - 1, width) : std::string();
    out.resize(width, ' ');
    return out;
}

bool blankornone(const std::string& field)
{
    return allblank(field) || isword(field, "NONE");
}

void openthedeck(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    std::string arg = ctx.args.empty() ? std::string() : ctx.args[0];
    if (arg.size() > kArgLen) arg.resize(kArgLen);
    if (allblank(arg)) {
        stoprun(ctx, {" No input file specified.", " usage: marvexengine filename"}, StopTo::Screen);
    }
    if (!ctx.io.open(ctx.units.deck, arg, FileStatus::Old)) {
        stoprun(ctx, {" File " + padto(arg, kArgLen) + " not found.", " usage: marvexengine filename"},
                StopTo::Screen);
    }
    r.deckname = arg;
    ctx.decklines.clear();
    std::string line;
    while (ctx.io.read(ctx.units.deck, line)) {
        if (line.size() > kCardLen) line.resize(kCardLen);
        ctx.decklines.push_back(line);
    }
    ctx.io.rewind(ctx.units.deck);
}

void countingpass(DeckReader& r)
{
    CardCounts& cc = r.ctx.cardcounts;
    cc.nsurf = cc.nseg = cc.nslot = 0;
    for (const std::string& line : r.ctx.decklines) {
        std::string kw = padto(kwof(line), 8);
        if (kw.compare(0, 7, "SURFACE") == 0) {
            ++cc.nsurf;
            ++cc.nslot;
        } else if (kw.compare(0, 7, "SEGMENT") == 0) {
            ++cc.nseg;
            ++cc.nslot;
        } else if (kw == "DATUM   " || kw == "DATUM*  ") {
            if (!blankornone(colsof(line, 9, 8))) {
                ++cc.nslot;
                cc.datum = 1;
            }
        } else if (kw == "DATUMS  " || kw == "DATUMS* ") {
            if (!blankornone(colsof(line, kw == "DATUMS  " ? 25 : 41, 8))) {
                ++cc.nslot;
                ++cc.ndatums;
            }
        }
    }
    if (cc.nseg > static_cast<int>(kMaxSlots)) roomfor(r, cc.nseg, kMaxSlots, "SEGMENT");
    if (cc.nslot > static_cast<int>(kMaxSlots)) roomfor(r, cc.nslot, kMaxSlots, "SURFACE");
}

void titlepass(DeckReader& r)
{
    Titles& t = r.ctx.titles;
    t.count = 0;
    for (const std::string& line : r.ctx.decklines) {
        std::string kw = padto(kwof(line), 8);
        if (kw == "OUTNAME%" || kw == "$--1--->") break;
        if (allblank(kw) || line[0] != '$') continue;
        ++t.count;
        t.line.set(static_cast<std::size_t>(t.count), colsof(line, 2, kTitleLen));
        if (static_cast<std::size_t>(t.count) == kMaxTitles) break;
    }
}

void assemblypass(DeckReader& r)
{
    AsmNames& a = r.ctx.asmnames;
    // The cards pass over comment lines when they read ahead, so the scan does too: a
    // name quoted after a comment line is still the card's.
    std::vector<std::string> cards;
    cards.reserve(r.ctx.decklines.size());
    for (const std::string& line : r.ctx.decklines)
        if (line.empty() || (line[0] != '$' && line[0] != '!')) cards.push_back(line);
    int dropped = scanassynames(cards, a);
    if (dropped > 0) roomfor(r, static_cast<int>(kMaxAsmNames), kMaxAsmNames, "ASSYNAME");
    r.asmindex.clear();
    for (int j = 1; j <= a.nasm; ++j) r.asmindex.emplace(std::string(a.asmname[static_cast<std::size_t>(j)]), j);
}

// An unknown keyword field that begins with a whole card keyword is most likely that card
// with its first field glued on (AFFILE%act.pch, SURGEOM1), or a form the card does not
// have: the card would be lost without a word, so the warnings name the line. Other unknown keywords (lower case, a
// misspelling) are no card and pass unremarked.
void gluedfield(DeckReader& r)
{
    std::string_view kw = rtrim(r.cardbuf.kw());
    std::string_view known = gluedkeyword(kw);
    if (known.empty()) return;
    writewarn(r.ctx, {" **Warning: unknown card on deck line " + fmt_i(r.lineno, 0) + " ignored:",
                      "   \"" + std::string(kw) + "\" is no card keyword (it begins with " + std::string(known) + ")"});
}

// Runs the handler of the line in cardbuf; comment, blank and unknown lines go back to
// the read loop.
Next dispatch(DeckReader& r)
{
    ++r.ctx.cardcounts.lines;
    const CardBuf& b = r.cardbuf;
    if (iscomment(b) || allblank(b.line)) return Next::Read;
    CardHandler handler = findcard(b.kw());
    if (!handler) {
        gluedfield(r);
        return Next::Read;
    }
    ++r.cardsknown;
    r.card = std::string(b.kw());
    return handler(r);
}

void mainpass(DeckReader& r)
{
    r.pos = 0;
    while (readdeckline(r)) {
        Next next = dispatch(r);
        while (next == Next::Dispatch) next = dispatch(r);
        if (next == Next::End) break;
    }
}

// A deck file without a single card (empty, or a model file named in place of the deck)
// would otherwise run to End-of-Job having done nothing. Decks built in memory by tests
// and tools may hold no card on purpose, so only the deck named on the command line is
// held to this.
void needacard(DeckReader& r)
{
    if (r.cardsknown > 0) return;
    stoprun(r.ctx, {" **Error: No input cards found in deck " + std::string(rtrim(r.deckname)),
                    "   (the file is empty or is not an input deck)"});
}

void readpasses(DeckReader& r, bool deckfile)
{
    RunContext& ctx = r.ctx;
    ctx.dfstep.step = 0;
    ctx.dfstep.count = 0;
    r.lines = &ctx.decklines;
    countingpass(r);
    titlepass(r);
    assemblypass(r);
    mainpass(r);
    if (deckfile) needacard(r);
    endofdeck(r);
}

}  // namespace

void readdeck(RunContext& ctx)
{
    DeckReader r(ctx);
    openthedeck(r);
    readpasses(r, true);
}

void readdecklines(RunContext& ctx, std::string_view deckname, std::vector<std::string> lines)
{
    DeckReader r(ctx);
    r.deckname = deckname;
    for (std::string& line : lines)
        if (line.size() > kCardLen) line.resize(kCardLen);
    ctx.decklines = std::move(lines);
    readpasses(r, false);
}

}  // namespace marvex
