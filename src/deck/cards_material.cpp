// Optical material cards: MAT declares a material and the optical effects it has; the
// companion cards (MATN1, MATN2 index; MATSO1-MATSO4 stress-optic; MATTO1 thermo-optic;
// MATEO1 strain-optic; MATAO1 aero-optic) give the numbers of every material entry with
// their identity whose MAT card declared that effect; MATMED and MATMED1 describe the
// surrounding medium. The optical path stages read `matprop`.
//
// A companion card reads all its lines first and then acts on each matching entry, so two
// MAT cards with one identity receive the same values; it is kept, so that a MAT card
// further down the deck takes it too (actonid), and the order of the cards does not matter.
// Once the whole deck is read each companion notes the table or formula its model names
// (the one pass of deck/resolverefs.hpp judges them), and a MAT card that declares an
// effect no companion gives values to is an input error where the run uses the effect: the
// effect would silently be 0.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"
#include "deck/codes.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

constexpr WordCode kIndxtyp[] = {{"", codeof(IndexType::None)}, {"NONE", codeof(IndexType::None)},
                                 {"ISO", codeof(IndexType::Iso)}, {"PRINC", codeof(IndexType::Princ)}};
constexpr WordCode kSotyp[] = {{"", codeof(StressOptic::None)},     {"NONE", codeof(StressOptic::None)},
                               {"ISO", codeof(StressOptic::Iso)},   {"CUBIC2", codeof(StressOptic::Cubic2)},
                               {"ORTHO", codeof(StressOptic::Ortho)}, {"TRICL", codeof(StressOptic::Tricl)}};
constexpr WordCode kIsoNone[] = {{"", codeof(OpticEffect::None)}, {"NONE", codeof(OpticEffect::None)},
                                 {"ISO", codeof(OpticEffect::Iso)}};
constexpr WordCode kMatntyp[] = {{"", codeof(IndexRef::Rel)}, {"REL", codeof(IndexRef::Rel)}, {"ABS", codeof(IndexRef::Abs)}};
constexpr int kMaterialData = 0, kMaterialTabfile = 1;  // tabsrc
constexpr WordCode kMaterialTabsrc[] = {{"", kMaterialData}, {"DATA", kMaterialData}, {"TABFILE", kMaterialTabfile}};
constexpr WordCode kNmodel[] = {{"", codeof(TableForm::Const)},      {"CONST", codeof(TableForm::Const)},
                                {"LINLIN", codeof(TableForm::Linlin)}, {"DISP", codeof(TableForm::Disp)},
                                {"SELLM", codeof(TableForm::Sellm)}};
constexpr WordCode kTotabty[] = {{"", codeof(TableForm::Const)},      {"CONST", codeof(TableForm::Const)},
                                 {"LINLIN", codeof(TableForm::Linlin)}, {"LOGLOG", codeof(TableForm::Loglog)},
                                 {"DISP", codeof(TableForm::Disp)},     {"SELLM", codeof(TableForm::Sellm)}};
constexpr WordCode kTodntyp[] = {{"", codeof(DndtRef::Abs)}, {"ABS", codeof(DndtRef::Abs)}, {"VRREL", codeof(DndtRef::Vrrel)}};
constexpr WordCode kAotabty[] = {{"", codeof(TableForm::Const)}, {"CONST", codeof(TableForm::Const)},
                                 {"LINLIN", codeof(TableForm::Linlin)}, {"LOGLOG", codeof(TableForm::Loglog)}};
constexpr WordCode kMedtyp[] = {{"", codeof(TableForm::Const)},      {"CONST", codeof(TableForm::Const)},
                                {"LINLIN", codeof(TableForm::Linlin)}, {"LOGLOG", codeof(TableForm::Loglog)},
                                {"SELLM", codeof(TableForm::Sellm)}};

constexpr Words kIndxtypWords = kIndxtyp, kSotypWords = kSotyp, kIsoNoneWords = kIsoNone, kMatntypWords = kMatntyp,
                kTabsrcWords = kMaterialTabsrc, kNmodelWords = kNmodel, kTotabtyWords = kTotabty,
                kTodntypWords = kTodntyp, kAotabtyWords = kAotabty, kMedtypWords = kMedtyp;

// The solution types that use each effect, and those that use the index: the path
// integrations and, through the mean index after each surface, the ray trace of the line of
// sight (every type that comes to the line of sight).
constexpr SolSet kMaterialIndexSols = sols::all - SolSet{SolType::Mesh, SolType::Sload2d, SolType::Sload3d, SolType::Comp3d};
constexpr SolSet kMaterialStressSols = {SolType::Dnds, SolType::Bire};
constexpr SolSet kMaterialThermoSols = {SolType::Dndt};
constexpr SolSet kMaterialStrainSols = {SolType::Dnde};
constexpr SolSet kMaterialAeroSols = {SolType::Aero};
// The path integrations that read the index of a lens material (the density law reads
// MATN1 field 5 only, which a blank card gives as 0 too).
constexpr SolSet kMaterialIndexPaths = {SolType::Dndt, SolType::Dnds, SolType::Bire, SolType::Dnde};

// The fields by the numbers of the pages.
constexpr CardField kMatId{"MAT", 1, 2}, kMatName{"MAT", 1, 3};
constexpr WordField kMatIndex{"MAT", 1, 4, &kIndxtypWords}, kMatStress{"MAT", 1, 5, &kSotypWords},
    kMatThermo{"MAT", 1, 6, &kIsoNoneWords}, kMatAero{"MAT", 1, 7, &kIsoNoneWords}, kMatStrain{"MAT", 1, 8, &kIsoNoneWords};

constexpr CardField kMatn1Index{"MATN1", 1, 3}, kMatn1To{"MATN1", 1, 5}, kMatn1Model{"MATN1", 1, 8};
constexpr WordField kMatn1Ref{"MATN1", 1, 4, &kMatntypWords}, kMatn1Source{"MATN1", 1, 6, &kTabsrcWords},
    kMatn1Form{"MATN1", 1, 7, &kNmodelWords};
constexpr CardField kMatn2Nx{"MATN2", 1, 3}, kMatn2Ny{"MATN2", 1, 4}, kMatn2Nz{"MATN2", 1, 5}, kMatn2To{"MATN2", 1, 7};
constexpr WordField kMatn2Ref{"MATN2", 1, 6, &kMatntypWords};
constexpr CardField kMatto1Dndt{"MATTO1", 1, 3}, kMatto1Model{"MATTO1", 1, 6};
constexpr WordField kMatto1Source{"MATTO1", 1, 4, &kTabsrcWords}, kMatto1Form{"MATTO1", 1, 5, &kTotabtyWords},
    kMatto1Ref{"MATTO1", 1, 7, &kTodntypWords};
constexpr CardField kMateo1Coef{"MATEO1", 1, 3};
constexpr CardField kMatao1Coef{"MATAO1", 1, 3}, kMatao1Tid{"MATAO1", 1, 6};
constexpr WordField kMatao1Source{"MATAO1", 1, 4, &kTabsrcWords}, kMatao1Form{"MATAO1", 1, 5, &kAotabtyWords};
constexpr CardField kMatmedIndex{"MATMED", 1, 2}, kMatmedTo{"MATMED", 1, 3}, kMatmedDndt{"MATMED", 1, 4},
    kMatmedTid{"MATMED", 1, 7};
constexpr WordField kMatmedSource{"MATMED", 1, 5, &kTabsrcWords}, kMatmedForm{"MATMED", 1, 6, &kMedtypWords};
constexpr CardField kMatmed1Index{"MATMED1", 1, 2}, kMatmed1IndexTid{"MATMED1", 1, 5}, kMatmed1Dndt{"MATMED1", 1, 6},
    kMatmed1Tid{"MATMED1", 1, 9}, kMatmed1To{"MATMED1", 2, 2};
constexpr WordField kMatmed1IndexSource{"MATMED1", 1, 3, &kTabsrcWords}, kMatmed1IndexForm{"MATMED1", 1, 4, &kMedtypWords},
    kMatmed1Source{"MATMED1", 1, 7, &kTabsrcWords}, kMatmed1Form{"MATMED1", 1, 8, &kMedtypWords};

// The material a companion card names (field 2): a card for an identity no MAT card has is
// ignored, as its page says.
constexpr RefRow materialrow(std::string_view card, SolSet uses)
{
    return {card, 1, 2, RefKind::Material, uses, RefMiss::Ignored, 1, 0};
}
constexpr RefRow kMatn1Mid = materialrow("MATN1", kMaterialIndexSols), kMatn2Mid = materialrow("MATN2", kMaterialIndexSols),
                 kMatso1Mid = materialrow("MATSO1", kMaterialStressSols), kMatso2Mid = materialrow("MATSO2", kMaterialStressSols),
                 kMatso3Mid = materialrow("MATSO3", kMaterialStressSols), kMatso4Mid = materialrow("MATSO4", kMaterialStressSols),
                 kMatto1Mid = materialrow("MATTO1", kMaterialThermoSols), kMateo1Mid = materialrow("MATEO1", kMaterialStrainSols),
                 kMatao1Mid = materialrow("MATAO1", kMaterialAeroSols);

// The tables and formulas the models name; only SOL DNDT evaluates the index, dn/dT and
// medium models, only SOL AERO the density law.
constexpr SolSet kDndt = {SolType::Dndt};
constexpr RefRow kMatn1Table{"MATN1", 1, 8, RefKind::Table, kDndt, RefMiss::Stop, 1, 0,
                             nullptr, "the LINLIN model reads the index against wavelength from it"};
constexpr RefRow kMatn1Ndsp{"MATN1", 1, 8, RefKind::Ndsp, kDndt, RefMiss::Stop, 1, 0,
                            nullptr, "the DISP model computes the index from it"};
constexpr RefRow kMatn1Sellmn{"MATN1", 1, 8, RefKind::Sellmn, kDndt, RefMiss::Stop, 1, 0,
                              nullptr, "the SELLM model computes the index from it"};
constexpr RefRow kMatto1Table{"MATTO1", 1, 6, RefKind::Table, kDndt, RefMiss::Stop, 1, 0,
                              nullptr, "the dn/dT of the material is read from it"};
constexpr RefRow kMatto1Dndtdsp{"MATTO1", 1, 6, RefKind::Dndtdsp, kDndt, RefMiss::Stop, 1, 0,
                                nullptr, "the DISP model computes dn/dT from it"};
constexpr RefRow kMatto1Sellm{"MATTO1", 1, 6, RefKind::Sellm, kDndt, RefMiss::Stop, 1, 0,
                              nullptr, "the SELLM model computes dn/dT from it"};
constexpr RefRow kMatao1Table{"MATAO1", 1, 6, RefKind::Table, {SolType::Aero}, RefMiss::Stop, 1, 0,
                              nullptr, "the density law is read from it"};
constexpr RefRow kMatmedTable{"MATMED", 1, 7, RefKind::Table, kDndt, RefMiss::Stop, 1, 0,
                              nullptr, "the dn/dT of the medium is read from it"};
constexpr RefRow kMatmed1IndexTable{"MATMED1", 1, 5, RefKind::Table, kDndt, RefMiss::Stop, 1, 0,
                                    nullptr, "the index of the medium against wavelength is read from it"};
constexpr RefRow kMatmed1Table{"MATMED1", 1, 9, RefKind::Table, kDndt, RefMiss::Stop, 1, 0,
                               nullptr, "the dn/dT of the medium is read from it"};

// The effects a MAT card declares, each given its numbers by one kind of companion (the
// tag of the companion's kept card).
enum MaterialEffect : int { kEffectIndex = 1, kEffectStress, kEffectThermo, kEffectAero, kEffectStrain };

// One field of a companion as read, with where it stood: for the notes and messages made
// once the deck is read.
struct MaterialAt {
    std::int64_t line = 0;
    FieldPlace place;
};

MaterialAt materialat(const DeckReader& r, const CardField& f, bool large)
{
    return {r.lineno, fieldplace(f, large)};
}

// A word field of a companion, read once whatever the number of entries the card acts on:
// its code, or none (a word the field does not take is warned by its row).
template <class Code>
std::optional<Code> materialword(DeckReader& r, const WordField& w, bool large)
{
    std::optional<int> code = wordcode(r, w, large);
    if (!code) return std::nullopt;
    return static_cast<Code>(*code);
}

template <class Code>
void materialset(const std::optional<Code>& v, Code& out)
{
    if (v) out = *v;
}

Tensor3 materialdiagonal(double x, double y, double z)
{
    Tensor3 t{};
    t[0][0] = x;
    t[1][1] = y;
    t[2][2] = z;
    return t;
}

// The MAT entries with identity `id` defined so far.
std::vector<std::size_t> materialsof(const RunContext& ctx, int id)
{
    std::vector<std::size_t> out;
    const int n = std::clamp(ctx.cardcounts.nmat, 0, static_cast<int>(kMaxMat));
    for (int k = 1; k <= n; ++k)
        if (ctx.matprop.matid[static_cast<std::size_t>(k)] == id) out.push_back(static_cast<std::size_t>(k));
    return out;
}

// The identity of a companion (field 2), noted as the material it names.
int materialid(DeckReader& r, const RefRow& row, bool large)
{
    return refval(r, row, large);
}

// ---------------------------------------------------------------------------------------
// What each effect needs and does.

struct MaterialEffectText {
    MaterialEffect effect;
    const WordField* field;     // the MAT field that declares it
    std::string_view lacks;     // "its stress-optic coefficients"
    std::string_view ignored;   // what a path through the material then misses
};

constexpr MaterialEffectText kMaterialEffects[] = {
    {kEffectIndex, &kMatIndex, "its index", "the paths through it would see the index 0"},
    {kEffectStress, &kMatStress, "its stress-optic coefficients", "its stresses would change no path"},
    {kEffectThermo, &kMatThermo, "its dn/dT", "its temperatures would change no path"},
    {kEffectAero, &kMatAero, "its density law", "its densities would change no path"},
    {kEffectStrain, &kMatStrain, "its strain-optic coefficient", "its strains would change no path"},
};

// The companion that entry k needs for an effect, or empty when it declares none.
std::string_view materialcompanion(const MatProp& m, std::size_t k, MaterialEffect e)
{
    switch (e) {
    case kEffectIndex: return m.indxtyp[k] == IndexType::Iso ? "MATN1" : m.indxtyp[k] == IndexType::Princ ? "MATN2" : "";
    case kEffectStress: {
        static constexpr std::string_view cards[] = {"", "MATSO1", "MATSO2", "MATSO3", "MATSO4"};
        const int c = codeof(m.sotyp[k]);
        return c >= 1 && c <= 4 ? cards[c] : "";
    }
    case kEffectThermo: return m.totyp[k] == OpticEffect::Iso ? "MATTO1" : "";
    case kEffectAero: return m.aotyp[k] == OpticEffect::Iso ? "MATAO1" : "";
    case kEffectStrain: return m.eotyp[k] == OpticEffect::Iso ? "MATEO1" : "";
    }
    return "";
}

// The record value of entry k that declares an effect (the key of where it was given).
const void* materialeffectvalue(const MatProp& m, std::size_t k, MaterialEffect e)
{
    switch (e) {
    case kEffectIndex: return &m.indxtyp[k];
    case kEffectStress: return &m.sotyp[k];
    case kEffectThermo: return &m.totyp[k];
    case kEffectAero: return &m.aotyp[k];
    case kEffectStrain: return &m.eotyp[k];
    }
    return nullptr;
}

// The word entry k has in the MAT field of an effect, for the messages.
std::string_view materialdeclared(const MatProp& m, std::size_t k, MaterialEffect e)
{
    switch (e) {
    case kEffectIndex: return wordof(kIndxtypWords, codeof(m.indxtyp[k]));
    case kEffectStress: return wordof(kSotypWords, codeof(m.sotyp[k]));
    case kEffectThermo: return wordof(kIsoNoneWords, codeof(m.totyp[k]));
    case kEffectAero: return wordof(kIsoNoneWords, codeof(m.aotyp[k]));
    case kEffectStrain: return wordof(kIsoNoneWords, codeof(m.eotyp[k]));
    }
    return "";
}

// The lens materials of the run: the material entry of each lens's entrance surface (the
// last entry with the surface's material id, as the path integrations take it; a -1 takes
// the material of the nearest surface before it that has one).
std::unordered_set<std::size_t> materiallensentries(const DeckReader& r)
{
    const RunContext& ctx = r.ctx;
    std::unordered_set<std::size_t> out;
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    for (int l = 1; l <= nlens; ++l) {
        int slot = lastslotof(r, ctx.lenstab.sid1[static_cast<std::size_t>(l)]);
        if (slot == 0) continue;
        int mid = ctx.surftab.matid[static_cast<std::size_t>(slot)];
        for (int s = slot; mid == kMatMirror && s >= 1; --s) {
            const int m = ctx.surftab.matid[static_cast<std::size_t>(s)];
            if (m != kMatMirror && m != 0) mid = m;
        }
        const std::vector<std::size_t> entries = materialsof(ctx, mid);
        if (!entries.empty()) out.insert(entries.back());
    }
    return out;
}

// The run traces the line of sight (SYSLOS YES without LOSREAD): the mean index of every
// surface's material then enters the ray trace.
bool materialtraced(const RunContext& ctx)
{
    return ctx.sysopt.losflag == 1 && ctx.sysopt.losread != 1 && kMaterialIndexSols.has(ctx.runcontrol.soltype);
}

// The first entry of each material that a surface names (the mean index takes it).
std::unordered_set<std::size_t> materialsurfaceentries(const DeckReader& r)
{
    const RunContext& ctx = r.ctx;
    std::unordered_set<std::size_t> out;
    const int nsurf = std::clamp(ctx.cardcounts.nsurf, 0, static_cast<int>(kMaxSlots));
    for (int s = 1; s <= nsurf; ++s) {
        const std::vector<std::size_t> entries = materialsof(ctx, ctx.surftab.matid[static_cast<std::size_t>(s)]);
        if (!entries.empty()) out.insert(entries.front());
    }
    return out;
}

SolSet materialeffectsols(MaterialEffect e)
{
    switch (e) {
    case kEffectIndex: return kMaterialIndexPaths;
    case kEffectStress: return kMaterialStressSols;
    case kEffectThermo: return kMaterialThermoSols;
    case kEffectAero: return kMaterialAeroSols;
    case kEffectStrain: return kMaterialStrainSols;
    }
    return {};
}

// Every effect a MAT card declares has the companion that gives its numbers: without it the
// effect is 0 and the run's results with it, as if the card had not declared it.
void materialcompanions(DeckReader& r)
{
    const RunContext& ctx = r.ctx;
    const MatProp& m = ctx.matprop;
    const SolType sol = ctx.runcontrol.soltype;
    // A run that reads no material card says so once for each (endofdeck's unread cards).
    if (!kMaterialIndexSols.has(sol)) return;
    const std::unordered_set<std::size_t> lensentries = materiallensentries(r);
    const bool traced = materialtraced(ctx);
    const std::unordered_set<std::size_t> surfaceentries = traced ? materialsurfaceentries(r) : std::unordered_set<std::size_t>{};
    const int nmat = std::clamp(ctx.cardcounts.nmat, 0, static_cast<int>(kMaxMat));
    for (int k = 1; k <= nmat; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        for (const MaterialEffectText& e : kMaterialEffects) {
            const std::string_view companion = materialcompanion(m, uk, e.effect);
            auto at = r.givenat.find(materialeffectvalue(m, uk, e.effect));
            if (companion.empty() || at == r.givenat.end()) continue;
            const bool given = std::any_of(r.idcards.begin(), r.idcards.end(), [&](const DeckReader::IdCard& c) {
                return c.target == "MAT" && c.tag == e.effect && std::find(c.took.begin(), c.took.end(), uk) != c.took.end();
            });
            if (given) continue;
            const bool lensused = materialeffectsols(e.effect).has(sol) && lensentries.count(uk) != 0;
            const bool used = lensused || (e.effect == kEffectIndex && traced && surfaceentries.count(uk) != 0);
            const std::string id = fmt_i(m.matid[uk], 0);
            const std::string head = fieldat(at->second.card, at->second.line, at->second.place) + ": " +
                                     std::string(materialdeclared(m, uk, e.effect)) + " without " + std::string(companion);
            const std::string lacks = "   no " + std::string(companion) + " card gives material " + id + " " + std::string(e.lacks);
            std::string unused = materialeffectsols(e.effect).has(sol) || (e.effect == kEffectIndex && traced)
                                     ? "no lens of the run is of this material"
                                     : solunused(ctx);
            valuefault(r.ctx, used, head, {lacks + ":", "   " + std::string(e.ignored)}, unused);
        }
    }
}

// ---------------------------------------------------------------------------------------
// The companions.

// A companion kept for the entries of its material: `apply` acts on one entry and says
// whether the entry took it; the card's end checks (`finish`) run once the deck is read.
void materialkeep(DeckReader& r, std::int64_t cardline, int id, MaterialEffect effect, std::function<bool(std::size_t)> apply,
                  std::function<void(DeckReader&, const DeckReader::IdCard&)> finish = {}, int part = 0)
{
    DeckReader::IdCard card;
    card.target = "MAT";
    card.id = id;
    card.line = cardline;
    card.tag = effect;
    card.part = part;
    card.apply = std::move(apply);
    card.finish = [finish = std::move(finish)](DeckReader& r, const DeckReader::IdCard& c) {
        if (c.took.empty()) {
            // A material of another kind takes nothing from this card: say so, naming what
            // the material declares (a material no MAT card defines is the note's).
            const std::vector<std::size_t> entries = materialsof(r.ctx, c.id);
            if (entries.empty()) return;
            const MatProp& m = r.ctx.matprop;
            const MaterialEffectText& e = kMaterialEffects[static_cast<std::size_t>(c.tag - 1)];
            const std::string_view word = materialdeclared(m, entries.front(), e.effect);
            const std::string_view wants = materialcompanion(m, entries.front(), e.effect);
            const std::string what = "material " + fmt_i(c.id, 0) + " is " + std::string(word) + " in MAT field " +
                                     fmt_i(e.field->field, 0) +
                                     (wants.empty() ? std::string(": the card gives it nothing")
                                                    : ", which takes " + std::string(wants));
            cardignoredat(r, c.card, c.line, what);
            return;
        }
        if (finish) finish(r, c);
    };
    actonid(r, std::move(card), materialsof(r.ctx, id));
}

// The part of a companion that names a table or formula: its model fields were on the card.
constexpr int kMaterialModelPart = 1;

// True when no companion after `c` gives entry e the same part: c's values are in force.
bool materialinforce(const DeckReader& r, const DeckReader::IdCard& c, std::size_t e)
{
    bool after = false;
    for (const DeckReader::IdCard& o : r.idcards) {
        if (&o == &c) {
            after = true;
        } else if (after && o.target == c.target && o.tag == c.tag && (o.part & c.part) != 0 &&
                   std::find(o.took.begin(), o.took.end(), e) != o.took.end()) {
            return false;
        }
    }
    return true;
}

// A table, formula or set that a companion's model names, noted against its row when the
// card acts on some entry; a table of the table file counts as given when a TABFILE% card
// names the file (its contents are read by the path stage), and without one the source
// field is the fault.
struct MaterialModelRef {
    const RefRow* row = nullptr;  // none: the model names nothing
    int id = 0;
    MaterialAt at;                // the identity field
    bool tabfile = false;         // the table is in the table file
    MaterialAt sourceat;          // the source field
};

void materialnoteref(DeckReader& r, const std::string& card, const MaterialModelRef& ref, SolSet uses)
{
    if (!ref.row) return;
    if (ref.tabfile) {
        if (r.ctx.cardcounts.tabfile != 0) return;
        valuefault(r.ctx, uses.has(r.ctx.runcontrol.soltype),
                   fieldat(card, ref.sourceat.line, ref.sourceat.place) + ": TABFILE without a TABFILE% card",
                   {"   table " + fmt_i(ref.id, 0) + " is read from the table file, and no TABFILE% card names one"},
                   solunused(r.ctx));
        return;
    }
    noterefat(r, *ref.row, ref.at.line, ref.at.place, ref.id, ref.id);
    r.ctx.deckrefs.notes.back().card = card;
}

// The reference of a model word: a table (LINLIN, LOGLOG), or the row of a formula.
MaterialModelRef materialmodelref(TableForm form, int source, const RefRow* table, const RefRow* disp, const RefRow* sellm)
{
    MaterialModelRef ref;
    if (tabulated(form)) {
        ref.row = table;
        ref.tabfile = source == kMaterialTabfile;
    } else if (form == TableForm::Disp) {
        ref.row = disp;
    } else if (form == TableForm::Sellm) {
        ref.row = sellm;
    }
    return ref;
}

Next mat(DeckReader& r)
{
    RunContext& c = r.ctx;
    MatProp& m = c.matprop;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.nmat, kMaxMat, "MAT");
    m.matid[e] = ival(r, kMatId, large);
    m.matname.set(e, fieldof(r, kMatName, large));
    // Where each effect was declared (the large form gives fields 6-8 on its '*' line), for
    // the check of its companion once the deck is read.
    auto declared = [&](const void* value, const WordField& w) {
        r.givenat[value] = {std::string(rtrim(r.card)), r.lineno, fieldplace(w.at(), large)};
    };
    wordfield(r, kMatIndex, large, m.indxtyp[e]);
    wordfield(r, kMatStress, large, m.sotyp[e]);
    declared(&m.indxtyp[e], kMatIndex);
    declared(&m.sotyp[e], kMatStress);
    Next next = Next::Read;
    if (!large || continuation(r, true, next)) {
        wordfield(r, kMatThermo, large, m.totyp[e]);
        wordfield(r, kMatAero, large, m.aotyp[e]);
        wordfield(r, kMatStrain, large, m.eotyp[e]);
        declared(&m.totyp[e], kMatThermo);
        declared(&m.aotyp[e], kMatAero);
        declared(&m.eotyp[e], kMatStrain);
    }
    takeidcards(r, "MAT", m.matid[e], e);
    atendofdeck(r, materialcompanions);
    return next;
}

Next matn1(DeckReader& r)
{
    const std::int64_t cardline = r.lineno;
    const bool large = r.cardbuf.large;
    const int id = materialid(r, kMatn1Mid, large);
    const double n = rval(r, kMatn1Index, large), to = rval(r, kMatn1To, large);
    const std::optional<IndexRef> ntyp = materialword<IndexRef>(r, kMatn1Ref, large);
    std::optional<int> nsrc, modelid;
    std::optional<TableForm> nmodel;
    MaterialAt sourceat, modelat;
    Next next = Next::Read;
    if (!large || continuation(r, true, next)) {
        nsrc = materialword<int>(r, kMatn1Source, large);
        nmodel = materialword<TableForm>(r, kMatn1Form, large);
        modelid = ival(r, kMatn1Model, large);
        sourceat = materialat(r, kMatn1Source.at(), large);
        modelat = materialat(r, kMatn1Model, large);
    }
    MatProp& m = r.ctx.matprop;
    materialkeep(
        r, cardline, id, kEffectIndex,
        [=, &m](std::size_t e) {
            if (m.indxtyp[e] != IndexType::Iso) return false;
            m.matn[e] = materialdiagonal(n, n, n);
            materialset(ntyp, m.matntyp[e]);
            m.matnto[e] = to;
            materialset(nsrc, m.nsrc[e]);
            materialset(nmodel, m.nmodel[e]);
            materialset(modelid, m.nmodelid[e]);
            return true;
        },
        [=](DeckReader& r, const DeckReader::IdCard& c) {
            // The model of the last card that gives it is in force; a word the field does
            // not take leaves the one before.
            const MatProp& m = r.ctx.matprop;
            const std::size_t e = c.took.front();
            if (!modelid || !materialinforce(r, c, e)) return;
            MaterialModelRef ref = materialmodelref(nmodel.value_or(m.nmodel[e]), nsrc.value_or(m.nsrc[e]), &kMatn1Table,
                                                    &kMatn1Ndsp, &kMatn1Sellmn);
            ref.id = *modelid;
            ref.at = modelat;
            ref.sourceat = sourceat;
            materialnoteref(r, c.card, ref, kDndt);
        },
        modelid ? kMaterialModelPart : 0);
    return next;
}

Next matn2(DeckReader& r)
{
    const std::int64_t cardline = r.lineno;
    const bool large = r.cardbuf.large;
    const int id = materialid(r, kMatn2Mid, large);
    const Tensor3 n = materialdiagonal(rval(r, kMatn2Nx, large), rval(r, kMatn2Ny, large), rval(r, kMatn2Nz, large));
    std::optional<IndexRef> ntyp;
    std::optional<double> to;
    Next next = Next::Read;
    if (!large || continuation(r, true, next)) {
        ntyp = materialword<IndexRef>(r, kMatn2Ref, large);
        to = rval(r, kMatn2To, large);
    }
    MatProp& m = r.ctx.matprop;
    materialkeep(r, cardline, id, kEffectIndex, [=, &m](std::size_t e) {
        if (m.indxtyp[e] != IndexType::Princ) return false;
        m.matn[e] = n;
        materialset(ntyp, m.matntyp[e]);
        materialset(to, m.matnto[e]);
        return true;
    });
    return next;
}

// The stress-optic matrix of a MATSO card from its values q (1-based, as read).
Tensor6 materialstressoptic(StressOptic sotyp, const std::vector<double>& q)
{
    Tensor6 t{};
    auto at = [&](std::size_t k) { return k < q.size() ? q[k] : 0.0; };
    if (sotyp == StressOptic::Iso || sotyp == StressOptic::Cubic2) {
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) t[i][j] = i == j ? at(1) : at(2);
        double shear = sotyp == StressOptic::Iso ? at(1) - at(2) : at(3);
        for (std::size_t i = 3; i < 6; ++i) t[i][i] = shear;
    } else if (sotyp == StressOptic::Ortho) {
        std::size_t k = 1;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) t[i][j] = at(k++);
        for (std::size_t i = 3; i < 6; ++i) t[i][i] = at(k++);
    } else {
        std::size_t k = 1;
        for (std::size_t i = 0; i < 6; ++i)
            for (std::size_t j = 0; j < 6; ++j) t[i][j] = at(k++);
    }
    return t;
}

// The values of a MATSO card: those of its card line after the identity, then `contcount[k]`
// from each further line. The values are one list, read by position; small-form further
// lines are taken as they come (MATSO3, MATSO4), large-form further lines must begin with
// '*', and the card ends at the first that does not (the values it would carry are 0).
Next materialsovalues(DeckReader& r, int oncard, std::initializer_list<int> contcount, std::vector<double>& q)
{
    const bool large = r.cardbuf.large;
    for (int i = 2; i <= 1 + oncard; ++i) q.push_back(rval(r, i, large));
    for (int n : contcount) {
        if (!nextline(r)) return Next::End;
        if (large && !largecontinuation(r.cardbuf)) return Next::Dispatch;
        for (int i = 1; i <= n; ++i) q.push_back(rval(r, i, large));
    }
    return Next::Read;
}

Next matso(DeckReader& r, StressOptic sotyp, const RefRow& row)
{
    const std::int64_t cardline = r.lineno;
    const bool large = r.cardbuf.large;
    const int id = materialid(r, row, large);
    std::vector<double> q(1, 0.0);
    Next next = Next::Read;
    switch (sotyp) {
    case StressOptic::Iso: next = materialsovalues(r, 2, {}, q); break;
    case StressOptic::Cubic2: next = materialsovalues(r, 3, {}, q); break;
    case StressOptic::Ortho: next = large ? materialsovalues(r, 3, {4, 4, 1}, q) : materialsovalues(r, 7, {5}, q); break;
    default: next = large ? materialsovalues(r, 3, {4, 4, 4, 4, 4, 4, 4, 4, 1}, q) : materialsovalues(r, 7, {8, 8, 8, 5}, q); break;
    }
    const Tensor6 t = materialstressoptic(sotyp, q);
    MatProp& m = r.ctx.matprop;
    materialkeep(r, cardline, id, kEffectStress, [=, &m](std::size_t e) {
        if (m.sotyp[e] != sotyp) return false;
        m.socoef[e] = t;
        return true;
    });
    return next;
}

Next matso1(DeckReader& r) { return matso(r, StressOptic::Iso, kMatso1Mid); }
Next matso2(DeckReader& r) { return matso(r, StressOptic::Cubic2, kMatso2Mid); }
Next matso3(DeckReader& r) { return matso(r, StressOptic::Ortho, kMatso3Mid); }
Next matso4(DeckReader& r) { return matso(r, StressOptic::Tricl, kMatso4Mid); }

Next matto1(DeckReader& r)
{
    const std::int64_t cardline = r.lineno;
    const bool large = r.cardbuf.large;
    const int id = materialid(r, kMatto1Mid, large);
    const double dndt = rval(r, kMatto1Dndt, large);
    const std::optional<int> src = materialword<int>(r, kMatto1Source, large);
    const std::optional<TableForm> tabty = materialword<TableForm>(r, kMatto1Form, large);
    const MaterialAt sourceat = materialat(r, kMatto1Source.at(), large);
    std::optional<int> tabid;
    std::optional<DndtRef> dntyp;
    MaterialAt tableat;
    Next next = Next::Read;
    if (!large || continuation(r, true, next)) {
        tabid = ival(r, kMatto1Model, large);
        tableat = materialat(r, kMatto1Model, large);
        dntyp = materialword<DndtRef>(r, kMatto1Ref, large);
    }
    MatProp& m = r.ctx.matprop;
    materialkeep(
        r, cardline, id, kEffectThermo,
        [=, &m](std::size_t e) {
            if (m.totyp[e] != OpticEffect::Iso) return false;
            m.matdndt[e] = materialdiagonal(dndt, dndt, dndt);
            materialset(src, m.tosrc[e]);
            materialset(tabty, m.totabty[e]);
            materialset(tabid, m.totabid[e]);
            materialset(dntyp, m.todntyp[e]);
            return true;
        },
        [=](DeckReader& r, const DeckReader::IdCard& c) {
            const MatProp& m = r.ctx.matprop;
            const std::size_t e = c.took.front();
            if (!tabid || !materialinforce(r, c, e)) return;
            MaterialModelRef ref = materialmodelref(tabty.value_or(m.totabty[e]), src.value_or(m.tosrc[e]), &kMatto1Table,
                                                    &kMatto1Dndtdsp, &kMatto1Sellm);
            ref.id = *tabid;
            ref.at = tableat;
            ref.sourceat = sourceat;
            materialnoteref(r, c.card, ref, kDndt);
        },
        tabid ? kMaterialModelPart : 0);
    return next;
}

Next mateo1(DeckReader& r)
{
    const std::int64_t cardline = r.lineno;
    const bool large = r.cardbuf.large;
    const int id = materialid(r, kMateo1Mid, large);
    const double coef = rval(r, kMateo1Coef, large);
    MatProp& m = r.ctx.matprop;
    materialkeep(r, cardline, id, kEffectStrain, [=, &m](std::size_t e) {
        if (m.eotyp[e] != OpticEffect::Iso) return false;
        m.eocoef[e] = coef;
        return true;
    });
    return Next::Read;
}

Next matao1(DeckReader& r)
{
    const std::int64_t cardline = r.lineno;
    const bool large = r.cardbuf.large;
    const int id = materialid(r, kMatao1Mid, large);
    const double coef = rval(r, kMatao1Coef, large);
    const std::optional<int> src = materialword<int>(r, kMatao1Source, large);
    const std::optional<TableForm> tabty = materialword<TableForm>(r, kMatao1Form, large);
    const MaterialAt sourceat = materialat(r, kMatao1Source.at(), large);
    std::optional<int> tabid;
    MaterialAt tableat;
    Next next = Next::Read;
    if (!large || continuation(r, true, next)) {
        tabid = ival(r, kMatao1Tid, large);
        tableat = materialat(r, kMatao1Tid, large);
    }
    MatProp& m = r.ctx.matprop;
    materialkeep(
        r, cardline, id, kEffectAero,
        [=, &m](std::size_t e) {
            if (m.aotyp[e] != OpticEffect::Iso) return false;
            m.aocoef[e] = coef;
            materialset(src, m.aosrc[e]);
            materialset(tabty, m.aotabty[e]);
            materialset(tabid, m.aotabid[e]);
            return true;
        },
        [=](DeckReader& r, const DeckReader::IdCard& c) {
            const MatProp& m = r.ctx.matprop;
            const std::size_t e = c.took.front();
            if (!tabid || !materialinforce(r, c, e)) return;
            MaterialModelRef ref =
                materialmodelref(tabty.value_or(m.aotabty[e]), src.value_or(m.aosrc[e]), &kMatao1Table, nullptr, nullptr);
            ref.id = *tabid;
            ref.at = tableat;
            ref.sourceat = sourceat;
            materialnoteref(r, c.card, ref, kMaterialAeroSols);
        },
        tabid ? kMaterialModelPart : 0);
    return next;
}

// ---------------------------------------------------------------------------------------
// The medium: single values, the last card that gives each wins. Where each model, its
// source and its table came from is kept, so that once the deck is read the models in
// force are judged: the table each names, and SELLM, which has no formula for a medium.

void materialmediumgiven(DeckReader& r, const void* value, const CardField& f, bool large)
{
    r.givenat[value] = {std::string(rtrim(r.card)), r.lineno, fieldplace(f, large)};
}

// One model of the medium in force: its form, source and table, and where they came from.
struct MaterialMediumModel {
    TableForm form;
    int source, table;
    const void *formkey, *sourcekey, *tablekey;
    std::string_view what;
};

void materialmediumcheck(DeckReader& r, const MaterialMediumModel& model)
{
    auto f = r.givenat.find(model.formkey);
    auto t = r.givenat.find(model.tablekey);
    auto s = r.givenat.find(model.sourcekey);
    if (f == r.givenat.end()) return;
    const bool used = kDndt.has(r.ctx.runcontrol.soltype);
    if (model.form == TableForm::Sellm) {
        valuefault(r.ctx, used, fieldat(f->second.card, f->second.line, f->second.place) + ": SELLM has no formula for a medium",
                   {"   give " + std::string(model.what) + " as a CONST, LINLIN or LOGLOG model"}, solunused(r.ctx));
        return;
    }
    if (!tabulated(model.form) || t == r.givenat.end()) return;
    const std::string& card = t->second.card;
    const bool medium1 = card.rfind("MATMED1", 0) == 0;
    MaterialModelRef ref;
    ref.row = model.tablekey == &r.ctx.matprop.meddttid ? &kMatmed1IndexTable : medium1 ? &kMatmed1Table : &kMatmedTable;
    ref.id = model.table;
    ref.at = {t->second.line, t->second.place};
    ref.tabfile = model.source == kMaterialTabfile;
    if (s != r.givenat.end()) ref.sourceat = {s->second.line, s->second.place};
    materialnoteref(r, s != r.givenat.end() && ref.tabfile ? s->second.card : card, ref, kDndt);
}

void materialmediumchecks(DeckReader& r)
{
    const MatProp& m = r.ctx.matprop;
    if (r.ctx.cardcounts.nmatmed == 0) return;
    materialmediumcheck(r, {m.meddttyp, m.meddtsrc, m.meddttid, &m.meddttyp, &m.meddtsrc, &m.meddttid,
                            "the index of the medium against wavelength"});
    materialmediumcheck(r, {m.medtyp, m.mednsrc, m.medtid, &m.medtyp, &m.mednsrc, &m.medtid, "the dn/dT of the medium"});
}

Next matmed(DeckReader& r)
{
    MatProp& m = r.ctx.matprop;
    bool large = r.cardbuf.large;
    ++r.ctx.cardcounts.nmatmed;
    m.medn = rvalor(r, kMatmedIndex, large, 1.0);
    m.mednto = rval(r, kMatmedTo, large);
    m.meddndt = rval(r, kMatmedDndt, large);
    wordfield(r, kMatmedSource, large, m.mednsrc);
    materialmediumgiven(r, &m.mednsrc, kMatmedSource.at(), large);
    atendofdeck(r, materialmediumchecks);
    Next next = Next::Read;
    if (large && !continuation(r, true, next)) return next;
    wordfield(r, kMatmedForm, large, m.medtyp);
    m.medtid = ival(r, kMatmedTid, large);
    materialmediumgiven(r, &m.medtyp, kMatmedForm.at(), large);
    materialmediumgiven(r, &m.medtid, kMatmedTid, large);
    return Next::Read;
}

Next matmed1(DeckReader& r)
{
    MatProp& m = r.ctx.matprop;
    bool large = r.cardbuf.large;
    ++r.ctx.cardcounts.nmatmed;
    atendofdeck(r, materialmediumchecks);
    m.medn = rvalor(r, kMatmed1Index, large, 1.0);
    wordfield(r, kMatmed1IndexSource, large, m.meddtsrc);
    materialmediumgiven(r, &m.meddtsrc, kMatmed1IndexSource.at(), large);
    wordfield(r, kMatmed1IndexForm, large, m.meddttyp);
    m.meddttid = ival(r, kMatmed1IndexTid, large);
    materialmediumgiven(r, &m.meddttyp, kMatmed1IndexForm.at(), large);
    materialmediumgiven(r, &m.meddttid, kMatmed1IndexTid, large);
    Next next = Next::Read;
    if (large && !continuation(r, true, next)) return next;
    m.meddndt = rval(r, kMatmed1Dndt, large);
    wordfield(r, kMatmed1Source, large, m.mednsrc);
    materialmediumgiven(r, &m.mednsrc, kMatmed1Source.at(), large);
    wordfield(r, kMatmed1Form, large, m.medtyp);
    m.medtid = ival(r, kMatmed1Tid, large);
    materialmediumgiven(r, &m.medtyp, kMatmed1Form.at(), large);
    materialmediumgiven(r, &m.medtid, kMatmed1Tid, large);
    // Line 2, To: the small form's line has columns 1-8 blank and is not wholly blank.
    if (!nextline(r)) return Next::End;
    if (large ? !largecontinuation(r.cardbuf) : allblank(r.cardbuf.line) || !smallcontinuation(r.cardbuf)) return Next::Dispatch;
    m.mednto = rval(r, kMatmed1To, large);
    return Next::Read;
}

constexpr CardRow kMaterialRows[] = {
    {"MAT", Match::Exact, mat, Large::Star, kMaterialIndexSols},
    {"MATN1", Match::Exact, matn1, Large::AnyStar, kMaterialIndexSols},
    {"MATN2", Match::Exact, matn2, Large::AnyStar, kMaterialIndexSols},
    {"MATSO1", Match::Exact, matso1, Large::AnyStar, kMaterialStressSols},
    {"MATSO2", Match::Exact, matso2, Large::AnyStar, kMaterialStressSols},
    {"MATSO3", Match::Exact, matso3, Large::AnyStar, kMaterialStressSols},
    {"MATSO4", Match::Exact, matso4, Large::AnyStar, kMaterialStressSols},
    {"MATTO1", Match::Exact, matto1, Large::AnyStar, kMaterialThermoSols},
    {"MATEO1", Match::Exact, mateo1, Large::AnyStar, kMaterialStrainSols},
    {"MATAO1", Match::Exact, matao1, Large::AnyStar, kMaterialAeroSols},
    {"MATMED", Match::Exact, matmed, Large::StarSpaced, kDndt},
    {"MATMED1", Match::Exact, matmed1, Large::AnyStar, kDndt},
};

// One row a field: MATN1 field 8 and MATTO1 field 6 name a table or a formula as the model
// word of the card says, through the rows of the table and the rows of the formulas beside
// them (kMatn1Ndsp, kMatn1Sellmn, kMatto1Dndtdsp, kMatto1Sellm), which note the same field.
constexpr const RefRow* kMaterialRefs[] = {
    &kMatn1Mid,   &kMatn1Table,  &kMatn2Mid,    &kMatso1Mid,   &kMatso2Mid,         &kMatso3Mid,    &kMatso4Mid,
    &kMatto1Mid,  &kMatto1Table, &kMateo1Mid,   &kMatao1Mid,   &kMatao1Table,       &kMatmedTable,  &kMatmed1IndexTable,
    &kMatmed1Table,
};

constexpr const WordField* kMaterialWords[] = {
    &kMatIndex,   &kMatStress,    &kMatThermo,  &kMatAero,  &kMatStrain,          &kMatn1Ref,           &kMatn1Source,
    &kMatn1Form,  &kMatn2Ref,     &kMatto1Source, &kMatto1Form, &kMatto1Ref,      &kMatao1Source,       &kMatao1Form,
    &kMatmedSource, &kMatmedForm, &kMatmed1IndexSource, &kMatmed1IndexForm, &kMatmed1Source, &kMatmed1Form,
};

}  // namespace

std::span<const CardRow> materialcards()
{
    return cardforms<kMaterialRows>();
}

CardTables materialtables()
{
    return {kMaterialRefs, kMaterialWords};
}

}  // namespace marvex
