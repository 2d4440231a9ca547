// The rows of the keyword table, one function per card family (deck/cards_*.cpp), and the
// handlers that several families share.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "deck/cardfield.hpp"
#include "deck/keywords.hpp"
#include "run/deckrefs.hpp"
#include "records/records.hpp"
#include "run/deckrefs.hpp"

namespace marvex {

std::span<const CardRow> runcontrolcards();  // SOL, FEAPROG, OPTPROG, SYMM, OUTNAME%, MODFILE%, OPTFILE%
std::span<const CardRow> paramcards();       // PARAM, DIAGPRT, NCELL
std::span<const CardRow> surfacecards();     // SURFACE, SEGMENT, SURDEF, SEGDEF, SURDEF1, SEGDEF1
std::span<const CardRow> shapecards();       // SURGEOM, SURPOLY, SURTILT, SUROFF, SEGOFF, SURGRT, SURPHA, SPHAPOL
std::span<const CardRow> aperturecards();    // apertures, obstructions, weights, rigid-body sets, mesh, slump
std::span<const CardRow> datumcards();       // DATUM, DATUMS, DATDEF, DATDFS, DATDEF1, DATDFS1, DATSUR
std::span<const CardRow> fitcards();         // SUBT, FITPOLY, FITPHA, FIT3DP, NOFIT
std::span<const CardRow> cordcards();        // CORD2x, CORDMx, CORDEx, CORDN
std::span<const CardRow> heatmapcards();     // QMAP2D, QMAP3D, QMAP3M, QMAP3DH, VOX3D, COMPDAT, APERSCL
std::span<const CardRow> materialcards();    // MAT, MATN1/2, MATSO1-4, MATTO1, MATEO1, MATAO1, MATMED, MATMED1
std::span<const CardRow> lenscards();        // LENS, LENDEF, LENDEF1, LENBND, LENMESH, LENXO
std::span<const CardRow> opdcards();         // OPDOPT, OPDPRM1, OPDPRM2, EVECL, EVECD
std::span<const CardRow> distselcards();     // DISTYP, DFCASE, DFCASE1, DFCASEN, DFSTPD1, DFOPT, DFFILE%, DVCASE
std::span<const CardRow> polyinputcards();   // DPPRM, DPFILE%, DPINP, DPROC, DPCC, DPRB, DHINP, DZINP, AP.. mirrors
std::span<const CardRow> loadcombcards();    // DLCOMB, DLCOMB1, ALCOMB, ARBAUG
std::span<const CardRow> actuatorcards();    // ACTTYP, ACTPRM, AFCASE, AFCASEN, AFFILE%, AVCASE, SENSOR
std::span<const CardRow> optimisercards();   // ACEPRM, ACEFILE%, ACEQN, ACEGEN1, ADSPRM

// Dynamics, vectors and tables, state space, Monte Carlo, layout search, dispersion,
// output requests, arrays, equations, line of sight, system wavefront error.
std::span<const CardRow> dynamicscards();    // MODFAC, HARMTYP, TRANTYP, FREQ, FREQ4, TSTEP, PSDTYP, DMPTYP, DMPTYP1, FACFILE%, DMPFILE%
std::span<const CardRow> forceveccards();    // VECTOR, VECTOR1, TABLE, TABLED4, COSINE, VECFILE%, OLDFILE%, TABFILE%
std::span<const CardRow> statespacecards();  // SSGEN, SSRESP, SSFOR, SSURPOL, SSURRB, SSXNOD, SSXFOR, SSXNOD1, SSXFOR1, MFMFILE%
std::span<const CardRow> montecards();       // MONTE, MCVAR, MCCON
std::span<const CardRow> geneticcards();     // GENFIX, GENGRP, GENSET, GENAST, GENSED, GENPRM
std::span<const CardRow> dispersioncards();  // SELLM, SELLM1, SELLMN, DNDTDSP, NDSP, EVLWVL, WAVESHP
std::span<const CardRow> outputcards();      // the OUTxxx switches, OUTPLOT, APLTDOF
std::span<const CardRow> arraycards();       // HITOUT, GRDFILE%
std::span<const CardRow> eqngencards();      // EQNPOL, EQNRES, EQNLOS, EQNWFE, EQNEXT
std::span<const CardRow> loscards();         // SYSLOS, LOSRAY, LOSDATA, LOSMTF, LOSREAD
std::span<const CardRow> syswfecards();      // SYSWFE, FITWFE, SYSFLDN, SYSWVLN, WFEDATA, SYSDATA, WFEFILE%


// The file-name cards that only name a file (MODFILE%, VECFILE%, DPFILE%, ...): where each
// puts its name and, unless `count` is null, where it says that a file was given (1; 0
// when `noneisnofile` and the name is blank or begins with NONE). The families list these
// keywords with the one handler filenamecard, which reads the card's row here by its
// keyword (deck/cards_runcontrol.cpp).
struct FileCard {
    std::string_view keyword;  // as the row of its family writes it, without blanks
    std::string& (*name)(DeckRecords&);
    int& (*count)(DeckRecords&);
    bool noneisnofile = false;
};
std::span<const FileCard> filecards();
const FileCard* findfilecard(std::string_view keyword);  // blanks in `keyword` ignored; nullptr if none
Next filenamecard(DeckReader& r);

// Shared by the cards of the id-range and named-component lists (surfaces, rigid-body
// node sets, datums): append one entry (or give the limit message) and read the
// assembly-name lines that follow the card.
Next rangeentry(DeckReader& r, RangeList& list, int& count, std::string_view limitname, int sid, int first,
                int last);
// The component's name (the '%' line after the card) is noted through `row` in `group`;
// `note` gets the note's place among the notes, or kNoNote when the card gives no name or
// found no room in its list (a card without its name line is an input error).
inline constexpr std::size_t kNoNote = static_cast<std::size_t>(-1);
Next compentry(DeckReader& r, CompList& list, int& count, std::string_view limitname, int sid, const RefRow& row,
               std::int64_t group, std::size_t* note = nullptr);
void nocomponentname(DeckReader& r, std::int64_t cardline);
// The ids of a range card's fields `first` and `last` (see cards_surface.cpp).
void rangeids(DeckReader& r, const CardField& first, const CardField& last, int& firstid, int& lastid);
// Once the deck is read: the component note `note` of a card naming slot `sid` (on deck
// line `line`) is used where the slot selects by NAME, and ignored with a warning otherwise.
void componentuse(DeckReader& r, int sid, std::int64_t line, std::size_t note);

}  // namespace marvex
