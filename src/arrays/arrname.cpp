// Array file names (see arrname.hpp).
#include "arrays/arrname.hpp"

#include <algorithm>

#include "arrays/arrkind.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Longest file name allowed, in characters; arrsurfname measures the job name, stem, name line and
// tail against it.
constexpr std::size_t kArrNameField = 492;
// The longest parts a name can add after the surface part: "_c" and a case number, "_w"
// and a wavelength number, "_xo" and a layer number (ten digits each), and "x2.int".
constexpr std::size_t kArrNameTail = 2 + 10 + 2 + 10 + 3 + 10 + 6;

// Why a name line cannot enter a file name ("" when it can).
std::string arrname_linefault(std::string_view line)
{
    if (line == "." || line == "..") return "the name line is \".\" or \"..\"";
    for (char c : line) {
        // The cast keeps bytes above 127 from turning negative where char is signed, which would
        // make them pass for control characters below 32.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') return "the name line holds \"/\" or \"\\\"";
        if (c == '*') return "the name line holds \"*\"";
        if (u < 32 || u == 127) return "the name line holds a control character";
    }
    return "";
}

// The request of kind `kind` that the array run serves on the surface id `sid`: the last in
// deck order whose format is not FEM; 0 for none.
int arrname_served(const RunContext& ctx, int kind, int sid)
{
    const HitReq& h = ctx.hitreq;
    // The card count is clamped to the table size because entries are read by index from 1 to
    // nhit.
    const int nhit = std::clamp(ctx.cardcounts.hitout, 0, static_cast<int>(kMaxHitOut));
    int found = 0;
    for (int e = 1; e <= nhit; ++e) {
        const auto se = static_cast<std::size_t>(e);
        // A later match overwrites an earlier one, so the last request in deck order wins. This
        // must stay the same choice as arrrequest makes, or names would be worked out for a
        // request that is not served.
        if (h.kind[se] == kind && h.format[se] != arrfmt::kFem && h.sid[se] == sid) found = e;
    }
    return found;
}

}  // namespace

std::string_view arrkindword(int kind)
{
    switch (kind) {
    case datakind::kInput: return "INPUT";
    case datakind::kModified: return "MOD";
    case datakind::kFitResidual: return "RSD";
    case datakind::kCorrected: return "ACT";
    case datakind::kCorrResidual: return "RSD";
    case datakind::kOpd: return "OPD";
    case datakind::kBire: return "BIRCAO";
    case datakind::kDiffractive: return "DIFOPD";
    case datakind::kPolynomials: return "POLY";
    default: return "";
    }
}

std::string arrkindpart(const RunContext& ctx, int kind, int s)
{
    // Kinds outside this range have stems of their own, and slots outside the table have no
    // surface id to look up.
    if (kind < datakind::kInput || kind > datakind::kCorrResidual || s < 1 || s > static_cast<int>(kMaxSlots)) return "";
    const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
    const int e = arrname_served(ctx, kind, sid);
    if (e == 0) return "";
    const HitReq& h = ctx.hitreq;
    const auto se = static_cast<std::size_t>(e);
    const std::string_view ext = arrextension(h.format[se], h.grd[se]);
    // Only smaller codes are searched, so the first kind served keeps the plain name. With MOD and
    // RSD both written as ".int" on one surface, kind 2 finds no earlier clash and gets "", while
    // kind 3 finds kind 2 and gets "_RSD". Extensions are compared rather than formats, so a
    // ".grd" and a ".dat" array do not count as a clash.
    for (int k = datakind::kInput; k < kind; ++k) {
        const int f = arrname_served(ctx, k, sid);
        if (f != 0 && arrextension(h.format[static_cast<std::size_t>(f)], h.grd[static_cast<std::size_t>(f)]) == ext)
            return "_" + std::string(arrkindword(kind));
    }
    return "";
}

std::string arrnumber(std::int64_t v, int digits)
{
    std::string d = std::to_string(v < 0 ? -v : v);
    // The width counts digits without the sign: -7 with three digits becomes "007" and then
    // "-007". A longer number is left whole.
    if (static_cast<int>(d.size()) < digits) d.insert(0, static_cast<std::size_t>(digits) - d.size(), '0');
    return v < 0 ? "-" + d : d;
}

bool covfnam(const RunContext& ctx) { return ctx.iparam[kParamCovfnam] == 1; }

ArrSurfName arrsurfname(const RunContext& ctx, int s, bool namelines)
{
    const auto ss = static_cast<std::size_t>(s);
    ArrSurfName out;
    // The optic id is set first and is replaced only when a name line is asked for, present and
    // accepted, so the surface part is filled on every path.
    out.text = arrnumber(ctx.surftab.opticid[ss], 3);
    const int len = ctx.surftab.longnamelen[ss];
    if (!namelines || len <= 0) return out;
    const std::string_view line = ctx.surftab.longname[ss].substr(0, static_cast<std::size_t>(len));
    out.refused = arrname_linefault(line);
    const std::size_t job = uptoblank(ctx.jobname).size();
    // The 10 is the length of a stem such as "_sur_grd_s", and kArrNameTail adds 43. With an
    // 8-character job name the name line may have at most 492 - 43 - 10 - 8 = 431 characters.
    if (out.refused.empty() && job + 10 + line.size() + kArrNameTail > kArrNameField)
        out.refused = "the name line leaves no room for the rest of the file name";
    if (out.refused.empty()) out.text = std::string(line);
    return out;
}

std::string_view arrextension(int fmt, int zgrd)
{
    switch (fmt) {
    case arrfmt::kGrdint: return ".int";
    case arrfmt::kOasis: return ".oas";
    case arrfmt::kZdat: return zgrd == 1 ? ".grd" : ".dat";
    case arrfmt::kZgarr: return ".zmx";
    case arrfmt::kCsv: return ".csv";
    default: return "";
    }
}

// For job "lens", kind kOpd, surface "001", case 2, wavelength 3 and no layer this gives
// "lens_opd_grd_s001_c002_w03" plus the extension. The part from arrkindpart is not added here; a
// caller that needs it passes it in front of the extension.
std::string arrfilename(const RunContext& ctx, int kind, std::string_view surfpart, int lc, int wave, int layer,
                        std::string_view extension)
{
    std::string name(uptoblank(ctx.jobname));
    name += arrstem(kind);
    name += surfpart;
    name += "_c" + arrnumber(lc, 3);
    if (wave > 0) name += "_w" + arrnumber(wave, 2);
    if (layer > 0) name += "_xo" + arrnumber(layer, 3);
    name += extension;
    return name;
}

}  // namespace marvex
