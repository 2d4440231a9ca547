// The fixtures of the surface, shape, aperture, datum and fit cards for the table-driven
// tests of the deck's tables (see cardtables_fixtures.hpp).
#include "cardtables_fixtures.hpp"

namespace marvex::testing {

std::vector<RowFixture> surfacefixtures()
{
    return {};
}

}  // namespace marvex::testing
