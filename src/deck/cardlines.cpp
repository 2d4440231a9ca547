// Deck lines of the cards of one handler (see cardlines.hpp).
#include "deck/cardlines.hpp"

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "deck/cardbuf.hpp"
#include "deck/keywords.hpp"
#include "run/runcontext.hpp"

namespace marvex {

std::vector<std::int64_t> cardlinesof(const RunContext& ctx, std::string_view keyword, int id)
{
    std::vector<std::int64_t> lines;
    const CardHandler handler = findcard(padto(keyword, 8));
    // Without this return, an unknown keyword would match each deck line that has no handler
    // either.
    if (handler == nullptr) return lines;
    CardBuf buf;
    for (std::size_t i = 0; i < ctx.decklines.size(); ++i) {
        loadcard(buf, ctx.decklines[i]);
        if (findcard(buf.kw()) != handler) continue;
        int value = 0;
        // A field 1 that does not read as an integer is passed over. The index counts from 0,
        // hence the added 1.
        if (readint(buf.field(1, buf.large), value) && value == id) lines.push_back(static_cast<std::int64_t>(i) + 1);
    }
    return lines;
}

}  // namespace marvex
