// The CGNS codes as the flow-model conversion uses them: the names of units, zone types
// and element types printed in the report, how many nodes the conversion keeps of each
// element type, and the bulk-data card each type becomes.
#pragma once

#include <string>
#include <string_view>

namespace marvex {

// Report names, 32 characters, blank-padded; a code outside the table gives blanks.
std::string massunitname(int code);
std::string lengthunitname(int code);
std::string timeunitname(int code);
std::string tempunitname(int code);
std::string angleunitname(int code);
std::string zonetypename(int code);
std::string elemtypename(int code);

// Nodes kept of an element of this CGNS type (corners of solids; QUAD_9 drops its centre);
// 0 for types the conversion does not keep.
int cgnsnpe(int type);

// The bulk-data card of a kept element type, 8 characters ("CTRIA3  ", ...); blanks for
// types that keep no node.
std::string_view cgnscard(int type);

// Length of a name without its trailing blanks, looked at within its first `length`
// characters; 0 for a blank name or a length of 0 or less.
int lentrim(std::string_view s, int length);

}  // namespace marvex
