// Actuator layout search cards: fixed actuators (GENFIX), groups of actuators switched as
// a whole (GENGRP), sets of groups (GENSET) with the number of their groups allowed to be
// active (GENAST), seed layouts (GENSED) and the settings of the genetic search (GENPRM).
// The actuator correction stage runs the search from `gentab` and `genprm` once the
// influence functions are known; it checks that the ids agree.
#include <cstdint>

#include "run/runcontext.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/setdefaults.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

// Case kinds of an actuator (`genkind`): the `srctype` code of its cases.
constexpr WordCode kGenkind[] = {{"", srctype::kFea},  {"FEA", srctype::kFea},   {"VEC", srctype::kVec},
                                 {"POL", srctype::kPol}, {"HIT", srctype::kHit}, {"ZINT", srctype::kZint},
                                 {"AUG", srctype::kAugAct}};

// An id range of the cards: first, last, step, with a last of 0 meaning first and a step
// of 0 meaning 1.
struct IdRange {
    int first = 0, last = 0, step = 0;
};

// Calls add(id) for each id of the range in increasing order while add returns true (it
// returns false once its list is full, so a huge range costs nothing beyond the list).
template <class Add>
void eachid(IdRange g, Add add)
{
    std::int64_t first = g.first;
    std::int64_t last = g.last == 0 ? first : g.last;
    std::int64_t step = g.step == 0 ? 1 : g.step;
    if (last == first) {
        add(static_cast<int>(first));
        return;
    }
    if (last < first) return;
    std::int64_t n = (last - first + step) / step;
    for (std::int64_t i = 0; i < n; ++i)
        if (!add(static_cast<int>(first + i * step))) return;
}

// An actuator of the kind AUG is stored with the id -(id + 100 m).
int actuatorid(int id, int kind, int m)
{
    if (kind != srctype::kAugAct) return id;
    return static_cast<int>(-(static_cast<std::int64_t>(id) + 100 * static_cast<std::int64_t>(m)));
}

// The position of `id` in the id list, appended when new; 0 when the list is full.
int position(DeckReader& r, BigTab<int>& ids, int& count, int id, std::string_view name)
{
    for (int k = 1; k <= count; ++k)
        if (ids[static_cast<std::size_t>(k)] == id) return k;
    if (!roomfor(r, count, kMaxBigList, name)) return 0;
    ids[static_cast<std::size_t>(++count)] = id;
    return count;
}

void storefix(DeckReader& r, int kind, IdRange g, int m)
{
    RunContext& ctx = r.ctx;
    eachid(g, [&](int id) {
        if (!roomfor(r, ctx.cardcounts.genfix, kMaxList, "GENFIX")) return false;
        auto e = static_cast<std::size_t>(++ctx.cardcounts.genfix);
        ctx.gentab.fix.id[e] = actuatorid(id, kind, m);
        ctx.gentab.fix.kind[e] = kind;
        return true;
    });
}

Next genfix(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int kind = 0;
    wordfield(r, 1, large, kGenkind, kind);
    IdRange g{ival(r, 2, large), ival(r, 3, large), ival(r, 4, large)};
    if (!large) {
        storefix(r, kind, g, ival(r, 5));
        return Next::Read;
    }
    // The large form stores its actuators only once the multiplier line is there.
    Next next = Next::Read;
    if (continuation(r, true, next)) storefix(r, kind, g, ival(r, 1, true));
    return next;
}

void storegroup(DeckReader& r, int group, int kind, IdRange g, int m)
{
    RunContext& ctx = r.ctx;
    if (group == 0) return;
    eachid(g, [&](int id) {
        if (!roomfor(r, ctx.cardcounts.gengrp, kMaxBigList, "GENGRP")) return false;
        auto e = static_cast<std::size_t>(++ctx.cardcounts.gengrp);
        ctx.gentab.grp.id[e] = actuatorid(id, kind, m);
        ctx.gentab.grp.kind[e] = kind;
        ctx.gentab.grp.group[e] = group;
        return true;
    });
}

// GENGRP* has no multiplier field; its AUG ids are stored as with a blank multiplier.
Next gengrp(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    int group = position(r, ctx.gentab.groupid, ctx.cardcounts.gengroups, ival(r, 1, large), "GENGRP");
    int kind = 0;
    wordfield(r, 2, large, kGenkind, kind);
    if (!large) {
        storegroup(r, group, kind, {ival(r, 3), ival(r, 4), ival(r, 5)}, ival(r, 6));
        return Next::Read;
    }
    int first = ival(r, 3, true), last = ival(r, 4, true);
    Next next = Next::Read;
    if (continuation(r, true, next)) storegroup(r, group, kind, {first, last, ival(r, 1, true)}, 0);
    return next;
}

// GENSET and GENSED: each group id of the range joins the set or seed of field 1.
Next grouprange(DeckReader& r, BigTab<int>& ids, int& nids, BigTab<int>& groups, BigTab<int>& owners,
                int& count, std::string_view name)
{
    bool large = r.cardbuf.large;
    int owner = position(r, ids, nids, ival(r, 1, large), name);
    IdRange g{ival(r, 2, large), ival(r, 3, large), ival(r, 4, large)};
    if (owner == 0) return Next::Read;
    eachid(g, [&](int group) {
        if (!roomfor(r, count, kMaxBigList, name)) return false;
        auto e = static_cast<std::size_t>(++count);
        groups[e] = group;
        owners[e] = owner;
        return true;
    });
    return Next::Read;
}

Next genset(DeckReader& r)
{
    GenTab& t = r.ctx.gentab;
    CardCounts& cc = r.ctx.cardcounts;
    return grouprange(r, t.setid, cc.gensets, t.set.group, t.set.set, cc.genset, "GENSET");
}

Next gensed(DeckReader& r)
{
    GenTab& t = r.ctx.gentab;
    CardCounts& cc = r.ctx.cardcounts;
    return grouprange(r, t.seedid, cc.genseeds, t.sed.group, t.sed.seed, cc.gensed, "GENSED");
}

Next genast(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    int set = ival(r, 1, large), nactive = ival(r, 2, large);
    if (!roomfor(r, ctx.cardcounts.genast, kMaxBigList, "GENAST")) return Next::Read;
    auto e = static_cast<std::size_t>(++ctx.cardcounts.genast);
    ctx.gentab.ast.set[e] = set;
    ctx.gentab.ast.nactive[e] = nactive;
    return Next::Read;
}

// GENPRM fields 1-4 and 5-8, the first of them being field `at` of the line; a blank field
// gives the setting's default again.
void genprmhead(DeckReader& r, bool large, int at)
{
    GenPrm& g = r.ctx.genprm;
    g.maxgen = ivalor(r, at, large, 25);
    g.reltol = rvalor(r, at + 1, large, sp(0.001f));
    g.relwin = ivalor(r, at + 2, large, 4);
    g.abstol = rvalor(r, at + 3, large, sp(0.001f));
}

void genprmtail(DeckReader& r, bool large, int at)
{
    GenPrm& g = r.ctx.genprm;
    g.abswin = ivalor(r, at, large, 4);
    g.popsize = ivalor(r, at + 1, large, 50);
    g.pswap = rvalor(r, at + 2, large, sp(0.6f));
    g.pmutate = rval(r, at + 3, large);
}

Next genprm(DeckReader& r)
{
    bool large = r.cardbuf.large;
    genprmhead(r, large, 1);
    if (!large) {
        genprmtail(r, false, 5);
        return Next::Read;
    }
    Next next = Next::Read;
    if (continuation(r, true, next)) genprmtail(r, true, 1);
    return next;
}

constexpr CardRow kGeneticRows[] = {
    {"GENFIX", Match::Exact, genfix, Large::AnyStar},
    {"GENGRP", Match::Exact, gengrp, Large::AnyStar},
    {"GENSET", Match::Exact, genset, Large::AnyStar},
    {"GENAST", Match::Exact, genast, Large::AnyStar},
    {"GENSED", Match::Exact, gensed, Large::AnyStar},
    {"GENPRM", Match::Exact, genprm, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> geneticcards()
{
    return cardforms<kGeneticRows>();
}

CardTables genetictables()
{
    return {};
}

}  // namespace marvex
