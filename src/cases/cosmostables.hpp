// The COSMOS results file as the displacement and actuator readers see it: one table of
// nodal displacements and rotations per load case, in the listing form or in the output-file
// form (a name ending in "out" or "OUT"). The scan finds each table's header, asks the
// reader whether it wants that load case, and hands it every data line of a wanted table:
// the grid id and the three translations and three rotations in the grid's displacement
// system.
//
// Listing form: a header has "Load" in columns 31-34 and the load case number in columns
// 43-46; the line after it is passed over; the table ends at a line with "*" in column 1,
// blank columns 4-7 or another "Load" header (each tested at once as a header), or at a
// "Node" (columns 4-7) or "Elem" (columns 3-6) heading line, which is passed over.
//
// Output-file form: a header has "*" in column 1 and "LOAD CASE" in columns 50-58, the load
// case number in columns 59-64; the data lines follow the first line, from the third after
// the header on, with "X-DISPL." in columns 11-18. A line whose columns 6-7 are blank is a
// page break: the table goes on after the next "X-DISPL." heading. A header met inside a
// table or while a heading is looked for starts the next table, so the pages of a case are
// never lost to a page layout of another length, and no other table's lines are taken for
// them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "run/transforms.hpp"

namespace marvex {

struct RunContext;

struct CosmosScan {
    std::function<bool(int loadcase)> begin;                  // true: the table's data lines are wanted
    std::function<void(std::int32_t gid, const Vec6& v)> data;  // one data line of a wanted table
};

// Scans the rewound channel to its end. `word15` names the data in the format-error stop
// of a header or data line that cannot be read (a short data line is such a line).
void scancosmos(RunContext& ctx, int unit, bool outform, std::string_view word15, const CosmosScan& scan);

}  // namespace marvex
