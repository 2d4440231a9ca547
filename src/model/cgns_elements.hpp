// Read-back of the converted element records of a CGNS or OVERFLOW model (channel 77):
// each record is kept for the surface slots and lenses that select it, as any FE model's
// elements are. Two-dimensional records (type code below 10) can only become surface
// elements; three-dimensional ones become lens elements and, for surface slots, temporary
// 3-D elements. Converted elements carry corner nodes only, and no segment-to-parent copies
// are made.
#pragma once

namespace marvex {

struct RunContext;

// The CGNS element reader: selection by property or element ranges, and by NAME, through
// the owner value that the section-name match put in each record.
void readelemcgns(RunContext& ctx, int elemcount);

// The OVERFLOW element reader: selection by property or element ranges.
void readelemflow(RunContext& ctx, int elemcount);

// The shared reading and selection of at most `elemcount` records; `names` enables the
// NAME selection of CGNS models. Returns the number of records read.
int readconvelems(RunContext& ctx, int elemcount, bool names);

}  // namespace marvex
