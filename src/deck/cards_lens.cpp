// Lens cards: LENS declares a lens solid with its entrance and exit surfaces and the
// integration settings; LENDEF (identity ranges) and LENDEF1 (named components) say
// which FE elements form it, optionally restricted by an assembly selection; LENBND
// bounds it by a box, LENMESH asks for an internal mesh, LENXO for an extra output layer.
//
// The cards after LENS name a lens by its identity and act on every lens holding it,
// wherever its LENS card stands: each is kept (actonid) and a LENS card further down the
// deck takes it too. Once the whole deck is read each notes what its fields name (the
// ranges by the kind the lens selects by), and a lens that the run integrates through and
// that has no elements is an input error.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/assynames.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"
#include "deck/codes.hpp"
#include "deck/setdefaults.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// The solution types that integrate paths or loads through the lenses' elements, and those
// that mesh a lens as well.
constexpr SolSet kLensElementSols = sols::path | SolSet{SolType::Sload3d, SolType::Comp3d};
constexpr SolSet kLensSols = kLensElementSols | SolSet{SolType::Mesh};

// The fields by the numbers of the page.
constexpr CardField kLensId{"LENS", 1, 2}, kLensName{"LENS", 1, 3}, kLensSteps{"LENS", 1, 7}, kLensTref{"LENS", 1, 8},
    kLensTol{"LENS", 1, 9}, kLensGrin{"LENS", 2, 2};
constexpr WordField kLensSelect{"LENS", 1, 4, &segseltypewords};
constexpr RefRow kLensEntrance{"LENS", 1, 5, RefKind::Surface, kLensSols, RefMiss::Stop, 0, 0,
                               nullptr, "the light enters the lens through it"};
constexpr RefRow kLensExit{"LENS", 1, 6, RefKind::Surface, kLensSols, RefMiss::Stop, 0, 0,
                           nullptr, "the light leaves the lens through it"};

// A card that names a lens (its field 2) is ignored when no LENS card has that identity.
constexpr RefRow lensrow(std::string_view card, SolSet uses)
{
    return {card, 1, 2, RefKind::Lens, uses, RefMiss::Ignored, 1, 0};
}
constexpr RefRow kLendefLens = lensrow("LENDEF", kLensElementSols), kLendef1Lens = lensrow("LENDEF1", kLensElementSols),
                 kLenbndLens = lensrow("LENBND", kLensElementSols), kLenmeshLens = lensrow("LENMESH", kLensSols),
                 kLenxoLens = lensrow("LENXO", sols::path);

// The ranges of LENDEF: property, element or node identities as the lens selects. A range
// is noted on its last field when the card gives one, else on its first.
constexpr RefRow lensrangerow(int field, RefKind kind)
{
    return {"LENDEF", 1, field, kind, kLensElementSols, RefMiss::Warn, 1, 0,
            nullptr, "the lens takes no element from the range"};
}
constexpr RefRow kLendefFirstProp = lensrangerow(3, RefKind::Property), kLendefFirstElem = lensrangerow(3, RefKind::Element),
                 kLendefFirstGrid = lensrangerow(3, RefKind::Grid), kLendefLastProp = lensrangerow(4, RefKind::Property),
                 kLendefLastElem = lensrangerow(4, RefKind::Element), kLendefLastGrid = lensrangerow(4, RefKind::Grid);
constexpr CardField kLendefFirst{"LENDEF", 1, 3}, kLendefLast{"LENDEF", 1, 4};
// The component of LENDEF1, on its '%' line.
constexpr RefRow kLendef1Component{"LENDEF1", 2, 2, RefKind::Component, kLensElementSols, RefMiss::Warn, 1, 0,
                                   nullptr, "the lens takes no element from it"};

constexpr CardField kLenbndBox[6] = {{"LENBND", 1, 3}, {"LENBND", 1, 4}, {"LENBND", 1, 5},
                                     {"LENBND", 1, 6}, {"LENBND", 1, 7}, {"LENBND", 1, 8}};
constexpr RefRow kLenbndCord{"LENBND", 1, 9, RefKind::Cord, kLensElementSols, RefMiss::Stop, 0, 0,
                             nullptr, "the box is given in it"};

constexpr WordField kLenmeshPattern{"LENMESH", 1, 3, &meshshapewords};
constexpr CardField kLenmeshId0{"LENMESH", 1, 4}, kLenmeshN{"LENMESH", 1, 5}, kLenmeshM{"LENMESH", 1, 6},
    kLenmeshL{"LENMESH", 1, 7}, kLenmeshA{"LENMESH", 1, 8}, kLenmeshB{"LENMESH", 1, 9}, kLenmeshExitA{"LENMESH", 2, 2},
    kLenmeshExitB{"LENMESH", 2, 3};

constexpr CardField kLenxoLayers{"LENXO", 1, 3};

// The lenses with identity `id` defined so far.
std::vector<std::size_t> lensesof(const RunContext& ctx, int id)
{
    std::vector<std::size_t> out;
    const int n = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    for (int k = 1; k <= n; ++k)
        if (ctx.lenstab.id[static_cast<std::size_t>(k)] == id) out.push_back(static_cast<std::size_t>(k));
    return out;
}

// A card kept for the lenses of its identity.
void lenskeep(DeckReader& r, std::int64_t cardline, int id, std::function<bool(std::size_t)> apply,
              std::function<void(DeckReader&, const DeckReader::IdCard&)> finish = {})
{
    DeckReader::IdCard card;
    card.target = "LENS";
    card.id = id;
    card.line = cardline;
    card.apply = std::move(apply);
    card.finish = std::move(finish);
    actonid(r, std::move(card), lensesof(r.ctx, id));
}

std::string lensselword(int sel)
{
    return std::string(wordof(segseltypewords, sel));
}

// Fields 7-9 of LENS (steps, reference temperature, tolerance).
void lenssteps(DeckReader& r, std::size_t e, bool large)
{
    LensTable& l = r.ctx.lenstab;
    l.nstep[e] = ivalor(r, kLensSteps, large, 10);
    l.tref[e] = rval(r, kLensTref, large);
    l.stol[e] = rvalor(r, kLensTol, large, sp(0.01f));
}

void lensgrin(DeckReader& r, std::size_t e, bool large)
{
    r.ctx.lenstab.grinparm[e] = rvalor(r, kLensGrin, large, sp(0.1f));
}

Next lensread(DeckReader& r, std::size_t e)
{
    LensTable& l = r.ctx.lenstab;
    bool large = r.cardbuf.large;
    l.id[e] = ival(r, kLensId, large);
    l.name.set(e, fieldof(r, kLensName, large));
    wordfield(r, kLensSelect, large, l.sel[e]);
    l.sid1[e] = refval(r, kLensEntrance, large);
    // Where the selection and the surfaces were given, for the checks once the deck is read.
    auto given = [&](const void* value, const CardField& f) {
        r.givenat[value] = {std::string(rtrim(r.card)), r.lineno, fieldplace(f, large)};
    };
    given(&l.sel[e], kLensSelect.at());
    given(&l.sid1[e], CardField{kLensEntrance.card, kLensEntrance.line, kLensEntrance.field});
    Next next;
    if (large && !continuation(r, true, next)) return next;
    l.sid2[e] = refval(r, kLensExit, large);
    given(&l.sid2[e], CardField{kLensExit.card, kLensExit.line, kLensExit.field});
    lenssteps(r, e, large);
    if (!continuation(r, large, next)) return next;
    lensgrin(r, e, large);
    return Next::Read;
}

void lenschecks(DeckReader& r);

Next lenscards_lens(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::size_t e = newentry(r, c.cardcounts.lens, kMaxLens, "LENS");
    const Next next = lensread(r, e);
    takeidcards(r, "LENS", c.lenstab.id[e], e);
    atendofdeck(r, lenschecks);
    return next;
}

// The range of a LENDEF card: noted against the kind its lens selects by, once the lens is
// known; a lens that takes no ranges (NAME, MESH, NONE, or NODE with a LENBND box) leaves
// the card without effect.
struct LensRangeCard {
    int first = 0, last = 0;
    bool lastgiven = false;
    std::int64_t line = 0;
    FieldPlace firstat, lastat;
};

void lensrangefinish(DeckReader& r, const DeckReader::IdCard& c, const LensRangeCard& range)
{
    const LensTable& l = r.ctx.lenstab;
    std::vector<RefKind> kinds;
    for (std::size_t e : c.took) {
        const int sel = l.sel[e];
        RefKind kind = RefKind::None;
        if (sel == kSelProp) kind = RefKind::Property;
        if (sel == kSelElem) kind = RefKind::Element;
        if (sel == kSelNode && l.box[e] != kLensBoxGiven) kind = RefKind::Grid;
        if (kind != RefKind::None && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    if (kinds.empty()) {
        const std::size_t e = c.took.front();
        const std::string lens = "lens " + fmt_i(c.id, 0);
        cardignoredat(r, c.card, c.line,
                      l.sel[e] == kSelNode ? lens + " takes the nodes in its LENBND box"
                                           : lens + " selects its elements by " + lensselword(l.sel[e]) + " (LENS field 4)");
        return;
    }
    const bool used = kLensElementSols.has(r.ctx.runcontrol.soltype);
    if (range.last < range.first) {
        valuefault(r.ctx, used,
                   fieldat(c.card, range.line, range.lastat) + ": the last id " + fmt_i(range.last, 0) +
                       " is below the first " + fmt_i(range.first, 0),
                   {"   the range selects no element of lens " + fmt_i(c.id, 0)}, solunused(r.ctx));
        return;
    }
    for (RefKind kind : kinds) {
        const RefRow* row = nullptr;
        if (kind == RefKind::Property) row = range.lastgiven ? &kLendefLastProp : &kLendefFirstProp;
        if (kind == RefKind::Element) row = range.lastgiven ? &kLendefLastElem : &kLendefFirstElem;
        if (kind == RefKind::Grid) row = range.lastgiven ? &kLendefLastGrid : &kLendefFirstGrid;
        noterefat(r, *row, range.line, range.lastgiven ? range.lastat : range.firstat, range.first, range.last);
        r.ctx.deckrefs.notes.back().card = c.card;
    }
}

// The entry of a LENDEF or LENDEF1 card, added once its lens is known (the cards stay in
// the list's capacity and its places as the deck gives them).
std::size_t lensnewentry(DeckReader& r, int& count, std::string_view name, std::int64_t line, const std::string& card)
{
    if (!roomfor(r, count, kMaxList, name)) return 0;
    ++count;
    noteplace(r.ctx, count, line, card);
    return static_cast<std::size_t>(count);
}

Next lendef(DeckReader& r)
{
    const std::int64_t cardline = r.lineno;
    const bool large = r.cardbuf.large;
    const int id = refval(r, kLendefLens, large);
    LensRangeCard range;
    range.first = ival(r, kLendefFirst, large);
    range.lastgiven = !blankf(r, kLendefLast, large);
    range.last = range.lastgiven ? ival(r, kLendefLast, large) : range.first;
    range.line = r.lineno;
    range.firstat = fieldplace(kLendefFirst, large);
    range.lastat = fieldplace(kLendefLast, large);
    int asmset = 0;
    const Next next = followselection(r, asmset);
    RunContext& c = r.ctx;
    const std::string card(rtrim(r.card));
    auto added = std::make_shared<bool>(false);
    lenskeep(
        r, cardline, id,
        [&r, &c, added, id, range, asmset, card](std::size_t) {
            if (*added) return true;
            *added = true;
            const std::size_t e = lensnewentry(r, c.cardcounts.lendef, "LENDEF", range.line, card);
            LensRange& lr = c.lensrange;
            lr.lensid[e] = id;
            lr.first[e] = range.first;
            lr.last[e] = range.last;
            lr.asmset[e] = asmset;
            return true;
        },
        [range](DeckReader& r, const DeckReader::IdCard& c) {
            if (!c.took.empty()) lensrangefinish(r, c, range);
        });
    return next;
}

Next lendef1(DeckReader& r)
{
    const int id = refval(r, kLendef1Lens, r.cardbuf.large);
    const std::string card(rtrim(r.card));
    const std::int64_t cardline = r.lineno;
    // Line 2: the component's name on a '%' line; '%' lines after it select assemblies.
    if (!nextline(r)) return Next::End;
    std::string name;
    std::int64_t nameline = 0;
    FieldPlace nameat;
    int asmset = 0;
    Next next = Next::Dispatch;
    if (r.cardbuf.col1() == '%') {
        name = std::string(r.cardbuf.cols(9, 72));
        nameline = r.lineno;
        nameat = fieldplace(CardField{kLendef1Component.card, kLendef1Component.line, kLendef1Component.field}, false);
        next = followselection(r, asmset);
    }
    RunContext& c = r.ctx;
    auto added = std::make_shared<bool>(false);
    lenskeep(
        r, cardline, id,
        [&r, &c, added, id, asmset, name, card, cardline](std::size_t) {
            if (*added) return true;
            *added = true;
            const std::size_t e = lensnewentry(r, c.cardcounts.lendef1, "LENDEF1", cardline, card);
            LensComp& lc = c.lenscomp;
            lc.lensid[e] = id;
            lc.asmset[e] = asmset;
            if (!name.empty()) lc.name.set(e, name);
            return true;
        },
        [name, nameline, nameat](DeckReader& r, const DeckReader::IdCard& c) {
            if (c.took.empty()) return;
            const LensTable& l = r.ctx.lenstab;
            if (std::none_of(c.took.begin(), c.took.end(), [&](std::size_t e) { return l.sel[e] == kSelName; })) {
                const std::size_t e = c.took.front();
                cardignoredat(r, c.card, c.line,
                              "lens " + fmt_i(c.id, 0) + " selects its elements by " + lensselword(l.sel[e]) +
                                  " (LENS field 4)");
                return;
            }
            if (nameline == 0 || allblank(name)) return;
            noterefat(r, kLendef1Component, nameline, nameat, 0, 0);
            RefNote& note = r.ctx.deckrefs.notes.back();
            note.card = c.card;
            note.name = std::string(rtrim(name));
        });
    return next;
}

Next lenbnd(DeckReader& r)
{
    const std::int64_t cardline = r.lineno;
    bool large = r.cardbuf.large;
    const int id = refval(r, kLenbndLens, large);
    // x min, x max, y min, y max, z min, z max in card order; the large form's
    // continuation may be missing, and then the values it carries are not set.
    double v[6] = {};
    for (int i = 0; i < (large ? 3 : 6); ++i) v[i] = rval(r, kLenbndBox[i], large);
    int boxcid = 0;
    bool complete = true;
    std::int64_t cidline = 0;
    const FieldPlace cidat = fieldplace(CardField{kLenbndCord.card, kLenbndCord.line, kLenbndCord.field}, large);
    Next next = Next::Read;
    if (large && !continuation(r, true, next)) {
        complete = false;
    } else {
        for (int i = large ? 3 : 6; i < 6; ++i) v[i] = rval(r, kLenbndBox[i], large);
        boxcid = ival(r, CardField{kLenbndCord.card, kLenbndCord.line, kLenbndCord.field}, large);
        cidline = r.lineno;
    }
    LensTable& l = r.ctx.lenstab;
    lenskeep(
        r, cardline, id,
        [&l, v, boxcid, complete](std::size_t e) {
            l.box[e] = kLensBoxGiven;
            l.boxmin[e][0] = v[0];
            l.boxmax[e][0] = v[1];
            l.boxmin[e][1] = v[2];
            if (!complete) return true;
            l.boxmax[e][1] = v[3];
            l.boxmin[e][2] = v[4];
            l.boxmax[e][2] = v[5];
            l.boxcid[e] = boxcid;
            return true;
        },
        [boxcid, cidline, cidat](DeckReader& r, const DeckReader::IdCard& c) {
            // The box chooses the nodes of a NODE lens, and the part of a flow solution.
            const LensTable& l = r.ctx.lenstab;
            if (c.took.empty()) return;
            const bool node = std::any_of(c.took.begin(), c.took.end(), [&](std::size_t e) { return l.sel[e] == kSelNode; });
            if (!node && !cfdprog(r.ctx.runcontrol.feaprog)) {
                cardignoredat(r, c.card, c.line,
                              "lens " + fmt_i(c.id, 0) + " selects its elements by " + lensselword(l.sel[c.took.front()]) +
                                  " (LENS field 4), not NODE");
                return;
            }
            if (cidline == 0) return;
            noterefat(r, kLenbndCord, cidline, cidat, boxcid, boxcid);
            r.ctx.deckrefs.notes.back().card = c.card;
        });
    return next;
}

// What a LENMESH card gives; `have` counts the values its lines carried (the large form
// may end early): pattern and first id (2), counts (4), entrance sizes (6), exit sizes (8).
struct LensMesh {
    std::optional<int> pattern;
    int meshid0 = 0, n = 0, m = 0, l = 0;
    double a = 0.0, b = 0.0, exita = 0.0, exitb = 0.0;
    bool bblank = false;
    int have = 0;
};

Next lensmeshread(DeckReader& r, LensMesh& mesh)
{
    bool large = r.cardbuf.large;
    mesh.pattern = wordcode(r, kLenmeshPattern, large);
    mesh.meshid0 = ival(r, kLenmeshId0, large);
    mesh.n = ival(r, kLenmeshN, large);
    mesh.have = 2;
    Next next;
    if (large && !continuation(r, true, next)) return next;
    mesh.m = ival(r, kLenmeshM, large);
    mesh.l = ival(r, kLenmeshL, large);
    mesh.a = rval(r, kLenmeshA, large);
    mesh.b = rval(r, kLenmeshB, large);
    mesh.bblank = blankf(r, kLenmeshB, large);
    mesh.have = 6;
    if (!continuation(r, large, next)) return next;
    // A wholly blank line spaces the deck out; taken as the exit line it would give the
    // exit surface a mesh of size 0. The exit sizes stay those of the entrance.
    if (!large && allblank(r.cardbuf.line)) return Next::Dispatch;
    mesh.exita = rval(r, kLenmeshExitA, large);
    mesh.exitb = rval(r, kLenmeshExitB, large);
    mesh.have = 8;
    return Next::Read;
}

Next lenmesh(DeckReader& r)
{
    const std::int64_t cardline = r.lineno;
    const int id = refval(r, kLenmeshLens, r.cardbuf.large);
    LensMesh mesh;
    Next next = lensmeshread(r, mesh);
    LensTable& l = r.ctx.lenstab;
    lenskeep(
        r, cardline, id,
        [&l, mesh](std::size_t e) {
            if (mesh.pattern) l.meshshape[e] = *mesh.pattern;
            l.meshid0[e] = mesh.meshid0;
            l.meshn[e] = mesh.n;
            if (mesh.have < 6) return true;
            l.meshm[e] = mesh.m;
            l.meshl[e] = mesh.l;
            int shape = l.meshshape[e];
            bool square = shape == meshcode::kElli || shape >= meshcode::kRectq;
            l.meshsize1[e] = {mesh.a, mesh.bblank && square ? mesh.a : mesh.b};
            l.meshsize2[e] = mesh.have == 8 ? Vec<2>{mesh.exita, mesh.exitb} : l.meshsize1[e];
            return true;
        },
        [](DeckReader& r, const DeckReader::IdCard& c) {
            const LensTable& l = r.ctx.lenstab;
            if (c.took.empty() || std::any_of(c.took.begin(), c.took.end(), [&](std::size_t e) { return l.sel[e] == kSelMesh; }))
                return;
            cardignoredat(r, c.card, c.line,
                          "lens " + fmt_i(c.id, 0) + " selects its elements by " + lensselword(l.sel[c.took.front()]) +
                              " (LENS field 4), not MESH");
        });
    return next;
}

Next lenxo(DeckReader& r)
{
    const std::int64_t cardline = r.lineno;
    bool large = r.cardbuf.large;
    const int id = refval(r, kLenxoLens, large);
    const int xo = ival(r, kLenxoLayers, large);
    RunContext& c = r.ctx;
    lenskeep(r, cardline, id, [&c, xo](std::size_t e) {
        c.lenstab.xo[e] = xo;
        ++c.cardcounts.lenxo;
        return true;
    });
    return Next::Read;
}

// Every lens that the run integrates through has its elements and its two surfaces: the
// LENDEF ranges of its id (a NODE lens with a LENBND box takes the nodes in the box), or
// the LENDEF1 components; flow models give their lenses the zones of the converted grid.
void lenschecks(DeckReader& r)
{
    const RunContext& ctx = r.ctx;
    const SolType sol = ctx.runcontrol.soltype;
    if (!kLensElementSols.has(sol)) return;
    std::vector<int> ranges, comps;
    for (int e = 1; e <= std::min(ctx.cardcounts.lendef, static_cast<int>(kMaxList)); ++e)
        ranges.push_back(ctx.lensrange.lensid[static_cast<std::size_t>(e)]);
    for (int e = 1; e <= std::min(ctx.cardcounts.lendef1, static_cast<int>(kMaxList)); ++e)
        comps.push_back(ctx.lenscomp.lensid[static_cast<std::size_t>(e)]);
    auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    const LensTable& l = ctx.lenstab;
    const bool cfd = cfdprog(ctx.runcontrol.feaprog);
    for (int k = 1; k <= std::min(ctx.cardcounts.lens, static_cast<int>(kMaxLens)); ++k) {
        const auto uk = static_cast<std::size_t>(k);
        auto at = r.givenat.find(&l.sel[uk]);
        if (at == r.givenat.end()) continue;
        const std::string id = fmt_i(l.id[uk], 0);
        const std::string select = fieldat(at->second.card, at->second.line, at->second.place) + ": " + lensselword(l.sel[uk]);
        if (!cfd && l.sel[uk] == kSelName && !has(comps, l.id[uk]))
            valuefault(r.ctx, true, select + " selects no element", {"   no LENDEF1 card names a component of lens " + id}, "");
        const bool box = l.sel[uk] == kSelNode && l.box[uk] == kLensBoxGiven;
        if (!cfd && selbyrange(l.sel[uk]) && !box && !has(ranges, l.id[uk]))
            valuefault(r.ctx, true, select + " selects no element", {"   no LENDEF card gives lens " + id + " its id ranges"}, "");
        if (!opticalpathsol(sol)) continue;
        for (const int* sid : {&l.sid1[uk], &l.sid2[uk]}) {
            auto f = r.givenat.find(sid);
            if (*sid != 0 || f == r.givenat.end()) continue;
            valuefault(r.ctx, true, fieldat(f->second.card, f->second.line, f->second.place) + ": no surface",
                       {"   a path through lens " + id + " runs from its entrance to its exit surface"}, "");
        }
    }
}

constexpr CardRow kLensRows[] = {
    {"LENS", Match::Exact, lenscards_lens, Large::AnyStar, kLensSols},
    {"LENDEF", Match::Exact, lendef, Large::StarSpaced, kLensElementSols},
    {"LENDEF1", Match::Exact, lendef1, Large::Star, kLensElementSols},
    {"LENBND", Match::Exact, lenbnd, Large::Star, kLensElementSols},
    {"LENMESH", Match::Exact, lenmesh, Large::Star, kLensSols},
    {"LENXO", Match::Exact, lenxo, Large::AnyStar, sols::path},
};

constexpr const RefRow* kLensRefs[] = {
    &kLensEntrance,    &kLensExit,        &kLendefLens,      &kLendefFirstProp, &kLendefFirstElem,
    &kLendefFirstGrid, &kLendefLastProp,  &kLendefLastElem,  &kLendefLastGrid,  &kLendef1Lens,
    &kLendef1Component, &kLenbndLens,     &kLenbndCord,      &kLenmeshLens,     &kLenxoLens,
};

constexpr const WordField* kLensWords[] = {&kLensSelect, &kLenmeshPattern};

}  // namespace

std::span<const CardRow> lenscards()
{
    return cardforms<kLensRows>();
}

CardTables lenstables()
{
    return {kLensRefs, kLensWords};
}

}  // namespace marvex
