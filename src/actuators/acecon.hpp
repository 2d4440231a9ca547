// The run-wide actuator settings the driver derives for the correction (the constraint
// sizes and the diagnostic level), the five constraint arrays of an actuator run and the
// relations of the constraint equations. The source family codes are the case-source
// codes of the case table (`srctype`, records/casesource.hpp); the bounded-search methods
// are `OptMeth` (records/rec_cases.hpp). Also the actuator case lists every solver takes
// the same way: ids, source codes, the count read before the rigid-body augmentation and
// the actuators that take part.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

struct CaseTab;

// Relation of a constraint equation: less than ("LT", also every other word), greater
// than ("GT"), equality ("EQ", two rows).
enum class ConRel : int {
    Lt = 0,
    Gt = 1,
    Eq = 2,
};

constexpr int codeof(ConRel r) { return static_cast<int>(r); }

// The constraint rows an equation of relation r takes.
constexpr int conrelrows(ConRel r) { return r == ConRel::Eq ? 2 : 1; }

inline constexpr double kOpenBound = 1.0e20;  // an unbounded stroke

// What the driver's actuator phase derives from the deck before the correction.
struct ActDerived {
    int rows = 1;        // rows of the constraint arrays (1 without constraints)
    int cols = 1;        // columns of the constraint matrix (nat + 1 with constraints)
    int ncon = 0;        // constraint rows: equation rows plus region rows
    int nregion = 0;     // rows generated from region cards
    int diaglevel = 0;   // PARAM ACTDIAG when DIAGPRT is above 0, else 0
};

// The constraint arrays (column-major, 1-based access through the helpers).
struct Acecon {
    int rows = 0, cols = 0;
    std::int64_t nact = 0, ndist = 0;
    std::vector<double> matrix;  // rows × cols
    std::vector<double> values;  // rows × ndist
    std::vector<double> bounds;  // nact × 2: lower, upper
    std::vector<int> ids;        // rows
    std::vector<ConRel> rel;     // rows

    // Element (r, c) of the constraint matrix, both 1-based.
    double& at(int r, int c)
    {
        return matrix[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows)];
    }
    double at(int r, int c) const
    {
        return matrix[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows)];
    }
    double& lower(std::int64_t k) { return bounds[static_cast<std::size_t>(k - 1)]; }
    double& upper(std::int64_t k) { return bounds[static_cast<std::size_t>(nact + k - 1)]; }
    double lower(std::int64_t k) const { return bounds[static_cast<std::size_t>(k - 1)]; }
    double upper(std::int64_t k) const { return bounds[static_cast<std::size_t>(nact + k - 1)]; }
};

// Releases and creates the arrays, all zero but the stroke bounds, which start open.
void createacecon(Acecon& a, int rows, int cols, std::int64_t nact, std::int64_t ndist);

// The actuator cases as the stroke solvers see them.
struct ActCaseIds {
    std::vector<int> ids;      // actuator id per case (index k-1)
    std::vector<int> src;      // source code per case (index k-1)
    std::int64_t nread = 0;    // cases before the trailing augmentation cases
};

// The ids and source codes of the first nat actuator cases (0 past the case table).
ActCaseIds actcaseids(const CaseTab& cases, int nat);

// The actuators 1..nat whose selection flag is 1, in order.
std::vector<int> usedactuators(const std::vector<int>& sel, int nat);

}  // namespace marvex
