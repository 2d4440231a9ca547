// Zemax biconic Zernike and anamorphic user surfaces: a biconic prescription fitted with
// standard Zernikes becomes Zemax's BICONICZ surface; an anamorphic prescription fitted
// with standard Zernikes becomes the user surface of "marvex_zemax_anamr_szrn.dll", whose
// first eight extra data carry the prescription's anamorphic terms. The Zernike values w
// come from the standard Zernike ordering of the polynomial writer, already scaled.
#pragma once

#include <array>
#include <vector>

namespace marvex {

struct RunContext;
struct ZmxSurfJob;

// The eight anamorphic extra data of surface `sid`: prescription entries of first index 2
// to 5 put their first value at places 1-4 and their second at places 5-8 (index 0 unused);
// a later entry with the same first index replaces an earlier one.
std::array<double, 9> zmxanamorphdata(const RunContext& ctx, int sid);

// w[1..nz] in Zemax's standard Zernike order.
void zmxbiconic(RunContext& ctx, const ZmxSurfJob& job, const std::vector<double>& w, int nz);
void zmxanamorphic(RunContext& ctx, const ZmxSurfJob& job, const std::vector<double>& w, int nz);

}  // namespace marvex
