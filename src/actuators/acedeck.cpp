// Deck field access of the constraint readers (see acedeck.hpp).
#include "actuators/acedeck.hpp"

#include <cstdint>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "deck/cardfield.hpp"
#include "deck/reader.hpp"
#include "run/nopoint.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Field `fieldno` of the card's line `cardline` (0 the card line), by its page's number
// and columns; a 16-column text is a large field.
std::string acedeck_place(int cardline, int fieldno, std::string_view field)
{
    return fieldtext(fieldplace(cardline, fieldno, field.size() > 8));
}

[[noreturn]] void acedeck_badfield(RunContext& ctx, std::size_t lineidx, std::string_view card, int cardline,
                                   int fieldno, std::string_view field, std::string_view verdict)
{
    const std::string where =
        " **Error: Input conversion error in deck " + acedeck_name(ctx) + ", line " + std::to_string(lineidx + 1);
    const std::string what = "   card " + std::string(rtrim(card)) + ", " + acedeck_place(cardline, fieldno, field) +
                             ": \"" + visibletabs(field) + "\" " + std::string(verdict);
    stoprun(ctx, {where, what});
}

}  // namespace

std::string acedeck_cols(std::string_view line, std::size_t first, std::size_t width)
{
    return padto(column(line, first, width), width);
}

std::string acedeck_name(RunContext& ctx)
{
    std::string name = ctx.io.name(ctx.units.deck);
    if (name.empty() && !ctx.args.empty()) name = ctx.args[0];
    if (name.empty()) name = "(input deck)";
    return std::string(rtrim(name));
}

int acedeck_int(RunContext& ctx, std::size_t lineidx, std::string_view card, int fieldno, std::string_view field,
                int cardline)
{
    if (tabinside(field)) acedeck_badfield(ctx, lineidx, card, cardline, fieldno, field, kTabVerdict);
    std::int64_t v = 0;
    if (!readint(field, v)) acedeck_badfield(ctx, lineidx, card, cardline, fieldno, field, "is not an integer");
    if (v < INT32_MIN || v > INT32_MAX)
        acedeck_badfield(ctx, lineidx, card, cardline, fieldno, field, "is out of range");
    return static_cast<int>(v);
}

double acedeck_real(RunContext& ctx, std::size_t lineidx, std::string_view card, int fieldno, std::string_view field,
                    int cardline)
{
    if (tabinside(field)) acedeck_badfield(ctx, lineidx, card, cardline, fieldno, field, kTabVerdict);
    double v = 0.0;
    if (!readreal(field, 3, v)) acedeck_badfield(ctx, lineidx, card, cardline, fieldno, field, "is not a real number");
    nopointwarn(ctx, static_cast<std::int64_t>(lineidx) + 1, card, acedeck_place(cardline, fieldno, field), field, v, 3);
    return v;
}

bool acedeck_word(std::string_view field, std::string_view word)
{
    if (field.size() < word.size() || field.substr(0, word.size()) != word) return false;
    return acedeck_blank(field.substr(word.size()));
}

bool acedeck_blank(std::string_view field)
{
    return field.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace marvex
