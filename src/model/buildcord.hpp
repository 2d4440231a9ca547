// The builder of the coordinate-system table. The model readers gather the model file's
// definitions into a `cordcards` list; `buildcord` appends the deck's CORD cards and the
// systems created for offset surface frames, checks duplicate ids, resolves every
// definition through its chain of reference systems into a matrix and an origin relative
// to basic and reports the table; `cordchecks` then checks each surface's vertex system.
#pragma once

#include "common/geometry.hpp"
#include "records/rec_cord.hpp"

namespace marvex {

struct RunContext;
struct CordEntry;

// Curvilinear coordinates to rectangular, in place: (r, theta, z) and (R, theta, phi),
// angles in degrees.
void cyl2rect(Vec3& p);
void sph2rect(Vec3& p);

// Rotation of the angle forms AnglesXyz .. AnglesZyx. Angles about x, y and z;
// when angunit is Deg they are degrees and are converted to radians in place.
Mat3 eulermat(Vec3& angles, CordForm form, AngUnit angunit);

// Matrix and origin of one definition given relative to the table entry `ref`. A, B, C are
// converted in place from the reference system's curvilinear form where it has one.
void convertcord(const CordEntry& ref, CordForm form, AngUnit angunit, Vec3& a, Vec3& b, Vec3& c,
                 const Vec3& d, Mat3& matrix, Vec3& origin);

// Builds `cordtab` from the model's definitions `defs` (entries 1..count); the deck's and
// the created definitions are appended to them and `count` raised accordingly. A
// definition whose reference system is missing is left out of the table, for the stop of
// cordchecks.
void buildcord(RunContext& ctx, CordCards& defs, int& count);

// The checks of the table once it is built and the deck's fields that name a system are
// judged (the model read judges them in between, so that a field naming a missing system
// is told as such): the stop for definitions left unresolved, the offsets of the slots
// fitted in a system of their own, the vertex systems of the slots (in the table and
// rectangular), and the copies of the created systems.
void cordchecks(RunContext& ctx);

// The stop of the coordinate-system builders: the lines go to the screen and, when
// DIAGPRT is at least 1, to the report.
[[noreturn]] void cordstop(RunContext& ctx, std::initializer_list<std::string_view> lines);

}  // namespace marvex
