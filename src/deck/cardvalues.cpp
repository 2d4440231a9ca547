// The input error of a value that a card's page does not allow (see cardvalues.hpp).
#include "deck/cardvalues.hpp"

#include "common/fortran_format.hpp"
#include "deck/cardbuf.hpp"
#include "deck/keywords.hpp"
#include "deck/reader.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

void badvalue(RunContext& ctx, const CardPlace& at, const CardField& f, std::string_view what, std::string_view why)
{
    std::string head = " **Error: " + at.card;
    if (at.line > 0) head += " on deck line " + fmt_i(at.line, 0);
    head += ", " + fieldtext(fieldplace(f, at.large)) + ": " + std::string(what);
    writewarn(ctx, "  ");
    for (const std::string& l : wraplines(head)) writewarn(ctx, l);
    for (const std::string& l : wraplines("   " + std::string(why))) writewarn(ctx, l);
    ctx.cardcounts.inputerror = 1;
}

void badvalue(DeckReader& r, const CardField& f, bool large, std::string_view what, std::string_view why)
{
    const CardPlace at{std::string(rtrim(r.card)), r.lineno, large};
    badvalue(r.ctx, at, f, what, why);
}

CardPlace lastcard(const RunContext& ctx, std::string_view keyword)
{
    CardPlace at{std::string(keyword), 0, false};
    const CardHandler handler = findcard(padto(keyword, 8));
    // Without this return, a null handler would match the first line from the end whose own
    // keyword has no handler.
    if (handler == nullptr) return at;
    CardBuf buf;
    // Walks from the last line to the first, so the first match is the last such card. The test
    // comes before the decrement takes effect, so the unsigned index ends cleanly at 0, also for
    // an empty deck.
    for (std::size_t i = ctx.decklines.size(); i-- > 0;) {
        loadcard(buf, ctx.decklines[i]);
        // Handlers are compared, not keywords, so other spellings served by the same handler match
        // too.
        if (findcard(buf.kw()) != handler) continue;
        at.card = std::string(rtrim(buf.kw()));
        at.line = static_cast<std::int64_t>(i) + 1;
        at.large = buf.large;
        break;
    }
    return at;
}

CardPlace entryplace(const RunContext& ctx, const int& count, int entry, std::string_view card)
{
    const DeckPlace* p = placeof(ctx, count, entry);
    if (!p) return {std::string(card), 0, false};
    return {p->card, p->line, p->card.find('*') != std::string::npos};
}

// A keyword without a row counts as not read.
bool runreads(const RunContext& ctx, std::string_view keyword)
{
    const CardRow* row = findcardrow(padto(keyword, 8));
    return row != nullptr && row->uses.has(ctx.runcontrol.soltype);
}

void checkcardvalues(RunContext& ctx)
{
    outputvalues(ctx);
    arrayvalues(ctx);
    eqngenvalues(ctx);
    losvalues(ctx);
    syswfevalues(ctx);
}

std::string valuetext(std::int64_t v)
{
    return fmt_i(v, 0);
}

namespace {

// The digits of a fixed or exponent form without the trailing zeros of its fraction.
std::string cardvalues_strip(std::string s)
{
    s.erase(0, s.find_first_not_of(' '));
    std::string exp;
    // The exponent is set aside so that its own zeros survive: "1.500000E+10" becomes "1.5" and
    // then "1.5E+10". One digit stays after the point, so "2.000" ends as "2.0".
    if (const std::size_t e = s.find_first_of("Ee"); e != std::string::npos) {
        exp = s.substr(e);
        s.resize(e);
    }
    if (s.find('.') != std::string::npos)
        while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s + exp;
}

}  // namespace

std::string valuetext(double v)
{
    // A fixed form where it is short (0.6328, -0.001, 1.0), an exponent form otherwise.
    const double a = v < 0.0 ? -v : v;
    // Both 0 and 1.0e-4 take the fixed form, while 1.0e7 already takes the exponent form. The
    // fixed form rounds to nine decimals before its zeros are cut.
    if (a == 0.0 || (a >= 1.0e-4 && a < 1.0e7)) return cardvalues_strip(std::string(rtrim(fmt_f(v, 30, 9))));
    return cardvalues_strip(std::string(rtrim(fmt_es(v, 24, 6))));
}

}  // namespace marvex
