// Code tables of the CGNS conversion (the CGNS standard's enumeration names and values).
#include "model/cgns_codes.hpp"

#include <array>

#include "common/fortran_format.hpp"
#include "platform/cgnsio.hpp"

namespace marvex {

namespace {

// Translates CGNS integer codes into report names, kept node counts and bulk-data card names. The
// name tables are indexed directly by the code, so the position of an entry is its meaning and an
// entry may not be moved or left out. The node count and the card name come from two switches over
// the same element types; a type added to one must be added to the other, or a card would lack
// nodes or a kept element its name.
template <std::size_t N>
std::string tablename(const std::array<const char*, N>& names, int code)
{
    // The test on negative codes must come before the cast, which would turn them into huge
    // indexes.
    if (code < 0 || code >= static_cast<int>(N)) return padto("", 32);
    return padto(names[static_cast<std::size_t>(code)], 32);
}

constexpr std::array<const char*, 6> kMass{"Null", "UserDefined", "Kilogram", "Gram", "Slug",
                                           "PoundMass"};
constexpr std::array<const char*, 7> kLength{"Null", "UserDefined", "Meter", "Centimeter",
                                             "Millimeter", "Foot", "Inch"};
constexpr std::array<const char*, 3> kCgnsTime{"Null", "UserDefined", "Second"};
constexpr std::array<const char*, 6> kCgnsTemp{"Null", "UserDefined", "Kelvin", "Celsius", "Rankine",
                                           "Fahrenheit"};
constexpr std::array<const char*, 4> kAngle{"Null", "UserDefined", "Degree", "Radian"};
constexpr std::array<const char*, 4> kZone{"Null", "UserDefined", "Structured", "Unstructured"};
// Code 5 gives TRI_3 and code 17 HEXA_8. Having a name here does not mean being kept: MIXED and
// PYRA_13 are named, but cgnsnpe gives 0 for them.
constexpr std::array<const char*, 24> kElem{
    "Null",     "UserDefined", "NODE",     "BAR_2",    "BAR_3",    "TRI_3",
    "TRI_6",    "QUAD_4",      "QUAD_8",   "QUAD_9",   "TETRA_4",  "TETRA_10",
    "PYRA_5",   "PYRA_14",     "PENTA_6",  "PENTA_15", "PENTA_18", "HEXA_8",
    "HEXA_20",  "HEXA_27",     "MIXED",    "PYRA_13",  "NGON_n",   "NFACE_n"};

}  // namespace

std::string massunitname(int code) { return tablename(kMass, code); }
std::string lengthunitname(int code) { return tablename(kLength, code); }
std::string timeunitname(int code) { return tablename(kCgnsTime, code); }
std::string tempunitname(int code) { return tablename(kCgnsTemp, code); }
std::string angleunitname(int code) { return tablename(kAngle, code); }
std::string zonetypename(int code) { return tablename(kZone, code); }
std::string elemtypename(int code) { return tablename(kElem, code); }

// Triangles and quadrilaterals keep their midside nodes, solids only their corners: TRI_6 keeps 6
// nodes, TETRA_10 keeps 4.
int cgnsnpe(int type)
{
    using namespace cgnscode;
    switch (type) {
    case tri3: return 3;
    case tri6: return 6;
    case quad4: return 4;
    case quad8: case quad9: return 8;
    case tetra4: case tetra10: return 4;
    case pyra5: case pyra14: return 5;
    case penta6: case penta15: case penta18: return 6;
    case hexa8: case hexa20: case hexa27: return 8;
    default: return 0;
    }
}

std::string_view cgnscard(int type)
{
    using namespace cgnscode;
    switch (type) {
    case tri3: return "CTRIA3  ";
    case tri6: return "CTRIA6  ";
    case quad4: return "CQUAD4  ";
    case quad8: case quad9: return "CQUAD8  ";
    case tetra4: case tetra10: return "CTETRA  ";
    case pyra5: case pyra14: return "CPYRA   ";
    case penta6: case penta15: case penta18: return "CPENTA  ";
    case hexa8: case hexa20: case hexa27: return "CHEXA   ";
    default: return "        ";
    }
}

int lentrim(std::string_view s, int length)
{
    // A negative length would become a huge size_t below and let the whole string through.
    if (length <= 0) return 0;
    // With "AB  C" and length 4 the scan starts at the fourth character, drops two blanks and
    // returns 2.
    auto n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(length));
    while (n > 0 && s[n - 1] == ' ') --n;
    return static_cast<int>(n);
}

}  // namespace marvex
