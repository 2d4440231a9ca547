// Actuator layout search cards: fixed actuators (GENFIX), groups of actuators switched as
// a whole (GENGRP), sets of groups (GENSET) with the number of their groups allowed to be
// active (GENAST), seed layouts (GENSED) and the settings of the genetic search (GENPRM).
// The actuator correction stage runs the search from `gentab` and `genprm` once the
// influence functions are known; it checks that the ids agree.
//
// What the fields name: the actuators of GENFIX and GENGRP, by their case identity and
// kind. Those of the FE results (FEA) and of the vector files (VEC) are judged once the
// cases are read, each id of a range by itself (every one becomes an actuator of the
// search); the others (POL, HIT, ZINT, AUG) are looked up by the search. A card that would
// add nothing (a range that holds no id, a large form without its '*' line) is noted for
// the checks after the deck (deck/checkoptions_dynamics.cpp).
#include <cstdint>

#include "run/runcontext.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/checkdynamics.hpp"
#include "deck/setdefaults.hpp"
#include "deck/cardtables.hpp"
#include "records/paramindex.hpp"

namespace marvex {

namespace {

// Case kinds of an actuator (`genkind`): the `srctype` code of its cases.
constexpr WordCode kGenkind[] = {{"", srctype::kFea},  {"FEA", srctype::kFea},   {"VEC", srctype::kVec},
                                 {"POL", srctype::kPol}, {"HIT", srctype::kHit}, {"ZINT", srctype::kZint},
                                 {"AUG", srctype::kAugAct}};
constexpr Words kGenkindWords{kGenkind};

constexpr WordField kGenfixKind{"GENFIX", 1, 2, &kGenkindWords}, kGengrpKind{"GENGRP", 1, 3, &kGenkindWords};
constexpr CardField kGenfixFirst{"GENFIX", 1, 3}, kGenfixLast{"GENFIX", 1, 4}, kGenfixStep{"GENFIX", 1, 5},
    kGenfixMult{"GENFIX", 1, 6};
constexpr CardField kGengrpGroup{"GENGRP", 1, 2}, kGengrpFirst{"GENGRP", 1, 4}, kGengrpLast{"GENGRP", 1, 5},
    kGengrpStep{"GENGRP", 1, 6}, kGengrpMult{"GENGRP", 1, 7};
// GENSET and GENSED: the set or seed, then the range of group ids; GENAST the set and its count.
constexpr CardField kGenownerId{"GENSET", 1, 2}, kGenownerFirst{"GENSET", 1, 3}, kGenownerLast{"GENSET", 1, 4},
    kGenownerStep{"GENSET", 1, 5};
constexpr CardField kGenastSet{"GENAST", 1, 2}, kGenastActive{"GENAST", 1, 3};

// The actuators of the layout search are read when SOL ACT searches (ACTPRM field 3 above
// 0) without the system wavefront error, which corrects with every actuator.
bool genetic_search(const RunContext& ctx)
{
    return ctx.actctl.genetic > 0 && ctx.paramcopy.syswfe != 1;
}

constexpr SolSet kGeneticSols = {SolType::Act};

// The reference rows: an FE actuator is a subcase of the actuator results, a VEC actuator a
// vector of the vector files. The first id of a range stands in the first field, the others
// are named by the last field. The VEC rows share their fields with the FEA rows, and a
// field runs in one deck in the table-driven tests: they are judged by the same pass but
// stand outside the table.
constexpr RefRow kGenfixFirstFea{"GENFIX", 1, 3, RefKind::ActSubcase, kGeneticSols, RefMiss::Stop, 1, 0, genetic_search,
                                 "the actuator is active in every layout"};
constexpr RefRow kGenfixLastFea{"GENFIX", 1, 4, RefKind::ActSubcase, kGeneticSols, RefMiss::Stop, 1, 0, genetic_search,
                                "the actuator is active in every layout"};
constexpr RefRow kGenfixFirstVec{"GENFIX", 1, 3, RefKind::ActVector, kGeneticSols, RefMiss::Stop, 1, 0, genetic_search,
                                 "the actuator is active in every layout"};
constexpr RefRow kGenfixLastVec{"GENFIX", 1, 4, RefKind::ActVector, kGeneticSols, RefMiss::Stop, 1, 0, genetic_search,
                                "the actuator is active in every layout"};
constexpr RefRow kGengrpFirstFea{"GENGRP", 1, 4, RefKind::ActSubcase, kGeneticSols, RefMiss::Stop, 1, 0, genetic_search,
                                 "the actuator is a member of the group"};
constexpr RefRow kGengrpLastFea{"GENGRP", 1, 5, RefKind::ActSubcase, kGeneticSols, RefMiss::Stop, 1, 0, genetic_search,
                                "the actuator is a member of the group"};
constexpr RefRow kGengrpFirstVec{"GENGRP", 1, 4, RefKind::ActVector, kGeneticSols, RefMiss::Stop, 1, 0, genetic_search,
                                 "the actuator is a member of the group"};
constexpr RefRow kGengrpLastVec{"GENGRP", 1, 5, RefKind::ActVector, kGeneticSols, RefMiss::Stop, 1, 0, genetic_search,
                                "the actuator is a member of the group"};

// Notes the actuators of a range, each id by itself: of an FE or vector kind, the id as the
// range gives it (the list takes at most `cap` of them, as the card stores them).
struct GeneticRefs {
    const RefRow& firstfea;
    const RefRow& lastfea;
    const RefRow& firstvec;
    const RefRow& lastvec;
    const CardField& first;
    const CardField& last;
};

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

// The ids of a range that stand for actuators of the FE or vector kind are noted, the first
// at the range's first field, the others at its last field.
void genetic_noteids(DeckReader& r, const GeneticRefs& refs, int kind, IdRange g, std::int64_t line, bool large,
                     std::size_t cap)
{
    if (kind != srctype::kFea && kind != srctype::kVec) return;
    const RefRow& first = kind == srctype::kFea ? refs.firstfea : refs.firstvec;
    const RefRow& rest = kind == srctype::kFea ? refs.lastfea : refs.lastvec;
    const FieldPlace firstat = fieldplace(refs.first, large), lastat = fieldplace(refs.last, large);
    std::size_t n = 0;
    eachid(g, [&](int id) {
        noterefat(r, n == 0 ? first : rest, line, n == 0 ? firstat : lastat, id, id);
        return ++n < cap;
    });
}

// A card that adds nothing: noted for the checks after the deck, with the range it gave.
void genetic_notenothing(DeckReader& r, const RefRow& why, std::int64_t line, const FieldPlace& place, IdRange g)
{
    noterefat(r, why, line, place, g.first, g.last == 0 ? g.first : g.last);
}

// True when the range holds no id.
bool genetic_empty(IdRange g)
{
    bool any = false;
    eachid(g, [&](int) {
        any = true;
        return false;
    });
    return !any;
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

constexpr GeneticRefs kGenfixRefs{kGenfixFirstFea, kGenfixLastFea, kGenfixFirstVec, kGenfixLastVec, kGenfixFirst,
                                  kGenfixLast};
constexpr GeneticRefs kGengrpRefs{kGengrpFirstFea, kGengrpLastFea, kGengrpFirstVec, kGengrpLastVec, kGengrpFirst,
                                  kGengrpLast};

Next genfix(DeckReader& r)
{
    bool large = r.cardbuf.large;
    const std::int64_t line = r.lineno;
    int kind = 0;
    wordfield(r, kGenfixKind, large, kind);
    IdRange g{ival(r, kGenfixFirst, large), ival(r, kGenfixLast, large), ival(r, kGenfixStep, large)};
    if (genetic_empty(g)) genetic_notenothing(r, kGeneticEmptyRange, line, fieldplace(kGenfixLast, large), g);
    if (!large) {
        genetic_noteids(r, kGenfixRefs, kind, g, line, false, kMaxList);
        storefix(r, kind, g, ival(r, kGenfixMult, false));
        return Next::Read;
    }
    // The large form stores its actuators only once the multiplier line is there.
    Next next = Next::Read;
    if (continuation(r, true, next)) {
        genetic_noteids(r, kGenfixRefs, kind, g, line, true, kMaxList);
        storefix(r, kind, g, ival(r, kGenfixMult, true));
    } else {
        genetic_notenothing(r, kGeneticNoStarLine, line, fieldplace(kGenfixMult, true), g);
    }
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
    const std::int64_t line = r.lineno;
    int group = position(r, ctx.gentab.groupid, ctx.cardcounts.gengroups, ival(r, kGengrpGroup, large), "GENGRP");
    int kind = 0;
    wordfield(r, kGengrpKind, large, kind);
    if (!large) {
        const IdRange g{ival(r, kGengrpFirst, false), ival(r, kGengrpLast, false), ival(r, kGengrpStep, false)};
        if (genetic_empty(g)) genetic_notenothing(r, kGeneticEmptyRange, line, fieldplace(kGengrpLast, false), g);
        genetic_noteids(r, kGengrpRefs, kind, g, line, false, kMaxBigList);
        storegroup(r, group, kind, g, ival(r, kGengrpMult, false));
        return Next::Read;
    }
    int first = ival(r, kGengrpFirst, true), last = ival(r, kGengrpLast, true);
    Next next = Next::Read;
    if (continuation(r, true, next)) {
        const IdRange g{first, last, ival(r, kGengrpStep, true)};
        if (genetic_empty(g)) genetic_notenothing(r, kGeneticEmptyRange, line, fieldplace(kGengrpLast, true), g);
        genetic_noteids(r, kGengrpRefs, kind, g, line, true, kMaxBigList);
        storegroup(r, group, kind, g, 0);
    } else {
        genetic_notenothing(r, kGeneticNoStarLine, line, fieldplace(kGengrpStep, true), {first, last, 0});
    }
    return next;
}

// GENSET and GENSED: each group id of the range joins the set or seed of field 1.
Next grouprange(DeckReader& r, BigTab<int>& ids, int& nids, BigTab<int>& groups, BigTab<int>& owners,
                int& count, std::string_view name)
{
    bool large = r.cardbuf.large;
    int owner = position(r, ids, nids, ival(r, kGenownerId, large), name);
    IdRange g{ival(r, kGenownerFirst, large), ival(r, kGenownerLast, large), ival(r, kGenownerStep, large)};
    if (genetic_empty(g)) genetic_notenothing(r, kGeneticEmptyRange, r.lineno, fieldplace(kGenownerLast, large), g);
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
    int set = ival(r, kGenastSet, large), nactive = ival(r, kGenastActive, large);
    const std::size_t e = newentry(r, ctx.cardcounts.genast, kMaxBigList, "GENAST");
    if (e == 0) return Next::Read;
    ctx.gentab.ast.set[e] = set;
    ctx.gentab.ast.nactive[e] = nactive;
    return Next::Read;
}

// GENPRM fields 2-5 (the card line) and 6-9 (the card line of the small form, the '*' line
// of the large); a blank field gives the setting's default again.
constexpr CardField kGenprmMaxgen{"GENPRM", 1, 2}, kGenprmReltol{"GENPRM", 1, 3}, kGenprmRelwin{"GENPRM", 1, 4},
    kGenprmAbstol{"GENPRM", 1, 5}, kGenprmAbswin{"GENPRM", 1, 6}, kGenprmPopsize{"GENPRM", 1, 7},
    kGenprmPswap{"GENPRM", 1, 8}, kGenprmPmutate{"GENPRM", 1, 9};

void genprmhead(DeckReader& r, bool large)
{
    GenPrm& g = r.ctx.genprm;
    g.maxgen = ivalor(r, kGenprmMaxgen, large, 25);
    g.reltol = rvalor(r, kGenprmReltol, large, sp(0.001f));
    g.relwin = ivalor(r, kGenprmRelwin, large, 4);
    g.abstol = rvalor(r, kGenprmAbstol, large, sp(0.001f));
}

void genprmtail(DeckReader& r, bool large)
{
    GenPrm& g = r.ctx.genprm;
    g.abswin = ivalor(r, kGenprmAbswin, large, 4);
    g.popsize = ivalor(r, kGenprmPopsize, large, 50);
    g.pswap = rvalor(r, kGenprmPswap, large, sp(0.6f));
    g.pmutate = rval(r, kGenprmPmutate, large);
}

Next genprm(DeckReader& r)
{
    bool large = r.cardbuf.large;
    noteplace(r.ctx, kGeneticGenprmPlace, r.lineno, std::string(rtrim(r.card)));
    genprmhead(r, large);
    if (!large) {
        genprmtail(r, false);
        return Next::Read;
    }
    Next next = Next::Read;
    if (continuation(r, true, next)) genprmtail(r, true);
    return next;
}

constexpr CardRow kGeneticRows[] = {
    {"GENFIX", Match::Exact, genfix, Large::AnyStar, kGeneticSols},
    {"GENGRP", Match::Exact, gengrp, Large::AnyStar, kGeneticSols},
    {"GENSET", Match::Exact, genset, Large::AnyStar, kGeneticSols},
    {"GENAST", Match::Exact, genast, Large::AnyStar, kGeneticSols},
    {"GENSED", Match::Exact, gensed, Large::AnyStar, kGeneticSols},
    {"GENPRM", Match::Exact, genprm, Large::AnyStar, kGeneticSols},
};

constexpr const RefRow* kGeneticRefs[] = {&kGenfixFirstFea, &kGenfixLastFea, &kGengrpFirstFea, &kGengrpLastFea};
constexpr const WordField* kGeneticWords[] = {&kGenfixKind, &kGengrpKind};

}  // namespace

std::span<const CardRow> geneticcards()
{
    return cardforms<kGeneticRows>();
}

CardTables genetictables()
{
    return {kGeneticRefs, kGeneticWords};
}

}  // namespace marvex
