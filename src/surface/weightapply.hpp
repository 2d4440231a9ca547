// What the weight-file readers share: the grid-id index of the node entries, the clearing
// of a reader's own weights, the rule by which one line's vector becomes the raw weight
// and direction of the entries it names, the free-form line split and the format-error
// stop. A weight read from a file is the length of a vector; in the area pass its unit
// direction is kept too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/geometry.hpp"
#include "records/rec_surface.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

// The two weight passes: the area weights and the rigid-body weights, each with its own
// column of `filewt` and its own option and id fields of the slots.
enum class WeightKind : int { Area = 1, Rb = 2 };
constexpr std::size_t weightcolumn(WeightKind k) { return k == WeightKind::Area ? 0 : 1; }

// The option and id field of slot s for the weight kind `kind`.
WeightOpt weightoption(const RunContext& ctx, WeightKind kind, int s);
int weightid(const RunContext& ctx, WeightKind kind, int s);

// The surface-slot node entries (owner above 0) sorted by grid id, built once per reader so
// that each line finds its entries without a search of the whole table.
struct GridIdIndex {
    std::vector<std::pair<std::int32_t, std::int32_t>> byid;  // (grid id, row)
};
GridIdIndex grididindex(const GridArrays& g);
// Rows of the entries of grid id `gid`, in entry order.
std::pair<const std::pair<std::int32_t, std::int32_t>*, const std::pair<std::int32_t, std::int32_t>*>
rowsof(const GridIdIndex& ix, int gid);

// Clears the column of `kind` in `filewt` (and for the area weights `loaddir`) for the entries of the slots
// whose option of that kind is `option`: a reader clears only the weights it is about to
// read, so that the old-results and vector readers of one pass keep each other's values.
void clearweights(const RunContext& ctx, GridArrays& g, WeightKind kind, WeightOpt option);

// Sets the raw weight |v| of entry `row` (0-based) in the column of `kind`; for the area
// weights also the unit direction (kept as it was for a zero vector), with components below 1e-6 set to 0.
void setweight(GridArrays& g, std::size_t row, WeightKind kind, const Vec3& v);

// The free-form values of a line (blank or comma separated) as texts.
std::vector<std::string> linevalues(std::string_view line);

// The stop of a weight reader that meets a line it cannot read.
[[noreturn]] void weightformaterror(RunContext& ctx, std::string_view line);
// The same, closed by the file and the number of the line last read on `unit`.
[[noreturn]] void weightformaterror(RunContext& ctx, int unit, std::string_view line);

}  // namespace marvex
