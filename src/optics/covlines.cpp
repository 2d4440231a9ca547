// Pieces of the CODE V sequence-file lines.
#include "optics/covlines.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "optics/opticsnames.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Gives S'name' when the surface has a usable name and otherwise the number form, such as S005.
// The number is built first because it is the result for both an empty name and one with an
// apostrophe.
std::string covsurfref(RunContext& ctx, int slot, CovNameNotes* notes)
{
    const auto ss = static_cast<std::size_t>(slot);
    const SurfTab& st = ctx.surftab;
    const std::string number = "S" + numfield(st.opticid[ss], 3);
    // The stored length is held within 0 and the field size before it is used to cut the name.
    const int len = std::clamp(st.longnamelen[ss], 0, static_cast<int>(kFileLen));
    if (len == 0) return number;
    const std::string_view name = st.longname[ss].substr(0, static_cast<std::size_t>(len));
    if (name.find('\'') == std::string_view::npos) return "S'" + std::string(name) + "'";
    // CODE V ends a quoted label at its first apostrophe: the rest of the command would be
    // read as something else.
    const bool warned = notes != nullptr && ss < notes->warned.size() && notes->warned[ss] != 0;
    // This flag is separate from the one covintname keeps for file names, so one surface can raise
    // both warnings, each once.
    if (!warned) {
        if (notes != nullptr) {
            if (notes->warned.size() <= ss) notes->warned.resize(ss + 1, 0);
            notes->warned[ss] = 1;
        }
        writewarn(ctx, {" ", " **Warning: CodeV - surface name holds an apostrophe",
                        covtextint("   Surface written by its number for SID=", st.id[ss])});
    }
    return number;
}

// Mirrors the choice in covsurfref: a surface can be addressed by an optics number of at least 1
// or by a name without an apostrophe. With number 0 and a name holding one, covsurfref would fall
// back to S000, and the answer is false.
bool covaddressed(const RunContext& ctx, int slot)
{
    const auto ss = static_cast<std::size_t>(slot);
    const SurfTab& st = ctx.surftab;
    if (st.opticid[ss] >= 1) return true;
    const int len = std::clamp(st.longnamelen[ss], 0, static_cast<int>(kFileLen));
    return len > 0 && st.longname[ss].substr(0, static_cast<std::size_t>(len)).find('\'') == std::string_view::npos;
}

std::string covvalue(double v)
{
    // A negative zero (a rotation of 0 with its sign turned) is written as 0.
    return fmt_e(v + 0.0, 22, 15, 0, 1);
}

std::string covcommand(std::string_view word, std::string_view ref, double v)
{
    return std::string(word) + " " + std::string(ref) + "  " + covvalue(v);
}

// The coefficient name is filled to three columns so that short names line up; a longer one is
// kept whole, not cut.
std::string covcoefline(std::string_view ref, std::string_view name, std::string_view value)
{
    return "sco " + std::string(ref) + "  " + padto(name, std::max<std::size_t>(name.size(), 3)) + "     " +
           std::string(value);
}

// The number is right-justified in 12 columns, so 7 follows the text after eleven blanks.
std::string covtextint(std::string_view text, long long v)
{
    return std::string(text) + fmt_i(v, 12);
}

// Both conditions count: the check option must be on and its unit open, or a write would go to a
// closed unit.
bool covcheckfile(const RunContext& ctx)
{
    return ctx.paramcopy.check > 0 && ctx.io.isopen(ctx.units.check);
}

int covunit(const RunContext& ctx)
{
    return ctx.units.macro;
}

}  // namespace marvex
