// The data fields of one bulk-data card gathered from its lines. Each line gives its
// fields in the width its own first columns say, so a large-field card may go on in small
// field and the reverse: a small-field line gives eight 8-column fields (columns 9-72), a
// large-field line four 16-column fields, a free-field line the eight values after its
// first one. The fields of a card are numbered from 0 (the field after the keyword) in the
// order its lines give them.
//
// Fields are views into the lines; numbers are read from them in place, and only the fields
// a reader asks for are read (the orientation angles and offsets after an element's grids
// are never looked at).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/nastran_bulkline.hpp"
#include "model/nastran_walk.hpp"

namespace marvex {

struct RunContext;

struct CardFields {
    static constexpr int kFields = 48;
    static constexpr int kLines = 8;
    std::array<std::string_view, kFields> text{};
    std::array<std::uint8_t, kFields> from{};   // line of each field
    std::array<bool, kFields> listed{};         // from a free-field line: no implied decimals
    std::array<CardLine, kLines> lines{};
    std::array<std::vector<std::string>, kLines> values;  // free-field values per line
    int nlines = 0;
    int count = 0;
};

// Data field k (0-based, after the keyword) of a small-field card line: its eight columns,
// fewer where the line ends, empty past the line's end.
inline std::string_view smallfield(std::string_view card, int k)
{
    auto c = static_cast<std::size_t>(8 + 8 * k);
    return c < card.size() ? card.substr(c, 8) : std::string_view();
}

// Starts a card at its first line, read in `form`.
void startcard(CardFields& cf, const CardLine& line, FieldForm form);
// Adds a continuation line in its own form (contform). False when the card holds as many
// lines as it can.
bool addcontinuation(CardFields& cf, const CardLine& line);

// Field k as an integer or a real (`decimals` implied decimal places in fixed fields; a
// free-field value is read as written). A field the card does not have reads 0. On a field
// that is not a number of that kind, the run stops with the format error of `item`,
// showing the line the field stands on.
void cardint(RunContext& ctx, std::string_view item, const CardFields& cf, int k, int& out);
void cardreal(RunContext& ctx, std::string_view item, const CardFields& cf, int k, int decimals, double& out);

// The same without the stop, for decoding on any thread: false when field k is not a
// number of that kind (the fault is that of the line cf.lines[cf.from[k]]).
bool cardintok(const CardFields& cf, int k, int& out);
bool cardrealok(const CardFields& cf, int k, int decimals, double& out);

}  // namespace marvex
