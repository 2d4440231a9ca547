// Block writes of gathered bulk-data lines.
#include "eqngen/cardblock.hpp"

#include <exception>

#include "common/channels.hpp"

namespace marvex {

CardBlock::CardBlock(ChannelTable& table, int u) : io(table), unit(u) {}

CardBlock::~CardBlock() noexcept(false)
{
    // A writer that returns normally has flushed; a stop has closed the channel already.
    if (std::uncaught_exceptions() == 0 && !text.empty() && io.isopen(unit)) flush();
}

void CardBlock::flush()
{
    if (text.empty()) return;
    // The channel ends the record with its own line end.
    io.write(unit, std::string_view(text.data(), text.size() - 1));
    text.clear();
}

}  // namespace marvex
