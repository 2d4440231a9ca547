// Run context construction.
#include "common/runcontext.hpp"

namespace marvex {

RunContext::RunContext()
{
    resetcord(cordtab);
}

}  // namespace marvex
