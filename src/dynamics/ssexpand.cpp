// Expansion of the named state-space node entries (see ssexpand.hpp).
#include "dynamics/ssexpand.hpp"

#include <string>
#include <unordered_map>
#include <vector>

#include "common/fortran_format.hpp"
#include "records/comptab.hpp"
#include "records/rec_dynamics.hpp"

namespace marvex {

namespace {

// Room for entries 1..n in every column of the list.
void ssexpand_room(SsNodeList& l, std::size_t n)
{
    // Entries are numbered from 1 and index 0 is spare, so entry n needs a size of at least n + 1.
    // Only the id column is tested, so the columns must keep growing together. Doubling keeps
    // appends cheap: from size 2, entry 2 gives max(3, 4) = 4.
    if (l.id.v.size() > n) return;
    const std::size_t size = std::max(n + 1, 2 * l.id.v.size());
    l.id.v.resize(size);
    l.dof.v.resize(size);
    l.ndof.v.resize(size);
    l.asmset.v.resize(size);
    l.name.buf.resize(size * kNameLen, ' ');
}

}  // namespace

// Two lookup tables are built first, so an entry costs one name lookup and a walk over its own
// component's rows. New entries follow the n already there, in entry order and then table order;
// repeated nodes are kept.
void expandnamednodes(SsNodeList& list, int& n, const SsNodeList& named, int nnamed, const CompTab& comps)
{
    if (nnamed <= 0) return;
    std::unordered_map<std::string, int> byname;
    for (int c = 1; c <= comps.ncomp && c < static_cast<int>(comps.compnam.size()); ++c)
        byname[std::string(rtrim(comps.compnam[static_cast<std::size_t>(c)]))] = c;  // the last equal name wins
    std::unordered_map<int, std::vector<int>> rowsof;  // component -> its compnode rows in table order
    for (int r = 1; r <= comps.nnode && r < static_cast<int>(comps.compnode.size()); ++r)
        rowsof[comps.compnode[static_cast<std::size_t>(r)][1]].push_back(r);
    for (int e = 1; e <= nnamed; ++e) {
        const auto ee = static_cast<std::size_t>(e);
        const auto found = byname.find(std::string(rtrim(named.name[ee])));
        if (found == byname.end()) continue;
        const auto rows = rowsof.find(found->second);
        if (rows == rowsof.end()) continue;
        for (int r : rows->second) {
            // As used here, a row holds assembly-set number, component and node id.
            const std::array<int, 3>& row = comps.compnode[static_cast<std::size_t>(r)];
            if (row[0] != named.asmset[ee]) continue;
            const auto k = static_cast<std::size_t>(++n);
            ssexpand_room(list, k);
            list.id[k] = row[2];
            list.dof[k] = named.dof[ee];
            list.ndof[k] = named.ndof[ee];
            list.asmset[k] = named.asmset[ee];
            list.name.set(k, "");
        }
    }
}

}  // namespace marvex
