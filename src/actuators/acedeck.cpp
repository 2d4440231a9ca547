// Deck field access of the constraint readers (see acedeck.hpp).
#include "actuators/acedeck.hpp"

#include <cstdint>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "deck/cardfield.hpp"
#include "deck/reader.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Cuts fixed columns from deck lines, converts them to numbers or tests them for words, and stops
// the run at a field that cannot be converted. acedeck_int and acedeck_real hand each failure with
// its verdict to acedeck_badfield, which does not return, so the code after a test can rely on it
// having passed. The line index arrives 0-based and is raised by one for the message.
[[noreturn]] void acedeck_badfield(RunContext& ctx, std::size_t lineidx, std::string_view card, int fieldno,
                                   std::string_view field, std::string_view verdict, int cardline)
{
    const std::string where =
        " **Error: Input conversion error in deck " + acedeck_name(ctx) + ", line " + std::to_string(lineidx + 1);
    // The field by its page's number and columns; a 16-column text is a large field.
    const std::string what = "   card " + std::string(rtrim(card)) + ", " +
                             fieldtext(fieldplace(cardline, fieldno, field.size() > 8)) + ": \"" + visibletabs(field) + "\" " +
                             std::string(verdict);
    stoprun(ctx, {where, what});
}

}  // namespace

std::string acedeck_cols(std::string_view line, std::size_t first, std::size_t width)
{
    return padto(column(line, first, width), width);
}

std::string acedeck_name(RunContext& ctx)
{
    // The channel's file name comes first, then the first program argument, then a fixed text.
    std::string name = ctx.io.name(ctx.units.deck);
    if (name.empty() && !ctx.args.empty()) name = ctx.args[0];
    if (name.empty()) name = "(input deck)";
    return std::string(rtrim(name));
}

int acedeck_int(RunContext& ctx, std::size_t lineidx, std::string_view card, int fieldno, std::string_view field,
                int cardline)
{
    // Tested before the conversion, so that the message names the tab and not a bad number.
    if (tabinside(field)) acedeck_badfield(ctx, lineidx, card, fieldno, field, kTabVerdict, cardline);
    // Held in 64 bits so that 3000000000 can meet the range test before the cast narrows it.
    std::int64_t v = 0;
    if (!readint(field, v)) acedeck_badfield(ctx, lineidx, card, fieldno, field, "is not an integer", cardline);
    if (v < INT32_MIN || v > INT32_MAX) acedeck_badfield(ctx, lineidx, card, fieldno, field, "is out of range", cardline);
    return static_cast<int>(v);
}

double acedeck_real(RunContext& ctx, std::size_t lineidx, std::string_view card, int fieldno, std::string_view field,
                    int cardline)
{
    if (tabinside(field)) acedeck_badfield(ctx, lineidx, card, fieldno, field, kTabVerdict, cardline);
    double v = 0.0;
    // With three implied decimals "1234" reads as 1.234, while "1234." stays 1234.
    if (!readreal(field, 3, v)) acedeck_badfield(ctx, lineidx, card, fieldno, field, "is not a real number", cardline);
    return v;
}

bool acedeck_word(std::string_view field, std::string_view word)
{
    // The length test guards the substr comparison; "LT" matches "LT  " but neither " LT" nor
    // "LTX".
    if (field.size() < word.size() || field.substr(0, word.size()) != word) return false;
    return acedeck_blank(field.substr(word.size()));
}

bool acedeck_blank(std::string_view field)
{
    // An empty field counts as blank, so a word that fills its field exactly still matches.
    return field.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace marvex
