// Expansion of the named state-space node entries (SSXNOD1, SSXFOR1) into node entries of
// the plain lists (SSXNOD, SSXFOR): every node of the named model component whose
// assembly-set number matches the entry's becomes one entry with the named entry's degrees
// of freedom. The lists grow with the data; they are not held to the card capacity.
#pragma once

namespace marvex {

struct SsNodeList;
struct CompTab;

// Appends to `list` (count `n`, updated) the expansion of the `nnamed` entries of `named`.
// The component is found by name (the last of equal names counts); a name no component
// carries adds nothing.
void expandnamednodes(SsNodeList& list, int& n, const SsNodeList& named, int nnamed, const CompTab& comps);

}  // namespace marvex
