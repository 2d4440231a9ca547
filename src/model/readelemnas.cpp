// NASTRAN element cards in small, large and free field.
#include "model/readelemnas.hpp"

#include <algorithm>

#include <span>

#include "common/fortran_read.hpp"
#include "common/runcontext.hpp"
#include "model/bulkline.hpp"
#include "model/keepelem.hpp"
#include "model/modelwalk.hpp"

namespace marvex {

namespace {

// Reads the element cards of the model in one walk and passes each complete one to keepelement. A
// line is first matched to an element type, then a layout table for that type and field form says
// how many grids each line carries and which continuations must follow. Whether an optional
// continuation exists is known only after reading one line too many, so that line is handed back
// and becomes the next line to examine. Cards are checked for missing corners before their grids
// are split into corners and mid-side positions.
constexpr std::string_view kItem = "elements";

// A continuation line of a card: required or optional, and the grids it carries.
struct Cont {
    // A required line is decoded whatever its first columns hold; an optional one is taken only if
    // iscontinuation accepts it.
    bool required;
    int first;  // number of the first grid (G7 -> 7)
    int count;
};

struct Layout {
    // Together with the counts in cont this gives the grids of the element: a small-field CHEXA
    // has 6 + 8 + 6 = 20, a large-field one 2 + 4 + 4 + 4 + 4 + 2 = 20.
    int line1;  // grids on the first line
    int ncont;
    std::array<Cont, 5> cont;
};

constexpr Cont req(int first, int count) { return {true, first, count}; }
constexpr Cont opt(int first, int count) { return {false, first, count}; }

// Small and free field share their line layout; large field carries two grids on the first
// line and at most four on each continuation.
const Layout& layout(NasElem t, FieldForm form)
{
    static constexpr Layout tria3{3, 0, {}}, tria6{6, 0, {}}, quad4{4, 0, {}}, quad8{6, 1, {req(7, 2)}};
    // The six grids of the first line already cover the corners of a CTETRA (4) and a CPENTA (6),
    // so their further lines are optional. CHEXA has eight corners and needs its second line.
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
FieldForm elemform(const std::string& line)
{
    // Columns count from 1, hence c - 1 as the index. The range starts at 6 because the shortest
    // name, CHEXA, fills five columns; in CQUAD4*,10 the comma is found in column 8.
    for (int c = 6; c <= 8; ++c)
        if (static_cast<std::size_t>(c) <= line.size() && line[static_cast<std::size_t>(c - 1)] == ',') return FieldForm::Free;
    return fieldform(line, 6, 8);
}

bool iscontinuation(const std::string& line, FieldForm form)
{
    switch (form) {
    // Small field also accepts eight blanks in place of a continuation mark, which the other two
    // forms do not.
    case FieldForm::Small: return line[0] == '+' || line.compare(0, 8, "        ") == 0;
    case FieldForm::Large: return line[0] == '*';
    default: return line[0] == '+' || line[0] == ',';
    }
}

// Reads `count` integer fields into g[first-1 ...]: fixed fields of `width` from column
// `col`, or free-field values after `skip` leading values.
void fixedgrids(RunContext& ctx, const std::string& line, int col, int width, int first, int count, NasElemCard& card)
{
    for (int i = 0; i < count; ++i) {
        // Grid numbers start at 1 and the array at 0: with first 7, col 9 and width 8, the second
        // pass reads columns 17-24 into g[7], which is G8.
        if (!intfield(line, col + i * width, width, card.g[static_cast<std::size_t>(first - 1 + i)])) {
            formaterror(ctx, kItem, line);
        }
    }
}

void freefields(RunContext& ctx, const std::string& line, std::span<int*> items, std::size_t skip)
{
    std::string text;
    std::vector<FRef> refs;
    refs.reserve(items.size() + 2);
    std::string key;
    // Leading values all go into the same throwaway string. Both callers skip one, the card name
    // or the continuation mark, so that the integers line up with their targets.
    for (std::size_t i = 0; i < skip; ++i) refs.emplace_back(key);
    for (int* p : items) refs.emplace_back(*p);
    if (!readlist(freefieldline(line), std::span<const FRef>(refs))) formaterror(ctx, kItem, line);
}

void readfirst(RunContext& ctx, const std::string& line, FieldForm form, int ngrid, NasElemCard& card)
{
    switch (form) {
    case FieldForm::Small:
        if (!intfield(line, 9, 8, card.eid) || !intfield(line, 17, 8, card.pid)) formaterror(ctx, kItem, line);
        fixedgrids(ctx, line, 25, 8, 1, ngrid, card);
        break;
    case FieldForm::Large:
        if (!intfield(line, 9, 16, card.eid) || !intfield(line, 25, 16, card.pid)) formaterror(ctx, kItem, line);
        fixedgrids(ctx, line, 41, 16, 1, ngrid, card);
        break;
    case FieldForm::Free: {
        // Eight places are just enough: element id, property id and at most the six grids that a
        // layout puts on the first line.
        std::array<int*, 8> items{&card.eid, &card.pid};
        for (int i = 0; i < ngrid; ++i) items[static_cast<std::size_t>(2 + i)] = &card.g[static_cast<std::size_t>(i)];
        freefields(ctx, line, std::span<int*>(items.data(), static_cast<std::size_t>(2 + ngrid)), 1);
        break;
    }
    }
}

void readcont(RunContext& ctx, const std::string& line, FieldForm form, const Cont& c, NasElemCard& card)
{
    switch (form) {
    case FieldForm::Small: fixedgrids(ctx, line, 9, 8, c.first, c.count, card); break;
    case FieldForm::Large: fixedgrids(ctx, line, 9, 16, c.first, c.count, card); break;
    case FieldForm::Free: {
        // Sized for the longest continuation in the free-field layouts, eight grids; a layout with
        // more would need a larger array here.
        std::array<int*, 8> items{};
        for (int i = 0; i < c.count; ++i) items[static_cast<std::size_t>(i)] = &card.g[static_cast<std::size_t>(c.first - 1 + i)];
        freefields(ctx, line, std::span<int*>(items.data(), static_cast<std::size_t>(c.count)), 1);
        break;
    }
    }
}

// Hands a decoded card to the keep rules with its grids split into corners and mid-side
// positions.
void keepcard(RunContext& ctx, ElemSelect& sel, const NasElemCard& card)
{
    const auto& g = card.g;
    // Stays zero for the shells, which pass a mid-side count of 0 and hand over all their grids,
    // mid-side ones included, as one span.
    std::array<int, 12> mid{};
    auto corners = [&](int n) { return std::span<const int>(g.data(), static_cast<std::size_t>(n)); };
    auto mids = [&](int from, int n) {
        for (int i = 0; i < n; ++i) mid[static_cast<std::size_t>(i)] = g[static_cast<std::size_t>(from + i)];
    };
    switch (card.type) {
    case NasElem::CTRIA3: case NasElem::CTRIAR:
        keepelement(ctx, sel, ElemClass::Shell, card.eid, card.pid, corners(3), mid, 0);
        break;
    case NasElem::CTRIA6:
        keepelement(ctx, sel, ElemClass::Shell, card.eid, card.pid, corners(6), mid, 0);
        break;
    case NasElem::CQUAD4: case NasElem::CQUADR:
        keepelement(ctx, sel, ElemClass::Shell, card.eid, card.pid, corners(4), mid, 0);
        break;
    case NasElem::CQUAD8:
        keepelement(ctx, sel, ElemClass::Shell, card.eid, card.pid, corners(8), mid, 0);
        break;
    case NasElem::CTETRA:
        // Arguments are the array offset and the count, so this copies G5 to G10 behind the four
        // corners.
        mids(4, 6);
        keepelement(ctx, sel, ElemClass::Solid, card.eid, card.pid, corners(4), mid, 6);
        break;
    case NasElem::CPENTA:
        mids(6, 9);
        keepelement(ctx, sel, ElemClass::Solid, card.eid, card.pid, corners(6), mid, 9);
        break;
    case NasElem::CHEXA:
        mids(8, 12);
        keepelement(ctx, sel, ElemClass::Solid, card.eid, card.pid, corners(8), mid, 12);
        break;
    case NasElem::CTRIAX:
        mids(3, 3);
        keepelement(ctx, sel, ElemClass::Axisym, card.eid, card.pid, corners(3), mid, 3);
        break;
    case NasElem::CTRIAX6: {
        // Corners and mid-sides alternate on this card: grids 1 2 3 4 5 6 give corners 1 3 5 and
        // mid-sides 2 4 6. CTRIAX lists its three corners first and needs no such sorting.
        std::array<int, 3> c{g[0], g[2], g[4]};
        mid[0] = g[1];
        mid[1] = g[3];
        mid[2] = g[5];
        keepelement(ctx, sel, ElemClass::Axisym, card.eid, card.pid, c, mid, 3);
        break;
    }
    case NasElem::CQUADX:
        mids(4, 6);
        keepelement(ctx, sel, ElemClass::Axisym, card.eid, card.pid, corners(4), mid, 4);
        break;
    case NasElem::None: break;
    }
}

// True when every corner grid of the card is given. Mid-side grids may be left out, but an
// element missing a corner (a card cut short) has no shape to keep.
bool cornersgiven(const NasElemCard& card)
{
    const auto& g = card.g;
    // A grid id must be positive to count as given, so zero and negative ids are both treated as
    // missing.
    auto first = [&](int n) { return std::all_of(g.begin(), g.begin() + n, [](int id) { return id > 0; }); };
    switch (card.type) {
    // CTRIA6 is tested on three grids although keepcard passes six, because the last three are
    // mid-side grids; CQUAD8 is likewise tested on four of its eight.
    case NasElem::CTRIA3: case NasElem::CTRIAR: case NasElem::CTRIA6: case NasElem::CTRIAX: return first(3);
    case NasElem::CQUAD4: case NasElem::CQUADR: case NasElem::CQUAD8: case NasElem::CTETRA: case NasElem::CQUADX:
        return first(4);
    case NasElem::CPENTA: return first(6);
    case NasElem::CHEXA: return first(8);
    // Uses the same alternating positions as keepcard; testing the first three would demand a
    // mid-side grid and overlook a corner.
    case NasElem::CTRIAX6: return g[0] > 0 && g[2] > 0 && g[4] > 0;
    case NasElem::None: break;
    }
    return true;
}

}  // namespace

NasElem nastranelem(std::string_view line)
{
    // Accepts a name in all upper or all lower case; a mixed spelling such as Ctria3 matches
    // neither and the line is passed over.
    auto is = [&](std::string_view upper, std::string_view lower) {
        return line.starts_with(upper) || line.starts_with(lower);
    };
    // Most lines of other kinds leave here without the prefix tests. Five characters are the
    // length of CHEXA, the shortest name.
    if (line.size() < 5 || (line[0] != 'C' && line[0] != 'c')) return NasElem::None;
    if (is("CTRIA3", "ctria3")) return NasElem::CTRIA3;
    if (is("CTRIAR", "ctriar")) return NasElem::CTRIAR;
    if (is("CTRIA6", "ctria6")) return NasElem::CTRIA6;
    if (is("CQUAD4", "cquad4")) return NasElem::CQUAD4;
    if (is("CQUADR", "cquadr")) return NasElem::CQUADR;
    if (is("CQUAD8", "cquad8")) return NasElem::CQUAD8;
    if (is("CTETRA", "ctetra")) return NasElem::CTETRA;
    if (is("CPENTA", "cpenta")) return NasElem::CPENTA;
    if (is("CHEXA", "chexa")) return NasElem::CHEXA;
    // Must come before CTRIAX, which is a prefix of this name and would claim every CTRIAX6 card.
    if (is("CTRIAX6", "ctriax6")) return NasElem::CTRIAX6;
    if (is("CTRIAX", "ctriax")) return NasElem::CTRIAX;
    if (is("CQUADX", "cquadx")) return NasElem::CQUADX;
    return NasElem::None;
}

CardEnd readelemcard(RunContext& ctx, ModelWalk& walk, const std::string& line, NasElem type, NasElemCard& card,
                     std::string& lookahead)
{
    // The caller reuses one card object, so without this reset a card with no optional lines would
    // keep grids of the card before it.
    card = NasElemCard{};
    card.type = type;
    FieldForm form = elemform(line);
    const Layout& lay = layout(type, form);
    readfirst(ctx, line, form, lay.line1, card);
    for (int i = 0; i < lay.ncont; ++i) {
        const Cont& c = lay.cont[static_cast<std::size_t>(i)];
        // When the file ends, a missing optional line still leaves a usable card, but a missing
        // required one makes the caller discard it.
        if (!nextinfile(ctx, walk, lookahead)) return c.required ? CardEnd::Dropped : CardEnd::Done;
        // The line just read belongs to whatever follows, so it stays in lookahead for the caller
        // and the remaining continuations are not tried.
        if (!c.required && !iscontinuation(lookahead, form)) return CardEnd::Lookahead;
        readcont(ctx, lookahead, form, c, card);
    }
    return CardEnd::Done;
}

void readelemnas(RunContext& ctx)
{
    resetelemcounts(ctx);
    ctx.model.keptrecs.reserve(static_cast<std::size_t>(ctx.model.cardlines.elements));
    ElemSelect sel = elemselect(ctx);
    ModelWalk walk;
    startwalk(ctx, walk, "Search for Elems in include file# =");
    std::string line, next;
    NasElemCard card;
    bool pending = false;
    for (;;) {
        // With pending set, line already holds the lookahead of the last card, and reading here
        // would lose it, for instance the second of two adjacent CTETRA cards.
        if (!pending && !nextline(ctx, walk, line)) break;
        pending = false;
        NasElem type = nastranelem(line);
        if (type == NasElem::None) continue;
        CardEnd end = readelemcard(ctx, walk, line, type, card, next);
        if (end == CardEnd::Dropped) continue;
        // Runs while line is still the card's own first line, which the error message needs; the
        // swap below replaces it.
        if (!cornersgiven(card)) formaterror(ctx, kItem, line);
        keepcard(ctx, sel, card);
        if (end == CardEnd::Lookahead) {
            line.swap(next);
            pending = true;
        }
    }
}

}  // namespace marvex
