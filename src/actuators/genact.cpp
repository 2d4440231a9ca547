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

constexpr std::size_t kAloptmParam = 31;          // PARAM ALOPTM: 0 GENETIC, 1 FULLPRM
constexpr std::int64_t kGenActMaxGenes = 1 << 30;  // genes of one population held at once

using GenLayoutGenes = std::vector<std::uint8_t>;

void genact_rep(RunContext& ctx, const std::string& line)
{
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
        std::size_t next = 0;
        for (int s = 0; s < lay.nsets; ++s) {
            const auto us = static_cast<std::size_t>(s);
            for (int n = 0; n < lay.choose[us] && next < ids.size(); ++n, ++next) {
                const int id = ids[next];
                int found = -1;
                for (int j = 0; j < lay.setsize[us] && found < 0; ++j)
                    if (lay.geneid[static_cast<std::size_t>(lay.setfirst[us] + j)] == id) found = lay.setfirst[us] + j;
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
            for (int j = 0; j < lay.setsize[us]; ++j) chosen += genes[static_cast<std::size_t>(lay.setfirst[us] + j)];
            if (chosen != lay.choose[us])
                genstop(ctx,
                        {"**ERROR: SEED ID =" + fmt_i(t.seedid[static_cast<std::size_t>(i)], 8) + " CHOOSES" + fmt_i(chosen, 8) +
                             " GROUPS IN ACTUATOR SET ID =" + fmt_i(lay.setid[us], 8) + ", NOT" + fmt_i(lay.choose[us], 8) + ".",
                         "EACH GENSED SEED MUST NAME EXACTLY THE NUMBER OF ACTIVE GROUPS OF EVERY SET."},
                        ctx.outopts.diagprt > 0);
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
        for (int n = 0; n < lay.choose[us]; ++n) {
            if (trace) {
                std::string l = "  INDEX ";
                for (int c : cand) l += fmt_i(c, 3) + " ";
                genact_rep(ctx, l);
            }
            const auto m = static_cast<int>(cand.size());
            const double r = uniformdraw(rng);
            const double pick = static_cast<double>(static_cast<float>(m - 1)) * r + 1.0;
            const int big = std::clamp(static_cast<int>(std::lround(pick)), 1, m);
            genes[static_cast<std::size_t>(lay.setfirst[us] + cand[static_cast<std::size_t>(big - 1)] - 1)] = 1;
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
    int n = 0;
    for (std::size_t j = first; j < first + size; ++j) {
        if (a[j] == b[j]) continue;
        const double r = uniformdraw(rng);
        if (pswap >= r) {
            n += a[j] == 1 ? 1 : -1;
            std::swap(a[j], b[j]);
        }
    }
    std::size_t j = first;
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
    if (ones.empty() || zeros.empty()) return;
    auto pick = [&](std::size_t count) {
        const double r = uniformdraw(rng);
        for (std::size_t u = 1; u < count; ++u)
            if (r <= static_cast<double>(static_cast<float>(u) / static_cast<float>(count))) return u - 1;
        return count - 1;
    };
    c[ones[pick(ones.size())]] = 0;
    c[zeros[pick(zeros.size())]] = 1;
}

std::string genact_key(const GenLayoutGenes& genes) { return std::string(genes.begin(), genes.end()); }

}  // namespace

double genrelative(const std::vector<double>& best, int g, int lookback)
{
    double rel = 0.0;
    const double bg = best[static_cast<std::size_t>(g - 1)];
    for (int h = g - std::min(lookback, g - 1); h <= g - 1; ++h) {
        const double bh = best[static_cast<std::size_t>(h - 1)];
        if (bh != 0.0) rel = std::max(rel, (bh - bg) / bh);
    }
    return rel;
}

double genabsolute(const std::vector<double>& best, int g, int lookback)
{
    double abs = 0.0;
    const double bg = best[static_cast<std::size_t>(g - 1)];
    for (int h = g - std::min(lookback, g - 1); h <= g - 1; ++h) abs = std::max(abs, best[static_cast<std::size_t>(h - 1)] - bg);
    return abs;
}

const char* genstopreason(const std::vector<double>& best, int g, double reltol, int relwin, double abstol, int abswin,
                          int maxgen)
{
    if (reltol > genrelative(best, g, relwin) && g > relwin) return "RELATIVE CONVERGENCE.";
    if (abstol > genabsolute(best, g, abswin) && g > abswin) return "ABSOLUTE CONVERGENCE.";
    if (g == maxgen) return "MAXIMUM GENERATIONS.";
    return nullptr;
}

void genact(RunContext& ctx, GenActData& data, std::int64_t seed)
{
    const int diag = ctx.outopts.diagprt;
    const int actdiag = data.derived.diaglevel;
    const int screen = ctx.units.screen;
    const GenLayout lay = buildgenlayout(ctx, data.cases, data.ra.nat, actdiag, data.sel);
    const GenPrm& gp = ctx.genprm;
    const bool fullprm = ctx.iparam[kAloptmParam] == 1;

    if (fullprm) {
        const FitnessFactors ff = fitnessfactors(ctx, FitnessInput{data.grids, data.ra, data.cases, data.fitaxes, data.acecon});
        genenumerate(ctx, lay, ff, data.sel, data.acecon, data.derived);
        return;
    }

    // Settings the search has no value for stop here.
    if (gp.maxgen < 1)
        genstop(ctx, {"**ERROR: MAXIMUM NUMBER OF GENERATIONS (GENPRM FIELD 1) =" + fmt_i(gp.maxgen, 8) + " IS BELOW 1."}, diag > 0);
    if (gp.popsize < 1)
        genstop(ctx, {"**ERROR: POPULATION SIZE (GENPRM FIELD 6) =" + fmt_i(gp.popsize, 8) + " IS BELOW 1."}, diag > 0);
    int pop = gp.popsize % 2 == 0 ? gp.popsize : gp.popsize + 1;
    const int nseeds = ctx.cardcounts.genseeds;
    if (nseeds > pop) {
        const int grown = nseeds % 2 == 0 ? nseeds : nseeds + 1;
        writewarn(ctx, {" ", " **Warning: " + std::to_string(nseeds) + " GENSED seed layouts outnumber the population of " + std::to_string(pop),
                        "   the population is raised to " + std::to_string(grown)});
        pop = grown;
    }
    if (static_cast<std::int64_t>(pop) * std::max(lay.ngenes(), 1) > kGenActMaxGenes)
        genstop(ctx,
                {"**ERROR: POPULATION SIZE =" + fmt_i(pop, 12) + " TIMES THE NUMBER OF GENES =" + fmt_i(lay.ngenes(), 8),
                 "EXCEEDS THE LIMIT OF " + std::to_string(kGenActMaxGenes) + " GENES HELD. REDUCE GENPRM FIELD 6."},
                diag > 0);
    const auto p = static_cast<std::size_t>(pop);
    const std::int64_t mxind = static_cast<std::int64_t>(pop) * gp.maxgen;

    const FitnessFactors ff = fitnessfactors(ctx, FitnessInput{data.grids, data.ra, data.cases, data.fitaxes, data.acecon});

    if (diag > 0) {
        genact_replist(ctx, {});
        genact_replist(ctx, {});
        genact_rep(ctx, "  " + std::string(78, '='));
        genact_rep(ctx, "  GENETIC OPTIMIZATION ON ACTUATOR LAYOUT");
        genact_rep(ctx, "  " + std::string(78, '-'));
        genact_replist(ctx, {});
    }

    // The initial population: seeds, then random layouts.
    const bool trace = actdiag > 1;
    std::vector<GenLayoutGenes> popl = genact_seeds(ctx, lay, trace);
    SeededRandom rng(static_cast<std::uint64_t>(seed));
    for (int i = nseeds + 1; i <= pop; ++i) popl.push_back(genact_random(ctx, lay, rng, i, trace));

    std::unordered_map<std::string, double> history;
    history.reserve(static_cast<std::size_t>(std::min<std::int64_t>(mxind, 1 << 20)));
    // The best value and the summary row of each generation, kept as the generations run.
    std::vector<double> fit(p, 0.0), bestby, q(p, 0.0);
    std::vector<std::array<double, 5>> summary;
    std::int64_t c = 0;
    double best = 1e20, bestdisp = 0.0, bestslope = 0.0;
    GenLayoutGenes bestgenes = popl.front();
    FitnessResult last;
    int g = 0;
    for (g = 1;; ++g) {
        ctx.io.write(screen, "   EVALUATING FITNESSES OF GENERATION " + fmt_i(g, 4) + " ...");
        for (std::size_t i = 0; i < p; ++i) {
            const std::string key = genact_key(popl[i]);
            const auto known = history.find(key);
            if (known != history.end()) {
                fit[i] = known->second;
                continue;
            }
            layoutflags(lay, popl[i], data.sel);
            if (actdiag > 2) {
                std::vector<int> ids;
                for (std::size_t k = 0; k < lay.members.size(); ++k)
                    if (popl[i][k] == 1) ids.insert(ids.end(), lay.memberids[k].begin(), lay.memberids[k].end());
                std::string l = "IND " + fmt_i(static_cast<std::int64_t>(i + 1), 3) + "    ";
                for (std::size_t k = 0; k < ids.size(); ++k) {
                    l += fmt_i(ids[k], 6) + " ";
                    if ((k + 1) % 20 == 0 && k + 1 < ids.size()) {
                        genact_rep(ctx, l);
                        l.clear();
                    }
                }
                genact_rep(ctx, l);
                genact_replist(ctx, {});
                for (const std::string& r : genrulerlines()) genact_rep(ctx, r);
                for (const std::string& r : genbitlines(std::vector<int>(data.sel.begin(), data.sel.begin() + static_cast<std::ptrdiff_t>(data.ra.nat))))
                    genact_rep(ctx, r);
            }
            boundsearch(ctx, ff, data.sel, g - 1, data.acecon, data.derived, last);
            ++c;
            if (c > mxind)
                genstop(ctx, {"**ERROR: NUMBER OF CONSIDERED INDIVIDUALS HAS EXCEEDED ALLOWABLE. INCREASE MXIND."}, false);
            history.emplace(key, last.fitness);
            fit[i] = last.fitness;
            if (last.fitness < best || c == 1) {
                best = last.fitness;
                bestdisp = last.disprms;
                bestslope = last.sloperms;
                bestgenes = popl[i];
            }
        }
        bestby.push_back(best);
        summary.emplace_back();
        if (actdiag > 0) {
            genact_rep(ctx, "Generation " + fmt_i(g, 4));
            for (std::size_t i = 0; i < p; ++i) {
                const GenLayoutGenes& genes = popl[i];
                genact_rep(ctx, fmt_f(fit[i], 7, 1) + "     " + (genes.empty() ? std::string() : fmt_i(genes[0], 12)));
                for (std::size_t k = 1; k < genes.size(); ++k) genact_rep(ctx, fmt_i(genes[k], 12));
            }
        }
        ctx.io.write(screen, "   Best corrected surface: " + fmt_e(best, 11, 4, 0, 1));
        ctx.io.writelist(screen, {});

        const double rel = genrelative(bestby, g, gp.relwin);
        const double abs = genabsolute(bestby, g, gp.abswin);
        if (const char* why = genstopreason(bestby, g, gp.reltol, gp.relwin, gp.abstol, gp.abswin, gp.maxgen)) {
            summary[static_cast<std::size_t>(g - 1)] = {best, bestdisp, bestslope, rel, abs};
            if (diag > 0) {
                genact_replist(ctx, {});
                genact_replist(ctx, {" GENETIC OPTIMIZATION TERMINATED DUE TO ", why});
            }
            ctx.io.writelist(screen, {"  GENETIC OPTIMIZATION TERMINATED DUE TO ", why});
            ctx.io.writelist(screen, {});
            break;
        }
        summary[static_cast<std::size_t>(g - 1)] =
            g == 1 ? std::array<double, 5>{best, 0.0, 0.0, 0.0, 0.0} : std::array<double, 5>{best, bestdisp, bestslope, rel, abs};

        // Roulette wheel on the inverse fitness; a perfect layout (fitness 0) takes it all.
        const bool perfect = std::any_of(fit.begin(), fit.end(), [](double v) { return v == 0.0; });
        double total = 0.0;
        for (std::size_t i = 0; i < p; ++i) total += perfect ? (fit[i] == 0.0 ? 1.0 : 0.0) : 1.0 / fit[i];
        double run = 0.0;
        for (std::size_t i = 0; i < p; ++i) {
            run += perfect ? (fit[i] == 0.0 ? 1.0 : 0.0) : 1.0 / fit[i];
            q[i] = run / total;
        }
        if (actdiag > 1) {
            genact_replist(ctx, {"BREAKPOINTS"});
            for (double v : q) genact_replist(ctx, {v});
        }
        std::vector<GenLayoutGenes> pool(p);
        for (std::size_t t = 0; t < p; ++t) {
            const double r = uniformdraw(rng);
            std::size_t i = 0;
            while (i + 1 < p && !(r <= q[i])) ++i;
            pool[t] = popl[i];
        }
        if (actdiag > 1) {
            genact_replist(ctx, {"MATING POOL"});
            for (const GenLayoutGenes& genes : pool) {
                genact_rep(ctx, "");
                for (const std::string& r : genrulerlines()) genact_rep(ctx, r);
                for (const std::string& r : genbitlines(std::vector<int>(genes.begin(), genes.end()))) genact_rep(ctx, r);
            }
        }

        // The next generation, pair by pair.
        for (std::size_t t = 0; t + 1 < p; t += 2) {
            GenLayoutGenes a = pool[t], b = pool[t + 1];
            for (int s = 0; s < lay.nsets; ++s) genact_crossover(lay, s, gp.pswap, rng, a, b);
            for (int s = 0; s < lay.nsets; ++s) {
                const double r = uniformdraw(rng);
                if (!(gp.pmutate >= r)) continue;
                genact_mutate(lay, s, rng, a);
                genact_mutate(lay, s, rng, b);
            }
            popl[t] = std::move(a);
            popl[t + 1] = std::move(b);
        }
    }

    // The seed and the results summary, whatever the print level.
    genact_rep(ctx, "  Random seed        =" + fmt_i(seed, 12));
    genact_replist(ctx, {"  "});
    genact_replist(ctx, {" Genetic optimization results summary"});
    genact_replist(ctx, {"  "});
    genact_rep(ctx, fmt("(T17,A,T30,A,T43,A,T56,A,T69,A)", {"Min Corrd", "Displacemt", "Slope", "Relative", "Absolute"}));
    genact_rep(ctx, fmt("(T3,A,T17,A,T30,A,T43,A,T56,A,T69,A)", {"Generation", "RMS(waves)", "RMS(waves)", "RMS(rad)", "Converg", "Converg"}));
    for (int h = 1; h <= g; ++h) {
        std::string l = std::string(9, ' ') + fmt_i(h, 3);
        for (double v : summary[static_cast<std::size_t>(h - 1)]) l += "  " + fmt_e(v, 11, 4, 0, 1);
        genact_rep(ctx, l);
    }

    layoutflags(lay, bestgenes, data.sel);
    if (diag > 0) {
        genact_replist(ctx, {});
        genact_rep(ctx, "  BEST corrected RMS    =  " + fmt_e(best, 11, 4, 0, 1));
        genact_rep(ctx, "  based on SLPFRAC      =  " + fmt_e(last.slopefrac, 11, 4, 0, 1) + "   Fraction of slope used in RMS");
        genact_rep(ctx, "  with Node Spacing     =  " + fmt_e(last.spacing, 11, 4, 0, 1) + "   Convert slope to disp FE units");
        genact_rep(ctx, "  Divide by wavelength  =  " + fmt_e(last.wavelength, 11, 4, 0, 1) + "   Convert FE units to waves");
        genact_replist(ctx, {});
    }
}

}  // namespace marvex
