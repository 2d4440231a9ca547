// Line-of-sight equations for the FE program.
#include "los/loseqn.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "eqngen/eqncards.hpp"
#include "los/losprint.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Writes six line-of-sight components as linear constraints on the surface grids, in Nastran or
// ANSYS form. loswriteequations works out and checks the ids, writes the two LoS nodes, then for
// each entry of kLoseqnDefs gathers the nonzero coefficients as terms and passes them to one of
// three formatters. Each formatter gives the LoS node the factor -1 and the surface terms their
// coefficients, so the node's motion equals the sum of coefficient times surface motion.
constexpr std::int64_t kLoseqnMaxId = 99999999;

// One surface term of an equation: grid id, component 1 to 6 and its nonzero coefficient.
struct LoseqnTerm {
    std::int64_t id = 0;
    int comp = 0;
    double value = 0.0;
};

struct LoseqnDef {
    const char* title;
    int plusone;  // 0 image-space node, 1 object-space node
    int comp;
    int pos;      // position of the coefficient table
};

// Component and table position are separate numbers: LOS-RX reads position 7 but drives component
// 4 of the second node. Positions 3 and 6 get no equation.
constexpr std::array<LoseqnDef, 6> kLoseqnDefs = {{{"Image Space LIS-TX", 0, 1, 1},
                                                   {"Image Space LIS-TY", 0, 2, 2},
                                                   {"Image Space LIS-RX", 0, 4, 4},
                                                   {"Image Space LIS-RY", 0, 5, 5},
                                                   {"Object Space LOS-RX", 1, 4, 7},
                                                   {"Object Space LOS-RY", 1, 5, 8}}};

// Also catches the -1 that losnodeid returns for digit counts it cannot use.
void loseqn_checkid(RunContext& ctx, std::int64_t id, const char* what)
{
    if (id >= 1 && id <= kLoseqnMaxId) return;
    stoprun(ctx, {std::string(" **Error: EQNLOS gives the ") + what + " id " + std::to_string(id) +
                      ", outside 1 to 99999999",
                  "   Change the start id or the digit counts of EQNLOS"});
}

// Cut to eight characters, because a longer value would push the later fields of the card out of
// their columns.
std::string loseqn_nastranvalue(RunContext& ctx, double v)
{
    std::array<double, 1> one{v};
    std::string buf;
    nfield(ctx, 8, std::span<double>(one), buf);
    return buf.substr(0, 8);
}

// Small-field MPC: the dependent term and the first surface term on the first line, two
// terms on each continuation line.
std::vector<std::string> loseqn_small(RunContext& ctx, int setid, std::int64_t node, int comp,
                                      const std::vector<LoseqnTerm>& t)
{
    // Seven columns for the component plus one blank fill its eight-column field, so a term is
    // three fields wide.
    auto term = [&](const LoseqnTerm& x) { return fmt_i(x.id, 8) + fmt_i(x.comp, 7) + " " + loseqn_nastranvalue(ctx, x.value); };
    std::vector<std::string> out;
    out.push_back("$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->");
    out.push_back("MPC     " + fmt_i(setid, 8) + fmt_i(node, 8) + fmt_i(comp, 7) + " -1.0    " + term(t[0]));
    // t[0] is already on the first line, so t must not be empty. Six terms give four card lines,
    // holding 1, 2, 2 and 1 of them.
    for (std::size_t k = 1; k < t.size(); k += 2) {
        std::string line = "+" + std::string(15, ' ') + term(t[k]);
        if (k + 1 < t.size()) line += term(t[k + 1]);
        out.push_back(line);
    }
    return out;
}

// Large-field MPC*: the dependent term, then the first surface term on its own line, then
// pairs of lines holding one term each; an odd last term takes the first line of a pair.
std::vector<std::string> loseqn_large(int setid, std::int64_t node, int comp, const std::vector<LoseqnTerm>& t)
{
    auto term = [](const LoseqnTerm& x) { return fmt_i(x.id, 16) + fmt_i(x.comp, 16) + fmt_e(x.value, 16, 8, 0, 1); };
    std::vector<std::string> out;
    out.push_back("$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->");
    out.push_back("MPC*    " + fmt_i(setid, 16) + fmt_i(node, 16) + fmt_i(comp, 16) + fmt_e(-1.0, 16, 8, 0, 1));
    out.push_back("*       " + term(t[0]));
    for (std::size_t k = 1; k < t.size(); k += 2) {
        // The first line of a pair leaves its first 16-column field blank, as the MPC layout
        // wants; the second line starts with the grid id at once.
        out.push_back("*       " + std::string(16, ' ') + term(t[k]));
        if (k + 1 < t.size()) out.push_back("*       " + term(t[k + 1]));
    }
    return out;
}

// ANSYS CE: the LoS node term with one or two surface terms, then three terms a line.
std::vector<std::string> loseqn_ansys(std::int64_t node, int comp, const std::vector<LoseqnTerm>& t)
{
    static const char* const labels[6] = {"UX  ", "UY  ", "UZ  ", "ROTX", "ROTY", "ROTZ"};
    auto term = [](std::int64_t id, int c, double v) {
        return "," + fmt_i(id, 8) + ",    " + labels[c - 1] + "," + fmt_e(v, 16, 9, 0, 1);
    };
    std::vector<std::string> out;
    // NEXT opens a new constraint equation and the HIGH lines below add terms to that same one, so
    // the lines of an equation must stay together and in order. Seven terms are split 2, 3 and 2.
    std::string line = "CE, NEXT, 0.0" + term(node, comp, -1.0);
    std::size_t k = 0;
    for (; k < t.size() && k < 2; ++k) line += term(t[k].id, t[k].comp, t[k].value);
    out.push_back(line);
    while (k < t.size()) {
        line = "CE, HIGH, 0.0";
        for (int n = 0; n < 3 && k < t.size(); ++n, ++k) line += term(t[k].id, t[k].comp, t[k].value);
        out.push_back(line);
    }
    return out;
}

}  // namespace

// The id is c, then a nines, then b zeros, for a of 1 to 3; a count of 0 means 3. With c = 1 and
// both counts 0 it is 1000000 + 999000 = 1999000, and the object-space node takes 1999001.
std::int64_t losnodeid(int c, int a, int b)
{
    if (a == 0) a = 3;
    if (b == 0) b = 3;
    if (a < 0 || b < 0 || a + b > 12) return -1;  // no 8-digit id; the caller stops
    std::int64_t pa = 1, pb = 1;
    for (int i = 0; i < a + b; ++i) pa *= 10;
    for (int i = 0; i < b; ++i) pb *= 10;
    std::int64_t n = static_cast<std::int64_t>(c) * pa;
    if (a == 1) n += 9 * pb;
    if (a == 2) n += 99 * pb;
    if (a == 3) n += 999 * pb;
    return n;
}

void loswriteequations(RunContext& ctx, const LosCoefTab& tab, int nsurf, const EqnNumbering& num)
{
    const bool diag = ctx.outopts.diagprt > 0;
    const bool rep = diag && ctx.reportopen();
    const int report = ctx.units.report;
    if (rep) reportlines(ctx, {"", " Begin Write LoS Eqn"});
    if (diag) ctx.io.writelist(ctx.units.screen, {"  Begin Write LoS Eqn"});
    const FeaProg prog = ctx.runcontrol.feaprog;
    // For other programs the begin messages are all that comes out.
    if (prog != FeaProg::Nastran && prog != FeaProg::Ansys) return;
    const bool nastran = prog == FeaProg::Nastran;
    const int unit = ctx.units.eqnbdf;
    const std::string cc = nastran ? "$" : "!";
    const EqnOpt& e = ctx.eqnopt;

    // The ids first: nothing is written when one does not fit.
    const std::int64_t node = losnodeid(e.losstart, e.lossdig, e.losndig);
    loseqn_checkid(ctx, node, "image-space LoS node");
    // Checked apart from the first node, since 99999999 passes there but its successor does not
    // fit.
    loseqn_checkid(ctx, node + 1, "object-space LoS node");
    std::vector<std::int64_t> grid(static_cast<std::size_t>(std::max(nsurf, 0)) + 1, 0);
    for (int s = 1; s <= nsurf; ++s) {
        grid[static_cast<std::size_t>(s)] = num.rbnode(s);
        loseqn_checkid(ctx, grid[static_cast<std::size_t>(s)], "surface grid");
    }

    const LenUnit lu = ctx.runcontrol.lenunit;
    if (knownunit(lu)) {
        ctx.io.write(unit, cc);
        ctx.io.write(unit, cc + " Eqns for LoS, Units= FEA units= " + losunitwords(lu));
    }
    // Both LoS nodes sit at the origin of the last surface's vertex system and move along its
    // axes; without surfaces system 0 is used.
    const int focal = nsurf >= 1 ? ctx.surftab.vcid[static_cast<std::size_t>(nsurf)] : 0;
    if (nastran) {
        // 36 holds components 3 and 6, leaving free just the four that the image-space equations
        // drive; 1236 on the next grid leaves only 4 and 5 for the object-space ones.
        ctx.io.write(unit, "GRID    " + fmt_i(node, 8) + fmt_i(focal, 8) + "     0.0     0.0     0.0" + fmt_i(focal, 8) + fmt_i(36, 8));
        ctx.io.write(unit, "GRID    " + fmt_i(node + 1, 8) + fmt_i(focal, 8) + "     0.0     0.0     0.0" + fmt_i(focal, 8) +
                               fmt_i(1236, 8));
    } else {
        ctx.io.write(unit, "! Node for LOS motion");
        // CSYS must come first: N places the node, and NROTAT turns its axes, in the system active
        // at that time.
        ctx.io.write(unit, "CSYS," + fmt_i(focal, 8));
        for (std::int64_t n : {node, node + 1}) {
            ctx.io.write(unit, "N," + fmt_i(n, 8) + ",0.0,0.0,0.0");
            ctx.io.write(unit, "NROTAT," + fmt_i(n, 8));
            ctx.io.write(unit, "EN," + fmt_i(n, 8) + "," + fmt_i(n, 8));
        }
    }

    auto put = [&](const std::string& line) {
        ctx.io.write(unit, line);
        if (rep) ctx.io.write(report, line);
    };
    for (const LoseqnDef& d : kLoseqnDefs) {
        const std::int64_t n = node + d.plusone;
        put(cc);
        put(cc + " " + d.title + " = Node id =" + fmt_i(n, 8) + " Component =" + fmt_i(d.comp, 2));
        std::vector<LoseqnTerm> terms;
        for (int s = 1; s <= nsurf; ++s)
            for (int k = 1; k <= 6; ++k) {
                const double v = tab.at(s, k, d.pos);
                // Zero coefficients, such as those set to zero as negligible, add no term. The dof
                // loop stops at 6 because a radius change is no grid component.
                if (std::abs(v) > 0.0) terms.push_back({grid[static_cast<std::size_t>(s)], k, v});
            }
        // The formatters read t[0], so an empty list must not reach them; only the title lines are
        // written for that component.
        if (terms.empty()) continue;
        // The form option counts for Nastran alone, and None there gives the large field.
        std::vector<std::string> lines;
        if (!nastran)
            lines = loseqn_ansys(n, d.comp, terms);
        else if (e.losopt == LosEqnForm::Small)
            lines = loseqn_small(ctx, e.losmpc, n, d.comp, terms);
        else if (e.losopt == LosEqnForm::Large || e.losopt == LosEqnForm::None)
            lines = loseqn_large(e.losmpc, n, d.comp, terms);
        for (const std::string& l : lines) put(l);
    }
    put(cc + " End LoS Equation");
}

}  // namespace marvex
