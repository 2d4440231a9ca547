// The result files of the actuator correction: the rows and headings of the two
// correctability files, the correction and actuator-value blocks of the check file, the
// actuator matrix and the NASTRAN SUBSEQ entries that combine the actuator subcases.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct RunStamp;
struct ActSurfaceReport;
struct CaseTab;

// The heading of a correctability file (banner line and four lines).
std::vector<std::string> corheadings(const RunStamp& stamp);

// The correctability row of case d (1-based) of a surface.
std::string corrow(const ActSurfaceReport& r, const CaseTab& cases, std::int64_t d);

// "$ ACTCORR" block and the "$ ACTFORC" blocks of one surface, as check-file lines.
std::vector<std::string> checkcorrblock(const ActSurfaceReport& r);
std::vector<std::string> checkforceblocks(const ActSurfaceReport& r);

// The SUBSEQ entry of one case: the values of the FE-family actuator cases (k of them),
// nat all actuator cases. Commas separate the fields and end only the lines that go on;
// with k = 0 only the comment lines are written.
std::vector<std::string> subseqlines(RunContext& ctx, std::int64_t d, int sid, std::span<double> values,
                                     std::int64_t nat);

// The same entry for load case d of the system-level correction, whose heading names no
// surface.
std::vector<std::string> subseqsystemlines(RunContext& ctx, std::int64_t d, std::span<double> values, std::int64_t nat);

// The strokes of the FE-family actuator cases among the first nread, taken from one case's
// column of strokes, into vals (cleared first): the values of a SUBSEQ entry.
void feastrokes(const std::vector<int>& src, std::int64_t nread, const double* column, std::vector<double>& vals);

}  // namespace marvex
