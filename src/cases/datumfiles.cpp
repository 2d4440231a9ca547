// Datum optics files for CODE V, Zemax and OSLO.
#include "cases/datumfiles.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// Turns each load case's datum motion into commands for the chosen optics program, one file per
// case. The writer scales translations to optics units and radians to degrees once, then hands
// both to the routine for the program, which applies that program's own signs, keywords and number
// layout. All files go through the same channel in turn, so each is closed before the next is
// opened.
constexpr int kModeSurf = 0, kModeCb = 1;

// A value as the optics programs read it: 1PE22.15 (a positive value starts with a blank;
// a negated zero is written as zero).
std::string value(double v) { return fmt("(1PE22.15)", {v + 0.0}); }

// A surface number in `width` digits with leading zeros, or in as many digits as it needs.
// A negative number names no surface of the optical model: the run stops rather than
// write a macro the optics program would refuse or misread.
std::string surfnumber(RunContext& ctx, int n, int width)
{
    if (n < 0) {
        const std::string lines[] = {" **Error: Datum optic surface number cannot be written to the datum file",
                                     listdirected({"   Optic surface number =", n}),
                                     "   Give the optic surface number on the DATUM card"};
        stoprun(ctx, lines);
    }
    // With width 3, surface 7 becomes 007 and surface 1234 stays 1234.
    std::string s = std::to_string(n);
    if (s.size() < static_cast<std::size_t>(width)) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// A number right-justified in `width` columns, or in as many as it needs.
std::string field(int n, int width)
{
    std::string s = std::to_string(n);
    if (s.size() < static_cast<std::size_t>(width)) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

const char* extension(OptProg optprog)
{
    switch (optprog) {
    case OptProg::Codev: return ".seq";
    case OptProg::Zemax: return ".zpl";
    case OptProg::Oslo: return ".scp";
    // writedatumfiles returns before it names a file for such a program, so only a direct call of
    // datumfilename gives a name without extension.
    default: return "";
    }
}

void codev(ChannelTable& io, int unit, const std::string& surf, const double t[3], const double a[3])
{
    const char* cmd[6] = {"xde S", "yde S", "zde S", "ade S", "bde S", "cde S"};
    // The rotations about x and y change sign and the one about z does not, as in oslo; zemax
    // passes all three unchanged. The order of v must follow that of cmd.
    const double v[6] = {t[0], t[1], t[2], -a[0], -a[1], a[2]};
    for (int k = 0; k < 6; ++k) io.write(unit, cmd[k] + surf + "  " + value(v[k]));
}

void oslo(ChannelTable& io, int unit, int opticid, const double t[3], const double a[3])
{
    const char* cmd[6] = {"DCX(", "DCY(", "DCZ(", "TLA(", "TLB(", "TLC("};
    const double v[6] = {t[0], t[1], t[2], -a[0], -a[1], a[2]};
    // Zero components are left out, so a case without motion gives a file with the two comment
    // lines only.
    for (int k = 0; k < 6; ++k)
        if (v[k] != 0.0) io.write(unit, cmd[k] + field(opticid, 2) + "," + value(v[k]) + ");");
}

void zemax(RunContext& ctx, int unit, int opticid, const double t[3], const double a[3])
{
    const std::string surf = "SURP " + surfnumber(ctx, opticid, 3) + ", ";
    // The axial motion is not written on the datum surface itself: it is kept in the macro
    // variable dz, which the last line adds to the thickness of the surface in front.
    ctx.io.write(unit, "dz =" + value(t[2]));
    if (ctx.datummode == kModeSurf) {
        ctx.io.write(unit, surf + "BOR, 0");
        const char* key[5] = {"BDX", "BDY", "BTX", "BTY", "BTZ"};
        const double v[5] = {t[0], t[1], a[0], a[1], a[2]};
        for (int k = 0; k < 5; ++k) ctx.io.write(unit, surf + key[k] + ", " + value(v[k]));
        ctx.io.write(unit, surf + "APU, 0");
    } else {
        const double v[5] = {t[0], t[1], a[0], a[1], a[2]};
        // The parameter number follows the value and counts from 1, so t[0] goes to parameter 1
        // and a[2] to parameter 5.
        for (int k = 0; k < 5; ++k) ctx.io.write(unit, surf + "PARM, " + value(v[k]) + ", " + std::to_string(k + 1));
        ctx.io.write(unit, surf + "PARM, 0, 6");
    }
    // Surface 0 has none in front of it: opticid - 1 is then -1, and surfnumber stops the run.
    const std::string front = surfnumber(ctx, opticid - 1, 3);
    ctx.io.write(unit, "SURP " + front + ", THIC, THIC(" + front + ")+dz");
}

}  // namespace

bool datumfileswanted(const RunContext& ctx)
{
    return ctx.cardcounts.datum == 1 && (ctx.datummode == kModeSurf || ctx.datummode == kModeCb) &&
           ctx.outopts.opt == 1;
}

std::string datumfilename(const RunContext& ctx, int n)
{
    std::string num = std::to_string(n);
    if (num.size() < 3) num.insert(0, 3 - num.size(), '0');
    return std::string(uptoblank(ctx.jobname)) + "_datum_c" + num + extension(ctx.runcontrol.optprog);
}

void writedatumfiles(RunContext& ctx, int opticid, const std::vector<std::array<double, 6>>& motion)
{
    const OptProg prog = ctx.runcontrol.optprog;
    if (prog != OptProg::Codev && prog != OptProg::Zemax && prog != OptProg::Oslo) return;
    const int unit = ctx.units.macro;
    const double f = ctx.optunitfactor;
    // With this setting each file is still created, but nothing is written into it.
    const bool empty = ctx.iparam[kParamOmacwrt] == codeof(Omacwrt::NoSub);
    for (std::size_t i = 0; i < motion.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::array<double, 6>& m = motion[i];
        // Frees the channel from whatever it was last connected to before the new name is opened.
        ctx.io.close(unit);
        const std::string name = datumfilename(ctx, n);
        if (!ctx.io.open(unit, name, FileStatus::Replace)) {
            const std::string lines[] = {" **Error: Datum file cannot be opened:", " " + name};
            stoprun(ctx, lines);
        }
        if (!empty) {
            // The factor applies to lengths only; the angles need just the change from radians to
            // degrees.
            const double t[3] = {m[0] * f, m[1] * f, m[2] * f};
            const double a[3] = {m[3] * kRadToDeg, m[4] * kRadToDeg, m[5] * kRadToDeg};
            ctx.io.write(unit, "!");
            ctx.io.write(unit, "! Optic # =" + field(opticid, 4) + "    OpticLabel=DATUM   ");
            if (prog == OptProg::Codev) codev(ctx.io, unit, surfnumber(ctx, opticid, 3), t, a);
            if (prog == OptProg::Oslo) oslo(ctx.io, unit, opticid, t, a);
            if (prog == OptProg::Zemax) zemax(ctx, unit, opticid, t, a);
        }
        ctx.io.close(unit);
    }
}

}  // namespace marvex
