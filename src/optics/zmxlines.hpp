// Pieces of the Zemax macro (ZPL) lines that the rigid-body, polynomial and grid writers
// share: the surface reference of a SURP command in either dialect, the fixed number
// forms, the warning lines, and the PARAM switches of the Zemax output.
//
// A SURP command addresses a surface either by its Zemax surface number (the optic id,
// "SURP 005") or, under PARAM ZEMAX1 YES, through the macro array that the macro's header
// fills from the user's answers ("SURP surf_pntr(003)", indexed by the surface slot).
#pragma once

#include "common/angles.hpp"
#include "optics/opticsnames.hpp"

#include <string>
#include <string_view>

namespace marvex {

struct RunContext;

inline constexpr double kZmxTwoPi = 6.283185307179586;

// A surface number in three digits with leading zeros; all its digits above 999.
std::string zmxsurfnum(int n);
// "SURP NNN" with the Zemax surface number, or "SURP surf_pntr(NNN)" with the slot.
std::string zmxsurp(bool pntr, int number);
// A real in the 22-column form with 15 decimals and one digit before the point.
std::string zmxe22(double v);
// A list-directed warning line: the text, then the integer in 12 columns.
std::string zmxtextint(std::string_view text, long long v);
// The separator comment: "! " and 78 dashes.
std::string zmxseparator();

// PARAM switches of the Zemax output, as the option checks keep them.
// ZEMAX1 YES and a macro of kinds 1 to 4, the kinds whose header declares and fills
// surf_pntr; the path-difference and diffractive macros address surfaces by number.
bool zmxpntr(const RunContext& ctx, OptFileKind kind);
bool zmxcheck(const RunContext& ctx);   // CHECK YES and the check file open

// The optics macro channel.
int zmxunit(const RunContext& ctx);

}  // namespace marvex
