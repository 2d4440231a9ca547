// The force vectors that a dynamics run reads from files, checked once the model is read.
//
// A HARMTYP card (harmonic and random runs) or TRANTYP card (transient runs) whose vector
// comes from the vector file (VECFILE) or from the $OLOAD blocks of a punch file (OLDFILE)
// names its vector by an id that only the file can hold. A vector that the file does not
// give (no line or block of that id, or only lines of zero load) would drive the modes
// with zero force, and the run would end with every response 0. The option checks see the
// deck only (deck/checkoptions_work.cpp); this check reads the files, with the model's
// named components for the component forms, before the analysis starts.
#pragma once

namespace marvex {

struct RunContext;

// Stops the run at the first HARMTYP or TRANTYP entry of the run whose file vector gives
// no load, naming the card, the field, the vector id and the file. Does nothing in runs
// that read no force vectors (other solution types, MODFAC READ).
void checkforcefiles(RunContext& ctx);

}  // namespace marvex
