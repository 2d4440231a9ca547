// The engine binary of this build folder (see enginebinary.hpp).
#include "enginebinary.hpp"

namespace marvex::testing {

const char* enginebinary() { return MARVEX_BINARY; }

}  // namespace marvex::testing
