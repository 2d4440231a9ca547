// Sensor nodes of the actuator correction: with SENSOR cards for a surface only the
// sensor grids enter its influence matrix, each with the same weight. The pairs of the
// sensor table are indexed by slot once, so a grid finds its pairs without a scan of the
// whole table.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace marvex {

struct SensorTab;

// Per slot: node id -> number of (slot, node) pairs naming it (duplicates count twice).
using SensorIndex = std::unordered_map<int, std::unordered_map<int, int>>;

SensorIndex buildsensorindex(const SensorTab& tab);

// Weights of the ids (the grid ids of a slot's entries, in entry order): 1/found for a
// sensor grid, 0 otherwise. found receives the number of pairs matched (duplicates twice).
std::vector<double> sensorweights(const SensorIndex& index, int slot, const std::vector<int>& gridids,
                                  std::int64_t& found);

}  // namespace marvex
