// Coordinate-system table storage and id lookup.
#include "records/cordtab.hpp"

namespace marvex {

void resetcord(CordTab& tab)
{
    tab.entries.assign(1, CordEntry{});
    tab.index.clear();
    // Mapping id 0 here, before anything is appended, keeps a later entry with id 0 from replacing
    // the basic system in lookups.
    tab.index.emplace(0, 0);
}

void appendcord(CordTab& tab, const CordEntry& entry)
{
    tab.entries.push_back(entry);
    // A repeated id still takes a position in entries, but emplace leaves its mapping unchanged.
    tab.index.emplace(entry.id, static_cast<int>(tab.entries.size()) - 1);
}

int findcord(const CordTab& tab, int id)
{
    auto it = tab.index.find(id);
    return it == tab.index.end() ? -1 : it->second;
}

}  // namespace marvex
