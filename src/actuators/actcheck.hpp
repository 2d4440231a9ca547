// The diagnostic check of an influence matrix: how orthogonal the actuator functions are
// (diagonal against the largest off-diagonal term of each row), the matrix itself, its
// inverse and how far H times that inverse is from the identity.
#pragma once

#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;

// The rows of an n × n matrix (column-major) in the report's layout: the row number and
// six values a line, further lines of six indented, at most 200 further lines a row.
std::vector<std::string> actmatrixrows(const std::vector<double>& m, int n);

// Runs the check on H (nat × nat, column-major) of surface slot s; `name` names the
// surface in the warning written when the inverse cannot be formed.
void actcheck(RunContext& ctx, int slot, std::string_view name, const std::vector<double>& h, int nat);

// The same check on the system matrix of the system-level solution: its lines and its
// warning name "SYSTEM" instead of a surface.
void actchecksystem(RunContext& ctx, const std::vector<double>& h, int n);

}  // namespace marvex
