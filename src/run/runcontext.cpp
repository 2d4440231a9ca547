// Run context construction.
#include "run/runcontext.hpp"

namespace marvex {

RunContext::RunContext()
{
    resetcord(cordtab);
}

}  // namespace marvex
