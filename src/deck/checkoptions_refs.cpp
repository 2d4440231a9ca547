// References of the deck that name nothing, judged by whether the solution type uses them:
// the table, dispersion formula or Sellmeier set that the index, dn/dT, density and medium
// models of the material cards name (the material of a SURFACE card is judged by its row
// of the deck's reference table, deck/cards_surface.cpp). Where the run uses such a
// reference, a reference to nothing stops it (the path integrations and the material
// tables stop on their own when they come to it). Where the run does not use it, it is
// warned, naming the card, the field and the identity: a deck moved to a type that uses it
// would otherwise stop on a reference that no run before had questioned. Decks shared
// between solution types may carry such references, so they stay warnings.
//
// Who uses what: the index model of MATN1, the dn/dT model of MATTO1 and the medium's
// tables of MATMED and MATMED1 serve SOL DNDT, the density law of MATAO1 serves SOL AERO,
// each for the materials of the run's lenses. A table of the table file (TABFILE) is not
// read here: it counts as given when a TABFILE% card names the file.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "deck/checkoptions_steps.hpp"
#include "deck/codes.hpp"
#include "run/runcontext.hpp"

namespace marvex::optchecks {

namespace {

constexpr int kRefsTabData = 0, kRefsTabFile = 1;                   // tabsrc

// The identities one kind of definition gives.
using RefsIds = std::unordered_set<int>;

template <class Tab>
RefsIds refs_ids(const Tab& ids, int count)
{
    RefsIds out;
    const int n = std::clamp(count, 0, static_cast<int>(Tab::capacity));
    for (int k = 1; k <= n; ++k) out.insert(ids[static_cast<std::size_t>(k)]);
    return out;
}

struct RefsDefined {
    RefsIds materials, tables, ndsp, sellmn, sellm, dndtdsp;
    bool tabfile = false;
};

RefsDefined refs_defined(const RunContext& ctx)
{
    const CardCounts& cc = ctx.cardcounts;
    RefsDefined d;
    d.materials = refs_ids(ctx.matprop.matid, cc.nmat);
    d.tables = refs_ids(ctx.tabdata.id, cc.table);
    d.ndsp = refs_ids(ctx.ndsp.id, cc.ndsp);
    d.sellmn = refs_ids(ctx.sellmn.id, cc.sellmn);
    d.sellm = refs_ids(ctx.sellmtab.id, cc.sellm);
    d.dndtdsp = refs_ids(ctx.dndtdsp.id, cc.dndtdsp);
    d.tabfile = cc.tabfile != 0;
    return d;
}

// A reference to nothing: what it names ("table 12") and the card that would give it.
struct RefsMissing {
    std::string what;
    std::string giver;  // "no TABLE card gives it"
};

// A table reference of source `src`; empty when the table is given.
std::optional<RefsMissing> refs_table(const RefsDefined& d, int src, int id)
{
    const std::string what = "table " + fmt_i(id, 0);
    if (src == kRefsTabFile) {
        if (d.tabfile) return std::nullopt;
        return RefsMissing{what, "it lies in the table file, and no TABFILE% card names one"};
    }
    if (src == kRefsTabData && d.tables.count(id) == 0) return RefsMissing{what, "no TABLE card gives it"};
    return std::nullopt;
}

std::optional<RefsMissing> refs_set(const RefsIds& ids, int id, std::string_view what, std::string_view card)
{
    if (ids.count(id) != 0) return std::nullopt;
    return RefsMissing{std::string(what) + " " + fmt_i(id, 0), "no " + std::string(card) + " card gives it"};
}

std::string refs_sol(SolType sol) { return "SOL " + std::string(wordof(soltypewords, codeof(sol))); }

// The warning of a reference the run does not use: the card, the field, what it names, why
// the run passes it over and which runs stop on it.
void refs_unused(RunContext& ctx, const std::string& card, int field, const RefsMissing& m, const std::string& why,
                 std::string_view stops)
{
    warnblock(ctx, {" **Warning: " + card + ", field " + fmt_i(field, 0) + ": " + m.what + " is not defined",
                    "   " + m.giver + "; " + why, "   (it stops " + std::string(stops) + ")"});
}

// The material ids of the run's lenses: those of their entrance surfaces (a -1 takes the
// material of the nearest slot before it that has one, as the material tables do).
RefsIds refs_lensmaterials(const RunContext& ctx)
{
    RefsIds out;
    const int nslot = slotsinuse(ctx);
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    for (int l = 1; l <= nlens; ++l) {
        int slot = ctx.lenstab.sid1[static_cast<std::size_t>(l)];
        if (slot < 1 || slot > nslot) continue;
        int mid = ctx.surftab.matid[static_cast<std::size_t>(slot)];
        for (int s = slot; mid == -1 && s >= 1; --s) {
            const int m = ctx.surftab.matid[static_cast<std::size_t>(s)];
            if (m != -1 && m != 0) mid = m;
        }
        out.insert(mid);
    }
    return out;
}

// The models of the material cards: index (MATN1), dn/dT (MATTO1), density law (MATAO1).
void refs_materialmodels(RunContext& ctx, const RefsDefined& d)
{
    const SolType sol = ctx.runcontrol.soltype;
    const RefsIds lensmats = refs_lensmaterials(ctx);
    const MatProp& m = ctx.matprop;
    const int nmat = std::clamp(ctx.cardcounts.nmat, 0, static_cast<int>(kMaxMat));
    // Why a model of material `mid` is not used by a run that is not `user`.
    auto why = [&](SolType user, int mid) {
        return sol == user && lensmats.count(mid) == 0 ? std::string("no lens of the run is of this material")
                                                       : refs_sol(sol) + " does not use it";
    };
    auto used = [&](SolType user, int mid) { return sol == user && lensmats.count(mid) != 0; };
    for (int k = 1; k <= nmat; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int mid = m.matid[uk];
        const std::string head = fmt_i(mid, 0);
        if (m.indxtyp[uk] == IndexType::Iso && !used(SolType::Dndt, mid)) {
            std::optional<RefsMissing> miss;
            const int id = m.nmodelid[uk];
            if (m.nmodel[uk] == TableForm::Linlin) miss = refs_table(d, m.nsrc[uk], id);
            if (m.nmodel[uk] == TableForm::Disp) miss = refs_set(d.ndsp, id, "dispersion formula", "NDSP");
            if (m.nmodel[uk] == TableForm::Sellm) miss = refs_set(d.sellmn, id, "Sellmeier formula", "SELLMN");
            if (miss) refs_unused(ctx, "MATN1 " + head, 7, *miss, why(SolType::Dndt, mid), "SOL DNDT for a lens of material " + head);
        }
        if (m.totyp[uk] == OpticEffect::Iso && !used(SolType::Dndt, mid)) {
            std::optional<RefsMissing> miss;
            const int id = m.totabid[uk];
            const TableForm model = m.totabty[uk];
            if (tabulated(model)) miss = refs_table(d, m.tosrc[uk], id);
            if (model == TableForm::Disp) miss = refs_set(d.dndtdsp, id, "dispersion set", "DNDTDSP");
            if (model == TableForm::Sellm) miss = refs_set(d.sellm, id, "Sellmeier set", "SELLM or SELLM1");
            if (miss) refs_unused(ctx, "MATTO1 " + head, 5, *miss, why(SolType::Dndt, mid), "SOL DNDT for a lens of material " + head);
        }
        if (m.aotyp[uk] == OpticEffect::Iso && !used(SolType::Aero, mid) && tabulated(m.aotabty[uk])) {
            if (std::optional<RefsMissing> miss = refs_table(d, m.aosrc[uk], m.aotabid[uk]))
                refs_unused(ctx, "MATAO1 " + head, 5, *miss, why(SolType::Aero, mid), "SOL AERO for a lens of material " + head);
        }
    }
}

// The medium's tables: index against wavelength (MATMED1 field 4) and dn/dT (MATMED field
// 6, MATMED1 field 8), used by SOL DNDT runs with lenses.
void refs_medium(RunContext& ctx, const RefsDefined& d)
{
    const SolType sol = ctx.runcontrol.soltype;
    const MatProp& m = ctx.matprop;
    if (ctx.cardcounts.nmatmed == 0 || (sol == SolType::Dndt && ctx.cardcounts.lens > 0)) return;
    const std::string why = sol == SolType::Dndt ? std::string("the run has no lens") : refs_sol(sol) + " does not use it";
    if (tabulated(m.meddttyp))
        if (std::optional<RefsMissing> miss = refs_table(d, m.meddtsrc, m.meddttid))
            refs_unused(ctx, "MATMED1", 4, *miss, why, "SOL DNDT with a lens");
    if (tabulated(m.medtyp))
        if (std::optional<RefsMissing> miss = refs_table(d, m.mednsrc, m.medtid))
            refs_unused(ctx, "MATMED (or MATMED1 field 8)", 6, *miss, why, "SOL DNDT with a lens");
}

}  // namespace

void materialreferences(RunContext& ctx)
{
    const RefsDefined d = refs_defined(ctx);
    refs_materialmodels(ctx, d);
    refs_medium(ctx, d);
}

}  // namespace marvex::optchecks
