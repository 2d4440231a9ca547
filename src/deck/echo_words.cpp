// The word tables of the input echo.
#include "deck/echo_words.hpp"

#include <span>

#include "records/polytype.hpp"
#include "records/rec_surface.hpp"

namespace marvex::echo {

namespace {

// Turns stored codes into the words that the echo prints beside them. The word functions hand
// their code to lookup together with one constant table, using codeof first where the argument is
// an enumeration. A code without a row gives an empty word, so the echo still shows the number and
// nothing fails. Only geometryword works without a table: it answers FLAT itself and leaves the
// other shapes to polytypename.
struct CodeWord {
    int code;
    std::string_view word;
};

// Scans the table from the top and returns the first match. The codes have gaps and negative
// values, so they cannot serve as indexes, and the order of the rows matters only if a code is
// repeated. The returned view points into the table's string literal and stays valid for the whole
// run.
std::string_view lookup(std::span<const CodeWord> table, int code)
{
    for (const CodeWord& row : table)
        if (row.code == code) return row.word;
    return {};
}

// The rows hold plain numbers, so they have to be kept in step with the codes of SolType by hand.
// The negative codes are ordinary rows: -5 gives SLUMP.
constexpr CodeWord kSolution[] = {{0, "FIT"},   {1, "ACT"},   {2, "HARM"},     {3, "RAND"},   {4, "TRAN"},
                                  {5, "DNDT"},  {6, "DNDS"},  {7, "BIRE"},     {8, "DNDE"},   {9, "AERO"},
                                  {-1, "EQNGEN"}, {-5, "SLUMP"}, {-10, "SLOAD"}};
// The numbering has gaps: 4, 7 and 8 have no row and print without a word.
constexpr CodeWord kEchoFeaprog[] = {{0, "NONE"}, {1, "NASTRAN"}, {2, "ANSYS"}, {3, "COSMOS"},  {5, "ABAQUS"},
                                 {6, "MARC"}, {9, "CGNS"},    {10, "OFLOW"}, {11, "SWSIMUL"}};
constexpr CodeWord kEchoFeapost[] = {{0, "Free"},  {1, "PATRAN"}, {2, "ANSYS"}, {3, "COSMOS"},
                                 {4, "FEMAP"}, {5, "ABAQUS"}, {6, "MENTAT"}};
// Written with the enumerators, so these rows follow if the codes are renumbered, unlike the
// tables that hold bare numbers.
constexpr CodeWord kEchoOptprog[] = {{codeof(OptProg::None), "None"},
                                     {codeof(OptProg::Codev), "CODEV"},
                                     {codeof(OptProg::Zemax), "ZEMAX"},
                                     {codeof(OptProg::Oslo), "OSLO"}};
constexpr CodeWord kSymmetry[] = {{0, "Symm-Symm"}, {1, "Symm-Anti"}, {2, "Anti-Anti"}, {3, "Anti-Symm"},
                                  {4, "Axi-Symm"}};
constexpr CodeWord kSurfdef[] = {{kSelProp, "By Property range"},  {kSelElem, "By Element range"}, {kSelNode, "By Node range"},
                                 {kSelName, "By Named Component"}, {kSelMesh, "Mesh internally"},  {kSelSegmented, "Segmented Optic"}};
// The surface table without its last row: a lens has no word for kSelSegmented, so that code would
// print as a bare number.
constexpr CodeWord kLensdef[] = {{kSelProp, "By Property range"}, {kSelElem, "By Element range"}, {kSelNode, "By Node range"},
                                 {kSelName, "By Named Component"}, {kSelMesh, "Mesh internally"}};
// A sign of 0 reads the same as +1; only -1 turns the direction of the bump.
constexpr CodeWord kEchoSign[] = {{0, "CodeV int only: + =>bump"}, {1, "CodeV int only: + =>bump"},
                              {-1, "CodeV int only: - =>bump"}};
constexpr CodeWord kGrating[] = {{0, "No grating/phase"}, {1, "Linear grating"}, {2, "Phase surface"}};
// By the stored subtraction codes: NONE -1, DEC 0, ALL 1, BFP 2.
constexpr CodeWord kEchoRbsub[] = {{-1, "None"}, {0, "Decenter only"}, {1, "Rigid Body motion"},
                               {2, "Best fit plane"}};
// Codes 1 and 2 name the data the power is taken from, while 3 and 4 name a best fit of the radius
// change.
constexpr CodeWord kEchoPowsub[] = {{0, "None"},           {1, "Power from Sag"},     {2, "Power from Normal"},
                                {3, "Best delta-RoC"}, {4, "Best delta-RoC 3D"}};
// Serves the fit options, the grating and phase fits and the disturbance blocks alike. AMP and RMS
// forms of one family are separate codes, as 12 and 13 for the Fringe Zernikes, and some families
// have only the AMP form. The numbering is not continuous: 35, for example, has no row.
constexpr CodeWord kPolytype[] = {
    {10, "Standard Zernike AMP=1"}, {11, "Zemax Std Zernike RMS=1"}, {12, "Fringe Zernike AMP=1"},
    {13, "Fringe Zernike RMS=1"},   {20, "Annular Zernike AMP=1"},   {21, "Annular Zernike RMS=1"},
    {30, "Asphere AMP=1"},          {31, "Asphere RMS=1"},           {32, "Asphere-Even AMP=1"},
    {33, "Asphere-Even RMS=1"},     {34, "Forbes QCON AMP=1"},       {36, "Forbes QBFS AMP=1"},
    {40, "XY Poly AMP=1"},          {41, "XY Poly RMS=1"},           {42, "AXY Poly AMP=1"},
    {43, "XAY Poly AMP=1"},         {44, "AXAY Poly AMP=1"},         {50, "Legendre AMP=1"},
    {51, "Legendre RMS=1"},         {52, "Chebyshev AMP=1"},         {100, "Four-Leg AMP=1"},
    {101, "Four-Leg RMS=1"},        {150, "GR-Leg AMP=1"},           {151, "GR-Leg RMS=1"}};
// The codes from 101 up are the axial shapes; 104 is the axial counterpart of sector 4.
constexpr CodeWord kAperShape[] = {{0, "None"},        {1, "Elliptical"}, {2, "Rectangular"},
                                   {3, "Hexagonal"},   {4, "Sector"},     {101, "Axial"},
                                   {104, "Axial sector"}};
// Looked up with the same shape code as kAperShape, so a new shape needs a row in both tables.
// Shape 0 has no sizes and therefore no row.
constexpr CodeWord kAperSize[] = {{1, "Semi-axes X, Y"},     {2, "Half-widths X, Y"},   {3, "R-pt, Ang-pt"},
                                  {4, "Radius, Half-angle"}, {101, "Axial limit"},      {104, "Axial limit, Half-angle"}};
// Used for the polynomial fit weight and for the rigid body and radius weight. The echo prints the
// fit weight first, so "Same as above" under -1 points to the line before it.
constexpr CodeWord kAreaWeight[] = {{-1, "Same as above"}, {0, "Element area"}, {1, "All equal"}, {2, "Oload Id"},
                                    {3, "VecFile Id"},     {4, "Prop Id"},      {5, "Elem Id"},   {6, "Node Id"},
                                    {7, "Named Component"}};
constexpr CodeWord kComponent[] = {{codeof(DispComp::Sag), "Axial Sag"}, {codeof(DispComp::Norm), "Surface Normal"}};
constexpr CodeWord kForm[] = {{codeof(CoefForm::Mag), "Magnitude & Phase"}, {codeof(CoefForm::Ab), "Cos & Sin coeff"}};
// Any source code other than 1 or 2 leaves the word empty.
constexpr CodeWord kPolySource[] = {{1, "DATA in Mvx file"}, {2, "FREE format file"}};

}  // namespace

std::string_view solutionword(SolType c) { return lookup(kSolution, codeof(c)); }
std::string_view feaprogword(FeaProg c) { return lookup(kEchoFeaprog, codeof(c)); }
std::string_view feapostword(FeaPost c) { return lookup(kEchoFeapost, codeof(c)); }
std::string_view optprogword(OptProg c) { return lookup(kEchoOptprog, codeof(c)); }
std::string_view symmetryword(SymmType c) { return lookup(kSymmetry, codeof(c)); }
// The selection, sign and polynomial codes are stored as plain integers, so these functions take
// an int and need no codeof.
std::string_view surfdefword(int c) { return lookup(kSurfdef, c); }
std::string_view lensdefword(int c) { return lookup(kLensdef, c); }
std::string_view signword(int c) { return lookup(kEchoSign, c); }
std::string_view gratingword(int c) { return lookup(kGrating, c); }
std::string_view rbsubword(int c) { return lookup(kEchoRbsub, c); }
std::string_view powsubword(int c) { return lookup(kEchoPowsub, c); }
std::string_view polytypeword(int c) { return lookup(kPolytype, c); }
std::string_view apershapeword(int c) { return lookup(kAperShape, c); }
std::string_view apersizeword(int c) { return lookup(kAperSize, c); }
std::string_view areaweightword(int c) { return lookup(kAreaWeight, c); }
std::string_view componentword(DispComp c) { return lookup(kComponent, codeof(c)); }
std::string_view formword(CoefForm f) { return lookup(kForm, codeof(f)); }
std::string_view polysourceword(int c) { return lookup(kPolySource, c); }

std::string_view geometryword(int c)
{
    // FLAT is tested first, so polytypename is not asked about it. The explicit string_view gives
    // the literal a view type in the conditional.
    return c == polytype::FLAT ? std::string_view("FLAT") : polytypename(c);
}

}  // namespace marvex::echo
