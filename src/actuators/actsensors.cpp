// Sensor weights of the actuator correction (see actsensors.hpp).
#include "actuators/actsensors.hpp"

#include "records/records.hpp"

namespace marvex {

// Counts the sensor pairs per slot and node, reading the table's arrays from index 1, so that
// weights can be looked up by grid id.
SensorIndex buildsensorindex(const SensorTab& tab)
{
    SensorIndex index;
    for (int e = 1; e <= tab.npairs; ++e) {
        const auto se = static_cast<std::size_t>(e);
        ++index[tab.slot[se]][tab.node[se]];
    }
    return index;
}

std::vector<double> sensorweights(const SensorIndex& index, int slot, const std::vector<int>& gridids,
                                  std::int64_t& found)
{
    std::vector<double> w(gridids.size(), 0.0);
    found = 0;
    const auto it = index.find(slot);
    if (it == index.end()) return w;
    for (std::size_t i = 0; i < gridids.size(); ++i) {
        const auto jt = it->second.find(gridids[i]);
        if (jt == it->second.end()) continue;
        found += jt->second;
        w[i] = 1.0;
    }
    // Pairs are counted, not grids: two grids, one named twice, give found = 3 and a weight of 1/3
    // each.
    if (found > 0)
        for (double& v : w) v /= static_cast<double>(found);
    return w;
}

}  // namespace marvex
