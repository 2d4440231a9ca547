// Family names of the fitted polynomial codes.
#include "poly/polyname.hpp"

#include <string_view>

namespace marvex {

namespace {

// Looks up a polynomial code by a linear scan of one constant table, so the rows may stand in any
// order. A match is copied out and padded, so code 10 gives "ZRN" plus four blanks.
struct NameRow {
    int code;
    std::string_view name;
};

constexpr NameRow kNames[] = {
    {0, "NONE"},
    {10, "ZRN"},    {11, "ZRN1"},   {12, "ZFR"},    {13, "ZFR1"},   {14, "EZRN"},
    {15, "EZRN1"},  {16, "ZFE"},    {17, "ZFE1"},   {20, "AZRN"},   {21, "AZRN1"},
    {30, "ASPH"},   {31, "ASPH1"},  {32, "ASPHE"},  {33, "ASPHE1"}, {34, "QCON"},
    {35, "QCON1"},  {36, "QBFS"},   {37, "QBFS1"},  {40, "XY"},     {41, "XY1"},
    {42, "AXY"},    {43, "XAY"},    {44, "AXAY"},   {50, "LEG"},    {51, "LEG1"},
    {52, "CHBY"},   {53, "CHBY1"},  {100, "FLG"},   {101, "FLG1"},  {150, "GRLEG"},
    {151, "GRLEG1"},
};

}  // namespace

bool polyname7(int t, std::string& name)
{
    for (const NameRow& row : kNames) {
        if (row.code != t) continue;
        name.assign(row.name);
        // resize also cuts, so a table name must not exceed 7 characters.
        name.resize(7, ' ');
        return true;
    }
    return false;
}

}  // namespace marvex
