// readcgns: the two passes of the CGNS conversion, and the report forms they share.
#include "model/cgns_convert.hpp"

#include "common/fortran_format.hpp"
#include "common/inputcheck.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/cgns_pass.hpp"
#include "platform/cgnsio.hpp"

namespace marvex {

// Runs the conversion as two passes over one CgnsModel: the model pass comes first because the
// density pass relies on the zones, coordinates and node total held there. The helpers below give
// both passes the same zone arithmetic, the same report layout and the same way to stop on a
// library failure. Report lines are dropped silently when no report is open, so callers need not
// test for it.
void readcgns(RunContext& ctx, CfdCounts& counts)
{
    counts = CfdCounts{};
    CgnsModel model;
    cgnsmodelpass(ctx, model, counts);
    cgnsdensitypass(ctx, model, counts);
}

// An unstructured zone has one index, its vertex number; a structured zone has one index per cell
// dimension.
int cgnsidim(int zonetype, int celldim)
{
    return zonetype == cgnscode::unstructured ? 1 : celldim;
}

std::int64_t cgnsnodes(const std::array<std::int64_t, 9>& size, int idim, int celldim)
{
    // With a single index the first size is already the vertex count; the sizes after it do not
    // multiply into it.
    if (idim <= 1 || celldim == 1) return size[0];
    std::int64_t n = 1;
    // A structured zone of 5 x 4 x 3 vertices gives 60. The product is kept in 64 bits, and the
    // bound of 3 holds it to the vertex sizes at the front of the array.
    for (int i = 0; i < idim && i < 3; ++i) n *= size[static_cast<std::size_t>(i)];
    return n;
}

void cgnsreport(RunContext& ctx, std::string_view line)
{
    if (ctx.reportopen()) ctx.io.write(ctx.units.report, line);
}

void cgnsreportlist(RunContext& ctx, std::string_view text)
{
    if (ctx.reportopen()) ctx.io.writelist(ctx.units.report, {text});
}

void cgnsheading(RunContext& ctx, std::string_view text, std::string_view value)
{
    cgnsreport(ctx, "");
    cgnsreport(ctx, "");
    std::string line = "  " + std::string(text);
    if (!value.empty()) line += "  " + std::string(value);
    cgnsreport(ctx, line);
}

void cgnsline(RunContext& ctx, std::string_view text, std::string_view value)
{
    std::string line = "  " + std::string(text);
    if (!value.empty()) line += "  " + std::string(value);
    cgnsreport(ctx, line);
}

void cgnscounts(RunContext& ctx, std::string_view text, std::span<const std::int64_t> values)
{
    std::vector<FArg> args;
    args.reserve(values.size() + 1);
    args.emplace_back(text);
    for (auto v : values) args.emplace_back(static_cast<long long>(v));
    for (const auto& line : fmtrecords("(2X,A,10(2X,I8))", std::span<const FArg>(args)))
        cgnsreport(ctx, line);
}

void cgnscounts(RunContext& ctx, std::string_view text, std::int64_t value)
{
    cgnscounts(ctx, text, std::span<const std::int64_t>(&value, 1));
}

void cgnscheck(RunContext& ctx, bool ok, std::string_view file)
{
    // The library's error text is fetched only after a failure, and the stop does not return, so
    // code after a check can rely on the call having worked.
    if (ok) return;
    std::string msg = " **Error: CGNS library: " + CgnsReader::lasterror();
    std::string name = "   file " + std::string(rtrim(file));
    stoprun(ctx, {msg, name});
}

void cgnsopen(RunContext& ctx, CgnsReader& reader, std::string_view file)
{
    const std::string name(rtrim(file));
    const std::string why = unreadablereason(name);
    // A file that is merely missing is not stopped here; it goes on to the library's open, whose
    // own error is then reported by cgnscheck.
    if (!why.empty() && !missingreason(why))
        stoprun(ctx, {" **Error: CGNS file cannot be read:", "   file " + name, inputfailreason(why)});
    cgnscheck(ctx, reader.open(name), file);
}

std::string cgnsjobfile(const RunContext& ctx, std::string_view suffix)
{
    return std::string(uptoblank(ctx.jobname)) + std::string(suffix);
}

}  // namespace marvex
