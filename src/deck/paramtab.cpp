// The PARAM table. Adding a parameter is one row here; the card handler and setdefaults
// need no change.
#include "deck/paramtab.hpp"



namespace marvex {

namespace {

constexpr WordCode kParamtabNoYes[] = {{"NO", 0}, {"YES", 1}};
constexpr WordCode kTodn[] = {{"ABS", 0}, {"CRR", 1}};
constexpr WordCode kOutnas[] = {{"NO", 0}, {"YES", 2}, {"DEBUG", 3}};
constexpr WordCode kCoupdmp[] = {{"AUTO", 0}, {"UNCOUP", -1}, {"COUP", 1}};
constexpr WordCode kEqncorr[] = {{"CORR", 0}, {"CORR1", 1}, {"CORR2", 2}, {"NOCORR", -1}};
constexpr WordCode kOutans[] = {{"NO", 0}, {"YES", 2}};
constexpr WordCode kAloptm[] = {{"GENETIC", 0}, {"FULLPRM", 1}};
constexpr WordCode kParamtabLevel[] = {{"NONE", 0}, {"STD", 1}, {"MED", 2}, {"HIGH", 3}, {"DEBUG", 4}};
constexpr WordCode kHex8int[] = {{"NO", 0}, {"YES", 1}, {"H20", 2}};
constexpr WordCode kOmacwrt[] = {{"ALL", 0}, {"SUBONLY", 1}, {"NOSUB", 2}};
constexpr WordCode kOldroc[] = {{"NO", 0}, {"YES", 1}, {"V18B", 2}};
constexpr WordCode kDrocwrt[] = {{"DROC", 0}, {"NROC", 1}};

using K = ParamKind;
using F = ParamForms;

constexpr double paramtab_sp(float v) { return static_cast<double>(v); }

const ParamDef kParams[] = {
    // word-valued
    {"ZEMAX1", 1, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"DISPOLD", 4, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"TODN", 5, K::Word, F::Both, 0, kTodn, 0},
    {"NODATA", 6, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"OUT2D", 7, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"OUTMESH", 12, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"OUTNAS", 13, K::Word, F::Both, 0, kOutnas, 0},
    {"ZEROSLP", 14, K::Word, F::Both, 1, kParamtabNoYes, 1},
    {"NOROC", 16, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"COUPDMP", 17, K::Word, F::Both, 0, kCoupdmp, 0},
    {"EQNCORR", 18, K::Word, F::Both, 0, kEqncorr, 0},
    {"COMBRB", 21, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"TESTDB", 22, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"LININT", 23, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"PATSTR", 25, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"OUTANS", 26, K::Word, F::Both, 0, kOutans, 0},
    {"OUTCGNS", 27, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"COMBRMS", 29, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {"ALOPTM", 31, K::Word, F::Both, 0, kAloptm, 0},
    {"DR3TEST", 32, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {"ACTCHK", 33, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {"ACTDIAG", 34, K::Word, F::BothStarred, 0, kParamtabLevel, 0},
    {"HEX8INT", 37, K::Word, F::SmallOnly, 0, kHex8int, 0},
    {"SUBOPT", 38, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {"OMITPTH", 39, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {"KEEPAMVX", 40, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {"XHITOUT", 41, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"OMACWRT", 42, K::Word, F::SmallOnly, 0, kOmacwrt, 0},
    {"WFEBIAS", 43, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"SYSCHK", 44, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"SKIPFAC", 45, K::Word, F::SmallOnly, 1, kParamtabNoYes, 1},
    {"WFETILT", 46, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"PRTFACT", 47, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"IGNPNTS", 48, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"IGNCELL", 49, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"OLDROC", 50, K::Word, F::SmallOnly, 0, kOldroc, 0},
    {"CIMSOU", 51, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"NODATUM", 52, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"SKIPMOD", 53, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"OUTGMAT", 54, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"OUTFP", 55, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"COVFNAM", 56, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"E-TABLE", 57, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"COVUDS", 58, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"ACTMAT", 59, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"DMPOLD", 60, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {"DROCWRT", 62, K::Word, F::SmallOnly, 0, kDrocwrt, 0},
    {"CHECK", 100, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    // integer-valued
    {"OUTSMCS", 3, K::Int, F::Both, -1, {}, 0},
    {"TESTOUT", 8, K::Int, F::Both, 0, {}, 0},
    {"MAXDIS", 9, K::Int, F::Both, 0, {}, 0},
    {"MAXACT", 10, K::Int, F::Both, 0, {}, 0},
    {"MAXPOL", 11, K::Int, F::Both, 0, {}, 0},
    {"NCLOS3D", 15, K::Int, F::Both, 0, {}, 0},
    {"EQNBLK", 19, K::Int, F::Both, 0, {}, 0},
    {"NLPASS", 20, K::Int, F::Both, 0, {}, 0},
    {"NCTYPE", 28, K::Int, F::Both, 0, {}, 0},
    {"ACTLOOP", 35, K::Int, F::BothStarred, 0, {}, 0},
    {"ACTMODS", 36, K::Int, F::BothStarred, 0, {}, 0},
    {"92", 92, K::Int, F::SmallOnly, 0, {}, 0},
    {"93", 93, K::Int, F::SmallOnly, 0, {}, 0},
    {"94", 94, K::Int, F::SmallOnly, 0, {}, 0},
    {"95", 95, K::Int, F::SmallOnly, 0, {}, 0},
    {"96", 96, K::Int, F::SmallOnly, 0, {}, 0},
    {"97", 97, K::Int, F::Both, 1, {}, 0},
    {"98", 98, K::Int, F::Both, 0, {}, 0},
    {"99", 99, K::Int, F::Both, 0, {}, 0},
    {"CONVLOS", 1, K::Convlos, F::SmallOnly, 0, {}, 0},
    // real-valued
    {"DFREQ", 1, K::Real, F::Both, 0, {}, 0},
    {"PRETOL", 2, K::Real, F::Both, 0, {}, 0},
    {"LOSZERO", 3, K::Real, F::Both, 1e-10, {}, 0},
    {"ROTZERO", 4, K::Real, F::Both, 1e-18, {}, 0},
    {"FSTTOL", 5, K::Real, F::Both, paramtab_sp(0.001f), {}, 0},
    {"UTINY", 6, K::Real, F::Both, 0, {}, 0},
    {"APERTOL", 7, K::Real, F::Both, paramtab_sp(0.001f), {}, 0},
    {"TOL2D", 8, K::Real, F::Both, paramtab_sp(0.01f), {}, 0},
    // version labels
    {"ABQVER", 1, K::Label, F::Both, 0, {}, 0},
    {"SWSIMVER", 2, K::Label, F::Both, 0, {}, 0},
    {"ZOSVER", 3, K::Label, F::Both, 0, {}, 0},
    {"COVVER", 4, K::Label, F::Both, 0, {}, 0},
};

// True when `field` holds `name` left-justified and nothing else.
bool namematch(std::string_view field, std::string_view name)
{
    if (field.size() < name.size() || field.substr(0, name.size()) != name) return false;
    return field.substr(name.size()).find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::span<const ParamDef> paramtable()
{
    return kParams;
}

const ParamDef* findparam(std::string_view field, bool large)
{
    for (const ParamDef& def : kParams) {
        if (!large) {
            if (namematch(field, def.name)) return &def;
            continue;
        }
        if (def.forms == ParamForms::SmallOnly) continue;
        if (def.forms == ParamForms::BothStarred) {
            if (field.size() > def.name.size() && field.substr(0, def.name.size()) == def.name &&
                namematch(field.substr(def.name.size()), "*"))
                return &def;
        } else if (namematch(field, def.name)) {
            return &def;
        }
    }
    return nullptr;
}

}  // namespace marvex
