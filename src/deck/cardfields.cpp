// The assembly selection that starts on the line a handler holds (deck/cardfields.hpp).
#include "deck/cardfields.hpp"

#include "deck/assynames.hpp"

namespace marvex {

Next selectioninhand(DeckReader& r, int& asmset)
{
    if (r.cardbuf.col1() != '%' || allblank(r.cardbuf.cols(9, 72))) return Next::Dispatch;
    bool gotline = true;
    asmset = readassyset(r, gotline);
    return handoff(gotline);
}

}  // namespace marvex
