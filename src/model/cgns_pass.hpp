// What the two passes of the CGNS conversion share: the zone table and node data built by
// the model pass and read again by the density pass, and the report line forms and the
// library-failure stop both use. Internal to cgns_*.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/cgns_convert.hpp"

namespace marvex {

class CgnsReader;

struct CgnsZone {
    std::string name;
    std::array<std::int64_t, 9> size{};
    int type = 0;
    int idim = 1;
    std::int64_t n = 0;  // nodes of the zone
};

struct CgnsModel {
    int celldim = 0;
    int physdim = 0;
    std::vector<CgnsZone> zones;
    std::int64_t nodes = 0;   // all zones
    std::int64_t elems = 0;   // converted element records counted by the model pass
    std::vector<double> x, y, z, dens;
};

// Index dimension and node count of a zone of this type and size in a base of the given
// cell dimension.
int cgnsidim(int zonetype, int celldim);
std::int64_t cgnsnodes(const std::array<std::int64_t, 9>& size, int idim, int celldim);

void cgnsmodelpass(RunContext& ctx, CgnsModel& model, CfdCounts& counts);
void cgnsdensitypass(RunContext& ctx, CgnsModel& model, CfdCounts& counts);

// Report forms: F1 two empty lines then "  text  value"; F2 "  text  value"; F3 "  text"
// and each value as two blanks and I8, ten to a line.
void cgnsheading(RunContext& ctx, std::string_view text, std::string_view value = {});
void cgnsline(RunContext& ctx, std::string_view text, std::string_view value);
void cgnscounts(RunContext& ctx, std::string_view text, std::span<const std::int64_t> values);
void cgnscounts(RunContext& ctx, std::string_view text, std::int64_t value);
void cgnsreport(RunContext& ctx, std::string_view line);
void cgnsreportlist(RunContext& ctx, std::string_view text);

// A checked library call: on failure the run stops with the library's message.
void cgnscheck(RunContext& ctx, bool ok, std::string_view file);

// The open of a CGNS file: a file that is there but cannot be read (a folder, no
// permission) stops the run with the system's reason, which the library would give as
// "not found"; otherwise the library opens it, and a missing file gets its message.
void cgnsopen(RunContext& ctx, CgnsReader& reader, std::string_view file);

// The job name up to its first blank followed by a suffix.
std::string cgnsjobfile(const RunContext& ctx, std::string_view suffix);

}  // namespace marvex
