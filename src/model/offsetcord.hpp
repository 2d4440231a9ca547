// Coordinate systems that the table builder creates itself: the fit frames of surfaces
// given by an offset point (SUROFF/SEGOFF), the systems dragged onto a surface's fit frame
// in SLUMP runs, and the CORD2R* cards written for them (relative to the vertex system on
// "<job>_cord_rel.bdf", relative to basic on "<job>_cord_abs.bdf", and into the slumped
// model).
#pragma once

#include <string>
#include <vector>

#include "common/geometry.hpp"

namespace marvex {

struct RunContext;
struct CordCards;
struct CordTab;

// The three defining points of an offset frame at the surface point (x, y, z) with slopes
// zx, zy: A the point, B one unit along the surface normal, C one unit along the clocking
// direction (angle in degrees) in the x-y plane.
void offsetpts(double x, double y, double z, double zx, double zy, Vec3& a, Vec3& b, Vec3& c, double angle);

// The three lines of a large-field CORD card: `name` is "CORD2R* ", "CORD2C* " or "CORD2S* ".
std::vector<std::string> cordcardlarge(std::string_view name, int id, int ref, const Vec3& a, const Vec3& b,
                                       const Vec3& c);

// Steps of the table builder: the offset systems appended to the definitions, the
// dragged systems redefined (SLUMP runs) and the created systems copied relative to basic.
void createoffsets(RunContext& ctx, CordCards& defs, int& count);
void dragcords(RunContext& ctx, CordCards& defs, int count);
void abscopies(RunContext& ctx);

// Writes the systems of a table with an id above 0 as small-field CORD2R, CORD2C or
// CORD2S cards (A the origin, B on the z axis, C on the x axis), for the model copies of
// the listing readers.
void writecord2r(RunContext& ctx, int unit, const CordTab& tab);

// True when some surface slot or lens is meshed internally (selection MESH).
bool meshselected(const RunContext& ctx);

}  // namespace marvex
