// Cross-option checks. The checks join here; until then every deck passes unchanged.
#include "deck/checkoptions.hpp"

namespace marvex {

void checkoptions(RunContext& /*ctx*/)
{
}

}  // namespace marvex
