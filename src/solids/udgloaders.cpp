// Loader macros of the gradient-index databases (see udgloaders.hpp).
#include "solids/udgloaders.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/unitscale.hpp"

namespace marvex {

// Builds the case number that ends a loader's file name. The field width follows the digit count
// and never drops below three, with three digits as the minimum, so 7 gives 007 and 1234 widens to
// 1234 instead of overflowing a three-column field.
std::string udgcasetext(std::int64_t c)
{
    const std::string digits = std::to_string(c);
    return fmt_i(c, std::max<int>(3, static_cast<int>(digits.size())), 3);
}

// Uses the error_code overload of current_path, so a failed lookup does not throw: the directory
// is then an empty path and the result is just the name. Path joining also means that an absolute
// name replaces the working directory instead of being appended to it.
std::string udgfullpath(const std::string& name)
{
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return (cwd / name).string();
}

namespace {

// Reads the OPTID of a lens through its first surface slot, sid1, and stops the run when the value
// can't be written in three digits: 999 passes, 1000 stops. A slot outside 1..kMaxSlots is not
// used as an index and gives 0, which passes the check. Callers run this for the lenses whose
// OPTID they write before they open a macro file.
int udgload_optid(RunContext& ctx, int lens)
{
    const int s = ctx.lenstab.sid1[static_cast<std::size_t>(lens)];
    const int optid = s >= 1 && s <= static_cast<int>(kMaxSlots) ? ctx.surftab.opticid[static_cast<std::size_t>(s)] : 0;
    if (optid > 999 || optid < 0)
        stoprun(ctx, {" **Error: the OPTID of a lens surface does not fit the loader macro lines (3 digits)",
                      fmt("(A,I8,A,I10)", {"   LENID=", ctx.lenstab.id[static_cast<std::size_t>(lens)], "   OPTID=", optid})});
    return optid;
}

// The macro file name of case c.
std::string udgload_name(RunContext& ctx, std::int64_t c)
{
    // With job name lens1 and case 7 the result is lens1_cov_udg_c007.seq for CODE V and
    // lens1_zmx_udg_c007.zpl otherwise. The callers have already returned for programs other than
    // these two, so a two-way choice is enough here.
    const std::string job(uptoblank(ctx.jobname));
    const bool codev = ctx.runcontrol.optprog == OptProg::Codev;
    return job + (codev ? "_cov_udg_c" : "_zmx_udg_c") + udgcasetext(c) + (codev ? ".seq" : ".zpl");
}

// Points the shared macro unit at the file of case c. The cases reuse one unit, so it is closed
// first in case it is still attached to another file. A failed open stops the run, which means the
// writers that follow can assume an open unit.
void udgload_open(RunContext& ctx, std::int64_t c)
{
    const int u = ctx.units.macro;
    ctx.io.close(u);
    const std::string name = udgload_name(ctx, c);
    if (!ctx.io.open(u, name, FileStatus::Unknown))
        stoprun(ctx, {" **Error: can not open the gradient-index loader macro", "   File = " + name});
}

// The first lines of every loader: "!", the banner, the date line.
void udgload_head(RunContext& ctx, const RunBanner* b)
{
    // The banner may be null; its four fields are then empty strings, and the header keeps the
    // same lines with blank fields. The leading "!" makes each of these lines a comment in the
    // macro.
    const int u = ctx.units.macro;
    const std::string product = b ? b->product : std::string();
    const std::string version = b ? b->version : std::string();
    const std::string date = b ? b->date : std::string();
    const std::string time = b ? b->time : std::string();
    ctx.io.write(u, "!");
    ctx.io.write(u, "!" + fmt_a(product, 8) + fmt_a(version, 20));
    // An empty date bypasses headerdate, so that function is not handed an empty string to
    // convert.
    ctx.io.write(u, "! Marvex DNDT UDG database written " + fmt_a(date.empty() ? date : headerdate(date), 9) + "  " +
                        fmt_a(time, 8));
}

// Text of a real for a macro assignment. The 1PE15.8 field is right-justified, so 0.5 comes out
// with a leading blank that is stripped to give 5.00000000E-01 directly after the "==". Negative
// values fill all fifteen columns and have nothing to strip.
std::string udgload_gss(double v)
{
    std::string s = fmt("(1PE15.8)", {v});
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// Factor of the prescription's length unit to the optics unit.
double udgload_unitfactor(const RunContext& ctx, int slot)
{
    // Three cases are told apart: a surface in Fe units takes the run's own factor, a surface with
    // a length unit of its own is scaled from that unit to the optics unit, and a code that is
    // neither leaves the coefficient unscaled.
    const GeomUnit code = ctx.surftab.geomunit[static_cast<std::size_t>(slot)];
    if (code == GeomUnit::Fe) return ctx.optunitfactor;
    if (islengthunit(code)) return unitscale(codeof(code), codeof(ctx.runcontrol.optunit));
    return 1.0;
}

// Writes the CODE V loader of one case in three parts: declarations and per-lens values, a fixed
// macro body that builds the private glasses when CODE V runs it, and the lines that attach those
// glasses to surfaces. The first two parts cover lenses 1..n, while the last covers only the
// fitted ones. Both fitted and optid are indexed by lens from 1, so they need at least n + 1
// elements.
void udgload_codev3dp(RunContext& ctx, const std::string& dbname, std::int64_t c, const std::vector<char>& fitted,
                      const std::vector<int>& optid)
{
    const int u = ctx.units.macro;
    // The lens count is clamped to the table capacity because it bounds the loops over lenstab
    // below and also sizes the macro's own arrays.
    const int n = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    const std::string ns = std::to_string(n);
    ctx.io.write(u, "num ^surfidx ^surfid(" + ns + ") ^surfgss(" + ns + ") ^wvlid ^wvlval ^indxval");
    ctx.io.write(u, "str ^pwl_command ^prv_indx_command ^udg_command1 ^udg_command2 ^udg_command3 ^udg_command4");
    ctx.io.write(u, "str ^wvlstr ^surfidstr ^surfidxstr ^indxstr ^glasnamstr");
    for (int l = 1; l <= n; ++l) {
        const int s = ctx.lenstab.sid1[static_cast<std::size_t>(l)];
        // The slot is tested before it is used as an index; a lens without a valid slot gets
        // surface number 0, so the macro array still has a value for that lens.
        const int o = s >= 1 && s <= static_cast<int>(kMaxSlots) ? ctx.surftab.opticid[static_cast<std::size_t>(s)] : 0;
        ctx.io.write(u, "^surfid(" + std::to_string(l) + ")==" + std::to_string(o));
    }
    for (int l = 1; l <= n; ++l)
        ctx.io.write(u, "^surfgss(" + std::to_string(l) + ")==" + udgload_gss(ctx.lenstab.grinparm[static_cast<std::size_t>(l)]));
    const std::string cs = std::to_string(c);
    // These lines are macro text, and their loops run inside CODE V, not here. Only the case
    // number and the lens count are filled in by this function. The wavelength loops append one
    // item per wavelength to the PWL, index and UDG lines: C1 repeats the surface number, C2 the
    // case number and C3 holds the wavelength. The names L001, L042 and so on are padded by the
    // if-chain and must agree with the GLA lines written further down.
    const std::vector<std::string> body = {
        "^pwl_command == 'PWL'",
        "^udg_command3 == 'UDG C2'",
        "^udg_command4 == 'UDG C3'",
        "for ^wvlid 1 (NUM W)",
        "  ^pwl_command == concat(^pwl_command,' ')",
        "  ^wvlval==(wl w^wvlid)",
        "  ^wvlstr == num_to_str(^wvlval)",
        "  ^pwl_command == concat(^pwl_command,^wvlstr)",
        "  ^udg_command3 == concat(^udg_command3,' ')",
        "  ^udg_command3 == concat(^udg_command3,'" + cs + "')",
        "  ^udg_command4 == concat(^udg_command4,' ')",
        "  ^udg_command4 == concat(^udg_command4,^wvlstr)",
        "end for",
        "for ^surfidx 1 " + ns,
        "  ^udg_command1 == 'UDG ^surfgss(^surfidx)'",
        "  ^surfidxstr == num_to_str(^surfidx)",
        "  if ^surfidx < 10",
        "    ^glasnamstr == concat('L00',^surfidxstr)",
        "  els if ^surfidx < 100",
        "    ^glasnamstr == concat('L0',^surfidxstr)",
        "  els",
        "    ^glasnamstr == concat('L',^surfidxstr)",
        "  end if",
        "  ^prv_indx_command == '\"'",
        "  ^prv_indx_command == concat(^prv_indx_command, ^glasnamstr)",
        "  ^prv_indx_command == concat(^prv_indx_command, '\"')",
        "  ^udg_command2 == 'UDG C1'",
        "  for ^wvlid 1 (NUM W)",
        "    ^prv_indx_command == concat(^prv_indx_command,' ')",
        "    ^indxval == absf(index(^surfid(^surfidx),1,^wvlid,1,0,0,0))",
        "    ^indxstr == num_to_str(^indxval)",
        "    ^prv_indx_command == concat(^prv_indx_command,^indxstr)",
        "    ^udg_command2 == concat(^udg_command2,' ')",
        "    ^surfidstr == num_to_str(^surfid(^surfidx))",
        "    ^udg_command2 == concat(^udg_command2,^surfidstr)",
        "  end for",
        "  prv",
        "  $pwl_command",
        "  $prv_indx_command",
        "  $udg_command1",
        "  $udg_command2",
        "  $udg_command3",
        "  $udg_command4",
        "  end",
        "end for"};
    for (const std::string& line : body) ctx.io.write(u, line);
    for (int l = 1; l <= n; ++l) {
        // A lens without database records gets no GLA, UMR or UMF line, so its surface is not tied
        // to the gradient routine even though the macro body above still defines a glass for it.
        if (!fitted[static_cast<std::size_t>(l)]) continue;
        const std::string o = fmt_i(optid[static_cast<std::size_t>(l)], 3, 3);
        ctx.io.write(u, "!");
        // The glass name must match the one the macro body assembles: lens 7 is L007 in both
        // places. The number in the name is the lens index, whereas the number after S is the
        // surface's OPTID.
        ctx.io.write(u, "GLA S" + o + " 'L" + fmt_i(l, 3, 3) + "'");
        ctx.io.write(u, "UMR S" + o + " GL1 GRN marvex_codev_udg_3dp");
        ctx.io.write(u, "UMF S" + o + " GL1 GRN '" + dbname + "'");
    }
}

// The extra-data lines of a path: its characters' codes.
void udgload_edva(RunContext& ctx, int o, const std::string& path, bool withlength)
{
    const int u = ctx.units.macro;
    // k numbers the extra-data entries from 1. For the path C:\a with the length requested, entry
    // 1 holds 4 and entries 2 to 5 hold 67, 58, 92 and 97; without it the same four codes occupy
    // entries 1 to 4. The 3D polynomial loader asks for the length and the element loader does
    // not, so the flag has to agree with what each DLL expects.
    int k = 1;
    if (withlength) ctx.io.write(u, "(\"SURP \",I3,\", EDVA,\",I3,\", \",I3)", {o, static_cast<long>(path.size()), k++});
    // Iterating as unsigned char keeps the codes of bytes above 127 positive; a signed char would
    // write them as negative numbers.
    for (unsigned char ch : path) ctx.io.write(u, "(\"SURP \",I3,\", EDVA,\",I3,\", \",I3)", {o, static_cast<int>(ch), k++});
}

// The case number as a value inside a Zemax line. Unlike udgcasetext it asks for no minimum number
// of digits, so only the width is at least three; it widens in the same way for cases above 999.
std::string udgload_casefield(std::int64_t c)
{
    return fmt_i(c, std::max<int>(3, static_cast<int>(std::to_string(c).size())));
}

// Writes the Zemax lines of one case, a block per fitted lens: the DLL and surface type, the
// reference value and case as parameters 1 and 2, the surface shape from parameter 3 on, and then
// the database path as extra data. Like its CODE V counterpart it expects fitted and optid indexed
// by lens from 1.
void udgload_zemax3dp(RunContext& ctx, const std::string& fullpath, std::int64_t c, const std::vector<char>& fitted,
                      const std::vector<int>& optid)
{
    const int u = ctx.units.macro;
    const int n = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    for (int l = 1; l <= n; ++l) {
        if (!fitted[static_cast<std::size_t>(l)]) continue;
        const auto sl = static_cast<std::size_t>(l);
        const int s = ctx.lenstab.sid1[sl];
        const auto ss = static_cast<std::size_t>(s);
        const int o = optid[sl];
        ctx.io.write(u, "(\"SURP \",I3.3,\", SDLL, marvex_zemax_udg_3dp.dll\")", {o});
        ctx.io.write(u, "(\"SURP \",I3.3,\", TYPE, USERSURF\")", {o});
        ctx.io.write(u, "(\"SURP \",I3.3,\", PARM,\",1PE13.5,\", 1\")", {o, ctx.lenstab.grinparm[sl]});
        // The line is put together from pieces because a fixed I3 could not hold a case number
        // above 999, whereas udgload_casefield widens.
        ctx.io.write(u, fmt("(\"SURP \",I3.3,\", PARM,\")", {o}) + udgload_casefield(c) + ", 2");
        const int geom = ctx.surftab.geomtype[ss];
        // Parameter 3 tells the DLL the kind of shape: 0 for the types numbered below BICONIC, 1
        // for ASPHE. Other types get no shape lines. The first test depends on the numeric order
        // of the polytype constants, so renumbering them changes which surfaces take this branch.
        if (geom < polytype::BICONIC) {
            ctx.io.write(u, "(\"SURP \",I3.3,\",PARM,\",I1,\",\",I1)", {o, 0, 3});
        } else if (geom == polytype::ASPHE) {
            ctx.io.write(u, "(\"SURP \",I3.3,\",PARM,\",I1,\",\",I1)", {o, 1, 3});
            const double f = ctx.optunitfactor, uf = udgload_unitfactor(ctx, s), rs = ctx.surftab.normlen[ss];
            const int sid = ctx.surftab.id[ss];
            for (int e = 1; e <= std::min<int>(ctx.cardcounts.surpoly, static_cast<int>(kMaxSurfPoly)); ++e) {
                const auto se = static_cast<std::size_t>(e);
                // surfpoly is one list shared by the surfaces, so the terms of this surface are
                // picked out by its id, not by its slot.
                if (ctx.surfpoly.sid[se] != sid) continue;
                const int p = ctx.surfpoly.n[se];
                double scale = 1.0;
                // Raises f * rs to the power p by repeated multiplication, so a term of power 0
                // keeps the scale at 1. With f = 0.1, rs = 20 and p = 4 the scale is 2 * 2 * 2 * 2
                // = 16.
                for (int q = 0; q < p; ++q) scale *= f * rs;
                // The parameter number follows from the power: p = 4 goes to parameter 4, p = 6 to
                // 5 and p = 8 to 6.
                ctx.io.write(u, "(\"SURP \",I3.3,\",PARM,\",1PE22.15,\",\",I2)", {o, uf * ctx.surfpoly.coef[se] * scale, p / 2 + 2});
            }
        }
        udgload_edva(ctx, o, fullpath, true);
    }
}

}  // namespace

void udg3dploaders(RunContext& ctx, const RunBanner* banner, const std::string& dbname, const std::string& fullpath,
                   std::int64_t ndt, const std::vector<char>& fitted)
{
    const OptProg prog = ctx.runcontrol.optprog;
    // For other optics programs nothing is written and no OPTID is checked.
    if (prog != OptProg::Codev && prog != OptProg::Zemax) return;
    const int n = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    // The OPTIDs are resolved before the case loop, so a number that doesn't fit stops the run
    // before a loader is opened. Lenses that are not fitted keep 0 and are not checked, since the
    // attaching lines skip them. Element 0 is unused because lenses count from 1.
    std::vector<int> optid(static_cast<std::size_t>(n) + 1, 0);
    for (int l = 1; l <= n; ++l)
        if (fitted[static_cast<std::size_t>(l)]) optid[static_cast<std::size_t>(l)] = udgload_optid(ctx, l);
    const int u = ctx.units.macro;
    for (std::int64_t c = 1; c <= ndt; ++c) {
        // The order within a case matters: open names and attaches the shared unit, the header and
        // body write to it, and the close ends the file before the next case takes the unit over.
        udgload_open(ctx, c);
        udgload_head(ctx, banner);
        ctx.io.write(u, "! 3D Polynomial fit to Temp");
        ctx.io.write(u, "! " + fullpath);
        ctx.io.write(u, "!");
        if (prog == OptProg::Codev) udgload_codev3dp(ctx, dbname, c, fitted, optid);
        else udgload_zemax3dp(ctx, fullpath, c, fitted, optid);
        ctx.io.close(u);
    }
}

void udgelemloaders(RunContext& ctx, const RunBanner* banner, const std::string& dbname, const std::string& zmxpath,
                    std::int64_t ndt)
{
    const OptProg prog = ctx.runcontrol.optprog;
    if (prog != OptProg::Codev && prog != OptProg::Zemax) return;
    const int n = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    const int nmat = std::clamp(ctx.cardcounts.nmat, 0, static_cast<int>(kMaxMat));
    // matrow is copied from optid while that is still all zeros, so 0 in matrow means that no
    // material row was found.
    std::vector<int> optid(static_cast<std::size_t>(n) + 1, 0), matrow(optid);
    for (int l = 1; l <= n; ++l) {
        const auto sl = static_cast<std::size_t>(l);
        optid[sl] = udgload_optid(ctx, l);
        const int s = ctx.lenstab.sid1[sl];
        const int mid = s >= 1 && s <= static_cast<int>(kMaxSlots) ? ctx.surftab.matid[static_cast<std::size_t>(s)] : 0;
        // The search does not stop at the first hit, so if a material id occurs in several rows
        // the last one is used.
        for (int m = 1; m <= nmat; ++m)
            if (ctx.matprop.matid[static_cast<std::size_t>(m)] == mid) matrow[sl] = m;
        // Only the CODE V branch reads matprop through matrow, to write the glass index. A Zemax
        // run therefore goes on without a material row, while a CODE V run has to stop here before
        // row 0 could be used.
        if (prog == OptProg::Codev && matrow[sl] == 0)
            stoprun(ctx, {" **Error: no material found for a lens of the gradient-index loaders",
                          fmt("(A,I8,A,I8)", {"   LENID=", ctx.lenstab.id[sl], "   MID=", mid})});
    }
    const int u = ctx.units.macro;
    const double wl = ctx.solreals.wavelength_nm;
    for (std::int64_t c = 1; c <= ndt; ++c) {
        udgload_open(ctx, c);
        udgload_head(ctx, banner);
        ctx.io.write(u, "! " + dbname);
        ctx.io.write(u, "!");
        if (prog == OptProg::Codev) {
            // The private glasses are defined between PRV and END, and only afterwards do the GLA
            // lines refer to them. Both loops form the name as LENS plus the three-digit lens
            // index, so lens 7 is LENS007 in each; a change to one must be made in the other.
            ctx.io.write(u, "PRV");
            for (int l = 1; l <= n; ++l) {
                const auto sl = static_cast<std::size_t>(l);
                const std::string glass = "'LENS" + fmt_i(l, 3, 3) + "'";
                ctx.io.write(u, "!");
                ctx.io.write(u, "(\"PWL \",1PE13.5)", {wl});
                // Each glass is given at the single analysis wavelength, with the index taken from
                // the first entry of the material's matn row; UDG C3 below repeats that same
                // wavelength.
                ctx.io.write(u, "(A,1X,F16.12)", {glass, ctx.matprop.matn[static_cast<std::size_t>(matrow[sl])][0][0]});
                ctx.io.write(u, "(\"UDG \",1PE13.5)", {ctx.lenstab.grinparm[sl]});
                ctx.io.write(u, "(\"UDG C1 \",I3,\".0\")", {optid[sl]});
                ctx.io.write(u, "UDG C2 " + fmt_i(c, std::max<int>(3, static_cast<int>(std::to_string(c).size()))) + ".0");
                ctx.io.write(u, "(\"UDG C3 \",1PE13.5)", {wl});
            }
            ctx.io.write(u, "END");
            for (int l = 1; l <= n; ++l) {
                const auto sl = static_cast<std::size_t>(l);
                const std::string o = fmt_i(optid[sl], 3, 3);
                ctx.io.write(u, "!");
                ctx.io.write(u, "GLA S" + o + " 'LENS" + fmt_i(l, 3, 3) + "'");
                ctx.io.write(u, "UMR S" + o + " GL1 GRN marvex_codev_udg_interp");
                ctx.io.write(u, "UMF S" + o + " GL1 GRN '" + dbname + "'");
            }
        } else {
            for (int l = 1; l <= n; ++l) {
                const auto sl = static_cast<std::size_t>(l);
                const int o = optid[sl];
                ctx.io.write(u, "(\"SURP \",I3,\", SDLL, marvex_zemax_udg_interp.dll\")", {o});
                ctx.io.write(u, "(\"SURP \",I3,\", TYPE, USERSURF\")", {o});
                ctx.io.write(u, "(\"SURP \",I3,\", PARM,\",1PE13.5,\", 1\")", {o, ctx.lenstab.grinparm[sl]});
                ctx.io.write(u, fmt("(\"SURP \",I3,\", PARM,\")", {o}) + udgload_casefield(c) + ", 2");
                // The path goes out without a leading length, so its first character is extra-data
                // entry 1.
                udgload_edva(ctx, o, zmxpath, false);
            }
        }
        ctx.io.close(u);
    }
}

}  // namespace marvex
