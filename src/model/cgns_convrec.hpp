// The records of a converted flow model, shared by the CGNS and OVERFLOW conversions and
// by the readers that take them back: converted element records (24 integers of 8
// columns), node records and density records (two 8-column integers, then reals of 16
// columns in exponent form), and the bulk-data cards and nodal-file headers of the
// inspection copies.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;

// Ruler line of the bulk-data copies (72 characters).
inline constexpr std::string_view kBdfRuler =
    "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->";

// Converted element record: type code, kept node count, element id, property or owner
// value, node ids, zeros up to 24 fields.
void writeconvelem(RunContext& ctx, int unit, int type, std::int64_t eid, std::int64_t value,
                   std::span<const std::int64_t> nodes);
// Node record: node id, coordinate system 0, x, y, z.
void writeconvnode(RunContext& ctx, int unit, std::int64_t id, double x, double y, double z);
// Density record: case number, node id, density, marker (1.0, or a blanking flag).
void writeconvdens(RunContext& ctx, int unit, int caseno, std::int64_t id, double density,
                   double marker);

// An element card of 8-column integer fields after the card name: element id, property
// id and nodes. Cards of solids and of CQUAD8 go on past the eighth field on a second line
// that starts with eight blanks; the others stay on one line.
void writeelemcard(RunContext& ctx, int unit, std::string_view card, bool twolines,
                   std::int64_t eid, std::int64_t pid, std::span<const std::int64_t> nodes);

// Header of a nodal file with two value columns: title line, the count line, legend line
// and solution line.
void writenodheader(RunContext& ctx, int unit, std::string_view title, std::int64_t count,
                    std::string_view legend, int solution);
// One line of such a file: node id and two values.
void writenodline(RunContext& ctx, int unit, std::int64_t id, double v1, double v2);

// Opens an inspection copy (bulk data or nodal file), replacing an old one; a file that
// cannot be made stops the run with its name.
void opencopy(RunContext& ctx, int unit, const std::string& name);

// Stops the run when an integer does not fit the 8-column field of a file another program
// reads; `what` names the item in the message.
void check8(RunContext& ctx, std::int64_t value, std::string_view what);
// Stops the run when a value read from a flow file is not a finite number.
void checkfinite(RunContext& ctx, double value, std::string_view what, std::string_view file);

}  // namespace marvex
