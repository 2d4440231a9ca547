// The genetic layout search and the choice of the search mode (see genact.hpp).
//
// Every draw is one uniform number from the search's own generator, taken in a fixed order
// (random layouts, mating pool, crossover, mutation), so one seed gives one search. The
// history of evaluated layouts is a hash map keyed by the layout's genes.
#include "actuators/genact.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "actuators/acecon.hpp"
#include "actuators/genenum.hpp"
#include "actuators/genfitness.hpp"
#include "actuators/genlayout.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/seededrandom.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Finds the choice of actuator groups with the lowest fitness, either by enumerating the layouts
// or by breeding generations of a population. Seed and random layouts fill the first population;
// each generation is then evaluated, tested for a stop, and replaced through mating pool,
// crossover and mutation. GenActSearch carries the population, history, generator and best layout
// between these steps. Each step keeps the number of chosen groups in every set unchanged, which
// crossover relies on to finish. The winning layout leaves through the selection flags in
// data.sel.
constexpr std::int64_t kGenActMaxGenes = 1 << 30;  // genes of one population held at once

using GenLayoutGenes = std::vector<std::uint8_t>;

void genact_rep(RunContext& ctx, const std::string& line)
{
    // The line is dropped without notice when the report channel is not open, so callers need no
    // check of their own.
    if (ctx.io.isopen(ctx.units.report)) ctx.io.write(ctx.units.report, line);
}

void genact_replist(RunContext& ctx, std::initializer_list<FArg> items)
{
    if (ctx.io.isopen(ctx.units.report)) ctx.io.writelist(ctx.units.report, items);
}

// "  OPOP " line of the initial-population trace: the genes of set s.
std::string genact_opop(const GenLayout& lay, int i, int s, const GenLayoutGenes& genes)
{
    std::string l = "  OPOP " + fmt_i(i, 2) + "   ";
    const auto us = static_cast<std::size_t>(s);
    for (int j = 0; j < lay.setsize[us]; ++j) l += fmt_i(genes[static_cast<std::size_t>(lay.setfirst[us] + j)], 1);
    return l;
}

// The seed layouts: for seed i, set by set, the next k(s) entries of the seed name the
// groups chosen in that set.
std::vector<GenLayoutGenes> genact_seeds(RunContext& ctx, const GenLayout& lay, bool trace)
{
    const GenTab& t = ctx.gentab;
    const int nseeds = ctx.cardcounts.genseeds;
    // Collects the group ids per seed in the order of the entries, which matters because the sets
    // below consume them in that order. Entries whose seed number lies outside 1 to nseeds are
    // passed over.
    std::vector<std::vector<int>> entries(static_cast<std::size_t>(nseeds));
    for (int e = 1; e <= ctx.cardcounts.gensed; ++e) {
        const int seed = t.sed.seed[static_cast<std::size_t>(e)];
        if (seed >= 1 && seed <= nseeds) entries[static_cast<std::size_t>(seed - 1)].push_back(t.sed.group[static_cast<std::size_t>(e)]);
    }
    std::vector<GenLayoutGenes> out;
    for (int i = 1; i <= nseeds; ++i) {
        const std::vector<int>& ids = entries[static_cast<std::size_t>(i - 1)];
        GenLayoutGenes genes(static_cast<std::size_t>(lay.ngenes()), 0);
        if (trace) genact_replist(ctx, {"INDIVIDUAL NUMBER ", i});
        // This position runs on from one set to the next. With 2 groups to choose in the first set
        // and 1 in the second, ids {5, 7, 12} put 5 and 7 in the first set and 12 in the second.
        std::size_t next = 0;
        for (int s = 0; s < lay.nsets; ++s) {
            const auto us = static_cast<std::size_t>(s);
            for (int n = 0; n < lay.choose[us] && next < ids.size(); ++n, ++next) {
                const int id = ids[next];
                int found = -1;
                // Only the current set is searched, so an id that belongs to another set counts as
                // not found, even though the group exists.
                for (int j = 0; j < lay.setsize[us] && found < 0; ++j)
                    if (lay.geneid[static_cast<std::size_t>(lay.setfirst[us] + j)] == id) found = lay.setfirst[us] + j;
                // The code after this relies on the stop ending the run, since found is still -1
                // and is used as an index below.
                if (found < 0)
                    genstop(ctx,
                            {"**ERROR: ACTUATOR GROUP " + fmt_i(id, 8) + " REFERENCED ON A GENSED ENTRY",
                             "WAS NOT FOUND IN THE DEFINED SET OF ACTUATOR GROUPS.",
                             "COMPARE THE GENSED ENTRIES WITH THE GENGRP ENTRIES."},
                            false);
                genes[static_cast<std::size_t>(found)] = 1;
                if (trace) genact_rep(ctx, genact_opop(lay, i, s, genes));
            }
            int chosen = 0;
            // Counting the genes rather than the ids read also catches repeated ids: 5 and 5 set
            // the same gene twice and give 1 where 2 are needed. A seed with too few ids is caught
            // here as well.
            for (int j = 0; j < lay.setsize[us]; ++j) chosen += genes[static_cast<std::size_t>(lay.setfirst[us] + j)];
            if (chosen != lay.choose[us])
                genstop(ctx,
                        {"**ERROR: SEED ID =" + fmt_i(t.seedid[static_cast<std::size_t>(i)], 8) + " CHOOSES" + fmt_i(chosen, 8) +
                             " GROUPS IN ACTUATOR SET ID =" + fmt_i(lay.setid[us], 8) + ", NOT" + fmt_i(lay.choose[us], 8) + ".",
                         "EACH GENSED SEED MUST NAME EXACTLY THE NUMBER OF ACTIVE GROUPS OF EVERY SET."},
                        ctx.outopts.diagprt > kDiagNone);
        }
        out.push_back(std::move(genes));
    }
    return out;
}

// A random layout: per set, k(s) picks from the shrinking candidate list; the pick is the
// nearest integer to (m - 1)·r + 1 with m - 1 in single precision.
GenLayoutGenes genact_random(RunContext& ctx, const GenLayout& lay, SeededRandom& rng, int i, bool trace)
{
    GenLayoutGenes genes(static_cast<std::size_t>(lay.ngenes()), 0);
    if (trace) genact_replist(ctx, {"INDIVIDUAL NUMBER ", i});
    for (int s = 0; s < lay.nsets; ++s) {
        const auto us = static_cast<std::size_t>(s);
        std::vector<int> cand(static_cast<std::size_t>(lay.setsize[us]));
        for (std::size_t j = 0; j < cand.size(); ++j) cand[j] = static_cast<int>(j + 1);
        // The number to choose must not exceed the size of the set, because each pick removes one
        // candidate.
        for (int n = 0; n < lay.choose[us]; ++n) {
            if (trace) {
                std::string l = "  INDEX ";
                for (int c : cand) l += fmt_i(c, 3) + " ";
                genact_rep(ctx, l);
            }
            const auto m = static_cast<int>(cand.size());
            const double r = uniformdraw(rng);
            // With m = 4 and r = 0.4 this gives 3 · 0.4 + 1 = 2.2, so the second candidate is
            // picked. Rounding to nearest gives the first and last candidates half the range of r
            // that the inner ones have. With m = 1 a number is still drawn, so the draw sequence
            // does not depend on this case.
            const double pick = static_cast<double>(static_cast<float>(m - 1)) * r + 1.0;
            const int big = std::clamp(static_cast<int>(std::lround(pick)), 1, m);
            // cand holds 1-based positions within the set, hence the - 1 after adding the set's
            // first gene.
            genes[static_cast<std::size_t>(lay.setfirst[us] + cand[static_cast<std::size_t>(big - 1)] - 1)] = 1;
            // Removing the pick keeps a gene from being chosen twice, so the set ends with exactly
            // its required count of ones.
            cand.erase(cand.begin() + (big - 1));
            if (trace) {
                genact_rep(ctx, "  X = " + fmt_f(r, 6, 3) + " M = " + fmt_i(big, 3));
                genact_rep(ctx, genact_opop(lay, i, s, genes));
            }
        }
    }
    return genes;
}

// Crossover of one set of a pair: differing genes swap with probability F7; then ones move
// back until both children hold their counts again.
void genact_crossover(const GenLayout& lay, int s, double pswap, SeededRandom& rng, GenLayoutGenes& a, GenLayoutGenes& b)
{
    const auto us = static_cast<std::size_t>(s);
    const auto first = static_cast<std::size_t>(lay.setfirst[us]);
    const auto size = static_cast<std::size_t>(lay.setsize[us]);
    // Counts the ones a has lost to b: positive when a is short, negative when b is short.
    int n = 0;
    for (std::size_t j = first; j < first + size; ++j) {
        if (a[j] == b[j]) continue;
        const double r = uniformdraw(rng);
        if (pswap >= r) {
            // The count must be updated before the swap, while a[j] still holds its old value.
            // From a = 1100 and b = 0011, swapping only the first gene gives a = 0100, b = 1011
            // and n = 1.
            n += a[j] == 1 ? 1 : -1;
            std::swap(a[j], b[j]);
        }
    }
    std::size_t j = first;
    // At most one of the two repair loops runs, as n has one sign and each loop ends at 0. A gene
    // that can move back exists as long as n is not 0: both parents start with equal counts, so
    // the longer child has 2·|n| more ones than the other. The walk wraps around the set because a
    // candidate may be refused by its draw.
    while (n < 0) {
        if (a[j] == 1 && b[j] == 0) {
            const double r = uniformdraw(rng);
            if (pswap >= r) {
                a[j] = 0;
                b[j] = 1;
                ++n;
            }
        }
        j = j + 1 < first + size ? j + 1 : first;
    }
    // Continuing the example with n = 1, handing a the third gene gives a = 0110 and b = 1001, and
    // both children hold two ones again.
    while (n > 0) {
        if (a[j] == 0 && b[j] == 1) {
            const double r = uniformdraw(rng);
            if (pswap >= r) {
                a[j] = 1;
                b[j] = 0;
                --n;
            }
        }
        j = j + 1 < first + size ? j + 1 : first;
    }
}

// Swap mutation of one child in one set: one chosen gene off, one unchosen gene on.
void genact_mutate(const GenLayout& lay, int s, SeededRandom& rng, GenLayoutGenes& c)
{
    const auto us = static_cast<std::size_t>(s);
    std::vector<std::size_t> ones, zeros;
    for (int j = 0; j < lay.setsize[us]; ++j) {
        const auto g = static_cast<std::size_t>(lay.setfirst[us] + j);
        (c[g] == 1 ? ones : zeros).push_back(g);
    }
    // With all or none of the groups chosen, no swap can keep the count, so the child stays as it
    // is and no number is drawn.
    if (ones.empty() || zeros.empty()) return;
    // Splits 0 to 1 into count equal parts. For count = 4 and r = 0.3, 1/4 is too small and 2/4 is
    // enough, so index 1 is returned. The breakpoints are in single precision; changing that could
    // shift a pick and with it the rest of the search for the same seed.
    auto pick = [&](std::size_t count) {
        const double r = uniformdraw(rng);
        for (std::size_t u = 1; u < count; ++u)
            if (r <= static_cast<double>(static_cast<float>(u) / static_cast<float>(count))) return u - 1;
        return count - 1;
    };
    // Both lists were filled before either change, so the gene turned off cannot be the one turned
    // on and the layout does change. The draw for the gene turned off comes first.
    c[ones[pick(ones.size())]] = 0;
    c[zeros[pick(zeros.size())]] = 1;
}

// Each gene becomes one character of value 0 or 1. Building the string from the range keeps the
// zero characters, where a C string would end at the first one.
std::string genact_key(const GenLayoutGenes& genes) { return std::string(genes.begin(), genes.end()); }

}  // namespace

// Returns the largest relative drop from an earlier value in the window to generation g, counted
// from 1. For best = {10, 8, 7.5}, g = 3 and lookback 2 the drops are 0.25 and 0.0625, so the
// result is 0.25. A rise counts as 0.
double genrelative(const std::vector<double>& best, int g, int lookback)
{
    double rel = 0.0;
    const double bg = best[static_cast<std::size_t>(g - 1)];
    // The window is cut to the generations that exist; at g = 1 it is empty and the result is 0.
    for (int h = g - std::min(lookback, g - 1); h <= g - 1; ++h) {
        const double bh = best[static_cast<std::size_t>(h - 1)];
        // An earlier value of 0 is skipped to avoid dividing by it.
        if (bh != 0.0) rel = std::max(rel, (bh - bg) / bh);
    }
    return rel;
}

// Uses the same window as genrelative but returns the drop in the units of the fitness: {10, 8,
// 7.5} with g = 3 and lookback 2 gives 2.5.
double genabsolute(const std::vector<double>& best, int g, int lookback)
{
    double abs = 0.0;
    const double bg = best[static_cast<std::size_t>(g - 1)];
    for (int h = g - std::min(lookback, g - 1); h <= g - 1; ++h) abs = std::max(abs, best[static_cast<std::size_t>(h - 1)] - bg);
    return abs;
}

// Returns the text for the first stop that applies, in the order relative, absolute, generation
// limit, or null to go on. The texts are literals, so the pointer stays valid.
const char* genstopreason(const std::vector<double>& best, int g, double reltol, int relwin, double abstol, int abswin,
                          int maxgen)
{
    // The test on g waits for a full window; without it the first generation, whose drop is 0,
    // would stop the search under any positive tolerance. A window of 5 allows a stop from
    // generation 6 on. The comparison is strict and the drop is at least 0, so a tolerance of 0
    // turns this test off.
    if (reltol > genrelative(best, g, relwin) && g > relwin) return "RELATIVE CONVERGENCE.";
    if (abstol > genabsolute(best, g, abswin) && g > abswin) return "ABSOLUTE CONVERGENCE.";
    // Equality is enough because the generations count up by one from 1 and genact_population has
    // refused a limit below 1.
    if (g == maxgen) return "MAXIMUM GENERATIONS.";
    return nullptr;
}

namespace {

// The state of one search as the generations run.
struct GenActSearch {
    // The search keeps references to these arguments and to the settings inside the context, so
    // all of them must outlive it.
    GenActSearch(RunContext& c, GenActData& d, const GenLayout& l, const FitnessFactors& f, std::uint64_t seed)
        : ctx(c), data(d), lay(l), gp(c.genprm), ff(f), rng(seed)
    {
    }
    RunContext& ctx;
    GenActData& data;
    const GenLayout& lay;
    const GenPrm& gp;
    const FitnessFactors& ff;
    // The random layouts, mating pool, crossover and mutation all draw from this one generator, so
    // an added or dropped draw changes everything after it.
    SeededRandom rng;
    int actdiag = 0;
    std::size_t p = 0;         // population
    std::int64_t mxind = 0;    // layouts the search may evaluate
    std::vector<GenLayoutGenes> popl;
    std::unordered_map<std::string, double> history;  // fitness of every layout evaluated
    // The best value and the summary row of each generation, kept as the generations run.
    std::vector<double> fit, bestby, q;
    std::vector<std::array<double, 5>> summary;
    // Layouts answered from the history are not counted.
    std::int64_t c = 0;        // layouts evaluated
    double best = 1e20, bestdisp = 0.0, bestslope = 0.0;
    GenLayoutGenes bestgenes;
    // Overwritten by each evaluation, which is why the RMS values of a new best layout are copied
    // out at once.
    FitnessResult last;
};

// The settings the search has no value for stop here. Returns the population: even, and
// raised to hold every seed layout.
int genact_population(RunContext& ctx, const GenLayout& lay, int diag)
{
    const GenPrm& gp = ctx.genprm;
    if (gp.maxgen < 1)
        genstop(ctx, {"**ERROR: MAXIMUM NUMBER OF GENERATIONS (GENPRM FIELD 2) =" + fmt_i(gp.maxgen, 8) + " IS BELOW 1."}, diag > kDiagNone);
    if (gp.popsize < 1)
        genstop(ctx, {"**ERROR: POPULATION SIZE (GENPRM FIELD 7) =" + fmt_i(gp.popsize, 8) + " IS BELOW 1."}, diag > kDiagNone);
    // Layouts are bred in pairs, so an odd size is rounded up: 7 becomes 8.
    int pop = gp.popsize % 2 == 0 ? gp.popsize : gp.popsize + 1;
    const int nseeds = ctx.cardcounts.genseeds;
    if (nseeds > pop) {
        // The seeds must all fit and the size must stay even: 9 seeds against a population of 6
        // raise it to 10.
        const int grown = nseeds % 2 == 0 ? nseeds : nseeds + 1;
        writewarn(ctx, {" ", " **Warning: " + std::to_string(nseeds) + " GENSED seed layouts outnumber the population of " + std::to_string(pop),
                        "   the population is raised to " + std::to_string(grown)});
        pop = grown;
    }
    // The product is formed in 64 bits, as two large int values could overflow before the
    // comparison.
    if (static_cast<std::int64_t>(pop) * std::max(lay.ngenes(), 1) > kGenActMaxGenes)
        genstop(ctx,
                {"**ERROR: POPULATION SIZE =" + fmt_i(pop, 12) + " TIMES THE NUMBER OF GENES =" + fmt_i(lay.ngenes(), 8),
                 "EXCEEDS THE LIMIT OF " + std::to_string(kGenActMaxGenes) + " GENES HELD. REDUCE GENPRM FIELD 7."},
                diag > kDiagNone);
    return pop;
}

// The actuator ids and selection flags of layout i before its evaluation (ACTDIAG 3 and above).
void genact_tracelayout(GenActSearch& s, std::size_t i)
{
    RunContext& ctx = s.ctx;
    const GenLayout& lay = s.lay;
    std::vector<int> ids;
    for (std::size_t k = 0; k < lay.members.size(); ++k)
        if (s.popl[i][k] == 1) ids.insert(ids.end(), lay.memberids[k].begin(), lay.memberids[k].end());
    std::string l = "IND " + fmt_i(static_cast<std::int64_t>(i + 1), 3) + "    ";
    for (std::size_t k = 0; k < ids.size(); ++k) {
        l += fmt_i(ids[k], 6) + " ";
        // Breaks the list after every 20 ids. The second condition holds back the break after the
        // last id, so 40 ids give two lines and no empty third one.
        if ((k + 1) % 20 == 0 && k + 1 < ids.size()) {
            genact_rep(ctx, l);
            l.clear();
        }
    }
    genact_rep(ctx, l);
    genact_replist(ctx, {});
    for (const std::string& r : genrulerlines()) genact_rep(ctx, r);
    // Prints the flags from data.sel, so layoutflags must have run for this layout beforehand.
    for (const std::string& r : genbitlines(std::vector<int>(s.data.sel.begin(), s.data.sel.begin() + static_cast<std::ptrdiff_t>(s.data.ra.nat))))
        genact_rep(ctx, r);
}

// The fitness of every layout of generation g: from the history, or evaluated and kept.
void genact_evaluate(GenActSearch& s, int g)
{
    RunContext& ctx = s.ctx;
    GenActData& data = s.data;
    for (std::size_t i = 0; i < s.p; ++i) {
        const std::string key = genact_key(s.popl[i]);
        const auto known = s.history.find(key);
        // A layout seen before was already compared with the best when it was evaluated, so taking
        // over its fitness is enough.
        if (known != s.history.end()) {
            s.fit[i] = known->second;
            continue;
        }
        // The flags are written for this layout before the trace and boundsearch, which both read
        // them.
        layoutflags(s.lay, s.popl[i], data.sel);
        if (s.actdiag > kDiagMed) genact_tracelayout(s, i);
        boundsearch(ctx, s.ff, data.sel, g - 1, data.acecon, data.derived, s.last);
        ++s.c;
        if (s.c > s.mxind)
            genstop(ctx, {"**ERROR: NUMBER OF CONSIDERED INDIVIDUALS HAS EXCEEDED ALLOWABLE. INCREASE MXIND."}, false);
        s.history.emplace(key, s.last.fitness);
        s.fit[i] = s.last.fitness;
        // The strict comparison keeps the earlier layout on a tie. The first layout evaluated is
        // taken whatever its fitness, so there is a best one even if nothing lies below the
        // starting 1e20.
        if (s.last.fitness < s.best || s.c == 1) {
            s.best = s.last.fitness;
            s.bestdisp = s.last.disprms;
            s.bestslope = s.last.sloperms;
            s.bestgenes = s.popl[i];
        }
    }
}

// The fitness and genes of every layout of generation g (ACTDIAG 1 and above).
void genact_listgeneration(GenActSearch& s, int g)
{
    genact_rep(s.ctx, "Generation " + fmt_i(g, 4));
    for (std::size_t i = 0; i < s.p; ++i) {
        const GenLayoutGenes& genes = s.popl[i];
        genact_rep(s.ctx, fmt_f(s.fit[i], 7, 1) + "     " + (genes.empty() ? std::string() : fmt_i(genes[0], 12)));
        for (std::size_t k = 1; k < genes.size(); ++k) genact_rep(s.ctx, fmt_i(genes[k], 12));
    }
}

// The mating pool: a roulette wheel on the inverse fitness; a perfect layout (fitness 0)
// takes it all.
std::vector<GenLayoutGenes> genact_matingpool(GenActSearch& s)
{
    RunContext& ctx = s.ctx;
    const std::size_t p = s.p;
    const std::vector<double>& fit = s.fit;
    // The inverse of a fitness of 0 would be infinite and spoil the shares, so in that case the
    // zero-fitness layouts get equal weight and the others none.
    const bool perfect = std::any_of(fit.begin(), fit.end(), [](double v) { return v == 0.0; });
    double total = 0.0;
    for (std::size_t i = 0; i < p; ++i) total += perfect ? (fit[i] == 0.0 ? 1.0 : 0.0) : 1.0 / fit[i];
    double run = 0.0;
    for (std::size_t i = 0; i < p; ++i) {
        run += perfect ? (fit[i] == 0.0 ? 1.0 : 0.0) : 1.0 / fit[i];
        // The shares add up along the population. Fitnesses 1, 2 and 4 weigh 1, 0.5 and 0.25,
        // which gives breakpoints of about 0.571, 0.857 and 1; a draw of 0.6 then picks the second
        // layout.
        s.q[i] = run / total;
    }
    if (s.actdiag > kDiagStd) {
        genact_replist(ctx, {"BREAKPOINTS"});
        for (double v : s.q) genact_replist(ctx, {v});
    }
    std::vector<GenLayoutGenes> pool(p);
    for (std::size_t t = 0; t < p; ++t) {
        const double r = uniformdraw(s.rng);
        // The search for the first breakpoint at or above r stops at the last layout at the
        // latest, so the index stays inside the population.
        std::size_t i = 0;
        while (i + 1 < p && !(r <= s.q[i])) ++i;
        // Copied, not moved, because the same layout can be drawn several times.
        pool[t] = s.popl[i];
    }
    if (s.actdiag > kDiagStd) {
        genact_replist(ctx, {"MATING POOL"});
        for (const GenLayoutGenes& genes : pool) {
            genact_rep(ctx, "");
            for (const std::string& r : genrulerlines()) genact_rep(ctx, r);
            for (const std::string& r : genbitlines(std::vector<int>(genes.begin(), genes.end()))) genact_rep(ctx, r);
        }
    }
    return pool;
}

// The next generation, pair by pair: crossover of every set, then mutation of every set.
void genact_nextgeneration(GenActSearch& s, const std::vector<GenLayoutGenes>& pool)
{
    const GenLayout& lay = s.lay;
    // The even population size ensures that no layout is left without a partner.
    for (std::size_t t = 0; t + 1 < s.p; t += 2) {
        GenLayoutGenes a = pool[t], b = pool[t + 1];
        for (int k = 0; k < lay.nsets; ++k) genact_crossover(lay, k, s.gp.pswap, s.rng, a, b);
        for (int k = 0; k < lay.nsets; ++k) {
            // One draw decides for both children of the pair in this set; genact_mutate then draws
            // separately for each child.
            const double r = uniformdraw(s.rng);
            if (!(s.gp.pmutate >= r)) continue;
            genact_mutate(lay, k, s.rng, a);
            genact_mutate(lay, k, s.rng, b);
        }
        // The old population is overwritten here. The best layout is not carried over on purpose
        // of its own; it is kept in bestgenes, outside the population.
        s.popl[t] = std::move(a);
        s.popl[t + 1] = std::move(b);
    }
}

// The generations until one of the stops is met. Returns the last generation.
int genact_generations(GenActSearch& s, int diag)
{
    RunContext& ctx = s.ctx;
    const GenPrm& gp = s.gp;
    const int screen = ctx.units.screen;
    // The loop has no condition of its own and ends through genstopreason, at the latest at the
    // generation limit.
    for (int g = 1;; ++g) {
        ctx.io.write(screen, "   EVALUATING FITNESSES OF GENERATION " + fmt_i(g, 4) + " ...");
        genact_evaluate(s, g);
        // This is the best value since the start, not that of the generation alone, so the series
        // does not rise and the convergence tests measure real progress.
        s.bestby.push_back(s.best);
        // The row has to exist before it is filled by index below, both on a stop and when the
        // search goes on.
        s.summary.emplace_back();
        if (s.actdiag > kDiagNone) genact_listgeneration(s, g);
        ctx.io.write(screen, "   Best corrected surface: " + fmt_e(s.best, 11, 4, 0, 1));
        ctx.io.writelist(screen, {});

        const double rel = genrelative(s.bestby, g, gp.relwin);
        const double abs = genabsolute(s.bestby, g, gp.abswin);
        if (const char* why = genstopreason(s.bestby, g, gp.reltol, gp.relwin, gp.abstol, gp.abswin, gp.maxgen)) {
            s.summary[static_cast<std::size_t>(g - 1)] = {s.best, s.bestdisp, s.bestslope, rel, abs};
            if (diag > kDiagNone) {
                genact_replist(ctx, {});
                genact_replist(ctx, {" GENETIC OPTIMIZATION TERMINATED DUE TO ", why});
            }
            ctx.io.writelist(screen, {"  GENETIC OPTIMIZATION TERMINATED DUE TO ", why});
            ctx.io.writelist(screen, {});
            return g;
        }
        s.summary[static_cast<std::size_t>(g - 1)] =
            g == 1 ? std::array<double, 5>{s.best, 0.0, 0.0, 0.0, 0.0} : std::array<double, 5>{s.best, s.bestdisp, s.bestslope, rel, abs};
        // The pool is complete, with its own copies, before the next generation starts to
        // overwrite the population it was drawn from.
        genact_nextgeneration(s, genact_matingpool(s));
    }
}

// The seed and the results summary, whatever the print level.
void genact_summary(GenActSearch& s, int g, std::int64_t seed)
{
    RunContext& ctx = s.ctx;
    genact_rep(ctx, "  Random seed        =" + fmt_i(seed, 12));
    genact_replist(ctx, {"  "});
    genact_replist(ctx, {" Genetic optimization results summary"});
    genact_replist(ctx, {"  "});
    genact_rep(ctx, fmt("(T17,A,T30,A,T43,A,T56,A,T69,A)", {"Min Corrd", "Displacemt", "Slope", "Relative", "Absolute"}));
    genact_rep(ctx, fmt("(T3,A,T17,A,T30,A,T43,A,T56,A,T69,A)", {"Generation", "RMS(waves)", "RMS(waves)", "RMS(rad)", "Converg", "Converg"}));
    for (int h = 1; h <= g; ++h) {
        std::string l = std::string(9, ' ') + fmt_i(h, 3);
        for (double v : s.summary[static_cast<std::size_t>(h - 1)]) l += "  " + fmt_e(v, 11, 4, 0, 1);
        genact_rep(ctx, l);
    }
}

// The best layout's values (DIAGPRT 1 and above).
void genact_best(GenActSearch& s)
{
    RunContext& ctx = s.ctx;
    genact_replist(ctx, {});
    genact_rep(ctx, "  BEST corrected RMS    =  " + fmt_e(s.best, 11, 4, 0, 1));
    genact_rep(ctx, "  based on SLPFRAC      =  " + fmt_e(s.last.slopefrac, 11, 4, 0, 1) + "   Fraction of slope used in RMS");
    genact_rep(ctx, "  with Node Spacing     =  " + fmt_e(s.last.spacing, 11, 4, 0, 1) + "   Convert slope to disp FE units");
    genact_rep(ctx, "  Divide by wavelength  =  " + fmt_e(s.last.wavelength, 11, 4, 0, 1) + "   Convert FE units to waves");
    genact_replist(ctx, {});
}

}  // namespace

void genact(RunContext& ctx, GenActData& data, std::int64_t seed)
{
    const int diag = ctx.outopts.diagprt;
    const int actdiag = data.derived.diaglevel;
    const GenLayout lay = buildgenlayout(ctx, data.cases, data.ra.nat, actdiag, data.sel);
    const bool fullprm = ctx.iparam[kParamAloptm] == 1;

    // Enumeration uses neither the seed nor the population settings, so it returns before those
    // settings are checked.
    if (fullprm) {
        const FitnessFactors ff = fitnessfactors(ctx, FitnessInput{data.grids, data.ra, data.cases, data.fitaxes, data.acecon});
        genenumerate(ctx, lay, ff, data.sel, data.acecon, data.derived);
        return;
    }

    const int pop = genact_population(ctx, lay, diag);
    const int nseeds = ctx.cardcounts.genseeds;
    const FitnessFactors ff = fitnessfactors(ctx, FitnessInput{data.grids, data.ra, data.cases, data.fitaxes, data.acecon});

    if (diag > kDiagNone) {
        genact_replist(ctx, {});
        genact_replist(ctx, {});
        genact_rep(ctx, "  " + std::string(78, '='));
        genact_rep(ctx, "  GENETIC OPTIMIZATION ON ACTUATOR LAYOUT");
        genact_rep(ctx, "  " + std::string(78, '-'));
        genact_replist(ctx, {});
    }

    // The initial population: seeds, then random layouts.
    const bool trace = actdiag > kDiagStd;
    GenActSearch s(ctx, data, lay, ff, static_cast<std::uint64_t>(seed));
    s.actdiag = actdiag;
    s.p = static_cast<std::size_t>(pop);
    // Each generation evaluates at most pop new layouts, so this product bounds the whole search.
    // It is formed in 64 bits to avoid overflow.
    s.mxind = static_cast<std::int64_t>(pop) * ctx.genprm.maxgen;
    s.popl = genact_seeds(ctx, lay, trace);
    // The seeds hold the first nseeds places and random layouts fill the rest. genact_population
    // has made sure that pop is not smaller than nseeds.
    for (int i = nseeds + 1; i <= pop; ++i) s.popl.push_back(genact_random(ctx, lay, s.rng, i, trace));
    // The cap keeps a large limit from reserving memory that may not be needed; the map can still
    // grow past it.
    s.history.reserve(static_cast<std::size_t>(std::min<std::int64_t>(s.mxind, 1 << 20)));
    s.fit.assign(s.p, 0.0);
    s.q.assign(s.p, 0.0);
    s.bestgenes = s.popl.front();

    const int g = genact_generations(s, diag);
    genact_summary(s, g, seed);
    // data.sel still holds the flags of the layout evaluated last, so the best layout's flags must
    // be written back for the caller.
    layoutflags(lay, s.bestgenes, data.sel);
    if (diag > kDiagNone) genact_best(s);
}

}  // namespace marvex
