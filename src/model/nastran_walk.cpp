// Walk over the NASTRAN model file and its include files.
#include "model/nastran_walk.hpp"

#include <cstring>

#include "common/fortran_format.hpp"
#include "common/inputcheck.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_bulkline.hpp"

namespace marvex {

namespace {

// A model file reached through a channel that has no file name (a scratch file): its
// lines are read through the channel into memory, and the walk goes over them there.
void channeltext(RunContext& ctx, int unit, TextStream& stream)
{
    std::string& text = ctx.model.text.channel;
    text.clear();
    ctx.io.rewind(unit);
    std::string line;
    while (ctx.io.read(unit, line)) {
        text += line;
        text.push_back('\n');
    }
    ctx.io.rewind(unit);
    stream.hold(text);
}

void opentext(RunContext& ctx, int file, TextStream& stream)
{
    if (file == 0) {
        std::string name = ctx.io.name(ctx.units.model);
        // The channel is open on the file, so it exists; one that cannot be opened again is
        // read through the channel.
        if (name.empty() || !stream.open(name, ctx.io.pieceread())) channeltext(ctx, ctx.units.model, stream);
        return;
    }
    // An include file that went away since it was checked reads empty.
    stream.open(ctx.model.inclist.path[static_cast<std::size_t>(file - 1)], ctx.io.pieceread());
}

// The next line of the current file as it stands; false at its end. A file that cannot be
// read stops the run.
bool rawline(RunContext& ctx, ModelWalk& walk, CardLine& line)
{
    std::string_view text;
    std::size_t next = 0;
    try {
        if (!walk.text.line(walk.pos, walk.stop, text, next)) return false;
    } catch (const TextReadError& e) {
        stoprun(ctx, textreaderror(e));
    }
    walk.pos = next;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ++walk.lineno;
    line.lineno = walk.lineno;
    line.file = walk.file;
    makecardline(text, line);
    return true;
}

// Keeps a walk of one card kind to that kind's stretch of the current file.
void enterspan(const RunContext& ctx, ModelWalk& walk)
{
    walk.stop = SIZE_MAX;
    if (!walk.kind) return;
    const std::vector<FileSpans>& files = ctx.model.cardlines.files;
    auto f = static_cast<std::size_t>(walk.file);
    if (f >= files.size()) return;
    const CardSpan& span = files[f].kind[static_cast<std::size_t>(*walk.kind)];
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
    return line.rawlen > 0 && line.raw()[0] == '$';
}

}  // namespace

void makecardline(std::string_view raw, CardLine& line)
{
    line.rawlen = raw.size();
    line.expanded = false;
    if (raw.empty()) return;
    if (raw.size() <= CardLine::kShort) {
        std::memcpy(line.shorttext.data(), raw.data(), raw.size());
    } else {
        line.longtext.assign(raw);
    }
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
    const std::string why = unreadablereason(inc.path[k]);
    if (!why.empty()) {
        stopinputfail(ctx, " **Error: INCLUDE Model file NOT found:", " **Error: INCLUDE Model file NOT found:",
                      inc.name[k], why, {includeentryline(ctx, inc.parent[k], inc.line[k])});
    }
}

void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce)
{
    walk.file = 0;
    walk.announce = announce;
    walk.pos = 0;
    walk.lineno = 0;
    walk.kind.reset();
    walk.stop = SIZE_MAX;
    ctx.io.rewind(ctx.units.model);
    opentext(ctx, 0, walk.text);
}

void startwalk(RunContext& ctx, ModelWalk& walk, std::string_view announce, SpanKind kind)
{
    startwalk(ctx, walk, announce);
    walk.kind = kind;
    enterspan(ctx, walk);
}

void enterfile(RunContext& ctx, ModelWalk& walk, int n)
{
    walk.file = n;
    opentext(ctx, n, walk.text);
    walk.pos = 0;
    walk.lineno = 0;
    enterspan(ctx, walk);
}

bool nextraw(RunContext& ctx, ModelWalk& walk, CardLine& line)
{
    return rawline(ctx, walk, line);
}

bool nextcont(RunContext& ctx, ModelWalk& walk, CardLine& line)
{
    while (rawline(ctx, walk, line)) {
        if (!comment(line)) return true;
    }
    return false;
}

bool nextmodelfile(RunContext& ctx, ModelWalk& walk)
{
    if (walk.file >= ctx.model.inclist.count()) return false;
    openincludefile(ctx, walk.file + 1);
    enterfile(ctx, walk, walk.file + 1);
    if (ctx.outopts.diagprt >= 2) reportlines(ctx, {"  " + std::string(walk.announce) + fmt_i(walk.file, 5)});
    return true;
}

bool nextcard(RunContext& ctx, ModelWalk& walk, CardLine& line)
{
    for (;;) {
        if (nextcont(ctx, walk, line)) return true;
        if (!nextmodelfile(ctx, walk)) return false;
    }
}

bool nextline(RunContext& ctx, ModelWalk& walk, std::string& line)
{
    CardLine cl;
    for (;;) {
        if (rawline(ctx, walk, cl)) {
            line.assign(cl.card());
            makecard(line);
            return true;
        }
        if (!nextmodelfile(ctx, walk)) return false;
    }
}

bool nextinfile(RunContext& ctx, ModelWalk& walk, std::string& line)
{
    CardLine cl;
    if (!rawline(ctx, walk, cl)) return false;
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
