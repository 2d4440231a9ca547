// NASTRAN element cards in small, large and free field.
#include "model/nastran_elem.hpp"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <memory>
#include <span>

#include "common/fixedfield.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "model/nastran_bulkcard.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/keepelem.hpp"
#include "model/nastran_blocks.hpp"
#include "model/nastran_walk.hpp"
#include "common/parallelblocks.hpp"

namespace marvex {

namespace {

constexpr std::string_view kNastranElemItem = "elements";

// A continuation line of a card: required or optional, and the grids it carries.
struct Cont {
    bool required;
    int first;  // number of the first grid (G7 -> 7)
    int count;
};

struct Layout {
    int line1;  // grids on the first line
    int ncont;
    std::array<Cont, 5> cont;
};

constexpr Cont req(int first, int count) { return {true, first, count}; }
constexpr Cont opt(int first, int count) { return {false, first, count}; }

// Small and free field share their line layout; large field carries two grids on the first
// line and at most four on each continuation. A line that carries only mid-side grids may
// be left out (a CQUAD8 given by its corners).
const Layout& layout(NasElem t, FieldForm form)
{
    static constexpr Layout tria3{3, 0, {}}, tria6{6, 0, {}}, quad4{4, 0, {}}, quad8{6, 1, {opt(7, 2)}};
    static constexpr Layout tetra{6, 1, {opt(7, 4)}}, penta{6, 2, {opt(7, 8), opt(15, 1)}};
    static constexpr Layout hexa{6, 2, {req(7, 8), opt(15, 6)}};
    static constexpr Layout ltria3{2, 1, {req(3, 1)}}, ltria6{2, 1, {req(3, 4)}}, lquad4{2, 1, {req(3, 2)}};
    static constexpr Layout lquad8{2, 2, {req(3, 4), opt(7, 2)}}, ltetra{2, 2, {req(3, 4), opt(7, 4)}};
    static constexpr Layout lpenta{2, 4, {req(3, 4), opt(7, 4), opt(11, 4), opt(15, 1)}};
    static constexpr Layout lhexa{2, 5, {req(3, 4), req(7, 4), opt(11, 4), opt(15, 4), opt(19, 2)}};
    bool large = form == FieldForm::Large;
    switch (t) {
    case NasElem::CTRIA3: case NasElem::CTRIAR: return large ? ltria3 : tria3;
    case NasElem::CTRIA6: case NasElem::CTRIAX: case NasElem::CTRIAX6: return large ? ltria6 : tria6;
    case NasElem::CQUAD4: case NasElem::CQUADR: return large ? lquad4 : quad4;
    case NasElem::CQUAD8: return large ? lquad8 : quad8;
    case NasElem::CTETRA: case NasElem::CQUADX: return large ? ltetra : tetra;
    case NasElem::CPENTA: return large ? lpenta : penta;
    default: return large ? lhexa : hexa;
    }
}

// Element cards look for the comma first: a free-field card written in large-field style
// ("CQUAD4*,10,3,...") is read as the free-field card it is.
FieldForm elemform(std::string_view line)
{
    for (std::size_t c = 6; c <= 8; ++c)
        if (c <= line.size() && line[c - 1] == ',') return FieldForm::Free;
    return fieldform(line, 6, 8);
}

// An optional continuation line: one that begins with "+", "*" or "," or whose columns
// 1-8 are blank, read in the form its own first columns give.
bool iscontinuation(const CardLine& line)
{
    char c = line.col(1);
    if (c == '+' || c == '*' || c == ',') return true;
    for (int k = 1; k <= 8; ++k)
        if (line.col(k) != ' ') return false;
    return true;
}

// Number of fields an element type reads: EID, PID and its grids.
int fieldsread(NasElem t)
{
    switch (t) {
    case NasElem::CTRIA3: case NasElem::CTRIAR: return 5;
    case NasElem::CTRIA6: case NasElem::CTRIAX: case NasElem::CTRIAX6: return 8;
    case NasElem::CQUAD4: case NasElem::CQUADR: return 6;
    case NasElem::CQUAD8: return 10;
    case NasElem::CTETRA: case NasElem::CQUADX: return 12;
    case NasElem::CPENTA: return 17;
    default: return 22;
    }
}

// Hands a decoded card to the keep rules (`keep`, called as keepelement is, from the
// class on) with its grids split into corners and mid-side positions.
template <class Keep>
void keepcard(const NasElemCard& card, Keep&& keep)
{
    const auto& g = card.g;
    std::array<int, 12> mid{};
    auto corners = [&](int n) { return std::span<const int>(g.data(), static_cast<std::size_t>(n)); };
    auto mids = [&](int from, int n) {
        for (int i = 0; i < n; ++i) mid[static_cast<std::size_t>(i)] = g[static_cast<std::size_t>(from + i)];
    };
    switch (card.type) {
    case NasElem::CTRIA3: case NasElem::CTRIAR:
        keep(ElemClass::Shell, card.eid, card.pid, corners(3), mid, 0);
        break;
    case NasElem::CTRIA6:
        keep(ElemClass::Shell, card.eid, card.pid, corners(6), mid, 0);
        break;
    case NasElem::CQUAD4: case NasElem::CQUADR:
        keep(ElemClass::Shell, card.eid, card.pid, corners(4), mid, 0);
        break;
    case NasElem::CQUAD8:
        keep(ElemClass::Shell, card.eid, card.pid, corners(8), mid, 0);
        break;
    case NasElem::CTETRA:
        mids(4, 6);
        keep(ElemClass::Solid, card.eid, card.pid, corners(4), mid, 6);
        break;
    case NasElem::CPENTA:
        mids(6, 9);
        keep(ElemClass::Solid, card.eid, card.pid, corners(6), mid, 9);
        break;
    case NasElem::CHEXA:
        mids(8, 12);
        keep(ElemClass::Solid, card.eid, card.pid, corners(8), mid, 12);
        break;
    case NasElem::CTRIAX:
        mids(3, 3);
        keep(ElemClass::Axisym, card.eid, card.pid, corners(3), mid, 3);
        break;
    case NasElem::CTRIAX6: {
        std::array<int, 3> c{g[0], g[2], g[4]};
        mid[0] = g[1];
        mid[1] = g[3];
        mid[2] = g[5];
        keep(ElemClass::Axisym, card.eid, card.pid, c, mid, 3);
        break;
    }
    case NasElem::CQUADX:
        mids(4, 6);
        keep(ElemClass::Axisym, card.eid, card.pid, corners(4), mid, 4);
        break;
    case NasElem::None: break;
    }
}

// True when every corner grid of the card is given. Mid-side grids may be left out, but an
// element missing a corner (a card cut short) has no shape to keep.
bool cornersgiven(const NasElemCard& card)
{
    const auto& g = card.g;
    auto first = [&](int n) { return std::all_of(g.begin(), g.begin() + n, [](int id) { return id > 0; }); };
    switch (card.type) {
    case NasElem::CTRIA3: case NasElem::CTRIAR: case NasElem::CTRIA6: case NasElem::CTRIAX: return first(3);
    case NasElem::CQUAD4: case NasElem::CQUADR: case NasElem::CQUAD8: case NasElem::CTETRA: case NasElem::CQUADX:
        return first(4);
    case NasElem::CPENTA: return first(6);
    case NasElem::CHEXA: return first(8);
    case NasElem::CTRIAX6: return g[0] > 0 && g[2] > 0 && g[4] > 0;
    case NasElem::None: break;
    }
    return true;
}

}  // namespace

NasElem nastranelem(std::string_view line)
{
    if (line.size() < 5 || (line[0] != 'C' && line[0] != 'c')) return NasElem::None;
    std::array<char, 8> buf{};
    return elemkeyword(cardkeyword(line, buf));
}

NasElem elemkeyword(std::string_view key)
{
    if (key.size() < 5 || key.size() > 7) return NasElem::None;
    // The keyword packed into one integer (the buffer is zero past it), compared with each
    // type's name packed the same way.
    auto pack = [](std::string_view name) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < name.size(); ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
        return v;
    };
    const std::uint64_t k = pack(key);
    static constexpr std::pair<std::string_view, NasElem> kTypes[] = {
        {"CQUAD4", NasElem::CQUAD4}, {"CTRIA3", NasElem::CTRIA3}, {"CHEXA", NasElem::CHEXA},
        {"CTETRA", NasElem::CTETRA}, {"CPENTA", NasElem::CPENTA}, {"CTRIA6", NasElem::CTRIA6},
        {"CQUAD8", NasElem::CQUAD8}, {"CTRIAR", NasElem::CTRIAR}, {"CQUADR", NasElem::CQUADR},
        {"CTRIAX6", NasElem::CTRIAX6}, {"CTRIAX", NasElem::CTRIAX}, {"CQUADX", NasElem::CQUADX},
    };
    static const auto kPacked = [&] {
        std::array<std::uint64_t, std::size(kTypes)> p{};
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = pack(kTypes[i].first);
        return p;
    }();
    for (std::size_t i = 0; i < kPacked.size(); ++i)
        if (k == kPacked[i] && key.size() == kTypes[i].first.size()) return kTypes[i].second;
    return NasElem::None;
}

namespace {

// Decodes the element card whose first line is `line`; `next` gives the card's next
// non-comment line of the same file (false at the end of what may be read). False when a
// field is not an integer: `bad` is that field.
template <class Next>
bool decodeelem(const CardLine& line, NasElem type, Next&& next, CardFields& cf, NasElemCard& card, CardLine& lookahead,
                CardEnd& end, int& bad)
{
    card.type = type;
    card.eid = card.pid = 0;
    card.g.fill(0);
    end = CardEnd::Done;
    FieldForm form = elemform(line.card());
    const Layout& lay = layout(type, form);
    const int need = fieldsread(type);
    if (form == FieldForm::Small && need <= 8) {
        // A card whose fields all stand on its small-field first line, read where they
        // stand. A field that is not an integer goes the general way below, which finds
        // the fault.
        std::string_view c = line.card();
        bool read = fixedint(smallfield(c, 0), card.eid) && fixedint(smallfield(c, 1), card.pid);
        for (int k = 2; read && k < need; ++k) read = fixedint(smallfield(c, k), card.g[static_cast<std::size_t>(k - 2)]);
        if (read) return true;
        card.eid = card.pid = 0;
        card.g.fill(0);
    }
    startcard(cf, line, form);
    // The layout of the card's own form says which continuation lines are required; each
    // line gives its fields in its own form, so a card whose lines mix the forms is read
    // until it has all its fields.
    for (int i = 0; cf.count < need; ++i) {
        bool required = i < lay.ncont && lay.cont[static_cast<std::size_t>(i)].required;
        if (i >= lay.ncont && i >= CardFields::kLines) break;
        if (!next(lookahead)) {
            if (required) {
                end = CardEnd::Dropped;
                return true;
            }
            break;
        }
        if (startsacard(lookahead.card()) || (!required && !iscontinuation(lookahead))) {
            end = CardEnd::Lookahead;
            break;
        }
        if (!addcontinuation(cf, lookahead)) break;
    }
    auto in = [&](int k, int& v) { return cardintok(cf, k, v) || (bad = k, false); };
    if (!in(0, card.eid) || !in(1, card.pid)) return false;
    for (int k = 2; k < need; ++k)
        if (!in(k, card.g[static_cast<std::size_t>(k - 2)])) return false;
    return true;
}

// The elements of one block, decoded and kept (the keep rules read only the deck's
// selections), and the line of the first card that could not be decoded.
struct ElemBlock {
    KeptBlock kept;
    bool fault = false;
    CardLine faultline;
};

void decodeblock(const RunContext& ctx, const ElemSelect& sel, const ModelWindow& w, const ModelBlock& b, ElemBlock& out)
{
    clearkept(out.kept);
    out.fault = false;
    auto keep = [&](ElemClass cls, int eid, int pid, std::span<const int> corners, std::array<int, 12> mid, int nmidneed) {
        keepelementin(ctx.surftab, sel, out.kept, cls, eid, pid, corners, mid, nmidneed);
    };
    WindowLines lines{w, b.from, b.lineno};
    CardLine line, next;
    auto cf = std::make_unique<CardFields>();
    NasElemCard card;
    std::size_t nextoff = 0;  // where the lookahead line starts
    bool pending = false;
    auto cont = [&](CardLine& l) {
        nextoff = lines.pos;
        return lines.cont(l);
    };
    // The next line that starts in the block and is not a comment.
    auto head = [&](CardLine& l) {
        while (lines.pos < b.to && lines.raw(l)) {
            if (l.rawlen == 0 || l.raw()[0] != '$') return true;
        }
        return false;
    };
    for (;;) {
        if (!pending && !head(line)) break;
        pending = false;
        NasElem type = nastranelem(line.card());
        if (type == NasElem::None) continue;
        CardEnd end = CardEnd::Done;
        int bad = 0;
        if (!decodeelem(line, type, cont, *cf, card, next, end, bad)) {
            out.fault = true;
            out.faultline = cf->lines[cf->from[static_cast<std::size_t>(bad)]];
            return;
        }
        if (end == CardEnd::Dropped) continue;
        if (!cornersgiven(card)) {
            out.fault = true;
            out.faultline = line;
            return;
        }
        keepcard(card, keep);
        if (end == CardEnd::Lookahead) {
            // The line after the card is the next block's when it starts there; comment
            // lines before it were passed over by the continuation read.
            while (nextoff < lines.pos && w.text[nextoff] == '$') {
                const void* nl = std::memchr(w.text.data() + nextoff, '\n', lines.pos - nextoff);
                nextoff = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - w.text.data()) + 1 : lines.pos;
            }
            if (nextoff >= b.to) break;
            line = next;
            pending = true;
        }
    }
}

// Every element of the model, its cards decoded on the cores a window at a time.
void windowelems(RunContext& ctx, ElemSelect& sel, TextBlocks sizes)
{
    ModelWalk walk;
    startwalk(ctx, walk, "Search for Elems in include file# =", SpanKind::Element);
    std::vector<ElemBlock> blocks;
    forwindows(ctx, walk, sizes, [&](const ModelWindow& w, const std::vector<ModelBlock>& bs) {
        // The blocks' record lists keep their room from window to window; the records of
        // a block stand before its fault, which stops the run once they are joined.
        if (blocks.size() < bs.size()) blocks.resize(bs.size());
        foreachblock(bs.size(), [&](std::size_t b) { decodeblock(ctx, sel, w, bs[b], blocks[b]); });
        std::vector<const KeptBlock*> kept;
        for (std::size_t b = 0; b < bs.size(); ++b) {
            kept.push_back(&blocks[b].kept);
            if (blocks[b].fault) break;
        }
        joinkept(ctx, kept);
        if (blocks[kept.size() - 1].fault) formaterror(ctx, kNastranElemItem, blocks[kept.size() - 1].faultline);
    });
    // The blocks' lists are given back on the cores: each is a few hundred pages.
    foreachblock(blocks.size(), [&](std::size_t b) { blocks[b] = ElemBlock{}; });
}

// The cards in turn, as the walk hands them on (a model read through its channel).
void walkelems(RunContext& ctx, ElemSelect& sel)
{
    ModelWalk walk;
    startwalk(ctx, walk, "Search for Elems in include file# =", SpanKind::Element);
    CardLine line, next;
    auto cf = std::make_unique<CardFields>();
    NasElemCard card;
    bool pending = false;
    for (;;) {
        if (!pending && !nextcard(ctx, walk, line)) break;
        pending = false;
        NasElem type = nastranelem(line.card());
        if (type == NasElem::None) continue;
        CardEnd end = readelemcard(ctx, walk, line, type, *cf, card, next);
        if (end == CardEnd::Dropped) continue;
        if (!cornersgiven(card)) formaterror(ctx, kNastranElemItem, line);
        keepcard(card, [&](ElemClass cls, int eid, int pid, std::span<const int> corners, std::array<int, 12> mid, int nmidneed) {
            keepelement(ctx, sel, cls, eid, pid, corners, mid, nmidneed);
        });
        if (end == CardEnd::Lookahead) {
            line = next;
            pending = true;
        }
    }
}

}  // namespace

CardEnd readelemcard(RunContext& ctx, ModelWalk& walk, const CardLine& line, NasElem type, CardFields& cf,
                     NasElemCard& card, CardLine& lookahead)
{
    CardEnd end = CardEnd::Done;
    int bad = 0;
    if (!decodeelem(line, type, [&](CardLine& l) { return nextcont(ctx, walk, l); }, cf, card, lookahead, end, bad)) {
        formaterror(ctx, kNastranElemItem, cf.lines[cf.from[static_cast<std::size_t>(bad)]]);
    }
    return end;
}

void readelemnas(RunContext& ctx, TextBlocks sizes)
{
    resetelemcounts(ctx);
    // Room for as many kept records as element cards, of a quad's size each (the grids of
    // larger elements grow it). Its pages are first touched where the records are copied
    // in, on the cores when the cards are read in blocks: backing them ahead on a thread of
    // their own holds the process's memory map for the whole while, and every thread that
    // maps or faults a page waits.
    auto cards = static_cast<std::size_t>(ctx.model.cardlines.elements);
    ctx.model.keptrecs.reserve(cards, cards * (kElemHeader + 4));
    ElemSelect sel = elemselect(ctx);
    if (windowedmodel(ctx, sizes)) {
        windowelems(ctx, sel, sizes);
    } else {
        walkelems(ctx, sel);
    }
}

}  // namespace marvex
