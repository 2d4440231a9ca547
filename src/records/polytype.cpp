// The `polytype` code table and its look-ups.
#include "records/polytype.hpp"

#include <array>

namespace marvex {

namespace {

// Row 0 must stay the code 0 row, since polytypebyname returns it for FLAT. The array length must
// match the rows: a larger one would add blank rows with code 0 and an empty name.
constexpr std::array<PolyTypeInfo, 42> kTable{{
    {0, "NONE", true, false},     {1, "CONIC", true, false},   {2, "BICONIC", true, false},
    {3, "ANAMOR", true, false},   {4, "XTOROID", true, false}, {5, "YTOROID", true, false},
    {10, "ZRN", true, true},      {11, "ZRN1", true, true},    {12, "ZFR", true, true},
    {13, "ZFR1", true, true},     {14, "EZRN", true, true},    {15, "EZRN1", true, true},
    {16, "ZFE", true, true},      {17, "ZFE1", true, true},    {18, "QFREE", false, true},
    {20, "AZRN", true, true},     {21, "AZRN1", true, true},   {30, "ASPH", true, true},
    {31, "ASPH1", true, true},    {32, "ASPHE", true, true},   {33, "ASPHE1", true, true},
    {34, "QCON", true, true},     {35, "QCON1", false, false}, {36, "QBFS", true, true},
    {37, "QBFS1", false, false},  {40, "XY", true, true},      {41, "XY1", true, true},
    {42, "AXY", true, true},      {43, "XAY", true, true},     {44, "AXAY", true, true},
    {49, "TILTED", true, false},  {50, "LEG", true, true},     {51, "LEG1", true, true},
    {52, "CHBY", true, true},     {53, "CHBY1", true, true},   {90, "FEA", true, false},
    {99, "GRCONIC", true, false}, {100, "FLG", true, true},    {101, "FLG1", true, true},
    {150, "GRLEG", true, true},   {151, "GRLEG1", true, true}, {160, "OGIVE", true, false},
}};

}  // namespace

// Codes have gaps, so the rows are searched by value, not indexed. Code 19 gives nullptr although
// iszernike(19) is true. The row is static and must not be freed.
const PolyTypeInfo* polytypeinfo(int code)
{
    for (const auto& row : kTable)
        if (row.code == code) return &row;
    return nullptr;
}

const PolyTypeInfo* polytypebyname(std::string_view name)
{
    // FLAT shares code 0 with NONE and has no row of its own, so looking up its name and printing
    // the code gives NONE.
    if (name == "FLAT") return &kTable[0];
    for (const auto& row : kTable)
        if (row.name == name) return &row;
    return nullptr;
}

std::string_view polytypename(int code)
{
    const PolyTypeInfo* row = polytypeinfo(code);
    return row ? row->name : std::string_view{};
}

// Both orders are overwritten whatever t is, and t is not checked against the table: ZFR1 gives 12
// and 5, ZFE gives 30 and 7, while EZRN or an unknown code gives 8 and 6.
void fitorderdefaults(int t, int& a, int& b)
{
    if (t == polytype::ZFR || t == polytype::ZFR1) {
        a = 12, b = 5;
    } else if (t == polytype::ZFE || t == polytype::ZFE1) {
        a = 30, b = 7;
    } else {
        a = 8, b = 6;
    }
}

}  // namespace marvex
