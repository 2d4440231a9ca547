// NASTRAN coordinate-system cards.
#include "model/nastran_cord.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_bulkcard.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/buildcord.hpp"
#include "model/nastran_walk.hpp"

namespace marvex {

namespace {

// Collects the CORD2 cards of a model in reading order and hands them to buildcord in one go.
// readcord walks the cards, picks those iscord accepts and has readcordcard fill one definition
// for each, numbered from 1. Finding the end of a card may mean reading the first line of the next
// one, so that line is passed back and handled before the walk moves on.
constexpr std::string_view kNastranCordItem = "coord systems";
constexpr int kNastranCordDecimals = 2;  // implied decimals of the real fields

CordKind cordtype(char c)
{
    switch (c) {
    case 'R': case 'r': return CordKind::Rect;
    case 'C': case 'c': return CordKind::Cyl;
    case 'S': case 's': return CordKind::Sph;
    // iscord accepts any sixth letter, so a card such as CORD2X gets this far and is stored with
    // kind None.
    default: return CordKind::None;
    }
}

}  // namespace

// A CORD1 or CORD2 card of any letter: its keyword is CORD, the form digit and one letter.
bool iscord(const CardLine& line)
{
    std::string_view card = line.card();
    if (card.size() < 6 || (card[0] != 'C' && card[0] != 'c')) return false;
    std::array<char, 8> buf{};
    std::string_view key = cardkeyword(card, buf);
    return key.size() == 6 && key.starts_with("CORD") && (key[4] == '1' || key[4] == '2');
}

bool readcordcard(RunContext& ctx, ModelWalk& walk, const CardLine& line, CardFields& cf, CordCards& defs, int k,
                  CardLine& lookahead)
{
    int& id = defs.cid[k];
    int& ref = defs.rid[k];
    Vec3& a = defs.a[k];
    Vec3& b = defs.b[k];
    Vec3& c = defs.c[k];
    id = ref = 0;
    // The point d is only zeroed, as the card's eleven fields fill just a, b and c.
    a = b = c = defs.d[k] = {0, 0, 0};
    defs.type[k] = cordtype(line.col(6));
    defs.form[k] = CordForm::ThreePoints;
    defs.angunit[k] = AngUnit::Deg;

    // CID, RID, A1-A3, B1-B3 and C1-C3: eleven fields over two lines in small and free
    // field, three in large field.
    constexpr int kNeed = 11;
    // The six-letter keyword fills columns 1-6, so the mark of the field form is looked for in
    // columns 7 and 8.
    startcard(cf, line, fieldform(line.card(), 7, 8));
    bool ahead = false;
    while (cf.count < kNeed && cf.nlines < CardFields::kLines) {
        // When the lines run out early the card is still accepted, and its missing fields read 0.
        if (!nextcont(ctx, walk, lookahead)) break;
        // This line has already been taken from the walk, so it must go back to the caller or the
        // card it begins would be lost.
        if (startsacard(lookahead.card())) {
            ahead = true;
            break;
        }
        // The result can be ignored because the loop condition has already made sure there is room
        // for a line.
        addcontinuation(cf, lookahead);
    }
    cardint(ctx, kNastranCordItem, cf, 0, id);
    cardint(ctx, kNastranCordItem, cf, 1, ref);
    Vec3* pts[] = {&a, &b, &c};
    // Fields 2-10 fill the three points in turn: field 7 gives (7-2)/3 = 1 and (7-2)%3 = 2, the
    // third coordinate of b.
    for (int f = 2; f < kNeed; ++f) cardreal(ctx, kNastranCordItem, cf, f, kNastranCordDecimals, (*pts[(f - 2) / 3])[static_cast<std::size_t>((f - 2) % 3)]);
    return ahead;
}

void readcord(RunContext& ctx)
{
    auto defs = std::make_unique<CordCards>();
    int count = 0;
    ModelWalk walk;
    startwalk(ctx, walk, "Search for Coord in include file# =", SpanKind::Cord);
    CardLine line, next;
    auto cf = std::make_unique<CardFields>();
    bool pending = false;
    for (;;) {
        // A line handed back by readcordcard is used before a new one is fetched.
        if (!pending && !nextcard(ctx, walk, line)) break;
        pending = false;
        if (!iscord(line)) continue;
        // Type 1 cards are skipped and take no number; without the diagnostic print level this
        // happens silently.
        if (line.col(5) == '1') {
            if (ctx.outopts.diagprt >= 1) {
                screenandreport(ctx, {"", "", "     *** coordinate system type 1 not supported", cardline(line.card())});
            }
            continue;
        }
        // The limit is tested before readcordcard writes to the arrays, so the highest index used
        // is kMaxCord.
        if (count + 1 > static_cast<int>(kMaxCord)) {
            cordstop(ctx, {listdirected({"**Error: too many coordinate systems"}),
                           listdirected({"  err occured reading the model coord sys"}), listdirected({"  # input=", count + 1}),
                           listdirected({"  limit=", static_cast<int>(kMaxCord)})});
        }
        ++count;
        if (readcordcard(ctx, walk, line, *cf, *defs, count, next)) {
            line = next;
            // The line handed back may be any card, so it goes through the iscord test like the
            // others.
            pending = true;
        }
    }
    buildcord(ctx, *defs, count);
}

}  // namespace marvex
