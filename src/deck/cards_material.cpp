// Optical material cards: MAT declares a material and the optical effects it has; the
// companion cards (MATN1, MATN2 index; MATSO1-MATSO4 stress-optic; MATTO1 thermo-optic;
// MATEO1 strain-optic; MATAO1 aero-optic) give the numbers of every material entry with
// their identity whose MAT card declared that effect; MATMED and MATMED1 describe the
// surrounding medium. The optical path stages read `matprop`.
//
// A companion card reads all its lines first and then applies the whole card to each
// matching entry, so two MAT cards with one identity receive the same values.
#include <array>
#include <vector>

#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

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
constexpr WordCode kMaterialTabsrc[] = {{"", 0}, {"DATA", 0}, {"TABFILE", 1}};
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

// The fields of one companion card as read from its lines, in card order: field i of the
// card (1-based) is text[i], read from the small or large field it came from. A field a
// missing continuation line would have carried stays absent.
struct MaterialCardFields {
    std::vector<std::string> text{""};  // element 0 unused
    std::vector<int> fieldno{0};        // where the field stood on its line, its line and
    std::vector<bool> large{false};     // its form: for the conversion-error message
    std::vector<std::int64_t> lineno{0};
    std::vector<int> cardline{0};

    int count() const { return static_cast<int>(text.size()) - 1; }
    bool has(int i) const { return i <= count(); }
    void take(const DeckReader& r, int first, int n, bool largeform)
    {
        for (int i = first; i < first + n; ++i) {
            text.emplace_back(r.cardbuf.field(i, largeform));
            large.push_back(largeform);
            lineno.push_back(r.lineno);
            cardline.push_back(r.cardline);
            fieldno.push_back(i);
        }
    }
};

int cint(DeckReader& r, const MaterialCardFields& c, int i)
{
    auto k = static_cast<std::size_t>(i);
    std::int64_t keep = r.lineno;
    r.lineno = c.lineno[k];
    int v = intfield(r, c.text[k], c.fieldno[k], c.large[k]);
    r.lineno = keep;
    return v;
}

double creal(DeckReader& r, const MaterialCardFields& c, int i)
{
    auto k = static_cast<std::size_t>(i);
    std::int64_t keep = r.lineno;
    const int keepline = r.cardline;
    r.lineno = c.lineno[k];
    r.cardline = c.cardline[k];
    double v = realfield(r, c.text[k], c.fieldno[k], c.large[k]);
    r.lineno = keep;
    r.cardline = keepline;
    return v;
}

// The code of field i's word, once per card whatever the number of entries it acts on
// (none for a field the card's lines did not carry).
std::optional<int> cword(DeckReader& r, const MaterialCardFields& c, int i, Words words)
{
    if (!c.has(i)) return std::nullopt;
    auto k = static_cast<std::size_t>(i);
    return wordcode(r, {c.text[k], c.lineno[k], c.fieldno[k], c.large[k]}, words);
}

void setcword(std::optional<int> code, int& out)
{
    if (code) out = *code;
}

template <class Code>
    requires std::is_enum_v<Code>
void setcword(std::optional<int> code, Code& out)
{
    if (code) out = static_cast<Code>(*code);
}

// Reads a companion card: the card line's fields, then `contcount[k]` fields from each
// further line. Small-form further lines are taken as they come (MATSO3, MATSO4); large-
// form further lines must begin with '*', and the card ends at the first that does not.
Next readcard(DeckReader& r, MaterialCardFields& c, int firstfields, std::initializer_list<int> contcount)
{
    bool large = r.cardbuf.large;
    c.take(r, 1, firstfields, large);
    for (int n : contcount) {
        if (!nextline(r)) return Next::End;
        if (large && !largecontinuation(r.cardbuf)) return Next::Dispatch;
        c.take(r, 1, n, large);
    }
    return Next::Read;
}

// The entries that a companion card acts on: those with the card's identity whose kind
// is the card's. An identity no MAT card has defined so far is warned about.
template <class KindOf>
std::vector<std::size_t> targets(DeckReader& r, std::int64_t cardline, int matid, KindOf kindmatches)
{
    std::vector<std::size_t> out;
    bool known = false;
    const MatProp& m = r.ctx.matprop;
    for (int k = 1; k <= r.ctx.cardcounts.nmat; ++k) {
        auto sk = static_cast<std::size_t>(k);
        if (m.matid[sk] != matid) continue;
        known = true;
        if (kindmatches(sk)) out.push_back(sk);
    }
    if (!known) undefinedref(r, cardline, "material", matid);
    return out;
}

Next mat(DeckReader& r)
{
    RunContext& c = r.ctx;
    MatProp& m = c.matprop;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.nmat, kMaxMat, "MAT");
    m.matid[e] = ival(r, 1, large);
    m.matname.set(e, r.cardbuf.field(2, large));
    wordfield(r, 3, large, kIndxtyp, m.indxtyp[e]);
    wordfield(r, 4, large, kSotyp, m.sotyp[e]);
    if (!large) {
        wordfield(r, 5, false, kIsoNone, m.totyp[e]);
        wordfield(r, 6, false, kIsoNone, m.aotyp[e]);
        wordfield(r, 7, false, kIsoNone, m.eotyp[e]);
        return Next::Read;
    }
    Next next;
    if (!continuation(r, true, next)) return next;
    wordfield(r, 1, true, kIsoNone, m.totyp[e]);
    wordfield(r, 2, true, kIsoNone, m.aotyp[e]);
    wordfield(r, 3, true, kIsoNone, m.eotyp[e]);
    return Next::Read;
}

Tensor3 diagonal(double x, double y, double z)
{
    Tensor3 t{};
    t[0][0] = x;
    t[1][1] = y;
    t[2][2] = z;
    return t;
}

Next matn1(DeckReader& r)
{
    std::int64_t line = r.lineno;
    MaterialCardFields c;
    Next next = r.cardbuf.large ? readcard(r, c, 4, {3}) : readcard(r, c, 7, {});
    MatProp& m = r.ctx.matprop;
    double n = creal(r, c, 2);
    double to = creal(r, c, 4);
    int modelid = c.has(7) ? cint(r, c, 7) : 0;
    std::optional<int> ntyp = cword(r, c, 3, kMatntyp), nsrc = cword(r, c, 5, kMaterialTabsrc);
    std::optional<int> nmodel = cword(r, c, 6, kNmodel);
    for (std::size_t e : targets(r, line, cint(r, c, 1), [&](std::size_t k) { return m.indxtyp[k] == IndexType::Iso; })) {
        m.matn[e] = diagonal(n, n, n);
        setcword(ntyp, m.matntyp[e]);
        m.matnto[e] = to;
        setcword(nsrc, m.nsrc[e]);
        setcword(nmodel, m.nmodel[e]);
        if (c.has(7)) m.nmodelid[e] = modelid;
    }
    return next;
}

Next matn2(DeckReader& r)
{
    std::int64_t line = r.lineno;
    MaterialCardFields c;
    Next next = r.cardbuf.large ? readcard(r, c, 4, {2}) : readcard(r, c, 6, {});
    MatProp& m = r.ctx.matprop;
    Tensor3 n = diagonal(creal(r, c, 2), creal(r, c, 3), creal(r, c, 4));
    bool hasto = c.has(6);
    double to = hasto ? creal(r, c, 6) : 0.0;
    std::optional<int> ntyp = cword(r, c, 5, kMatntyp);
    for (std::size_t e : targets(r, line, cint(r, c, 1), [&](std::size_t k) { return m.indxtyp[k] == IndexType::Princ; })) {
        m.matn[e] = n;
        setcword(ntyp, m.matntyp[e]);
        if (hasto) m.matnto[e] = to;
    }
    return next;
}

// The stress-optic matrix of a MATSO card from its values q (1-based, as read).
Tensor6 stressoptic(StressOptic sotyp, const std::vector<double>& q)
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

Next matso(DeckReader& r, StressOptic sotyp)
{
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    MaterialCardFields c;
    Next next = Next::Read;
    switch (sotyp) {
    case StressOptic::Iso: next = readcard(r, c, 3, {}); break;
    case StressOptic::Cubic2: next = readcard(r, c, 4, {}); break;
    case StressOptic::Ortho: next = large ? readcard(r, c, 4, {4, 4, 1}) : readcard(r, c, 8, {5}); break;
    default: next = large ? readcard(r, c, 4, {4, 4, 4, 4, 4, 4, 4, 4, 1}) : readcard(r, c, 8, {8, 8, 8, 5}); break;
    }
    std::vector<double> q(1, 0.0);
    for (int i = 2; i <= c.count(); ++i) q.push_back(creal(r, c, i));
    MatProp& m = r.ctx.matprop;
    Tensor6 t = stressoptic(sotyp, q);
    for (std::size_t e : targets(r, line, cint(r, c, 1), [&](std::size_t k) { return m.sotyp[k] == sotyp; }))
        m.socoef[e] = t;
    return next;
}

Next matso1(DeckReader& r) { return matso(r, StressOptic::Iso); }
Next matso2(DeckReader& r) { return matso(r, StressOptic::Cubic2); }
Next matso3(DeckReader& r) { return matso(r, StressOptic::Ortho); }
Next matso4(DeckReader& r) { return matso(r, StressOptic::Tricl); }

Next matto1(DeckReader& r)
{
    std::int64_t line = r.lineno;
    MaterialCardFields c;
    Next next = r.cardbuf.large ? readcard(r, c, 4, {2}) : readcard(r, c, 6, {});
    MatProp& m = r.ctx.matprop;
    double dndt = creal(r, c, 2);
    int tabid = c.has(5) ? cint(r, c, 5) : 0;
    std::optional<int> src = cword(r, c, 3, kMaterialTabsrc), tabty = cword(r, c, 4, kTotabty);
    std::optional<int> dntyp = cword(r, c, 6, kTodntyp);
    for (std::size_t e : targets(r, line, cint(r, c, 1), [&](std::size_t k) { return m.totyp[k] == OpticEffect::Iso; })) {
        m.matdndt[e] = diagonal(dndt, dndt, dndt);
        setcword(src, m.tosrc[e]);
        setcword(tabty, m.totabty[e]);
        if (c.has(5)) m.totabid[e] = tabid;
        setcword(dntyp, m.todntyp[e]);
    }
    return next;
}

Next mateo1(DeckReader& r)
{
    std::int64_t line = r.lineno;
    MaterialCardFields c;
    Next next = readcard(r, c, 2, {});
    MatProp& m = r.ctx.matprop;
    double coef = creal(r, c, 2);
    for (std::size_t e : targets(r, line, cint(r, c, 1), [&](std::size_t k) { return m.eotyp[k] == OpticEffect::Iso; }))
        m.eocoef[e] = coef;
    return next;
}

Next matao1(DeckReader& r)
{
    std::int64_t line = r.lineno;
    MaterialCardFields c;
    Next next = r.cardbuf.large ? readcard(r, c, 4, {1}) : readcard(r, c, 5, {});
    MatProp& m = r.ctx.matprop;
    double coef = creal(r, c, 2);
    int tabid = c.has(5) ? cint(r, c, 5) : 0;
    std::optional<int> src = cword(r, c, 3, kMaterialTabsrc), tabty = cword(r, c, 4, kAotabty);
    for (std::size_t e : targets(r, line, cint(r, c, 1), [&](std::size_t k) { return m.aotyp[k] == OpticEffect::Iso; })) {
        m.aocoef[e] = coef;
        setcword(src, m.aosrc[e]);
        setcword(tabty, m.aotabty[e]);
        if (c.has(5)) m.aotabid[e] = tabid;
    }
    return next;
}

Next matmed(DeckReader& r)
{
    MatProp& m = r.ctx.matprop;
    bool large = r.cardbuf.large;
    ++r.ctx.cardcounts.nmatmed;
    m.medn = rvalor(r, 1, large, 1.0);
    m.mednto = rval(r, 2, large);
    m.meddndt = rval(r, 3, large);
    wordfield(r, 4, large, kMaterialTabsrc, m.mednsrc);
    if (!large) {
        wordfield(r, 5, false, kMedtyp, m.medtyp);
        m.medtid = ival(r, 6);
        return Next::Read;
    }
    Next next;
    if (!continuation(r, true, next)) return next;
    wordfield(r, 1, true, kMedtyp, m.medtyp);
    m.medtid = ival(r, 2, true);
    return Next::Read;
}

// The dn/dT model fields of MATMED1 (its fields 2-4 of the card line).
void medtail(DeckReader& r, bool large, int first)
{
    MatProp& m = r.ctx.matprop;
    m.meddndt = rval(r, first, large);
    wordfield(r, first + 1, large, kMaterialTabsrc, m.mednsrc);
    wordfield(r, first + 2, large, kMedtyp, m.medtyp);
    m.medtid = ival(r, first + 3, large);
}

Next matmed1(DeckReader& r)
{
    MatProp& m = r.ctx.matprop;
    bool large = r.cardbuf.large;
    ++r.ctx.cardcounts.nmatmed;
    m.medn = rvalor(r, 1, large, 1.0);
    wordfield(r, 2, large, kMaterialTabsrc, m.meddtsrc);
    wordfield(r, 3, large, kMedtyp, m.meddttyp);
    m.meddttid = ival(r, 4, large);
    Next next;
    if (!large) {
        medtail(r, false, 5);
        if (!nextline(r)) return Next::End;
        if (allblank(r.cardbuf.line) || !smallcontinuation(r.cardbuf)) return Next::Dispatch;
        m.mednto = rval(r, 1);
        return Next::Read;
    }
    if (!continuation(r, true, next)) return next;
    medtail(r, true, 1);
    if (!continuation(r, true, next)) return next;
    m.mednto = rval(r, 1, true);
    return Next::Read;
}

constexpr CardRow kMaterialRows[] = {
    {"MAT", Match::Exact, mat, Large::Star},
    {"MATN1", Match::Exact, matn1, Large::AnyStar},
    {"MATN2", Match::Exact, matn2, Large::AnyStar},
    {"MATSO1", Match::Exact, matso1, Large::AnyStar},
    {"MATSO2", Match::Exact, matso2, Large::AnyStar},
    {"MATSO3", Match::Exact, matso3, Large::AnyStar},
    {"MATSO4", Match::Exact, matso4, Large::AnyStar},
    {"MATTO1", Match::Exact, matto1, Large::AnyStar},
    {"MATEO1", Match::Exact, mateo1, Large::AnyStar},
    {"MATAO1", Match::Exact, matao1, Large::AnyStar},
    {"MATMED", Match::Exact, matmed, Large::StarSpaced},
    {"MATMED1", Match::Exact, matmed1, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> materialcards()
{
    return cardforms<kMaterialRows>();
}

CardTables materialtables()
{
    return {};
}

}  // namespace marvex
