// readdeck: start-up, the counting, title and assembly-name passes, the main pass with
// its keyword dispatch and the warnings for the lines no card reads, and the end-of-deck
// processing. The deck is read once from its
// channel into ctx.decklines; every pass walks those lines from the top, as a rewind of
// the deck would.
#include "deck/readdeck.hpp"

#include <filesystem>
#include <optional>

#include "common/fixedfield.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/assynames.hpp"
#include "deck/enddeck.hpp"
#include "deck/keywords.hpp"
#include "deck/reader.hpp"

namespace marvex {

namespace {

constexpr int kScreenUnknown = 50;  // warnings of lines no card reads that the screen shows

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

// A deck line is kept to column 500; deck line `lineno` of text past it is noted, so
// that a file name cut there is refused rather than read short.
void keepcolumns(DeckReader& r, std::string& line, std::int64_t lineno)
{
    if (line.size() <= kCardLen) return;
    if (!allblank(std::string_view(line).substr(kCardLen))) r.longlines.push_back(lineno);
    line.resize(kCardLen);
}

bool blankornone(const std::string& field)
{
    return allblank(field) || isword(field, "NONE");
}

void openthedeck(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    const std::string arg = ctx.args.empty() ? std::string() : ctx.args[0];
    if (allblank(arg)) {
        stoprun(ctx, {" No input file specified.", " usage: marvexengine filename"}, StopTo::Screen);
    }
    std::string why;
    if (!ctx.io.open(ctx.units.deck, arg, FileStatus::Old, FileForm::Formatted, &why)) stopdeckfail(ctx, arg, why);
    r.deckname = arg;
    ctx.decklines.clear();
    std::string line;
    while (ctx.io.read(ctx.units.deck, line)) {
        keepcolumns(r, line, static_cast<std::int64_t>(ctx.decklines.size()) + 1);
        ctx.decklines.push_back(line);
    }
    ctx.io.rewind(ctx.units.deck);
}

// The ids the slot cards give, in deck order, as the counting pass finds them: the SID of
// each SURFACE card, the segment SID of each SEGMENT card, the set number of each DATUMS
// card that declares a set, and whether a DATUM card declares the master datum. An id
// field that holds no integer gives none (the main pass stops at the card, naming it).
struct CountedSlots {
    std::vector<std::optional<int>> surfaces, segments, datumsets;
    bool datum = false;
};

std::optional<int> slotidof(const CardBuf& b, int position)
{
    const std::string_view f = b.field(position, b.large);
    int id = 0;
    if (tabinside(f) || !fixedint(f, id)) return std::nullopt;
    return id;
}

// Every slot the SURFACE, SEGMENT, DATUM and DATUMS cards fill, with its id, before any card
// is read: a card that addresses a surface by its id (SURGEOM, SURAPER, FITPOLY, SUBT, ...)
// then acts on it wherever the surface's own card stands in the deck. The slots are those
// the cards' handlers take (the k-th SURFACE card slot k, the segments after all surfaces,
// the datum sets and the master datum last); a datum slot starts with no shape and no fit,
// which cards naming the datum may change.
void indexslots(DeckReader& r, const CountedSlots& found)
{
    RunContext& ctx = r.ctx;
    const CardCounts& cc = ctx.cardcounts;
    auto slot = [](int k) { return k >= 1 && k <= static_cast<int>(kMaxSlots) ? static_cast<std::size_t>(k) : 0; };
    auto give = [&](std::size_t s, int id) {
        if (s != 0) setslotid(r, s, id);
    };
    auto datumslot = [&](std::size_t s, int id) {
        if (s == 0) return;
        setslotid(r, s, id);
        ctx.surftab.geomtype[s] = 0;
        ctx.fitopts.fittype[s] = 0;
    };
    for (std::size_t k = 0; k < found.surfaces.size(); ++k)
        if (found.surfaces[k]) give(slot(static_cast<int>(k) + 1), *found.surfaces[k]);
    const int nsurf = std::min(cc.nsurf, static_cast<int>(kMaxSlots));
    for (std::size_t n = 0; n < found.segments.size(); ++n) {
        const int seg = static_cast<int>(n) + 1;
        if (found.segments[n] && slot(seg) != 0) give(slot(nsurf + seg), *found.segments[n]);
    }
    if (found.datum) datumslot(slot(cc.nslot), ctx.datumbase);
    for (std::size_t j = 0; j < found.datumsets.size(); ++j)
        if (found.datumsets[j])
            datumslot(slot(cc.nslot - cc.datum - static_cast<int>(j)), ctx.datumbase + *found.datumsets[j]);
}

void countingpass(DeckReader& r)
{
    CardCounts& cc = r.ctx.cardcounts;
    cc.nsurf = cc.nseg = cc.nslot = 0;
    CountedSlots found;
    CardBuf b;
    for (const std::string& line : r.ctx.decklines) {
        std::string kw = padto(kwof(line), 8);
        if (kw.compare(0, 7, "SURFACE") == 0) {
            ++cc.nsurf;
            ++cc.nslot;
            loadcard(b, line);
            found.surfaces.push_back(slotidof(b, 1));
        } else if (kw.compare(0, 7, "SEGMENT") == 0) {
            ++cc.nseg;
            ++cc.nslot;
            loadcard(b, line);
            found.segments.push_back(slotidof(b, 2));
        } else if (kw == "DATUM   " || kw == "DATUM*  ") {
            if (!blankornone(colsof(line, 9, 8))) {
                ++cc.nslot;
                cc.datum = 1;
            }
            // The slot of a card that declares the datum, as its handler reads its field 1.
            loadcard(b, line);
            if (!blankornone(std::string(b.field(1, b.large)))) found.datum = true;
        } else if (kw == "DATUMS  " || kw == "DATUMS* ") {
            if (!blankornone(colsof(line, kw == "DATUMS  " ? 25 : 41, 8))) {
                ++cc.nslot;
                ++cc.ndatums;
            }
            loadcard(b, line);
            if (!blankornone(std::string(b.field(3, b.large)))) found.datumsets.push_back(slotidof(b, 1));
        }
    }
    if (cc.nseg > static_cast<int>(kMaxSlots)) roomfor(r, cc.nseg, kMaxSlots, "SEGMENT");
    if (cc.nslot > static_cast<int>(kMaxSlots)) roomfor(r, cc.nslot, kMaxSlots, "SURFACE");
    indexslots(r, found);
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

// What a line that no card reads is, for its warning: a continuation or name line where
// no card takes one, a card keyword in lower case, with its first field glued on
// (SURGEOM1) or moved off column 1, or no keyword at all (a misspelt or cut-short one).
std::string whynocard(const CardBuf& b)
{
    std::string_view kw = rtrim(b.kw());
    if (b.col1() == '%') return "   a name line ('%' in column 1) where no card takes one";
    if (kw.empty()) return "   a continuation line (blank keyword field) where no card takes one";
    if (kw == "*" || kw == "+") return "   a continuation line (\"" + std::string(kw) + "\") where no card takes one";
    std::string quoted = "   \"" + visibletabs(kw) + "\" is no card keyword";
    // A tab is one column of the deck: typed after a keyword in place of the blanks up to
    // column 9, it is part of the keyword field.
    if (std::size_t tab = kw.find('\t'); tab != std::string_view::npos) {
        std::string_view known = cardkeyword(padto(kw.substr(0, tab), 8));
        return known.empty() ? quoted : quoted + " (blanks, not a tab, after " + std::string(known) + ")";
    }
    std::string folded = uppercase(b.kw());
    if (std::string_view known = cardkeyword(folded); !known.empty())
        return quoted + " (keywords are upper case: " + std::string(known) + ")";
    if (std::string_view known = gluedkeyword(kw); !known.empty())
        return quoted + " (it begins with " + std::string(known) + ")";
    if (std::string_view known = gluedkeyword(rtrim(folded)); !known.empty())
        return quoted + " (keywords are upper case: " + std::string(known) + ")";
    if (std::size_t at = kw.find_first_not_of(' '); at > 0 && !cardkeyword(padto(kw.substr(at), 8)).empty())
        return quoted + " (keywords start in column 1)";
    return quoted;
}

// The deck as its warnings name it: as given, or only its file name when the path would
// not fit the 80 columns of a warning line.
std::string deckfor(const DeckReader& r, std::size_t room)
{
    std::string name(rtrim(r.deckname));
    if (name.size() <= room) return name;
    return std::filesystem::path(name).filename().string();
}

// A line that no card reads is never passed over in silence: the warnings name the deck,
// the line and what the line holds. The screen gets the same lines once the print level
// is known (unknownsummary).
void unknownline(DeckReader& r)
{
    std::string head = " **Warning: deck ";
    std::string tail = ", line " + fmt_i(r.lineno, 0) + ", not read:";
    std::string first = head + deckfor(r, 80 - head.size() - tail.size()) + tail;
    std::string second = whynocard(r.cardbuf);
    writewarn(r.ctx, {first, second});
    if (++r.unknowncount > kScreenUnknown) return;
    r.unknownwarnings.push_back(first);
    r.unknownwarnings.push_back(second);
}

// After the main pass: the count of the lines no card read, once, after their warnings,
// so that those of a long deck are not missed; and the warnings on the screen as well
// when the deck's print level shows progress (STD and above), the first kScreenUnknown of
// them. A run without a warnings file (a deck read in memory) has had them on the screen
// already, and a file without a single card (a model named in place of the deck) stops
// with its own message.
void unknownsummary(DeckReader& r)
{
    if (r.unknowncount == 0) return;
    RunContext& ctx = r.ctx;
    int n = r.unknowncount;
    std::string head = " **Warning: " + fmt_i(n, 0) + (n == 1 ? " line" : " lines") + " of deck ";
    std::string tail = n == 1 ? " was not read" : " were not read";
    std::string count = head + deckfor(r, 80 - head.size() - tail.size()) + tail;
    writewarn(ctx, count);
    if (ctx.outopts.diagprt < kDiagStd || !ctx.io.isopen(ctx.units.warn) || r.cardsknown == 0) return;
    for (const std::string& line : r.unknownwarnings) ctx.io.write(ctx.units.screen, line);
    ctx.io.write(ctx.units.screen, count);
    if (n > kScreenUnknown)
        ctx.io.write(ctx.units.screen, "   (the first " + fmt_i(kScreenUnknown, 0) + " are shown here, all of them in the warnings)");
}

// Runs the handler of the line in cardbuf; comment, blank and unknown lines go back to
// the read loop.
Next dispatch(DeckReader& r)
{
    ++r.ctx.cardcounts.lines;
    const CardBuf& b = r.cardbuf;
    if (iscomment(b) || allblank(b.line)) return Next::Read;
    const CardRow* row = findcardrow(b.kw());
    if (!row) {
        unknownline(r);
        return Next::Read;
    }
    ++r.cardsknown;
    r.cardline = 0;
    DeckReader::CardsRead& read = r.cardsread[row];
    if (read.count++ == 0) {
        read.first = r.lineno;
        r.cardsreadorder.push_back(row);
    }
    // A file-name card's keyword field may hold the first letters of its name (DFFILE%a):
    // messages name the card by its own keyword.
    r.card = b.kw().find('%') == std::string_view::npos ? std::string(b.kw()) : std::string(cardkeyword(b.kw()));
    return row->handler(r);
}

void mainpass(DeckReader& r)
{
    r.pos = 0;
    while (readdeckline(r)) {
        Next next = dispatch(r);
        while (next == Next::Dispatch) next = dispatch(r);
        if (next == Next::End) break;
    }
    unknownsummary(r);
}

// A deck file without a single card (empty, or a model file named in place of the deck)
// would otherwise run to End-of-Job having done nothing. Decks built in memory by tests
// and tools may hold no card on purpose, so only the deck named on the command line is
// held to this.
void needacard(DeckReader& r)
{
    if (r.cardsknown > 0) return;
    // Each line of such a file has its warning (not read, no card keyword): together they
    // say no more than this stop, so the stop does not list them.
    if (r.ctx.io.isopen(r.ctx.units.warn)) r.ctx.io.close(r.ctx.units.warn, CloseMode::Delete);
    stoprun(r.ctx, {" **Error: No input cards found in deck " + std::string(rtrim(r.deckname)),
                    "   (the file is empty or is not an input deck)"});
}

void readpasses(DeckReader& r, bool deckfile)
{
    RunContext& ctx = r.ctx;
    ctx.dfstep.step = StepRule::Default;
    ctx.dfstep.count = 0;
    // The notes of the deck's references and the places of its entries are the deck's own.
    ctx.deckrefs = {};
    ctx.deckplaces = {};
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
    for (std::size_t i = 0; i < lines.size(); ++i) keepcolumns(r, lines[i], static_cast<std::int64_t>(i) + 1);
    ctx.decklines = std::move(lines);
    readpasses(r, false);
}

}  // namespace marvex
