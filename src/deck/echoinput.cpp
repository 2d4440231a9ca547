// The input echo. The sections join here; until then the echo is empty.
#include "deck/echoinput.hpp"

namespace marvex {

void echoinput(RunContext& /*ctx*/)
{
}

}  // namespace marvex
