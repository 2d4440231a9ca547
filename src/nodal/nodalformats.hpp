// The file formats of the nodal result files: number fields, the block writer that
// formats the lines of many grids on several cores and writes them in grid order, the
// PATRAN, COSMOS and comma-separated headers, and the ANSYS command macros with their
// DOF labels and warnings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;
class ChannelTable;

// Appends a 1PEw.d field (the engine's fast writer, the general one where it declines).
void nodappend_e(std::string& out, double v, int w, int d);
// The same for a field of a comma-separated file: a value whose exponent needs three
// digits keeps its exponent letter (1PE(w+1).dE3).
void nodappend_csv(std::string& out, double v, int w, int d);
// Appends an integer right-justified in w columns (all digits when it is wider).
void nodappend_i(std::string& out, std::int64_t v, int w);

// Writes the lines of items 0..n-1 on channel `unit` in item order. line(i, out) appends
// the text of item i, its lines ended by '\n'. Items are formatted in fixed blocks on
// several cores; the bytes written do not depend on the number of threads.
void nodwriteblocks(ChannelTable& io, int unit, std::size_t n,
                    const std::function<void(std::size_t, std::string&)>& line);

// The PATRAN title line: "! Marvex: " and the file name in 63 columns.
std::string nodpatrantitle(std::string_view filename);
// The PATRAN count line with the node count and the column count; colwidth 2 for the
// nodal files, 3 for the extra nodal files.
std::string nodpatrancount(std::int64_t nodes, int ncol, int colwidth);
// The PATRAN case line: case number, label of the source kind, case id, input scale.
std::string nodpatrancase(std::int64_t c, int srctype, int subcase, double scaleinp);
// The COSMOS count line: node count, 0 and 10.
std::string nodcosmoscount(std::int64_t nodes);

// ANSYS DOF labels 1..25 of the deck (APLTDOF). A deck without labels (all blank) takes
// the default set TE2..TE26. A label whose first four characters are "NULL" switches its
// column off.
struct AnsysDofSet {
    std::array<std::string, 26> label{};  // index 1..25, the text before the first blank
    std::array<bool, 26> off{};
    bool fromdefault = false;              // the deck gave no labels
};

AnsysDofSet ansysdofset(const RunContext& ctx);
// True when labels 1..n are exactly TE2, TE3, ... (the default set).
bool ansysdefaultset(const AnsysDofSet& d, int n);

// The macro header for columns 1..ncol: element-type block (default set only), the POST1
// lines, the DOF lines, one *SET line per column that is on (name(k) gives its
// parameter name) and "/NOPR".
std::vector<std::string> ansysheader(const AnsysDofSet& d, int ncol, bool defaultset,
                                     const std::function<std::string_view(int)>& name);
// Appends the DNSOL lines of one grid for columns 1..ncol that are on.
void ansysdnsol(std::string& out, int gid, const AnsysDofSet& d, int ncol, const double* v);
inline constexpr std::string_view kAnsysClose = "/GOPR";

// The ANSYS warning after the last case of a pass; `extra` selects the texts of the
// extra nodal files.
void ansyswarning(RunContext& ctx, bool defaultset, bool extra);

}  // namespace marvex
