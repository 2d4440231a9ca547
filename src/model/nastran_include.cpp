// INCLUDE entries of NASTRAN models: name parsing, the include list and the opening of the
// included files.
#include "model/nastran_include.hpp"

#include <filesystem>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/nastran_walk.hpp"
#include "model/nastran_cord.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_grid.hpp"

namespace marvex {

namespace fs = std::filesystem;

namespace {

bool isinclude(std::string_view line)
{
    return line.starts_with("INCLUDE") || line.starts_with("include");
}

// BEGIN SUPER=n or BEGIN BULK SUPER=n: a partitioned superelement section.
bool issuper(std::string_view card)
{
    if (card.size() < 11 || (card[0] != 'B' && card[0] != 'b')) return false;
    std::string up;
    for (char c : card) up.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return up.starts_with("BEGIN ") && up.find("SUPER") != std::string::npos;
}

[[noreturn]] void entryerror(RunContext& ctx, std::string_view why, int file, std::int64_t line,
                             std::string_view text)
{
    std::string where = includeentryline(ctx, file, line);
    if (text.empty()) {
        stoprun(ctx, {"  **Error: following include entry has format error", why, where});
    }
    stoprun(ctx, {"  **Error: following include entry has format error", why, text, where});
}

// The path to open for include entry n: the name as written, or, when that is a relative
// name not found from the working directory, the same name beside the file that holds the
// entry (where pre-processors and NASTRAN itself look for it).
std::string includepath(const RunContext& ctx, int n)
{
    const IncludeList& inc = ctx.model.inclist;
    std::string name(rtrim(inc.name[static_cast<std::size_t>(n - 1)]));
    fs::path p(name);
    std::error_code ec;
    if (name.empty() || p.is_absolute() || fs::is_regular_file(p, ec)) return name;
    fs::path beside = fs::path(modelfilename(ctx, inc.parent[static_cast<std::size_t>(n - 1)])).parent_path() / p;
    if (fs::is_regular_file(beside, ec)) return beside.string();
    return name;
}

// Where the grid, element and coordinate-system cards of one file stand. A kind's stretch
// runs from its first card to the end of the first line that starts another card after its
// last one, so a scan of that kind sees every line it would see walking the whole file:
// the cards, their continuation and comment lines, and the line that ends the last card.
struct SpanNotes {
    FileSpans* file = nullptr;
    int running = -1;  // the kind whose card is still running on the lines that follow

    void open(SpanKind kind, std::size_t at, std::int64_t before, std::size_t end)
    {
        CardSpan& s = file->kind[static_cast<std::size_t>(kind)];
        if (!s.any) {
            s.any = true;
            s.from = at;
            s.lineno = before;
        }
        s.to = end;
        running = static_cast<int>(kind);
    }
    // A line that does not start a card (continuation, comment or blank line).
    void extend(std::size_t end)
    {
        if (running >= 0) file->kind[static_cast<std::size_t>(running)].to = end;
    }
    // A line that starts a card: the running card ends with it.
    void close(std::size_t end)
    {
        extend(end);
        running = -1;
    }
};

bool samefile(const std::string& a, const std::string& b)
{
    std::error_code ea, eb;
    fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

// True when include file n is the file that names it or one of the files that include that.
bool includescycle(const RunContext& ctx, int n, const std::string& path)
{
    const IncludeList& inc = ctx.model.inclist;
    for (int f = inc.parent[static_cast<std::size_t>(n - 1)];; f = inc.parent[static_cast<std::size_t>(f - 1)]) {
        if (samefile(path, modelfilename(ctx, f))) return true;
        if (f == 0) return false;
    }
}

void openinclude(RunContext& ctx, int n)
{
    IncludeList& inc = ctx.model.inclist;
    auto k = static_cast<std::size_t>(n - 1);
    std::string path = includepath(ctx, n);
    inc.path[k] = path;
    if (!path.empty() && includescycle(ctx, n, path)) {
        reportlines(ctx, {listdirected({""})});
        stoprun(ctx, {listdirected({" **Error: INCLUDE Model file is already being read:"}),
                      listdirected({padto(inc.name[k], 492)}), includeentryline(ctx, inc.parent[k], inc.line[k])});
    }
    openincludefile(ctx, n);
}

}  // namespace

bool includepiece(std::string_view line, int start, std::string& name)
{
    if (start > 71) return false;
    auto col = [&](int c) { return static_cast<std::size_t>(c) <= line.size() ? line[static_cast<std::size_t>(c - 1)] : ' '; };
    name.push_back(col(start));
    for (int c = start + 1; c <= 72; ++c) {
        char ch = col(c);
        if (ch == '\'') return true;
        if (ch == ' ') return false;
        name.push_back(ch);
    }
    return false;
}

void readinclude(RunContext& ctx)
{
    IncludeList& inc = ctx.model.inclist;
    inc = IncludeList{};
    CardLines& lines = ctx.model.cardlines;
    lines = CardLines{};
    int opened = 0;
    ModelWalk walk;
    startwalk(ctx, walk, "");
    CardLine cl;
    std::string line;
    lines.files.resize(1);
    SpanNotes notes{&lines.files[0]};
    for (;;) {
        for (;;) {
            std::size_t start = walk.pos;
            std::int64_t before = walk.lineno;
            if (!nextraw(ctx, walk, cl)) break;
            std::string_view card = cl.card();
            if (!startsacard(card)) {
                notes.extend(walk.pos);
                if (card.empty()) continue;
                char c0 = card[0];
                if (c0 == '$') continue;
                if (c0 == '=') unsupportedline(ctx, "replicated entries (=, ==, =n) are not read; write the cards in full", cl);
                continue;
            }
            notes.close(walk.pos);
            // The line begins with a letter, so its keyword alone tells a GRID, element or
            // CORD card (isgridcard, nastranelem, iscord).
            std::array<char, 8> kbuf{};
            std::string_view key = cardkeyword(card, kbuf);
            if (key == "GRID") {
                ++lines.grids;
                notes.open(SpanKind::Grid, start, before, walk.pos);
                continue;
            }
            if (elemkeyword(key) != NasElem::None) {
                ++lines.elements;
                notes.open(SpanKind::Element, start, before, walk.pos);
                continue;
            }
            if (key.size() == 6 && key.starts_with("CORD") && (key[4] == '1' || key[4] == '2')) {
                notes.open(SpanKind::Cord, start, before, walk.pos);
                continue;
            }
            if (issuper(card)) {
                unsupportedline(ctx, "superelement sections (BEGIN SUPER) are not read; give the model as one bulk data section", cl);
            }
            if (!isinclude(card)) continue;
            line.assign(card);
            makecard(line);
            std::int64_t at = cl.lineno;
            int current = walk.file;
            std::size_t apos = line.find('\'', 7);
            if (apos == std::string::npos || apos >= 72) {
                entryerror(ctx, "    No apostrophe on this line", current, at, line);
            }
            std::string name;
            bool complete = includepiece(line, static_cast<int>(apos) + 2, name);
            while (!complete) {
                if (!nextraw(ctx, walk, cl)) {
                    name.clear();  // the file ended inside the name: the entry has none
                    break;
                }
                line.assign(cl.card());
                makecard(line);
                std::size_t first = line.find_first_not_of(' ');
                if (first == std::string::npos || first >= 72) {
                    entryerror(ctx, "    Blank line in include entry", current, at, "");
                }
                complete = includepiece(line, static_cast<int>(first) + 1, name);
            }
            inc.name.push_back(name);
            inc.path.push_back(name);
            inc.parent.push_back(current);
            inc.line.push_back(at);
        }
        if (opened >= inc.count()) break;
        ++opened;
        openinclude(ctx, opened);
        enterfile(ctx, walk, opened);
        lines.files.resize(static_cast<std::size_t>(opened) + 1);
        notes = SpanNotes{&lines.files[static_cast<std::size_t>(opened)]};
    }
    ctx.io.rewind(ctx.units.model);
    if (ctx.outopts.diagprt >= 1 && inc.count() > 0) {
        reportlines(ctx, {"", "", "  Number of include files found=" + fmt_i(inc.count(), 5)});
        for (const std::string& name : inc.name) reportlines(ctx, {"  " + padto(name, 78)});
    }
}

}  // namespace marvex
