// Card layouts, symmetry codes and id checks shared by the FE equation writers.
#include "eqngen/eqncards.hpp"

#include <unordered_set>

#include "common/fortran_append.hpp"
#include "common/fortran_format.hpp"
#include "eqngen/cardblock.hpp"
#include "records/elemtable.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::int64_t kEqnMaxGridId = 99999999;  // what NASTRAN and the 8-column fields hold

// Indexed by component minus 1, so a component outside 1..6 would read past the array. The
// translation labels are padded to the four characters of the rotations.
const char* const kCeLabels[6] = {"UX  ", "UY  ", "UZ  ", "ROTX", "ROTY", "ROTZ"};

std::string eqncards_ceterm(std::int64_t id, int comp, double coef)
{
    return "," + fmt_i(id, 8) + ",    " + kCeLabels[comp - 1] + "," + fmt_e(coef, 16, 9, 0, 1);
}

// One term of a large-field MPC (grid, component, coefficient) appended to a line.
void eqncards_appendterm(std::string& line, const EqnCoefTerm& t)
{
    appendfmt_i(line, t.id, 16);
    appendfmt_i(line, t.comp, 16);
    appendfmt_e(line, t.coef, 16, 8, 0, 1);
}

// The caller's line names the offending id and this adds which card fields to change. Control
// never comes back, so the checks that call it need no return after the call.
[[noreturn]] void eqncards_idstop(RunContext& ctx, const std::string& first)
{
    stoprun(ctx, {first, "   Change the Start ID or the digit counts of the equation cards",
                  "   (fields 4 to 6 of EQNPOL, EQNLOS and EQNWFE, fields 4, 7 and 8 of EQNRES)"});
}

}  // namespace

// The power is built in integers, so the id is exact: base 9000000, 3 digits and slot 5 give
// 9000000 + 5 x 1000 = 9005000. Digits and base must already be limited, as checkrbnodeids does
// before its first call, or the product could outgrow 64 bits.
std::int64_t EqnNumbering::rbnode(int slot) const
{
    std::int64_t p = 1;
    for (int i = 0; i < eqndigits; ++i) p *= 10;
    return eqnbase + static_cast<std::int64_t>(slot) * p;
}

std::string eqndashline(char c)
{
    return std::string(1, c) + std::string(79, '-');
}

void writeeqnbanner(RunContext& ctx, int unit, char c, const RunBanner& b)
{
    ctx.io.write(unit, eqndashline(c));
    // The fixed widths and gaps add up to 80 columns, the length of the dash lines above and
    // below; a change to one width needs a matching change in a gap.
    ctx.io.write(unit, std::string(1, c) + " " + fmt_a(b.maker, 15) + std::string(6, ' ') + fmt_a(b.product, 8) + " " +
                           fmt_a(b.version, 20) + std::string(7, ' ') + fmt_a(b.date, 11) + "  " + fmt_a(b.time, 8));
    ctx.io.write(unit, eqndashline(c));
}

std::string rbgridcard(std::int64_t node, int vcid, int ps)
{
    return "GRID    " + fmt_i(node, 8) + fmt_i(vcid, 8) + "     0.0     0.0     0.0" + fmt_i(vcid, 8) + fmt_i(ps, 8);
}

std::string spointcard(std::int64_t first, std::int64_t last)
{
    return "SPOINT  " + fmt_i(first, 8) + (last > first ? " THRU   " + fmt_i(last, 8) : "");
}

void appendmpccard(CardBlock& out, int setid, const EqnCoefTerm& dep, std::span<const EqnCoefTerm> terms)
{
    std::string& t = out.text;
    t += "MPC*    ";
    appendfmt_i(t, setid, 16);
    eqncards_appendterm(t, dep);
    t.push_back('\n');
    if (!terms.empty()) {
        t += "*       ";
        eqncards_appendterm(t, terms[0]);
        t.push_back('\n');
    }
    // Terms go in pairs from index 1, because terms[0] already shares the first card line with
    // dep. With four terms, 1 and 2 make one pair and 3 is left alone, followed by a bare "*".
    for (std::size_t k = 1; k < terms.size(); k += 2) {
        // Eight columns of continuation mark and a blank 16-column field: the set id stands in
        // that field on the first line only, and grid, component and coefficient must stay in the
        // columns after it.
        t += "*                       ";
        eqncards_appendterm(t, terms[k]);
        // a lone last term leaves the second half of the large-field line blank
        t += "\n*";
        if (k + 1 < terms.size()) {
            t += "       ";
            eqncards_appendterm(t, terms[k + 1]);
        }
        t.push_back('\n');
        out.full();
    }
}

void writempceqn(RunContext& ctx, int unit, int setid, std::int64_t node, int comp, const std::vector<EqnCoefTerm>& terms)
{
    // Without terms the equation would read -1 x component = 0 and hold the node at zero, so
    // nothing is written and the component stays free.
    if (terms.empty()) return;
    CardBlock out(ctx.io, unit);
    out.line("$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->");
    appendmpccard(out, setid, {node, comp, -1.0}, terms);
    out.flush();
}

void writeceeqn(RunContext& ctx, int unit, std::int64_t node, int comp, const std::vector<EqnCoefTerm>& terms)
{
    if (terms.empty()) return;
    std::string line = "CE, NEXT, 0.0" + eqncards_ceterm(node, comp, -1.0);
    std::size_t k = 0;
    // The dependent term takes one of the three places in the first command, which leaves two.
    // Seven terms therefore need three commands, with 2, 3 and 2 of them.
    for (; k < terms.size() && k < 2; ++k) line += eqncards_ceterm(terms[k].id, terms[k].comp, terms[k].coef);
    ctx.io.write(unit, line);
    while (k < terms.size()) {
        // HIGH adds to the highest-numbered equation, the one NEXT has just opened, so no other CE
        // command may come between these lines.
        line = "CE, HIGH, 0.0";
        for (int t = 0; t < 3 && k < terms.size(); ++t, ++k) line += eqncards_ceterm(terms[k].id, terms[k].comp, terms[k].coef);
        ctx.io.write(unit, line);
    }
}

int rbpscode(int nseg, SymmType symmtype, int axisym)
{
    const std::array<bool, 6> free = sectordofs(nseg, symmtype, axisym != 0, AxiRow::Alone);
    int ps = 0;
    for (std::size_t c = 0; c < free.size(); ++c)
        if (!free[c]) ps = ps * 10 + static_cast<int>(c) + 1;
    return ps;
}

void rbe3pscodes(int nseg, SymmType symmtype, int& ps, int& refc)
{
    ps = rbpscode(nseg, symmtype, 0);
    // REFC collects the components missing from PS, so the two codes never share a digit: PS 246
    // gives REFC 135, and PS 0 gives 123456.
    refc = 0;
    for (int c = 1; c <= 6; ++c)
        if (!pscomponent(ps, c)) refc = refc * 10 + c;
}

bool pscomponent(int code, int comp)
{
    for (int v = code; v > 0; v /= 10)
        if (v % 10 == comp) return true;
    return false;
}

void writemass21set(RunContext& ctx, int unit)
{
    // Each number is one above the highest in the model, so no existing element type or real
    // constant set is overwritten. TYPE and REAL come last because they make the new set current
    // for the elements that follow.
    for (const char* l : {"*GET,max_type_num,etype,0,num,max", "max_type_num = max_type_num + 1",
                          "*GET,max_realcon_num,rcon,0,num,max", "max_realcon_num = max_realcon_num + 1",
                          "ET,max_type_num,MASS21", "R,max_realcon_num,0.0,0.0,0.0,0.0,0.0,0.0", "TYPE, max_type_num",
                          "REAL, max_realcon_num"})
        ctx.io.write(unit, l);
}

void checkrbnodeids(RunContext& ctx, const EqnNumbering& num, const GridArrays& g, const ElemTable* elems,
                    const std::string& card, bool plusone)
{
    const int nslot = ctx.cardcounts.nslot;
    // One extra place lets the slot number be the index. Slots that no grid uses keep a count of 0
    // and are passed over in both loops below.
    std::vector<int> count(static_cast<std::size_t>(nslot) + 1, 0);
    for (std::int64_t e = 0; e < g.ngt; ++e) {
        const int s = g.gridtab[static_cast<std::size_t>(e)][0];
        if (s >= 1 && s <= nslot) ++count[static_cast<std::size_t>(s)];
    }
    // The node of the highest slot is the largest: test the range before any power of ten
    // can grow past 64 bits.
    for (int s = 1; s <= nslot; ++s) {
        if (count[static_cast<std::size_t>(s)] == 0) continue;
        // With at most 8 digits and a base within the limit, slot x 10^digits fits 64 bits.
        // Otherwise rbnode is not called and the message leaves out the id.
        const bool wide = num.eqndigits > 8 || num.eqnbase > kEqnMaxGridId;
        const std::int64_t node = wide ? 0 : num.rbnode(s);
        // With plusone the element id N + 1 must fit as well, so node 99999999 passes without it
        // and stops the run with it.
        const std::int64_t top = node + (plusone ? 1 : 0);
        if (wide || top > kEqnMaxGridId)
            eqncards_idstop(ctx, " **Error: rigid-body " + card + " id of surface slot " + fmt_i(s, 0) + " is above 99999999" +
                                     (wide ? "" : ": " + fmt_i(top, 0)));
        if (node < 1)
            eqncards_idstop(ctx, " **Error: rigid-body " + card + " id of surface slot " + fmt_i(s, 0) + " is below 1: " +
                                     fmt_i(node, 0));
    }
    std::unordered_set<std::int64_t> grids;
    grids.reserve(static_cast<std::size_t>(g.ngt));
    for (std::int64_t e = 0; e < g.ngt; ++e) grids.insert(g.gridtab[static_cast<std::size_t>(e)][1]);
    std::unordered_set<std::int64_t> eids;
    if (elems != nullptr) {
        eids.reserve(elems->size());
        for (std::size_t k = 0; k < elems->size(); ++k) eids.insert((*elems)[k].eid());
    }
    for (int s = 1; s <= nslot; ++s) {
        if (count[static_cast<std::size_t>(s)] == 0) continue;
        // Calling rbnode without a test is possible here because the range loop has already
        // stopped the run on a wide numbering; keep the two loops in this order.
        const std::int64_t node = num.rbnode(s);
        if (grids.count(node) != 0)
            eqncards_idstop(ctx, " **Error: rigid-body " + card + " id " + fmt_i(node, 0) + " of surface slot " + fmt_i(s, 0) +
                                     " repeats a grid id of the model");
        for (std::int64_t id : {node, node + 1}) {
            if (id == node + 1 && !plusone) continue;
            if (elems != nullptr && eids.count(id) != 0)
                eqncards_idstop(ctx, " **Error: element id " + fmt_i(id, 0) + " of the rigid-body " + card + " of surface slot " +
                                         fmt_i(s, 0) + " repeats an element id of the model");
        }
    }
}

}  // namespace marvex
