// The fixtures of the dynamics, force-vector, state-space and layout-search cards for the
// table-driven tests of the deck's tables (see cardtables_fixtures.hpp).
#include "cardtables_fixtures.hpp"

namespace marvex::testing {

std::vector<RowFixture> dynamicsfixtures()
{
    return {};
}

}  // namespace marvex::testing
