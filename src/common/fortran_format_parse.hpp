// Parsed Fortran FORMAT texts, shared by the formatted writer and the formatted reader.
// Formats are parsed once and cached by their text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marvex::fmtparse {

enum class Op {
    Int, Fixed, Exp, Sci, Eng, DExp, Gen, Alpha, Logical,  // data descriptors
    Skip, Tab, TabLeft, TabRight, Slash, Scale, Colon, Literal, SignPlus, SignDefault,
    Group,
    BlankNull, BlankZero,  // BN / BZ: how blanks in numeric input fields read
};

struct Node {
    Op op = Op::Literal;
    int repeat = 1;
    int w = -1;  // -1: not given
    int d = -1;
    int e = -1;
    int m = -1;
    std::string text;
    std::vector<Node> children;
};

struct Format {
    std::vector<Node> items;  // top level
    int reversion = 0;        // index in items where reversion restarts
    bool hasdata = false;
};

inline bool isdata(Op op) { return op <= Op::Logical; }

// The parsed form of a format text (throws std::invalid_argument on a malformed format).
const Format& cachedformat(std::string_view text);

}  // namespace marvex::fmtparse
