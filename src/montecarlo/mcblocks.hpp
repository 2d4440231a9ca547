// One result block of the Monte Carlo analysis (a surface slot, the line of sight or the
// system wavefront error): its lines in <job>_mco.csv, its statistics, its cumulative
// probability table in <job>_cump.csv and its report table. The three kinds differ only
// in their header texts and number widths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct McSettings;

enum class McBlockKind { Surface, Los, Wfe };

struct McBlock {
    McBlockKind kind = McBlockKind::Surface;
    int sid = 0;                      // surface id (0 for the line of sight and the wavefront)
    std::vector<std::string> labels;  // 8 characters per column
    bool hasnominal = true;
    std::vector<double> nominal;      // one per column
    std::int64_t n = 0;               // trials
    std::vector<double> values;       // n x columns, row-major
    std::size_t ncol() const { return labels.size(); }
    double at(std::int64_t i, std::size_t c) const { return values[static_cast<std::size_t>(i) * labels.size() + c]; }
};

// The channels the block writes to.
struct McFiles {
    int mco = 102, cump = 103;
};

// Header, nominal and trial lines of the block in <job>_mco.csv.
void mcwriteblocklines(RunContext& ctx, const McFiles& f, const McBlock& b);

// The statistics of every column (nothing without trials): the cumulative probability
// block in <job>_cump.csv (when the switch is on), the statistics lines in <job>_mco.csv
// and the report table.
void mcblockstatistics(RunContext& ctx, const McSettings& set, const McFiles& f, const McBlock& b);

}  // namespace marvex
