// Writers of the converted flow-model records and of the inspection copies.
#include "model/cgns_convrec.hpp"

#include <cmath>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Formats the converted element, node and density records and the lines of the inspection copies,
// each on a unit the caller names. Ids pass through check8 before they are written, because a
// number too wide for its 8 columns would spoil the fixed-column layout for the readers. The
// writers keep no state between calls, so the order of records in a file is wholly the caller's.
void check8(RunContext& ctx, std::int64_t value, std::string_view what)
{
    // The limits are not symmetric because the minus sign takes a column: 99999999 and -9999999
    // both fill 8.
    if (value <= 99999999 && value >= -9999999) return;
    std::string line = " **Error: " + std::string(what) + fmt("(I0)", {value}) +
                       " does not fit an 8-column field";
    stoprun(ctx, {line, "   can NOT continue"});
}

void checkfinite(RunContext& ctx, double value, std::string_view what, std::string_view file)
{
    // Rejects NaN as well as both infinities.
    if (std::isfinite(value)) return;
    std::string line = " **Error: " + std::string(what) + " is not a finite number";
    std::string name = "   file " + std::string(rtrim(file));
    stoprun(ctx, {line, name});
}

void opencopy(RunContext& ctx, int unit, const std::string& name)
{
    std::string why;
    if (ctx.io.open(unit, name, FileStatus::Replace, FileForm::Formatted, &why)) return;
    stoprun(ctx, {" **Error: cannot open file " + name, "   " + why});
}

// The record has 24 fields of 8 columns, 192 in all: four leading values, then up to 20 node ids.
// More nodes than that would make the record longer than its fixed length.
void writeconvelem(RunContext& ctx, int unit, int type, std::int64_t eid, std::int64_t value,
                   std::span<const std::int64_t> nodes)
{
    check8(ctx, eid, "element id ");
    check8(ctx, value, "property id ");
    // 24 fields of I8, built field by field: this is written once per element of models
    // with millions of cells.
    std::string line;
    line.reserve(192);
    line += fmt_i(type, 8);
    line += fmt_i(static_cast<std::int64_t>(nodes.size()), 8);
    line += fmt_i(eid, 8);
    line += fmt_i(value, 8);
    for (auto n : nodes) {
        check8(ctx, n, "node id ");
        line += fmt_i(n, 8);
    }
    // Zeros fill the unused fields: a TRI_3 has 4 + 3 = 7 fields set and gets 17 zeros.
    for (std::size_t i = 4 + nodes.size(); i < 24; ++i) line += "       0";
    ctx.io.write(unit, line);
}

void writeconvnode(RunContext& ctx, int unit, std::int64_t id, double x, double y, double z)
{
    check8(ctx, id, "node id ");
    // The scale factor 1P puts one digit before the decimal point, so 0.05 is written as
    // 5.00000000E-02 in 16 columns.
    ctx.io.write(unit, "(2I8,1P,3E16.8)", {static_cast<long long>(id), 0, x, y, z});
}

void writeconvdens(RunContext& ctx, int unit, int caseno, std::int64_t id, double density,
                   double marker)
{
    check8(ctx, id, "node id ");
    ctx.io.write(unit, "(2I8,1P,2E16.8)", {caseno, static_cast<long long>(id), density, marker});
}

void writeelemcard(RunContext& ctx, int unit, std::string_view card, bool twolines,
                   std::int64_t eid, std::int64_t pid, std::span<const std::int64_t> nodes)
{
    std::vector<FArg> args;
    args.reserve(nodes.size() + 3);
    args.emplace_back(card);
    args.emplace_back(static_cast<long long>(eid));
    args.emplace_back(static_cast<long long>(pid));
    check8(ctx, eid, "element id ");
    check8(ctx, pid, "property id ");
    for (auto n : nodes) {
        check8(ctx, n, "node id ");
        args.emplace_back(static_cast<long long>(n));
    }
    // The first line holds the element id, the property id and six nodes; an 8-node CHEXA puts its
    // last two on the second line. A card written with twolines false may therefore have at most
    // six nodes.
    std::string_view format = twolines ? "(A8,8I8/8X,8I8)" : "(A8,8I8)";
    for (const auto& line : fmtrecords(format, std::span<const FArg>(args))) ctx.io.write(unit, line);
}

void writenodheader(RunContext& ctx, int unit, std::string_view title, std::int64_t count,
                    std::string_view legend, int solution)
{
    ctx.io.write(unit, title);
    // The node total goes out in 9 columns here, while the ids in the lines that follow are held
    // to 8.
    ctx.io.write(unit, "(I9,I9,F15.1,I9,I9)", {static_cast<long long>(count), 0, 0.0, 0, 2});
    ctx.io.write(unit, legend);
    ctx.io.write(unit, "(A,I5)", {"! sol#=", solution});
}

void writenodline(RunContext& ctx, int unit, std::int64_t id, double v1, double v2)
{
    check8(ctx, id, "node id ");
    ctx.io.write(unit, "(I8,1P,2E13.5)", {static_cast<long long>(id), v1, v2});
}

}  // namespace marvex
