// The places of the deck's list entries (see deckplaces.hpp).
#include "run/deckplaces.hpp"

#include "run/runcontext.hpp"

namespace marvex {

void noteplace(RunContext& ctx, const int& count, std::int64_t line, std::string card)
{
    if (count < 1) return;
    std::vector<DeckPlace>& list = ctx.deckplaces.lists[&count];
    list.resize(static_cast<std::size_t>(count));
    list[static_cast<std::size_t>(count - 1)] = {line, std::move(card)};
}

const DeckPlace* placeof(const RunContext& ctx, const int& count, int entry)
{
    auto it = ctx.deckplaces.lists.find(&count);
    if (it == ctx.deckplaces.lists.end() || entry < 1 || static_cast<std::size_t>(entry) > it->second.size())
        return nullptr;
    const DeckPlace& p = it->second[static_cast<std::size_t>(entry - 1)];
    return p.line > 0 ? &p : nullptr;
}

std::string cardat(const RunContext& ctx, const int& count, int entry, std::string_view card)
{
    const DeckPlace* p = placeof(ctx, count, entry);
    if (!p) return std::string(card);
    return p->card + " on deck line " + std::to_string(p->line);
}

}  // namespace marvex
