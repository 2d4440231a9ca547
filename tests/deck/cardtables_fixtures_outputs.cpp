// The fixtures of the run-control, PARAM, coordinate-system, output, array, equation,
// line-of-sight and system-wavefront cards for the table-driven tests of the deck's tables
// (see cardtables_fixtures.hpp).
#include "cardtables_fixtures.hpp"

namespace marvex::testing {

std::vector<RowFixture> outputfixtures()
{
    return {};
}

}  // namespace marvex::testing
