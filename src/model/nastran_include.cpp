// INCLUDE entries of NASTRAN models: name parsing, the include list, the scan of each file
// (line by line, or in windows and blocks on the cores) and the opening of the included
// files.
#include "model/nastran_include.hpp"

#include <algorithm>
#include <filesystem>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/nastran_blocks.hpp"
#include "model/nastran_linescan.hpp"
#include "model/nastran_walk.hpp"

namespace marvex {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kReplicatedText = "replicated entries (=, ==, =n) are not read; write the cards in full";
constexpr std::string_view kSuperText =
    "superelement sections (BEGIN SUPER) are not read; give the model as one bulk data section";
constexpr std::string_view kNoApostrophe = "    No apostrophe on this line";
constexpr std::string_view kBlankLine = "    Blank line in include entry";

// A line that spells INCLUDE in mixed case is not an entry, so the file it names is not
// read, and the run may stop later on a grid or element of that file. The first such line
// of the model is named once, on the screen and in the report at once (a stop that
// follows would keep a warning from the warnings section) and in the warnings section.
void mixedwarning(RunContext& ctx, const CardLine& line, bool& warned)
{
    if (warned) return;
    warned = true;
    const std::string head =
        " **Warning: \"" + std::string(rtrim(line.card().substr(0, 7))) + "\" is not read as an INCLUDE entry:";
    const std::string why = "   the keyword is read in upper case (INCLUDE) or in lower case (include)";
    const std::string text = " " + visibletabs(rtrim(line.raw()));
    const std::string where = cardwhere(ctx, line);
    screenandreport(ctx, {head, why, text, where});
    writewarn(ctx, {"  ", head, why, text, where});
}

void addentry(IncludeList& inc, const std::string& name, int file, std::int64_t line)
{
    inc.name.push_back(name);
    inc.path.push_back(name);
    inc.parent.push_back(file);
    inc.line.push_back(line);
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
                      listdirected({std::string(rtrim(inc.name[k]))}), includeentryline(ctx, inc.parent[k], inc.line[k])});
    }
    openincludefile(ctx, n);
}

// The include scan of the walk's current file line by line (a model read through its
// channel, or on one core).
void walkscan(RunContext& ctx, ModelWalk& walk, bool& warned)
{
    IncludeList& inc = ctx.model.inclist;
    CardLines& lines = ctx.model.cardlines;
    SpanNotes notes{&lines.files.back()};
    CardLine cl;
    std::string line;
    for (;;) {
        std::size_t start = walk.pos;
        std::int64_t before = walk.lineno;
        if (!nextraw(ctx, walk, cl)) return;
        std::string_view card = cl.card();
        if (!startsacard(card)) {
            notes.extend(walk.pos);
            if (!card.empty() && card[0] == '=') {
                unsupportedline(ctx, kReplicatedText, cl);
            }
            continue;
        }
        notes.close(walk.pos);
        const std::optional<SpanKind> kind = cardkind(card);
        if (kind) {
            if (kind == SpanKind::Grid) ++lines.grids;
            if (kind == SpanKind::Element) ++lines.elements;
            notes.open(*kind, start, before, walk.pos);
            continue;
        }
        if (issuper(card)) unsupportedline(ctx, kSuperText, cl);
        if (!isinclude(card)) {
            if (mixedinclude(card)) mixedwarning(ctx, cl, warned);
            continue;
        }
        line.assign(card);
        makecard(line);
        std::int64_t at = cl.lineno;
        int current = walk.file;
        std::size_t apos = line.find('\'', 7);
        if (apos == std::string::npos || apos >= 72) entryerror(ctx, kNoApostrophe, current, at, line);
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
            if (first == std::string::npos || first >= 72) entryerror(ctx, kBlankLine, current, at, "");
            complete = includepiece(line, static_cast<int>(first) + 1, name);
        }
        addentry(inc, name, current, at);
    }
}

// Where the stretches of one file stand while its windows' notes are joined in file order.
struct SpanJoin {
    RunContext& ctx;
    int file;
    bool& warned;  // the mixed-case INCLUDE warning of the run is written
    std::array<bool, kSpanKinds> open{};

    FileSpans& spans() { return ctx.model.cardlines.files[static_cast<std::size_t>(file)]; }

    // Takes the notes of a stretch of a window's text: `base` is where the text stands in
    // the file, `lineno` the lines of the file before the stretch. Stops the run at the
    // stretch's fault.
    void take(const LineScan& s, std::size_t base, std::int64_t lineno)
    {
        FileSpans& f = spans();
        for (std::size_t k = 0; k < kSpanKinds; ++k) {
            if (!open[k] || s.lines == 0) continue;
            // The lines up to the stretch's first card run on the card before it.
            f.kind[k].to = base + (s.firsthead != std::string_view::npos ? s.firsthead : s.end);
            open[k] = s.firsthead == std::string_view::npos;
        }
        for (std::size_t k = 0; k < kSpanKinds; ++k) {
            const KindNote& n = s.kind[k];
            if (!n.any) continue;
            CardSpan& c = f.kind[k];
            if (!c.any) {
                c.any = true;
                c.from = base + n.from;
                c.lineno = lineno + n.lineno;
            }
            c.to = base + n.to;
            open[k] = n.open;
        }
        CardLines& lines = ctx.model.cardlines;
        lines.grids += s.grids;
        lines.elements += s.elements;
        for (const IncludeNote& e : s.includes) addentry(ctx.model.inclist, e.name, file, lineno + e.line);
        if (s.mixed && !warned) {
            CardLine cl = s.mixedline;
            cl.lineno += lineno;
            cl.file = file;
            mixedwarning(ctx, cl, warned);
        }
        if (s.fault != ScanFault::None) stopat(s, lineno);
    }

    [[noreturn]] void stopat(const LineScan& s, std::int64_t lineno)
    {
        CardLine cl = s.faultline;
        cl.lineno += lineno;
        cl.file = file;
        switch (s.fault) {
        case ScanFault::Replicated: unsupportedline(ctx, kReplicatedText, cl);
        case ScanFault::Super: unsupportedline(ctx, kSuperText, cl);
        case ScanFault::NoApostrophe: entryerror(ctx, kNoApostrophe, file, lineno + s.faultentry, s.faulttext);
        default: entryerror(ctx, kBlankLine, file, lineno + s.faultentry, "");
        }
    }
};

// Scans one window's text: its blocks on the cores, then their notes in order. A block
// whose first lines the INCLUDE entry of the block before it took is scanned again from
// the entry's end. Gives the offset up to which the window was taken (less than its end
// when an INCLUDE entry runs past it) and counts its lines into `lineno`.
std::size_t scanwindow(SpanJoin& join, std::string_view text, bool fileends, std::size_t from, TextBlocks sizes,
                       std::int64_t& lineno, std::vector<LineScan>& scans)
{
    const std::vector<std::size_t> starts = lineblocks(text, sizes.block);
    auto blockend = [&](std::size_t b) { return b + 1 < starts.size() ? starts[b + 1] : text.size(); };
    if (scans.size() < starts.size()) scans.resize(starts.size());
    foreachblock(starts.size(), [&](std::size_t b) { scanlines(text, starts[b], blockend(b), fileends, scans[b]); });
    std::size_t taken = 0;
    for (std::size_t b = 0; b < starts.size(); ++b) {
        if (taken >= blockend(b)) continue;
        if (taken > starts[b]) scanlines(text, taken, blockend(b), fileends, scans[b]);
        join.take(scans[b], from, lineno);
        taken = scans[b].end;
        lineno += scans[b].lines;
        if (scans[b].cut) break;
    }
    return taken;
}

// The include scan of file n (0 the model file) a window at a time.
void windowscan(RunContext& ctx, int file, TextBlocks sizes, bool& warned)
{
    TextWindow win;
    // An include file that went away since it was checked reads empty.
    if (!win.open(modelfilename(ctx, file), ctx.io.pieceread())) return;
    const std::size_t size = static_cast<std::size_t>(win.size());
    SpanJoin join{ctx, file, warned};
    std::vector<LineScan> scans;
    std::size_t from = 0, want = std::max<std::size_t>(sizes.window, 2);
    std::int64_t lineno = 0;
    while (from < size) {
        const std::size_t asked = std::min(size, from + want) - from;
        std::string_view text = readwindow(ctx, win, from, asked);
        if (text.empty()) break;
        const bool fileends = text.size() < asked || from + text.size() >= size;
        if (!fileends) {
            const std::size_t nl = text.rfind('\n');
            if (nl == std::string_view::npos) {
                want *= 2;  // a line longer than the window
                continue;
            }
            text = text.substr(0, nl + 1);
        }
        const std::size_t taken = scanwindow(join, text, fileends, from, sizes, lineno, scans);
        if (taken == 0) {
            want *= 2;  // an INCLUDE entry longer than the window
            continue;
        }
        from += taken;
        want = std::max<std::size_t>(sizes.window, 2);
        if (fileends) break;
    }
    for (std::size_t k = 0; k < kSpanKinds; ++k)
        if (join.open[k]) join.spans().kind[k].to = from;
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

void readinclude(RunContext& ctx, TextBlocks sizes)
{
    IncludeList& inc = ctx.model.inclist;
    inc = IncludeList{};
    CardLines& lines = ctx.model.cardlines;
    lines = CardLines{};
    const bool windowed = windowedmodel(ctx, sizes);
    ModelWalk walk;
    if (!windowed) startwalk(ctx, walk, "");
    bool warned = false;
    for (int file = 0;; ++file) {
        lines.files.resize(static_cast<std::size_t>(file) + 1);
        if (windowed) {
            windowscan(ctx, file, sizes, warned);
        } else {
            walkscan(ctx, walk, warned);
        }
        if (file >= inc.count()) break;
        openinclude(ctx, file + 1);
        if (!windowed) enterfile(ctx, walk, file + 1);
    }
    ctx.io.rewind(ctx.units.model);
    if (ctx.outopts.diagprt >= 1 && inc.count() > 0) {
        reportlines(ctx, {"", "", "  Number of include files found=" + fmt_i(inc.count(), 5)});
        for (const std::string& name : inc.name) reportlines(ctx, {"  " + padto(name, 78)});
    }
}

}  // namespace marvex
