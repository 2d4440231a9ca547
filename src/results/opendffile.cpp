// Opening the disturbance results files of the DFFILE% list (see opendffile.hpp).
#include "results/opendffile.hpp"

#include <stdexcept>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "results/op2convert.hpp"
#include "results/op4convert.hpp"

namespace marvex {

namespace {

// The extension after the last dot of the file's own name ("" when it has none).
std::string_view lastextension(std::string_view name)
{
    name = rtrim(name);
    std::size_t slash = name.find_last_of('/');
    std::size_t dot = name.find_last_of('.');
    // A dot counts only after the last slash. In "runs.v2/wing" the dot is at 4 and the slash at
    // 7, so the result is empty and dfformatof takes the file as punch text.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return name.substr(dot + 1);
}

// `companion`: the companion file that failed, named after the reason ("" when the
// results file itself failed).
[[noreturn]] void dffile_notfound(RunContext& ctx, const std::string& name, const std::string& why,
                                  const std::string& companion = {})
{
    std::vector<std::string> after;
    if (!companion.empty()) after.push_back("   its companion " + companion);
    stopinputfail(ctx, " **Error: DFFILE FEA dist file NOT found:", " **Error: DFFILE FEA Dist file NOT found:", name,
                  why, after);
}

}  // namespace

ResultForm dfformatof(std::string_view name)
{
    std::string_view ext = lastextension(name);
    // The comparison is exact, so a mixed-case name such as "a.Op2" falls through to Punch.
    if (ext == "op2" || ext == "OP2") return ResultForm::Op2;
    if (ext == "op4" || ext == "OP4") return ResultForm::Op4;
    if (ext == "op4x" || ext == "OP4X") return ResultForm::Op4Text;
    return ResultForm::Punch;
}

std::string op4companion(std::string_view name)
{
    std::string base(rtrim(name));
    std::string_view ext = lastextension(base);
    // The extension excludes its dot, so the stem keeps it: "wing.op4x" has 9 characters, less 4
    // leaves "wing.", and the result is "wing.op2x".
    std::string stem = base.substr(0, base.size() - ext.size());
    return stem + (ext == "OP4X" ? "OP2X" : "op2x");
}

DfFileOpen opendffile(RunContext& ctx, int n, int mode, std::span<const int> ids)
{
    const DfFile& df = ctx.dffile;
    // File 1 is the name and files 2 to count + 1 come from the list, so with a count of 2 the
    // valid numbers are 1 to 3. The kMaxList test bounds e before it indexes the list and the
    // offsets.
    if (n < 1 || n > df.count + 1 || n - 1 > static_cast<int>(kMaxList))
        throw std::logic_error("opendffile: file number " + std::to_string(n) + " is not in the list");
    const auto e = static_cast<std::size_t>(n - 1);
    const std::string name = n == 1 ? df.name : std::string(df.list[e]);
    const std::string file(rtrim(name));

    DfFileOpen r;
    r.offset = df.offset[e];
    const UnitTable fixed;
    // An earlier call may have left the converted channel here, so each call starts again from the
    // default one.
    ctx.units.dist = fixed.dist;
    r.unit = fixed.dist;

    if (ctx.outopts.diagprt > kDiagNone) {
        if (ctx.reportopen()) {
            ctx.io.write(ctx.units.report, "");
            ctx.io.write(ctx.units.report, "  Disturbance file # =" + fmt_i(n, 3));
            // A 100-character path is reported in pieces of 78 and 22 characters, while the case
            // line below keeps only the first 78.
            for (std::size_t at = 0; at < file.size(); at += 78)
                ctx.io.write(ctx.units.report, "  " + file.substr(at, 78));
        }
        r.caselines[0] = padto(" Disturbance file # =" + fmt_i(n, 3) + "  Subcase Id offset =" + fmt_i(r.offset, 8), 80);
        r.caselines[1] = padto(" " + file.substr(0, 78), 80);
    }

    // When this condition fails, dfformat stays Punch, so even a ".op2" name is opened as text.
    if (ctx.runcontrol.feaprog == FeaProg::Nastran && df.form != DfForm::None) r.dfformat = dfformatof(file);

    const int text = fixed.dist, companion = fixed.distbin, converted = fixed.scr6;
    Op2Stream op2;
    std::string why;
    switch (r.dfformat) {
    case ResultForm::Op2:
        if (!op2open(ctx, op2, file, &why)) dffile_notfound(ctx, name, why);
        readop2(ctx, mode, op2, converted, r.pchbasic, ids);
        op2close(op2);
        break;
    case ResultForm::Op4:
        ctx.io.close(text);
        if (!op2open(ctx, op2, file, &why)) dffile_notfound(ctx, name, why);
        // The matrix comes from the same stream as its tables, so no text channel takes part and 0
        // fills its place.
        readop4(ctx, ResultForm::Op4, Op4Select::Deck, op2, 0, converted, ids);
        op2close(op2);
        break;
    case ResultForm::Op4Text:
        ctx.io.close(text);
        ctx.io.close(companion);
        if (!ctx.io.open(text, file, FileStatus::Old, FileForm::Formatted, &why)) dffile_notfound(ctx, name, why);
        ctx.io.rewind(text);
        // The message names the results file, also when its companion is the one missing.
        if (!op2open(ctx, op2, op4companion(file), &why)) dffile_notfound(ctx, name, why, op4companion(file));
        readop4(ctx, ResultForm::Op4Text, Op4Select::Deck, op2, text, converted, ids);
        op2close(op2);
        break;
    default:
        ctx.io.close(text);
        if (!ctx.io.open(text, file, FileStatus::Old, FileForm::Formatted, &why)) dffile_notfound(ctx, name, why);
        ctx.io.rewind(text);
        // Punch text needs no conversion: returning here leaves r.unit and ctx.units.dist on the
        // fixed channel and skips the switch to the scratch one.
        return r;
    }
    // readop4 leaves the channel after its last line, so without this rewind the reader would
    // start at the end. The two unit fields then change together, since a reader may use either.
    ctx.io.rewind(converted);
    ctx.units.dist = converted;
    r.unit = converted;
    return r;
}

}  // namespace marvex
