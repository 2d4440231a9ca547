// Constraint equations from the deck and the constraint file (see readaceqn.hpp).
#include "actuators/readaceqn.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "actuators/acecon.hpp"
#include "actuators/acedeck.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "common/freefield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

constexpr double kAceqnRhsTiny = 1.0e-6;

// The rows being filled: the next row to fill and how many were counted.
struct AceqnFill {
    RunContext& ctx;
    Acecon& a;
    int nat;
    const CaseTab& tab;
    int limit;
    int row = 0;  // last row filled
};

// The field form of an ACEQN header line: not a header, small-field or large-field.
enum class AceqnForm { None, Small, Large };

// The width of a field of the form's lines.
std::size_t aceqn_width(AceqnForm form) { return form == AceqnForm::Large ? 16 : 8; }

AceqnForm aceqn_headerform(std::string_view line)
{
    const std::string kw = acedeck_cols(line, 1, 8);
    if (kw.compare(0, 5, "ACEQN") != 0) return AceqnForm::None;
    if (kw == "ACEQN   ") return AceqnForm::Small;
    return kw.find('*') != std::string::npos ? AceqnForm::Large : AceqnForm::None;
}

bool aceqn_continues(std::string_view line, AceqnForm form)
{
    const std::string kw = acedeck_cols(line, 1, 8);
    if (form == AceqnForm::Small) return kw == "        " || kw == "+       ";
    return kw == "*       ";
}

ConRel aceqn_relcode(std::string_view word)
{
    if (word.substr(0, std::min<std::size_t>(2, word.size())) == "EQ") return ConRel::Eq;
    if (word.substr(0, std::min<std::size_t>(2, word.size())) == "GT") return ConRel::Gt;
    return ConRel::Lt;
}

double aceqn_divisor(double rhs) { return std::abs(rhs) > kAceqnRhsTiny ? std::abs(rhs) : 1.0; }

// Claims the rows of one equation, stopping when they would pass the counted rows.
int aceqn_claim(AceqnFill& f, ConRel rel, const std::string& where)
{
    const int n = conrelrows(rel);
    if (f.row + n > f.limit)
        stoprun(f.ctx, {" **Error: More actuator constraint rows than counted (" + std::to_string(f.limit) + ")",
                        "   at the equation of " + where});
    return ++f.row;
}

void aceqn_start(AceqnFill& f, int row, int id, ConRel rel, double rhs, double s)
{
    f.a.ids[static_cast<std::size_t>(row - 1)] = id;
    f.a.rel[static_cast<std::size_t>(row - 1)] = rel;
    f.a.at(row, f.nat + 1) = 0.0 - rhs / s;  // +0.0 for a zero RHS
}

// Every actuator case with a case id in [first, last] and source code `src` gets c / s.
void aceqn_term(AceqnFill& f, int row, int first, int last, double c, int src, double s)
{
    const int n = std::min<int>(f.nat, static_cast<int>(f.tab.act.size()));
    for (int k = 1; k <= n; ++k) {
        const ActRow& r = f.tab.act[static_cast<std::size_t>(k - 1)];
        if (r.actsrc == src && first <= r.actsub && r.actsub <= last) f.a.at(row, k) = c / s;
    }
}

// A greater-than row changes sign; an equality adds the negated copy as the next row.
// Negation is 0 - v, so that zeros stay +0.0 in the listing.
void aceqn_close(AceqnFill& f, int row, ConRel rel)
{
    const int cols = f.nat + 1;
    if (rel == ConRel::Gt)
        for (int c = 1; c <= cols; ++c) f.a.at(row, c) = 0.0 - f.a.at(row, c);
    if (rel == ConRel::Eq) {
        ++f.row;
        for (int c = 1; c <= cols; ++c) f.a.at(row + 1, c) = 0.0 - f.a.at(row, c);
        f.a.ids[static_cast<std::size_t>(row)] = f.a.ids[static_cast<std::size_t>(row - 1)];
        f.a.rel[static_cast<std::size_t>(row)] = ConRel::Eq;
    }
}

void aceqn_badsource(RunContext& ctx, int id, std::string_view word, const char* effect)
{
    // Appended piece by piece: GCC 12 sees a bound it cannot prove in the inlined sum.
    std::string head = " **Warning: ACEQN id ";
    head += std::to_string(id);
    head += ": source word \"";
    head += rtrim(word);
    head += "\" is not recognised";
    std::string tail = "   ";
    tail += effect;
    writewarn(ctx, {" ", head, tail});
}

// One equation of the deck: the index of its card line, its form and its fields.
struct AceqnDeckEquation {
    std::size_t line = 0;
    const char* card = "ACEQN";
    int id = 0;
    ConRel rel = ConRel::Lt;
    double rhs = 0.0;
};

// One term of a continuation line: its index, the id range of the actuator cases it names,
// its coefficient and the source code of the cases.
struct AceqnDeckTerm {
    std::size_t line = 0;
    int first = 0, last = 0;
    double c = 0.0;
    int code = 0;
};

// The deck's ACEQN equations in deck order: `onequation` for each card, `onterm` for each
// term of its continuation lines, `onclose` after its last line. The source code of a term
// carries over from the previous deck term when its word is not recognised (FEA before any
// valid word); the deck reader warns of such a word.
template <class OnEquation, class OnTerm, class OnClose>
void aceqn_walk(RunContext& ctx, OnEquation onequation, OnTerm onterm, OnClose onclose)
{
    const std::vector<std::string>& deck = ctx.decklines;
    int code = srctype::kFea;
    std::size_t i = 0;
    while (i < deck.size()) {
        const std::string_view head = deck[i];
        const AceqnForm form = aceqn_headerform(head);
        if (form == AceqnForm::None) {
            ++i;
            continue;
        }
        const bool large = form == AceqnForm::Large;
        const std::size_t w = aceqn_width(form);
        AceqnDeckEquation eq;
        eq.line = i;
        eq.card = large ? "ACEQN*" : "ACEQN";
        eq.id = acedeck_int(ctx, i, eq.card, 1, acedeck_cols(head, 9, w));
        eq.rel = aceqn_relcode(acedeck_cols(head, 9 + w, w));
        eq.rhs = acedeck_real(ctx, i, eq.card, 3, acedeck_cols(head, 9 + 2 * w, w));
        onequation(eq);
        for (++i; i < deck.size() && aceqn_continues(deck[i], form); ++i) {
            const std::string_view line = deck[i];
            AceqnDeckTerm t;
            t.line = i;
            // A term line is the card's line 2 (2 * 1 in the layout of 16-column fields).
            const int termline = large ? 2 : 1;
            t.first = acedeck_int(ctx, i, eq.card, 1, acedeck_cols(line, 9, w), termline);
            t.last = acedeck_int(ctx, i, eq.card, 2, acedeck_cols(line, 9 + w, w), termline);
            if (t.last == 0) t.last = t.first;
            t.c = acedeck_real(ctx, i, eq.card, 3, acedeck_cols(line, 9 + 2 * w, w), termline);
            const std::string word = acedeck_cols(line, 9 + 3 * w, 8);
            static constexpr std::pair<const char*, int> kWords[] = {{"FEA", srctype::kFea}, {"VEC", srctype::kVec},
                                                                    {"POL", srctype::kPol}, {"HIT", srctype::kHit},
                                                                    {"ZINT", srctype::kZint}};
            bool known = acedeck_blank(word);
            if (known) code = srctype::kFea;
            for (const auto& [wd, cd] : kWords)
                if (!known && acedeck_word(word, wd)) {
                    code = cd;
                    known = true;
                }
            t.code = code;
            onterm(eq, t);
        }
        onclose(eq);
    }
}

// The deck's ACEQN equations as rows of the matrix.
void aceqn_deck(AceqnFill& f)
{
    RunContext& ctx = f.ctx;
    int row = 0;
    double s = 1.0;
    aceqn_walk(
        ctx,
        [&](const AceqnDeckEquation& eq) {
            s = aceqn_divisor(eq.rhs);
            row = aceqn_claim(f, eq.rel, "deck " + acedeck_name(ctx) + ", line " + std::to_string(eq.line + 1));
            aceqn_start(f, row, eq.id, eq.rel, eq.rhs, s);
        },
        [&](const AceqnDeckEquation&, const AceqnDeckTerm& t) { aceqn_term(f, row, t.first, t.last, t.c, t.code, s); },
        [&](const AceqnDeckEquation& eq) { aceqn_close(f, row, eq.rel); });
}

std::string_view aceqn_text(std::string_view line, const FieldToken& t)
{
    if (t.length <= 0 || static_cast<std::size_t>(t.start - 1) >= line.size()) return {};
    return line.substr(static_cast<std::size_t>(t.start - 1), static_cast<std::size_t>(t.length));
}

// Numbers of the file form: an optional sign and the digits of an integer, or a decimal
// real with a lower-case exponent; anything else (such as "1-2", "+", "e") is no number.
template <class T>
bool aceqn_number(std::string_view t, T& v)
{
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.front() == '+') return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
    return true;
}

// Relation of a file line from its second field: a word gives its code, a number LT.
ConRel aceqn_filerel(std::string_view line, const FieldToken& t)
{
    if (t.eol || t.kind != TokenKind::Other) return ConRel::Lt;
    return aceqn_relcode(aceqn_text(line, t));
}

// One format error: a blank line, the message and the line, on the report only.
void aceqn_formaterror(RunContext& ctx, int& errors, const std::string& what, std::string_view line)
{
    ++errors;
    reportlines(ctx, {"", "***Format error on next line: " + what, line});
}

std::string aceqn_entry(int entry, const char* kind)
{
    return "entry=" + fmt_i(entry, 3, 3) + " must be " + kind;
}

// The constraint-file lines in file order.
void aceqn_file(AceqnFill& f)
{
    RunContext& ctx = f.ctx;
    const int unit = ctx.units.ace;
    const std::string name(rtrim(ctx.aceopt.file));
    ctx.io.rewind(unit);
    int errors = 0;
    std::int64_t lineno = 0;
    std::string buf;
    while (ctx.io.read(unit, buf)) {
        ++lineno;
        if (buf.size() > static_cast<std::size_t>(kFreeFieldColumns)) buf.resize(kFreeFieldColumns);
        const std::string_view line = buf;
        int pos = 1, delim = 0, entry = 1;
        const FieldToken t1 = nextfield(line, pos, delim);
        if (t1.eol) continue;
        const FieldToken t2 = nextfield(line, pos, delim);
        const ConRel rel = aceqn_filerel(line, t2);
        const int row = aceqn_claim(f, rel, "constraint file " + name + ", line " + std::to_string(lineno));
        int id = row;
        if (t1.length > 0 && !aceqn_number(aceqn_text(line, t1), id))
            aceqn_formaterror(ctx, errors, aceqn_entry(entry, "integer"), line);
        double rhs = 0.0;
        FieldToken t = t2;
        if (!t.eol) {
            ++entry;
            t = nextfield(line, pos, delim);
        }
        if (!t.eol) {
            ++entry;
            if (t.length > 0 && (t.kind == TokenKind::Other || !aceqn_number(aceqn_text(line, t), rhs)))
                aceqn_formaterror(ctx, errors, "RHS must be real", line);
        }
        const double s = aceqn_divisor(rhs);
        aceqn_start(f, row, id, rel, rhs, s);
        while (!t.eol) {
            int first = 0, last = 0, code = srctype::kFea;
            double c = 0.0;
            t = nextfield(line, pos, delim);
            if (t.eol) break;
            ++entry;
            if (t.length > 0 && !aceqn_number(aceqn_text(line, t), first))
                aceqn_formaterror(ctx, errors, aceqn_entry(entry, "integer"), line);
            t = nextfield(line, pos, delim);
            if (t.eol) break;
            ++entry;
            if (t.length == 0 || !aceqn_number(aceqn_text(line, t), last) || last == 0) last = first;
            t = nextfield(line, pos, delim);
            if (t.eol) break;
            ++entry;
            if (t.length > 0 && (t.kind == TokenKind::Other || !aceqn_number(aceqn_text(line, t), c)))
                aceqn_formaterror(ctx, errors, aceqn_entry(entry, "real"), line);
            t = nextfield(line, pos, delim);
            if (t.eol) break;
            ++entry;
            const std::string_view word = aceqn_text(line, t).substr(0, 3);
            static constexpr std::pair<std::string_view, int> kWords[] = {{"FEA", srctype::kFea}, {"VEC", srctype::kVec},
                                                                         {"POL", srctype::kPol}, {"HIT", srctype::kHit},
                                                                         {"ZIN", srctype::kZint}};
            if (!word.empty()) {
                code = 0;  // matches no actuator case
                for (const auto& [wd, cd] : kWords)
                    if (word == wd) code = cd;
                if (code == 0) aceqn_badsource(ctx, id, aceqn_text(line, t), "the term names no actuator");
            }
            aceqn_term(f, row, first, last, c, code, s);
        }
        aceqn_close(f, row, rel);
    }
    if (errors > 0) stoprun(ctx, {"", "", "***Errors in constraint file=" + fmt_i(errors, 8) + "  stopped"});
}

}  // namespace

int aceqnheaderrows(std::string_view line)
{
    const AceqnForm form = aceqn_headerform(line);
    if (form == AceqnForm::None) return 0;
    const std::size_t w = aceqn_width(form);
    return conrelrows(aceqn_relcode(acedeck_cols(line, 9 + w, w)));
}

int aceqnlinerows(std::string_view line)
{
    int pos = 1, delim = 0;
    if (nextfield(line, pos, delim).eol) return 0;
    const FieldToken t2 = nextfield(line, pos, delim);
    return conrelrows(aceqn_filerel(line, t2));
}

int countaceqnfile(RunContext& ctx)
{
    const int unit = ctx.units.ace;
    ctx.io.rewind(unit);
    std::int64_t rows = 0;
    std::string line;
    while (ctx.io.read(unit, line)) {
        if (line.size() > static_cast<std::size_t>(kFreeFieldColumns)) line.resize(kFreeFieldColumns);
        rows += aceqnlinerows(line);
        if (rows > INT32_MAX / 2)
            stoprun(ctx, {" **Error: Too many lines in the ACEFILE constraint file:", " " + std::string(rtrim(ctx.aceopt.file))});
    }
    return static_cast<int>(rows);
}

std::vector<AceqnTermRef> aceqndeckterms(RunContext& ctx)
{
    std::vector<AceqnTermRef> out;
    aceqn_walk(
        ctx, [](const AceqnDeckEquation&) {},
        [&](const AceqnDeckEquation&, const AceqnDeckTerm& t) {
            out.push_back({static_cast<std::int64_t>(t.line) + 1, t.first, t.last, t.code});
        },
        [](const AceqnDeckEquation&) {});
    return out;
}

int readaceqn(RunContext& ctx, DataSource source, Acecon& a, int nat, const CaseTab& tab, int limit)
{
    AceqnFill f{ctx, a, nat, tab, limit};
    if (source == DataSource::Data || source == DataSource::Both) aceqn_deck(f);
    if (source == DataSource::File || source == DataSource::Both) aceqn_file(f);
    return f.row;
}

}  // namespace marvex
