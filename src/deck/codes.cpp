// The code tables of the deck cards.
#include "deck/codes.hpp"

#include "common/codes.hpp"
#include "records/rec_run.hpp"
#include "records/rec_surface.hpp"
#include "records/symmetry.hpp"
#include "shapes/aperture.hpp"

namespace marvex {

namespace {

// The filter handed to solwordsof: it accepts every SolType, so kSoltype leaves no type out. It
// has to be constexpr because the table is built at compile time.
constexpr bool codes_anysol(SolType) { return true; }
constexpr auto kSoltype = solwordsof<codes_anysol>();
// An empty field means LIN here, not NONE: a deck has to write NONE to get kRadcorNone.
constexpr WordCode kRadcor[] = {{"NONE", kRadcorNone}, {"", kRadcorLin}, {"LIN", kRadcorLin},
                                {"NL", kRadcorNl},     {"NLTP", kRadcorNltp}, {"NLTG", kRadcorNltg}};
constexpr WordCode kSagNorm[] = {{"", codeof(DispComp::Sag)}, {"SAG", codeof(DispComp::Sag)}, {"NORM", codeof(DispComp::Norm)}};
// Codes 4, 7 and 8 have no word in this table. The numbering is its own: code 1 is NASTRAN here
// but PATRAN in kFeapost, so a code from one table must not be looked up in the other.
constexpr WordCode kFeaprog[] = {{"", 0},      {"NONE", 0}, {"NASTRAN", 1}, {"ANSYS", 2},  {"COSMOS", 3},
                                 {"ABAQUS", 5}, {"MARC", 6}, {"CGNS", 9},    {"OFLOW", 10}, {"SWSIMUL", 11}};
// There is no entry for an empty word, so a blank field matches nothing in this table. The same
// holds for kLenunit, kDiagprt, kOffframe, kPhasetype and kDatumsel.
constexpr WordCode kNasflavour[] = {{"MSCNAST", codeof(NasFlavour::Msc)}, {"NXNAST", codeof(NasFlavour::Nx)}, {"TMGNAST", codeof(NasFlavour::Tmg)},
                                    {"COSNAST", codeof(NasFlavour::Cos)},  {"NEINAST", codeof(NasFlavour::Nei)}};
constexpr WordCode kLenunit[] = {{"IN", codeof(LenUnit::In)}, {"MM", codeof(LenUnit::Mm)}, {"CM", codeof(LenUnit::Cm)},
                                 {"M", codeof(LenUnit::M)}};
constexpr WordCode kFeapost[] = {{"", 0},      {"NONE", 0},   {"PATRAN", 1}, {"ANSYS", 2}, {"COSMOS", 3},
                                 {"FEMAP", 4}, {"ABAQUS", 5}, {"MENTAT", 6}, {"NX", 7},    {"ANSYSMCH", 8}};
constexpr WordCode kTempunit[] = {{"", codeof(TempUnit::Cel)},   {"CEL", codeof(TempUnit::Cel)}, {"FAHR", codeof(TempUnit::Fahr)},
                                  {"K", codeof(TempUnit::K)},     {"R", codeof(TempUnit::R)}};
// Blank is LBF whatever length unit the deck uses, since a table entry depends on the word alone.
constexpr WordCode kForceunit[] = {{"", codeof(ForceUnit::Lbf)}, {"LBF", codeof(ForceUnit::Lbf)}, {"N", codeof(ForceUnit::N)},
                                   {"CN", codeof(ForceUnit::Cn)}, {"MN", codeof(ForceUnit::Mn)},   {"UN", codeof(ForceUnit::Un)},
                                   {"DYNE", codeof(ForceUnit::Dyne)}};
constexpr WordCode kOptprog[] = {{"", codeof(OptProg::None)},      {"NONE", codeof(OptProg::None)},
                                 {"CODEV", codeof(OptProg::Codev)}, {"ZEMAX", codeof(OptProg::Zemax)},
                                 {"OSLO", codeof(OptProg::Oslo)}};
// Blank, FULL and SS share one code. FULL stands before SS, so wordof turns that code back into
// FULL and never into SS.
constexpr WordCode kSymmtype[] = {{"", codeof(SymmType::SS)}, {"FULL", codeof(SymmType::SS)}, {"SS", codeof(SymmType::SS)},
                                  {"SA", codeof(SymmType::SA)}, {"AA", codeof(SymmType::AA)}, {"AS", codeof(SymmType::AS)},
                                  {"AXI", codeof(SymmType::Axi)}};
constexpr WordCode kDiagprt[] = {{"NONE", kDiagNone}, {"STD", kDiagStd}, {"MED", kDiagMed}, {"HIGH", kDiagHigh}, {"DEBUG", kDiagDebug}};

// Blank selects by PROP, so a slot that is to select nothing needs the word NONE.
constexpr WordCode kSeltype[] = {{"NONE", kSelNone}, {"", kSelProp},     {"PROP", kSelProp}, {"ELEM", kSelElem},
                                 {"NODE", kSelNode}, {"NAME", kSelName}, {"MESH", kSelMesh}, {"SEGMENT", kSelSegmented}};
// The words of kSeltype without SEGMENT: a segment cannot itself be given the segmented selection.
// A selection word added to one table has to be considered for the other too.
constexpr WordCode kSegSeltype[] = {{"NONE", kSelNone}, {"", kSelProp}, {"PROP", kSelProp}, {"ELEM", kSelElem},
                                    {"NODE", kSelNode}, {"NAME", kSelName}, {"MESH", kSelMesh}};
// The codes are the signs themselves, +1 and -1, with blank as positive.
constexpr WordCode kSign[] = {{"", 1}, {"POS", 1}, {"NEG", -1}};
constexpr WordCode kGratype[] = {{"", codeof(GratType::None)}, {"NONE", codeof(GratType::None)},
                                 {"GRT", codeof(GratType::Grating)}, {"POLPHA", codeof(GratType::Phase)}};
constexpr WordCode kNameref[] = {{"", 0}, {"INT", 0}, {"NAME", 1}};
// The words this table shares with kPhasetype and the fit tables have the same codes in all of
// them (ZRN is 10 in each), so a number changed here must change there too. A word that ends in 1
// takes the code after its plain form: LEG is 50 and LEG1 is 51. Blank is FLAT, code 0.
constexpr WordCode kShape[] = {
    {"", 0},        {"FLAT", 0},     {"CONIC", 1},    {"BICONIC", 2},  {"ANAMOR", 3},   {"XTOROID", 4},
    {"YTOROID", 5}, {"ZRN", 10},     {"ZRN1", 11},    {"ZFR", 12},     {"ZFR1", 13},    {"EZRN", 14},
    {"EZRN1", 15},  {"ZFE", 16},     {"ZFE1", 17},    {"AZRN", 20},    {"AZRN1", 21},   {"ASPH", 30},
    {"ASPH1", 31},  {"ASPHE", 32},   {"ASPHE1", 33},  {"QCON", 34},    {"QBFS", 36},    {"XY", 40},
    {"XY1", 41},    {"AXY", 42},     {"XAY", 43},     {"AXAY", 44},    {"TILTED", 49},  {"LEG", 50},
    {"LEG1", 51},   {"CHBY", 52},    {"CHBY1", 53},   {"FEA", 90},     {"GRCONIC", 99}, {"FLG", 100},
    {"FLG1", 101},  {"GRLEG", 150},  {"GRLEG1", 151}, {"OGIVE", 160}};
// Blank has a code of its own, NotGiven, instead of standing for one of the units, so an empty
// field stays distinct from a written OPT or FE.
constexpr WordCode kGeomunit[] = {{"", codeof(GeomUnit::NotGiven)}, {"OPT", codeof(GeomUnit::Optics)},
                                  {"FE", codeof(GeomUnit::Fe)},        {"IN", codeof(GeomUnit::In)},
                                  {"MM", codeof(GeomUnit::Mm)},        {"CM", codeof(GeomUnit::Cm)},
                                  {"M", codeof(GeomUnit::M)}};
constexpr WordCode kSegaxis[] = {{"", codeof(SegAxis::Sag)}, {"SAG", codeof(SegAxis::Sag)},
                                 {"NORM", codeof(SegAxis::Norm)}, {"CID", codeof(SegAxis::Cid)}};
constexpr WordCode kOffframe[] = {{"VCID", codeof(OffFrame::Vcid)}, {"FCID", codeof(OffFrame::Fcid)}};
constexpr WordCode kSegframe[] = {{"", codeof(SegOrigin::Specify)}, {"SPECIFY", codeof(SegOrigin::Specify)},
                                  {"CENTER", codeof(SegOrigin::Center)}, {"CENTROID", codeof(SegOrigin::Centroid)}};
// A subset of kShape with equal codes. FLAT, the conic and toroid shapes, TILTED, CHBY, CHBY1 and
// GRCONIC are left out, and so is the blank entry.
constexpr WordCode kPhasetype[] = {
    {"ZRN", 10},    {"ZRN1", 11},   {"ZFR", 12},    {"ZFR1", 13},    {"EZRN", 14},   {"EZRN1", 15},
    {"ZFE", 16},    {"ZFE1", 17},   {"AZRN", 20},   {"AZRN1", 21},   {"ASPH", 30},   {"ASPH1", 31},
    {"ASPHE", 32},  {"ASPHE1", 33}, {"QCON", 34},   {"QBFS", 36},    {"XY", 40},     {"XY1", 41},
    {"AXY", 42},    {"XAY", 43},    {"AXAY", 44},   {"LEG", 50},     {"LEG1", 51},   {"FEA", 90},
    {"FLG", 100},   {"FLG1", 101},  {"GRLEG", 150}, {"GRLEG1", 151}, {"OGIVE", 160}};
constexpr WordCode kAper[] = {{"", kAperNone},     {"NONE", kAperNone}, {"ELLI", kAperElli},  {"RECT", kAperRect},
                              {"HEX", kAperHex},   {"SECT", kAperSect}, {"AXIAL", kAperAxial}};
constexpr WordCode kLogic[] = {{"", codeof(AperLogic::And)}, {"AND", codeof(AperLogic::And)}, {"OR", codeof(AperLogic::Or)}};
// This table and kRbwt both give WeightOpt codes but differ on an empty field: blank is CALC here
// and SAME there. SAME and the selection words PROP, ELEM, NODE and NAME are accepted only by
// kRbwt.
constexpr WordCode kFitwt[] = {{"", codeof(WeightOpt::Calc)},      {"CALC", codeof(WeightOpt::Calc)},
                               {"EQUAL", codeof(WeightOpt::Equal)},  {"OLDFILE", codeof(WeightOpt::Oldfile)},
                               {"VECFILE", codeof(WeightOpt::Vecfile)}};
constexpr WordCode kRbwt[] = {{"", codeof(WeightOpt::Same)},         {"SAME", codeof(WeightOpt::Same)},
                              {"CALC", codeof(WeightOpt::Calc)},     {"EQUAL", codeof(WeightOpt::Equal)},
                              {"OLDFILE", codeof(WeightOpt::Oldfile)}, {"VECFILE", codeof(WeightOpt::Vecfile)},
                              {"PROP", codeof(WeightOpt::Prop)},     {"ELEM", codeof(WeightOpt::Elem)},
                              {"NODE", codeof(WeightOpt::Node)},     {"NAME", codeof(WeightOpt::Name)}};
constexpr WordCode kMeshshape[] = {
    {"", meshcode::kNone},           {"NONE", meshcode::kNone},       {"ELLI", meshcode::kElli},
    {"HEX", meshcode::kHex},         {"RECTQ", meshcode::kRectq},     {"RECTT", meshcode::kRectt},
    {"POLARQR", meshcode::kPolarqr}, {"POLARTR", meshcode::kPolartr}, {"POLARQS", meshcode::kPolarqs},
    {"POLARTS", meshcode::kPolarts}, {"POLARQA", meshcode::kPolarqa}, {"POLARTA", meshcode::kPolarta},
    {"POLARQC", meshcode::kPolarqc}, {"POLARTC", meshcode::kPolartc}, {"GRCQZ", meshcode::kGrcqz},
    {"GRCTZ", meshcode::kGrctz}};
// Blank and NONE both give SlumpMode::None, the mode that anyslump passes over when it looks for
// work in a SLUMP run.
constexpr WordCode kSlumpmode[] = {{"", codeof(SlumpMode::None)},     {"NONE", codeof(SlumpMode::None)},
                                   {"USEZ", codeof(SlumpMode::Usez)},   {"ADDZ", codeof(SlumpMode::Addz)},
                                   {"SUBZ", codeof(SlumpMode::Subz)}};
constexpr WordCode kSlumpframe[] = {{"", codeof(SlumpFrame::Fcid)}, {"FCID", codeof(SlumpFrame::Fcid)}, {"VCID", codeof(SlumpFrame::Vcid)}};
// Same codes and same default as kSlumpframe, plus INCID, which is a word for the output frame
// only.
constexpr WordCode kSlumpout[] = {{"", codeof(SlumpFrame::Fcid)},
                                  {"FCID", codeof(SlumpFrame::Fcid)},
                                  {"VCID", codeof(SlumpFrame::Vcid)},
                                  {"INCID", codeof(SlumpFrame::Incid)}};
constexpr WordCode kYesNo[] = {{"", 0}, {"NO", 0}, {"YES", 1}};
constexpr WordCode kDatumsel[] = {{"PROP", kSelProp}, {"ELEM", kSelElem}, {"NODE", kSelNode}, {"NAME", kSelName},
                                  {"SURFACE", kSelDatumBySurface}};
// The code for no mode is 2, not 0: 0 is SURF. A test against zero therefore does not find a blank
// or NONE field.
constexpr WordCode kDatummode[] = {{"", 2}, {"NONE", 2}, {"SURF", 0}, {"CB", 1}};

// Blank means ALL here, while in kPowsub below blank means NONE. An empty field thus turns the one
// subtraction fully on and leaves the other off.
constexpr WordCode kRbsub[] = {{"NONE", kRbsubNone}, {"DEC", kRbsubDec}, {"", kRbsubAll}, {"ALL", kRbsubAll}, {"BFP", kRbsubBfp}};
// ROC is a second word for ROC3D. ROC3D comes first, so it is the word wordof gives back for
// kPowsubRoc3d.
constexpr WordCode kPowsub[] = {{"", kPowsubNone},       {"NONE", kPowsubNone},   {"SAG", kPowsubSag}, {"NORM", kPowsubNorm},
                                {"ROC1D", kPowsubRoc1d}, {"ROC3D", kPowsubRoc3d}, {"ROC", kPowsubRoc3d}};
// The entries common to the three fit tables, kept in a macro because one array initializer cannot
// be spliced into another. The list has no outer braces and no trailing comma, so each table can
// use it alone or add entries after a comma. Blank is 10, the same as ZRN, and no fit has to be
// asked for with NONE, code 0; in kShape a blank is 0.
#define MARVEX_FIT_COMMON                                                                                  \
    {"NONE", 0}, {"", 10}, {"ZRN", 10}, {"ZRN1", 11}, {"ZFR", 12}, {"ZFR1", 13}, {"EZRN", 14},             \
        {"EZRN1", 15}, {"ZFE", 16}, {"ZFE1", 17}, {"AZRN", 20}, {"AZRN1", 21}, {"ASPH", 30},               \
        {"ASPH1", 31}, {"ASPHE", 32}, {"ASPHE1", 33}, {"QCON", 34}, {"QBFS", 36}, {"XY", 40}, {"XY1", 41}, \
        {"AXY", 42}, {"XAY", 43}, {"AXAY", 44}, {"LEG", 50}, {"LEG1", 51}, {"FLG", 100}, {"FLG1", 101},    \
        {"GRLEG", 150}, {"GRLEG1", 151}
constexpr WordCode kFitpoly[] = {MARVEX_FIT_COMMON, {"QFREE", 18}, {"CHBY", 52}, {"CHBY1", 53}};
// CHBY and CHBY1 are left out here, so codes 52 and 53 exist only in kFitpoly among the fit
// tables. QFREE, code 18, is in both of these but not in kFitpha.
constexpr WordCode kFitpolyLarge[] = {MARVEX_FIT_COMMON, {"QFREE", 18}};
constexpr WordCode kFitpha[] = {MARVEX_FIT_COMMON};
#undef MARVEX_FIT_COMMON
constexpr WordCode kFit3d[] = {{"", codeof(Fit3dForm::None)}, {"NONE", codeof(Fit3dForm::None)}, {"ZPOW", codeof(Fit3dForm::Zpow)}};

}  // namespace

// The arrays above are local to this file and differ in length; these names give them one type,
// Words, for use elsewhere. A const at namespace scope is itself local unless an earlier
// declaration makes it extern, so a new table needs such a declaration in an included header as
// well as its line here.
const Words soltypewords = kSoltype;
const Words radcorwords = kRadcor;
const Words sagnormwords = kSagNorm;
const Words feaprogwords = kFeaprog;
const Words nasflavourwords = kNasflavour;
const Words lenunitwords = kLenunit;
const Words feapostwords = kFeapost;
const Words tempunitwords = kTempunit;
const Words forceunitwords = kForceunit;
const Words optprogwords = kOptprog;
const Words symmtypewords = kSymmtype;
const Words diagprtwords = kDiagprt;

const Words seltypewords = kSeltype;
const Words segseltypewords = kSegSeltype;
const Words signwords = kSign;
const Words gratypewords = kGratype;
const Words namerefwords = kNameref;
const Words shapewords = kShape;
const Words geomunitwords = kGeomunit;
const Words segaxiswords = kSegaxis;
const Words offframewords = kOffframe;
const Words segframewords = kSegframe;
const Words phasetypewords = kPhasetype;
const Words aperwords = kAper;
const Words logicwords = kLogic;
const Words fitwtwords = kFitwt;
const Words rbwtwords = kRbwt;
const Words meshshapewords = kMeshshape;
const Words slumpmodewords = kSlumpmode;
const Words slumpframewords = kSlumpframe;
const Words slumpoutwords = kSlumpout;
const Words yesnowords = kYesNo;
const Words datumselwords = kDatumsel;
const Words datummodewords = kDatummode;

const Words rbsubwords = kRbsub;
const Words powsubwords = kPowsub;
const Words fitpolywords = kFitpoly;
const Words fitpolylargewords = kFitpolyLarge;
const Words fitphawords = kFitpha;
const Words fit3dwords = kFit3d;

// The way back from a code to its word, by a linear search in table order. Where several words
// share a code the first one that is not blank wins, so entry order matters: put the preferred
// word first. In kFeaprog code 0 passes over the blank entry and gives NONE; in kShape it gives
// FLAT.
std::string_view wordof(Words words, int code)
{
    for (const WordCode& w : words)
        if (w.code == code && !w.word.empty()) return w.word;
    // An empty result always means that the code has no word in this table, since the loop never
    // returns a blank one. Code 4 in kFeaprog ends here.
    return {};
}

}  // namespace marvex
