// The fixtures of the material, lens, optical path, dispersion and heat-load cards for the
// table-driven tests of the deck's tables (see cardtables_fixtures.hpp).
#include "cardtables_fixtures.hpp"

namespace marvex::testing {

std::vector<RowFixture> opticsfixtures()
{
    return {};
}

}  // namespace marvex::testing
