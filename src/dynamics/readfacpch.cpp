// Reading the modal factors of a NASTRAN run from its punch file. A block of the requested
// subcase starts after the header lines "$DISPLACEMENTS (SOLUTION SET)", the output form,
// "$SUBCASE" and the sort line, and runs to the next "$" line (which ends it and is
// consumed) or the end of the file. Each entry is one entry line and one (REAL) or three
// (REAL-IMAGINARY, MAGNITUDE-PHASE) continuation lines; only the first value of the entry
// line and the first value of the second continuation line make the factor, yet every
// value must be a readable number. The blocks of one solution set are alike, and that is
// checked: a block that lists other points, or another number of steps, would put factors
// on the wrong mode or leave holes in the table.
#include "dynamics/readfacpch.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cases/pchfilelines.hpp"
#include "cases/resulttext.hpp"
#include "common/angles.hpp"
#include "common/channels.hpp"
#include "common/fortran_read.hpp"
#include "results/punchfield.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {
namespace {

enum class FacpchKind { None, Step, Point };

// The output form of a subcase, from the line after its "$DISPLACEMENTS" line: real values,
// real and imaginary parts, or magnitude and phase (degrees).
enum class FacpchForm { None, Real, RealImag, MagPhase };

// The continuation lines of an entry of the form: one of real values, three of complex ones.
int facpch_contlines(FacpchForm form) { return form == FacpchForm::Real ? 1 : 3; }

// The state of one pass over the file.
struct FacpchPass {
    RunContext& ctx;
    int unit;
    FacPass pass;
    FacTable& t;
    ChannelLines in;
    std::string line;
    PchFeed* feed = nullptr;             // the file a window at a time, its lines read ahead
    FacpchKind kind = FacpchKind::None;  // kind of the first block of the subcase
    int nblock = 0;                      // blocks read so far
    int refcount = -1;                   // entries of the first block (-1 before it ends)
};

bool facpch_next(FacpchPass& p)
{
    if (p.feed != nullptr) {
        const PchLine* l = feednext(*p.feed);
        if (l == nullptr) return false;
        const std::string_view text = feedtext(*p.feed, *l);
        p.line.assign(text.substr(0, std::min<std::size_t>(text.size(), 80)));
        return true;
    }
    if (!p.in.read(p.line)) return false;
    if (p.line.size() > 80) p.line.resize(80);
    return true;
}

// The number of the line last read.
std::int64_t facpch_lineno(const FacpchPass& p)
{
    return p.feed != nullptr ? p.feed->lineno : p.ctx.io.lineno(p.unit);
}

[[noreturn]] void facpch_formaterror(FacpchPass& p)
{
    textformaterror(p.ctx, p.ctx.io.name(p.unit), facpch_lineno(p), "factors", p.line);
}

bool facpch_starts(std::string_view line, std::string_view head)
{
    return line.substr(0, head.size()) == head;
}

// Where the reader's error stops go: the screen, and the report when DIAGPRT is above 0.
StopTo facpch_to(const FacpchPass& p)
{
    return p.ctx.outopts.diagprt > kDiagNone ? StopTo::ScreenAndReport : StopTo::Screen;
}

// The error stops of the reader: two empty lines and the message block; exit status 1.
[[noreturn]] void facpch_stop(FacpchPass& p, std::vector<std::string> lines)
{
    lines.insert(lines.begin(), {"", ""});
    stoprun(p.ctx, lines, facpch_to(p));
}

std::string facpch_where(FacpchPass& p)
{
    return "     in file " + p.ctx.io.name(p.unit) + ", line " + std::to_string(facpch_lineno(p));
}

double facpch_real(FacpchPass& p, std::size_t first, std::size_t width)
{
    double v = 0.0;
    if (!resultreal(column(p.line, first, width), 0, v)) facpch_formaterror(p);
    return v;
}

int facpch_int(FacpchPass& p, std::size_t first, std::size_t width)
{
    int v = 0;
    if (!resultint(column(p.line, first, width), v)) facpch_formaterror(p);
    return v;
}

// A blank line where an entry line or a continuation line is due: blank lines that run to
// the end of the file end it (the call returns); any other line after them stops the run
// naming the first blank line.
void facpch_blanklines(FacpchPass& p)
{
    const std::int64_t first = facpch_lineno(p);
    while (facpch_next(p)) {
        if (onlyblanks(p.line)) continue;
        blanklinestop(p.ctx, "modal factor", "     in file " + p.ctx.io.name(p.unit) + ", line " + std::to_string(first),
                      facpch_to(p));
    }
}

// The factor of an entry from the first value of its entry line and of its second
// continuation line; false when it does not fit a single-precision complex number.
bool facpch_factor(FacpchForm form, double first, double second, std::complex<float>& fac)
{
    double re = first;
    double im = form == FacpchForm::Real ? 0.0 : second;
    if (form == FacpchForm::MagPhase) {
        const double phase = second * kDegToRad;
        re = first * std::cos(phase);
        im = first * std::sin(phase);
    }
    return singlefactor(re, im, fac);
}

// One entry: the entry line in p.line and its continuation lines. A step block's entry
// gives the point number, a point block's the step value. False when a blank line stands
// where an entry line is due and only blank lines follow it (the file's end).
bool facpch_entry(FacpchPass& p, FacpchForm form, FacpchKind kind, int& point, double& stepvalue, std::complex<float>& fac)
{
    if (onlyblanks(p.line)) {
        facpch_blanklines(p);
        return false;
    }
    if (kind == FacpchKind::Step) point = facpch_int(p, 1, 10);
    else stepvalue = facpch_real(p, 3, 14);
    // The values from their whole 18-column fields (19-36, 37-54, 55-72).
    const double first = facpch_real(p, 19, 18);
    facpch_real(p, 37, 18);
    facpch_real(p, 55, 18);
    const int ncont = facpch_contlines(form);
    double second = 0.0;
    for (int c = 1; c <= ncont; ++c) {
        const bool more = facpch_next(p);
        if (more && onlyblanks(p.line)) facpch_blanklines(p);
        if (!more || onlyblanks(p.line)) {
            facpch_stop(p, {"     **ERROR: modal factor file ends inside an entry (continuation lines missing)",
                            facpch_where(p)});
        }
        if (p.line.empty() || p.line[0] != '-') {
            continuationstop(p.ctx, "modal factor", facpch_where(p));
        }
        const double v = facpch_real(p, 19, 18);
        facpch_real(p, 37, 18);
        facpch_real(p, 55, 18);
        if (c == 2) second = v;
    }
    if (!facpch_factor(form, first, second, fac)) facpch_formaterror(p);
    return true;
}

// Whether entry `pos` of a step block lists another point than the first step block did
// there (known from the second block on, and throughout the reading pass).
bool facpch_otherpoint(const FacpchPass& p, FacpchKind kind, int pos, int point)
{
    return kind == FacpchKind::Step && (p.pass == FacPass::Read || p.nblock > 1) &&
           point != p.t.modes[static_cast<std::size_t>(pos - 1)];
}

// Whether entry `pos` of a block passes the checks of facpch_checkentry.
bool facpch_fits(const FacpchPass& p, FacpchKind kind, int pos, int point)
{
    if (p.refcount >= 0 && pos > p.refcount) return false;
    return !facpch_otherpoint(p, kind, pos, point);
}

// The checks that make every block of the file alike.
void facpch_checkentry(FacpchPass& p, FacpchKind kind, int pos, int point)
{
    if (p.refcount >= 0 && pos > p.refcount) {
        const char* what = kind == FacpchKind::Step ? " points" : " steps";
        facpch_stop(p, {"     **ERROR: modal factor block holds more than the " + std::to_string(p.refcount) + what +
                            " of the first block",
                        facpch_where(p)});
    }
    if (facpch_otherpoint(p, kind, pos, point)) {
        facpch_stop(p, {"     **ERROR: modal factor step block lists point " + std::to_string(point) + " at position " +
                            std::to_string(pos) + ", the first step block point " +
                            std::to_string(p.t.modes[static_cast<std::size_t>(pos - 1)]),
                        facpch_where(p)});
    }
}

void facpch_endblock(FacpchPass& p, FacpchKind kind, int count)
{
    if (p.refcount < 0) {
        p.refcount = count;
        return;
    }
    if (count != p.refcount) {
        const char* what = kind == FacpchKind::Step ? " points" : " steps";
        facpch_stop(p, {"     **ERROR: modal factor block holds " + std::to_string(count) + what + ", the first block " +
                            std::to_string(p.refcount),
                        "     (block ending at line " + std::to_string(facpch_lineno(p)) + " of file " +
                            p.ctx.io.name(p.unit) + ")"});
    }
}

// What entry `pos` of block `block` gives: in the counting pass the modes or steps of the
// first block, in the reading pass the factor in its place of the table.
void facpch_store(FacpchPass& p, FacpchKind kind, int block, int pos, int entrypoint, double entrystep,
                  std::complex<float> fac)
{
    FacTable& t = p.t;
    if (p.pass == FacPass::Count) {
        if (block == 1) {
            if (kind == FacpchKind::Step) t.modes.push_back(entrypoint);
            else t.steps.push_back(entrystep);
        }
    } else {
        const int mode = kind == FacpchKind::Step ? pos : block;
        const int step = kind == FacpchKind::Step ? block : pos;
        t.fac[static_cast<std::size_t>(mode - 1) + static_cast<std::size_t>(t.nmode) * static_cast<std::size_t>(step - 1)] =
            fac;
    }
}

// The entries of a block that stand whole in the feed's window, taken from the fields the
// feed read ahead, as facpch_entry, facpch_checkentry and facpch_store take them. Returns at
// the first line it cannot take that way (a "$" line, a blank line, a line that does not
// read, a continuation line without "-", an entry that fails a check or whose lines run on
// into the next window), leaving it to the reading of one line at a time, which gives the
// same entries and the same stops.
void facpch_take(FacpchPass& p, FacpchForm form, FacpchKind kind, int block, int& pos)
{
    PchFeed& f = *p.feed;
    const auto ncont = static_cast<std::size_t>(facpch_contlines(form));
    auto cut = [&](std::size_t i) {
        const std::string_view text = feedtext(f, f.lines[i]);
        return text.substr(0, std::min<std::size_t>(text.size(), 80));
    };
    while (feedleft(f) > ncont) {
        const PchLine& a = f.lines[f.at];
        const std::string_view head = cut(f.at);
        if ((!head.empty() && head[0] == '$') || onlyblanks(head) || !a.valok) return;
        if (kind == FacpchKind::Step ? !a.idok : (a.tag & pchtag::kStepOk) == 0) return;
        double second = 0.0;
        for (std::size_t c = 1; c <= ncont; ++c) {
            const PchLine& l = f.lines[f.at + c];
            const std::string_view text = cut(f.at + c);
            if (text.empty() || text[0] != '-' || !l.valok) return;
            if (c == 2) second = l.v[0];
        }
        std::complex<float> fac;
        if (!facpch_factor(form, a.v[0], second, fac)) return;
        const int entrypoint = kind == FacpchKind::Step ? a.id : 0;
        const double entrystep = kind == FacpchKind::Step ? 0.0 : a.v[1];
        if (!facpch_fits(p, kind, pos + 1, entrypoint)) return;
        f.at += 1 + ncont;
        f.lineno += static_cast<std::int64_t>(1 + ncont);
        ++pos;
        facpch_store(p, kind, block, pos, entrypoint, entrystep, fac);
    }
}

// Reads one block after its sort line: `stepvalue` of a step block, `point` of a point block.
void facpch_block(FacpchPass& p, FacpchForm form, FacpchKind kind, double stepvalue, int point)
{
    if (p.kind == FacpchKind::None) p.kind = kind;
    if (p.kind != kind) facpch_stop(p, {"     **ERROR: modal factor file mixes step blocks and point blocks", facpch_where(p)});
    ++p.nblock;
    FacTable& t = p.t;
    const int block = p.nblock;
    if (p.pass == FacPass::Count) {
        if (kind == FacpchKind::Step) t.steps.push_back(stepvalue);
        else t.modes.push_back(point);
    } else {
        // The reading pass knows the counts: every block is held to them from the start.
        if (p.refcount < 0) p.refcount = kind == FacpchKind::Step ? t.nmode : t.nstep;
        if (block > (kind == FacpchKind::Step ? t.nstep : t.nmode)) {
            facpch_stop(p, {"     **ERROR: modal factor file changed while it was read", facpch_where(p)});
        }
    }
    int pos = 0;
    while (true) {
        if (p.feed != nullptr) facpch_take(p, form, kind, block, pos);
        if (!facpch_next(p) || (!p.line.empty() && p.line[0] == '$')) break;
        int entrypoint = 0;
        double entrystep = 0.0;
        std::complex<float> fac;
        if (!facpch_entry(p, form, kind, entrypoint, entrystep, fac)) break;
        ++pos;
        facpch_checkentry(p, kind, pos, entrypoint);
        facpch_store(p, kind, block, pos, entrypoint, entrystep, fac);
    }
    facpch_endblock(p, kind, pos);
}

}  // namespace

void readfacpch(RunContext& ctx, FacPass pass, FacTable& t, int unit, int subcase, TextBlocks sizes)
{
    ctx.io.rewind(unit);
    FacpchPass p{ctx, unit, pass, t, ChannelLines(ctx.io, unit), {}};
    PchFeed feed;
    if (sizes.window > 0 && !ctx.io.isscratch(unit) &&
        feedopen(ctx, feed, ctx.io.name(unit), sizes, 80, PchFields::Factors))
        p.feed = &feed;
    if (pass == FacPass::Count) {
        t.nmode = t.nstep = 0;
        t.modes.clear();
        t.steps.clear();
        t.fac.clear();
    } else {
        t.fac.assign(static_cast<std::size_t>(t.nmode) * static_cast<std::size_t>(t.nstep), {});
    }
    bool found = false;
    bool have = facpch_next(p);
    while (have) {
        if (!facpch_starts(p.line, "$DISPLACEMENTS (SOLUTION SET)")) {
            have = facpch_next(p);
            continue;
        }
        if (!facpch_next(p)) break;
        const FacpchForm form = facpch_starts(p.line, "$REAL OUTPUT")   ? FacpchForm::Real
                                : facpch_starts(p.line, "$REAL-IMAGIN") ? FacpchForm::RealImag
                                : facpch_starts(p.line, "$MAGNITUDE-P") ? FacpchForm::MagPhase
                                                                        : FacpchForm::None;
        if (form == FacpchForm::None) {
            have = facpch_next(p);
            continue;
        }
        if (!facpch_next(p)) break;
        if (!facpch_starts(p.line, "$SUBC") || facpch_int(p, 15, 11) != subcase) {
            have = facpch_next(p);
            continue;
        }
        found = true;
        if (!facpch_next(p)) break;
        if (facpch_starts(p.line, "$FREQUENCY") || facpch_starts(p.line, "$TIME")) {
            facpch_block(p, form, FacpchKind::Step, facpch_real(p, 15, 14), 0);
        } else if (facpch_starts(p.line, "$POINT ID ")) {
            facpch_block(p, form, FacpchKind::Point, 0.0, facpch_int(p, 15, 9));
        }
        have = facpch_next(p);
    }
    if (!found) {
        facpch_stop(p, {"     **ERROR: requested subcase " + std::to_string(subcase) + " not found in modal factor file",
                        "     File: " + ctx.io.name(unit)});
    }
    if (pass == FacPass::Count) {
        const int entries = p.refcount < 0 ? 0 : p.refcount;
        t.nmode = p.kind == FacpchKind::Point ? p.nblock : entries;
        t.nstep = p.kind == FacpchKind::Point ? entries : p.nblock;
    }
}

}  // namespace marvex
