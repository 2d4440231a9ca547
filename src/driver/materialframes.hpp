// The material coordinate system of a SURFACE card (field 8, the MCID) that neither the
// model nor a CORD card of the deck defines, judged once the model's systems are read. The
// stress-optic integration (SOL DNDS, BIRE) takes the crystal axes of a lens's material
// from the MCID of its entrance surface, and a vector case of the MCID frame (DVCASE or
// AVCASE field 6) turns its components from it: both stop on a system that is not there.
// Every other run passes the field over; there the surface is named in a warning with its
// card, field and system, so that a deck moved to a type that uses it does not stop on a
// value no run before had questioned.
#pragma once

namespace marvex {

struct RunContext;

// After the model read: a warning for every SURFACE whose MCID the run does not use and
// the coordinate-system table lacks.
void materialframes(RunContext& ctx);

}  // namespace marvex
