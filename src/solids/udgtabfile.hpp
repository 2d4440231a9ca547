// The table file (TABFILE%) of the gradient-index databases: its points join the run-wide
// TABLE list, so that the database carries every table its materials read; and the checks
// of the tables a database's materials and medium use. A run writes one database at most
// (the element database or the 3D polynomial one), so the file joins the list once.
#pragma once

namespace marvex {

struct RunContext;

// Appends the points of the table file to the TABLE list. Blank lines and lines starting with "$" or "!" are
// skipped; points beyond the list's capacity of 4800 are reported, one report line each,
// and not kept. An unreadable line stops the run. Returns false when points were left out.
bool udgloadtabfile(RunContext& ctx);

// The checks of the tables the medium and the materials use (report lines); false when a
// table a material needs is missing or a table's abscissae decrease.
bool udgchecktables(RunContext& ctx);

}  // namespace marvex
