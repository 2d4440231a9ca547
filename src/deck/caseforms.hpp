// Card forms that the disturbance cards and their actuator mirrors share: the source
// card (DISTYP, ACTTYP) and the frame fields of a vector-case entry (DVCASE, AVCASE).
#pragma once

#include "deck/cardentry.hpp"
#include "deck/codes.hpp"

namespace marvex {

// Words of the source switches, field by field.
extern const Words combwords;     // blank/NO 0, YES 1
extern const Words vecselwords;   // VecSel
extern const Words polselwords;   // DataSource
extern const Words fileselwords;  // DataSource None and File

// DISTYP and ACTTYP: the six source switches of `sel` (a DistSel or an ActCtl); field 2
// takes `feawords`. The large form gives fields 5 and 6 on a '*' line; without it they
// keep their values and the line goes to the dispatch.
template <class Sel>
Next sourcecard(DeckReader& r, Sel& sel, Words feawords)
{
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, combwords, sel.comb);
    wordfield(r, 2, large, feawords, sel.fea);
    wordfield(r, 3, large, vecselwords, sel.vec);
    wordfield(r, 4, large, polselwords, sel.pol);
    Next next;
    int f = fieldfive(r, large, next);
    if (f == 0) return next;
    wordfield(r, f, large, fileselwords, sel.hit);
    wordfield(r, f + 1, large, fileselwords, sel.zint);
    return next;
}

// Fields 5-7 of DVCASE and AVCASE: the integer passed to the vector reader, the frame of
// the components (`cidwords`) and its coordinate system. The large form gives them on a
// '*' line; without it they keep their defaults and the line goes to the dispatch.
template <class V>
Next vectorframe(DeckReader& r, V& list, std::size_t e, Words cidwords)
{
    bool large = r.cardbuf.large;
    Next next;
    int f = fieldfive(r, large, next);
    if (f == 0) return next;
    list.extra[e] = ival(r, f, large);
    wordfield(r, f + 1, large, cidwords, list.cidkind[e]);
    list.cid[e] = ival(r, f + 2, large);
    return next;
}

}  // namespace marvex
