// Walk over the NASTRAN model file and its include files.
#include "model/nastran_walk.hpp"

#include <cstring>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/modeltext.hpp"

namespace marvex {

namespace {

// Pages behind a scan are given back once this many bytes have been passed.
constexpr std::size_t kReleaseStep = std::size_t{8} << 20;

// A model file reached through a channel that has no file name (a scratch file): its
// lines are read once through the channel into memory.
const MappedText* channeltext(RunContext& ctx, int unit)
{
    ModelText& cache = ctx.model.text;
    if (cache.files.empty()) cache.files.resize(1);
    auto t = std::make_unique<MappedText>();
    ctx.io.rewind(unit);
    std::string line;
    while (ctx.io.read(unit, line)) {
        t->owned += line;
        t->owned.push_back('\n');
    }
    ctx.io.rewind(unit);
    t->text = t->owned;
    cache.files[0] = std::move(t);
    return cache.files[0].get();
}

const MappedText* filetext(RunContext& ctx, int file)
{
    if (file == 0) {
        std::string name = ctx.io.name(ctx.units.model);
        if (name.empty()) return channeltext(ctx, ctx.units.model);
        const MappedText* t = modeltext(ctx.model.text, 0, name);
        // The channel is open on it, so it exists; a text that cannot be had reads empty.
        if (!t) return channeltext(ctx, ctx.units.model);
        return t;
    }
    return modeltext(ctx.model.text, file, ctx.model.inclist.path[static_cast<std::size_t>(file - 1)]);
}

// The next line of the current file as it stands; false at its end.
bool rawline(ModelWalk& walk, CardLine& line)
{
    if (!walk.text) return false;
    std::string_view text = walk.text->text;
    std::size_t end = text.size() < walk.stop ? text.size() : walk.stop;
    if (walk.pos >= end) return false;
    const char* from = text.data() + walk.pos;
    std::size_t left = end - walk.pos;
    const void* nl = std::memchr(from, '\n', left);
    std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - from) : left;
    walk.pos += nl ? len + 1 : len;
    if (len > 0 && from[len - 1] == '\r') --len;
    ++walk.lineno;
    if (walk.pos - walk.text->released > kReleaseStep) const_cast<MappedText*>(walk.text)->release(walk.pos - kReleaseStep / 2);
    line.lineno = walk.lineno;
    line.file = walk.file;
    makecardline(std::string_view(from, len), line);
    return true;
}

// Keeps a walk of one card kind to that kind's stretch of the current file.
void enterspan(const RunContext& ctx, ModelWalk& walk)
{
    walk.stop = SIZE_MAX;
    if (walk.kind < 0) return;
    const std::vector<FileSpans>& files = ctx.model.cardlines.files;
    auto f = static_cast<std::size_t>(walk.file);
    if (f >= files.size()) return;
    const CardSpan& span = files[f].kind[static_cast<std::size_t>(walk.kind)];
    if (!span.any) {
        walk.stop = 0;
        return;
    }
    walk.pos = span.from;
    walk.lineno = span.lineno;
    walk.stop = span.to;
}

bool comment(const CardLine& line)
{
    return !line.raw.empty() && line.raw[0] == '$';
}

}  // namespace

void makecardline(std::string_view raw, CardLine& line)
{
    line.raw = raw;
    line.expanded = false;
    std::size_t scan = raw.size() < 160 ? raw.size() : 160;
    if (std::memchr(raw.data(), '\t', scan) == nullptr) return;
    // The first field decides the layout: a comma makes it free field, an asterisk large.
    bool free = false, large = false;
    for (std::size_t i = 0; i < raw.size() && i < 8 && raw[i] != '\t'; ++i) {
        if (raw[i] == ',') free = true;
        if (raw[i] == '*') large = true;
    }
    std::size_t n = 0;
    for (char c : raw) {
        if (n >= 80) break;
        if (c != '\t') {
            line.buf[n++] = c;
            continue;
        }
        std::size_t to = n + 1;
        if (!free) {
            if (n < 8) {
                to = 8;
            } else if (large) {
                to = n < 72 ? 8 + ((n - 8) / 16 + 1) * 16 : 80;
            } else {
                to = (n / 8 + 1) * 8;
            }
        }
        if (to > 80) to = 80;
        while (n < to) line.buf[n++] = ' ';
    }
    line.buflen = n;
    line.expanded = true;
}

int modelunit(const RunContext& ctx, int file)
{
    return file == 0 ? ctx.units.model : kIncludeUnit;
}

std::string modelfilename(const RunContext& ctx, int file)
{
    return file == 0 ? ctx.io.name(ctx.units.model) : ctx.model.inclist.path[static_cast<std::size_t>(file - 1)];
}

std::string includeentryline(const RunContext& ctx, int file, std::int64_t line)
{
    return "    INCLUDE entry at line " + numtext(line) + " of " + modelfilename(ctx, file);
}

std::string cardwhere(const RunContext& ctx, const CardLine& line)
{
    std::string name = modelfilename(ctx, line.file);
    if (name.empty()) name = "channel " + numtext(ctx.units.model);
    return "   in file " + name + ", line " + numtext(line.lineno);
}

void openincludefile(RunContext& ctx, int n)
{
    const IncludeList& inc = ctx.model.inclist;
    auto k = static_cast<std::size_t>(n - 1);
    if (!modeltext(ctx.model.text, n, inc.path[k])) {
        reportlines(ctx, {listdirected({""})});
        stoprun(ctx, {listdirected({" **Error: INCLUDE Model file NOT found:"}), listdirected({padto(inc.name[k], 492)}),
                      includeentryline(ctx, inc.parent[k], inc.line[k])});
    }
}

void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce)
{
    walk.file = 0;
    walk.announce = announce;
    walk.pos = 0;
    walk.lineno = 0;
    walk.kind = -1;
    walk.stop = SIZE_MAX;
    ctx.io.rewind(ctx.units.model);
    walk.text = filetext(ctx, 0);
}

void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce, SpanKind kind)
{
    startwalk(ctx, walk, announce);
    walk.kind = static_cast<int>(kind);
    enterspan(ctx, walk);
}

void enterfile(RunContext& ctx, ModelWalk& walk, int n)
{
    walk.file = n;
    walk.text = filetext(ctx, n);
    walk.pos = 0;
    walk.lineno = 0;
    enterspan(ctx, walk);
}

bool nextraw(RunContext&, ModelWalk& walk, CardLine& line)
{
    return rawline(walk, line);
}

bool nextcont(RunContext&, ModelWalk& walk, CardLine& line)
{
    while (rawline(walk, line)) {
        if (!comment(line)) return true;
    }
    return false;
}

namespace {

// Moves the walk into the next include file; false when none is left.
bool nextfile(RunContext& ctx, ModelWalk& walk)
{
    if (walk.file >= ctx.model.inclist.count()) return false;
    openincludefile(ctx, walk.file + 1);
    enterfile(ctx, walk, walk.file + 1);
    if (ctx.outopts.diagprt >= 2) reportlines(ctx, {"  " + std::string(walk.announce) + fmt_i(walk.file, 5)});
    return true;
}

}  // namespace

bool nextcard(RunContext& ctx, ModelWalk& walk, CardLine& line)
{
    for (;;) {
        if (nextcont(ctx, walk, line)) return true;
        if (!nextfile(ctx, walk)) return false;
    }
}

bool nextline(RunContext& ctx, ModelWalk& walk, std::string& line)
{
    CardLine cl;
    for (;;) {
        if (rawline(walk, cl)) {
            line.assign(cl.card());
            makecard(line);
            return true;
        }
        if (!nextfile(ctx, walk)) return false;
    }
}

bool nextinfile(RunContext&, ModelWalk& walk, std::string& line)
{
    CardLine cl;
    if (!rawline(walk, cl)) return false;
    line.assign(cl.card());
    makecard(line);
    return true;
}

std::string walkfile(const RunContext& ctx, const ModelWalk& walk)
{
    return modelfilename(ctx, walk.file);
}

std::int64_t walkline(const RunContext&, const ModelWalk& walk)
{
    return walk.lineno;
}

}  // namespace marvex
