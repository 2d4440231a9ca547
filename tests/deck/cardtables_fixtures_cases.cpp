// The fixtures of the disturbance, polynomial-input, load-combination, actuator, optimiser
// and Monte Carlo cards for the table-driven tests of the deck's tables (see
// cardtables_fixtures.hpp).
#include "cardtables_fixtures.hpp"

namespace marvex::testing {

std::vector<RowFixture> casefixtures()
{
    return {};
}

}  // namespace marvex::testing
