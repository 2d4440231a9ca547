// Names of the array files for the optics programs. One builder serves the array runs that
// write the files and the CODE V and Zemax writers that attach or import them, so the name
// attached is the name written:
//   <job><stem><surface>_c<case>[_w<wavelength>][_xo<layer>]<extension>
// The surface part is the slot's optic id in three digits or, with PARAM COVFNAM YES, the
// surface's name line. Numbers are written with leading zeros to three digits (two for the
// wavelength number) and with all their digits when they are larger, so no number is ever
// cut or starred and two arrays of different cases, layers or optics never share a name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;

// A number with leading zeros to at least `digits` digits, all digits kept ("007", "1234";
// a negative number keeps its sign in front: "-007").
std::string arrnumber(std::int64_t v, int digits);

// The surface part of the names of slot s. `refused` tells why the surface's name line could
// not stand in for the optic id ("" when it was taken or not asked for): a name line holding
// "/", "\", "*" or a control character, a name line "." or "..", or one too long for the
// 492-character name field; the optic id then stands.
struct ArrSurfName {
    std::string text;
    std::string refused;
};
ArrSurfName arrsurfname(const RunContext& ctx, int s, bool namelines);

// Whether the array run names files by surface name lines (PARAM COVFNAM YES).
bool covfnam(const RunContext& ctx);

// The extension of an array file of format fmt (zgrd 1: ".grd" for ZDAT); "" for FEM.
std::string_view arrextension(int fmt, int zgrd);

// The data kinds INPUT, MOD, RSD, ACT and the corrected residual (1 to 5) share the stem
// "_sur_grd_s", so two of them requested on one surface in one format would write one
// file. The kind served first in the run (the smallest code) keeps the plain name; a later
// one gets its own: the kind's deck word after "_" before the extension
// ("job_sur_grd_s001_c001_RSD.int"). This returns that part for data kind `kind` on slot
// s ("" when the name stays plain); the array run and the CODE V attachments share it.
std::string arrkindpart(const RunContext& ctx, int kind, int s);

// The deck word of a data kind ("INPUT", "MOD", "RSD", "ACT", "RSD", "OPD", "BIRCAO",
// "DIFOPD", "POLY"; "" for a code without one).
std::string_view arrkindword(int kind);

// The full name of an array file. wave and layer above 0 add "_w" and "_xo" parts;
// extension is the format's (or "x2.int" for the second interferogram file).
std::string arrfilename(const RunContext& ctx, int kind, std::string_view surfpart, int lc, int wave, int layer,
                        std::string_view extension);

}  // namespace marvex
