// The sources of the cases, one set named here once with its labels: where each case of the
// case table comes from (`CaseRow::srctype`, `ActRow::actsrc`), the source a combination
// term names (DLCOMB and ALCOMB field 4: FEA .. ZINT), the case kind of an actuator of the
// layout search (GENTYP) and the case types of the Monte Carlo cards (`McCaseType`: a
// disturbance type holds its source's code, an actuator type adds `kMcActOffset`). The codes
// are the numbers the case rows store and the reports print; they enter arithmetic (the
// Monte Carlo offset, the case keys), so the set is an unscoped enumeration.
#pragma once

#include <string_view>

namespace marvex {

// `srctype` codes of a case's source.
namespace srctype {
enum Code : int {
    kFea = 1,      // FE results
    kVec = 2,      // vector cases
    kPol = 3,      // polynomial cases
    kHit = 4,      // hit maps
    kZint = 5,     // Zernike files
    kLinComb = 6,  // load combinations
    kAugAct = 7,   // the rigid-body augmentation actuator cases
};
}  // namespace srctype

constexpr int codeof(srctype::Code c) { return c; }

// FEA, VEC, POL, HIT and ZINT: the sources a combination term names.
constexpr bool combsource(int code)
{
    return code == srctype::kFea || code == srctype::kVec || code == srctype::kPol || code == srctype::kHit ||
           code == srctype::kZint;
}

// The labels of every source: the four-character name of the case lists and the
// eleven-character label of the report and file headers ("FEA Case ID").
struct SrcLabel {
    srctype::Code code;
    std::string_view name;
    std::string_view longname;
};

inline constexpr SrcLabel kSrcLabels[] = {
    {srctype::kFea, "FEA ", "FEA Case ID"},     {srctype::kVec, "VEC ", "VEC Case ID"},
    {srctype::kPol, "POL ", "POL Case ID"},     {srctype::kHit, "HIT ", "HIT Case ID"},
    {srctype::kZint, "ZINT", "ZRN Case ID"},    {srctype::kLinComb, "    ", "Lin Comb ID"},
    {srctype::kAugAct, "    ", "AUG Actr ID"},
};

// The four-character name of a source code (blanks for a code that is no source, and for
// the combinations and augmentation cases).
constexpr std::string_view srcname(int code)
{
    for (const SrcLabel& l : kSrcLabels)
        if (l.code == code) return l.name;
    return "    ";
}

// The eleven-character label of a source code (blanks for a code that is no source).
constexpr std::string_view srclongname(int code)
{
    for (const SrcLabel& l : kSrcLabels)
        if (l.code == code) return l.longname;
    return "           ";
}

}  // namespace marvex
