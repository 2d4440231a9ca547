// Where each named PARAM keeps its value: the table (iparam, rparam, verlabel or losconv of
// the run records) and the 1-based position in it. Code that reads a PARAM names it by its
// constant here (ctx.iparam[kParamActdiag]), never by a number or by a look-up of its name.
// The PARAM table of the deck reader (deck/paramtab.cpp) takes each row's name and position
// from these constants, and checks at compile time that no two rows share a position and
// that each row's kind of value fits its table; so the position a routine reads is the one
// the PARAM card fills, wherever the row stands in the table. A new PARAM is a constant
// here and a row there.
#pragma once

#include <cstddef>
#include <string_view>

namespace marvex {

enum class ParamStore {
    Iparam,    // words and integers
    Rparam,    // reals
    Verlabel,  // 8-character version labels
    Losconv,   // the two integers of CONVLOS (elements 1 and 2)
};

struct ParamIndex {
    std::string_view name;  // as written on the PARAM card
    ParamStore store;
    std::size_t index;      // 1-based position in that table

    // The position, so that a table is indexed by the constant itself: ctx.rparam[kParamFsttol].
    constexpr operator std::size_t() const { return index; }
};

// iparam
inline constexpr ParamIndex kParamZemax1{"ZEMAX1", ParamStore::Iparam, 1};
inline constexpr ParamIndex kParamOutsmcs{"OUTSMCS", ParamStore::Iparam, 3};
inline constexpr ParamIndex kParamDispold{"DISPOLD", ParamStore::Iparam, 4};
inline constexpr ParamIndex kParamTodn{"TODN", ParamStore::Iparam, 5};
inline constexpr ParamIndex kParamNodata{"NODATA", ParamStore::Iparam, 6};
inline constexpr ParamIndex kParamOut2d{"OUT2D", ParamStore::Iparam, 7};
inline constexpr ParamIndex kParamTestout{"TESTOUT", ParamStore::Iparam, 8};
inline constexpr ParamIndex kParamMaxdis{"MAXDIS", ParamStore::Iparam, 9};
inline constexpr ParamIndex kParamMaxact{"MAXACT", ParamStore::Iparam, 10};
inline constexpr ParamIndex kParamMaxpol{"MAXPOL", ParamStore::Iparam, 11};
inline constexpr ParamIndex kParamOutmesh{"OUTMESH", ParamStore::Iparam, 12};
inline constexpr ParamIndex kParamOutnas{"OUTNAS", ParamStore::Iparam, 13};
inline constexpr ParamIndex kParamZeroslp{"ZEROSLP", ParamStore::Iparam, 14};
inline constexpr ParamIndex kParamNclos3d{"NCLOS3D", ParamStore::Iparam, 15};
inline constexpr ParamIndex kParamNoroc{"NOROC", ParamStore::Iparam, 16};
inline constexpr ParamIndex kParamCoupdmp{"COUPDMP", ParamStore::Iparam, 17};
// The words of PARAM COUPDMP: whether the modal solution couples the modes through the
// damping matrices. The reports print the number.
enum class Coupling : int {
    Uncoupled = -1,  // UNCOUP: the diagonals only
    Auto = 0,        // AUTO: coupled when a square damping matrix is read
    Coupled = 1,     // COUP
};
constexpr int codeof(Coupling c) { return static_cast<int>(c); }
inline constexpr ParamIndex kParamEqncorr{"EQNCORR", ParamStore::Iparam, 18};
inline constexpr ParamIndex kParamEqnblk{"EQNBLK", ParamStore::Iparam, 19};
inline constexpr ParamIndex kParamNlpass{"NLPASS", ParamStore::Iparam, 20};
inline constexpr ParamIndex kParamCombrb{"COMBRB", ParamStore::Iparam, 21};
inline constexpr ParamIndex kParamTestdb{"TESTDB", ParamStore::Iparam, 22};
inline constexpr ParamIndex kParamLinint{"LININT", ParamStore::Iparam, 23};
inline constexpr ParamIndex kParamPatstr{"PATSTR", ParamStore::Iparam, 25};
inline constexpr ParamIndex kParamOutans{"OUTANS", ParamStore::Iparam, 26};
inline constexpr ParamIndex kParamOutcgns{"OUTCGNS", ParamStore::Iparam, 27};
inline constexpr ParamIndex kParamNctype{"NCTYPE", ParamStore::Iparam, 28};
inline constexpr ParamIndex kParamCombrms{"COMBRMS", ParamStore::Iparam, 29};
inline constexpr ParamIndex kParamAloptm{"ALOPTM", ParamStore::Iparam, 31};
inline constexpr ParamIndex kParamDr3test{"DR3TEST", ParamStore::Iparam, 32};
inline constexpr ParamIndex kParamActchk{"ACTCHK", ParamStore::Iparam, 33};
inline constexpr ParamIndex kParamActdiag{"ACTDIAG", ParamStore::Iparam, 34};
inline constexpr ParamIndex kParamActloop{"ACTLOOP", ParamStore::Iparam, 35};
inline constexpr ParamIndex kParamActmods{"ACTMODS", ParamStore::Iparam, 36};
inline constexpr ParamIndex kParamHex8int{"HEX8INT", ParamStore::Iparam, 37};
inline constexpr ParamIndex kParamSubopt{"SUBOPT", ParamStore::Iparam, 38};
inline constexpr ParamIndex kParamOmitpth{"OMITPTH", ParamStore::Iparam, 39};
inline constexpr ParamIndex kParamKeepamvx{"KEEPAMVX", ParamStore::Iparam, 40};
inline constexpr ParamIndex kParamXhitout{"XHITOUT", ParamStore::Iparam, 41};
inline constexpr ParamIndex kParamOmacwrt{"OMACWRT", ParamStore::Iparam, 42};
inline constexpr ParamIndex kParamWfebias{"WFEBIAS", ParamStore::Iparam, 43};
inline constexpr ParamIndex kParamSyschk{"SYSCHK", ParamStore::Iparam, 44};
inline constexpr ParamIndex kParamSkipfac{"SKIPFAC", ParamStore::Iparam, 45};
inline constexpr ParamIndex kParamWfetilt{"WFETILT", ParamStore::Iparam, 46};
inline constexpr ParamIndex kParamPrtfact{"PRTFACT", ParamStore::Iparam, 47};
inline constexpr ParamIndex kParamIgnpnts{"IGNPNTS", ParamStore::Iparam, 48};
inline constexpr ParamIndex kParamIgncell{"IGNCELL", ParamStore::Iparam, 49};
inline constexpr ParamIndex kParamOldroc{"OLDROC", ParamStore::Iparam, 50};
// The words of PARAM OLDROC: the curvature method of the fitting paths.
enum class OldRoc : int {
    No = 0,    // droc3d, the best-sphere fit
    Yes = 1,   // rocpower, radius and power
    V18b = 2,  // calcroc, which fits no corrected surface
};
constexpr int codeof(OldRoc m) { return static_cast<int>(m); }
inline constexpr ParamIndex kParamCimsou{"CIMSOU", ParamStore::Iparam, 51};
inline constexpr ParamIndex kParamNodatum{"NODATUM", ParamStore::Iparam, 52};
inline constexpr ParamIndex kParamSkipmod{"SKIPMOD", ParamStore::Iparam, 53};
inline constexpr ParamIndex kParamOutgmat{"OUTGMAT", ParamStore::Iparam, 54};
inline constexpr ParamIndex kParamOutfp{"OUTFP", ParamStore::Iparam, 55};
inline constexpr ParamIndex kParamCovfnam{"COVFNAM", ParamStore::Iparam, 56};
inline constexpr ParamIndex kParamEtable{"E-TABLE", ParamStore::Iparam, 57};
inline constexpr ParamIndex kParamCovuds{"COVUDS", ParamStore::Iparam, 58};
inline constexpr ParamIndex kParamActmat{"ACTMAT", ParamStore::Iparam, 59};
inline constexpr ParamIndex kParamDmpold{"DMPOLD", ParamStore::Iparam, 60};
inline constexpr ParamIndex kParamDrocwrt{"DROCWRT", ParamStore::Iparam, 62};
inline constexpr ParamIndex kParam92{"92", ParamStore::Iparam, 92};
inline constexpr ParamIndex kParam93{"93", ParamStore::Iparam, 93};
inline constexpr ParamIndex kParam94{"94", ParamStore::Iparam, 94};
inline constexpr ParamIndex kParam95{"95", ParamStore::Iparam, 95};
inline constexpr ParamIndex kParam96{"96", ParamStore::Iparam, 96};
inline constexpr ParamIndex kParam97{"97", ParamStore::Iparam, 97};
inline constexpr ParamIndex kParam98{"98", ParamStore::Iparam, 98};
inline constexpr ParamIndex kParam99{"99", ParamStore::Iparam, 99};
inline constexpr ParamIndex kParamCheck{"CHECK", ParamStore::Iparam, 100};

// rparam
inline constexpr ParamIndex kParamDfreq{"DFREQ", ParamStore::Rparam, 1};
inline constexpr ParamIndex kParamPretol{"PRETOL", ParamStore::Rparam, 2};
inline constexpr ParamIndex kParamLoszero{"LOSZERO", ParamStore::Rparam, 3};
inline constexpr ParamIndex kParamRotzero{"ROTZERO", ParamStore::Rparam, 4};
inline constexpr ParamIndex kParamFsttol{"FSTTOL", ParamStore::Rparam, 5};
inline constexpr ParamIndex kParamUtiny{"UTINY", ParamStore::Rparam, 6};
inline constexpr ParamIndex kParamApertol{"APERTOL", ParamStore::Rparam, 7};
inline constexpr ParamIndex kParamTol2d{"TOL2D", ParamStore::Rparam, 8};

// verlabel
inline constexpr ParamIndex kParamAbqver{"ABQVER", ParamStore::Verlabel, 1};
inline constexpr ParamIndex kParamSwsimver{"SWSIMVER", ParamStore::Verlabel, 2};
inline constexpr ParamIndex kParamZosver{"ZOSVER", ParamStore::Verlabel, 3};
inline constexpr ParamIndex kParamCovver{"COVVER", ParamStore::Verlabel, 4};

// losconv
inline constexpr ParamIndex kParamConvlos{"CONVLOS", ParamStore::Losconv, 1};

}  // namespace marvex
