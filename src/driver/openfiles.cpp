// Opening of the input and output files of a run.
#include "driver/openfiles.hpp"

#include <array>
#include <tuple>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/banner.hpp"
#include "driver/driverstate.hpp"
#include "run/openoutput.hpp"

namespace marvex {

namespace {

// The exchange-file versions the model reader takes: the engine's own, then the older
// versions whose layout it still reads.
constexpr std::array<const char*, 8> kVersions = {"2020R1e", "2010R1", "2010R2", "2010R2A",
                                                  "2010R2B", "2010R2C", "2010R2D", "2010R2E"};

// The file name as the platform takes it: the stored name without its trailing blanks.
std::string openfiles_filename(const std::string& name)
{
    return std::string(rtrim(name));
}

// Opens input files and counts the failures instead of stopping at the first, so that one run can
// name all the files it lacks. `openinputs` tests the count at its end.
struct InputOpener {
    RunContext& ctx;
    int missing = 0;
    std::string why;  // the system's reason of the last open that failed

    // Reports a file that cannot be opened, with the reason of the last open: the report
    // and the screen both name the file, since a batch job's log may be all its user reads.
    void report(const char* repmsg, const char* scrmsg, const std::string& name)
    {
        // The run stops once every file has been tried: its warnings go first.
        warnbeforestop(ctx);
        // `why` belongs to the latest failed open, so a report has to be made before another file
        // is tried.
        ++missing;
        writeinputfail(ctx, repmsg, scrmsg, name, why);
    }

    bool open(int unit, const std::string& name, FileForm form = FileForm::Formatted)
    {
        // Status Old requires the file to exist; a missing input is an error and is not created.
        return ctx.io.open(unit, openfiles_filename(name), FileStatus::Old, form, &why);
    }

    // A result file by its form code: text, binary OP2/OP4, or text OP4 with its binary
    // companion on `binunit`; a file that cannot be opened is reported.
    void openresult(int unit, int binunit, const std::string& name, ResultForm form, const char* repmsg,
                    const char* scrmsg, bool namecompanion)
    {
        // Only the two binary forms are opened unformatted. The text OP4 form is opened as text
        // here, and its companion is opened as binary below.
        FileForm ff = (form == ResultForm::Op2 || form == ResultForm::Op4) ? FileForm::Unformatted : FileForm::Formatted;
        if (!open(unit, name, ff)) {
            report(repmsg, scrmsg, name);
            // Without the main file the companion is not tried, so one missing result gives one
            // report.
            return;
        }
        if (form != ResultForm::Op4Text) return;
        std::string comp = companionname(name);
        if (!open(binunit, comp, FileForm::Unformatted))  // an empty name: no such file
            report(repmsg, scrmsg, namecompanion ? (comp.empty() ? name : comp) : name);
    }
};

// The channel a file is read through: `ch`, unless that channel already holds a different
// input file; a second file is never connected to a channel in use (it would close the
// first), it takes its own default channel instead.
int freechannel(const RunContext& ctx, int ch, int dflt, const std::string& name)
{
    // `ch` is also returned when it is closed or already holds this very file; `openon` then tells
    // the caller which of the two it is.
    if (ctx.io.isopen(ch) && ctx.io.name(ch) != openfiles_filename(name)) return dflt;
    return ch;
}

// True when the channel already holds this file, so that a file shared by two cards is read
// through one connection and not opened again. The names are compared without trailing blanks.
bool openon(const RunContext& ctx, int ch, const std::string& name)
{
    return ctx.io.isopen(ch) && ctx.io.name(ch) == openfiles_filename(name);
}

bool isone(int flag)
{
    return flag == 1;
}

// Checks the version line of an exchange (or listing) model file on its channel.
void checkversion(RunContext& ctx, InputOpener& in, const std::string& release)
{
    // The model file must be open on this channel. It is rewound before the read and again after
    // it, so the model reader still starts at the first line.
    int unit = ctx.units.model;
    ctx.io.rewind(unit);
    std::string line;
    if (!ctx.io.read(unit, line)) line.clear();
    // Padding makes the column reads below valid on a short or empty line.
    line = padto(line, 150);
    // A file without a version line counts as 2009R1. That version is not in kVersions, so such a
    // file is reported as an error.
    std::string version = padto("2009R1", 11);
    // The keyword takes columns 2 to 8 and the version starts at column 10: " VERSION 2010R2A"
    // gives 2010R2A. Both sides of the later comparison are padded to 11 characters, so trailing
    // blanks do not matter.
    if (column(line, 2, 7) == "VERSION") version = padto(column(line, 10, 10), 11);
    ctx.io.rewind(unit);
    for (const char* v : kVersions)
        if (version == padto(v, 11)) return;
    warnbeforestop(ctx);
    // A wrong version counts as a missing file, which makes `openinputs` stop the run after its
    // last check.
    ++in.missing;
    std::string msg = " **Error: AMVX file is NOT version " + padto(release, 11);
    reportlines(ctx, {"", msg});
    ctx.io.write(ctx.units.screen, msg);
}

void titlelines(RunContext& ctx, int unit)
{
    for (int i = 1; i <= ctx.titles.count; ++i) ctx.io.write(unit, "$ " + padto(ctx.titles.line[i], 80));
}

}  // namespace

// Swaps the last .op4x for .op2x, or .OP4X for .OP2X, keeping the case. Returns an empty name when
// neither spelling occurs; a mixed-case extension such as .Op4x is not recognized.
std::string companionname(const std::string& name)
{
    std::size_t lo = name.rfind(".op4x");
    std::size_t up = name.rfind(".OP4X");
    std::size_t pos;
    bool lower;
    if (lo == std::string::npos && up == std::string::npos) return {};
    // When both spellings occur, the one further right is taken as the extension.
    if (up == std::string::npos || (lo != std::string::npos && lo > up)) {
        pos = lo;
        lower = true;
    } else {
        pos = up;
        lower = false;
    }
    // The cut keeps the dot: for "wing.op4x" the position is 4, the first 5 characters are "wing."
    // and the result is "wing.op2x". Anything after the old extension is dropped.
    std::string comp = name.substr(0, pos + 1) + (lower ? "op2x" : "OP2X");
    // Blanks fill the name up to its stored length; they are trimmed again when the file is
    // opened.
    return padto(comp, std::max(name.size(), comp.size()));
}

// Opens the inputs in a fixed order: model, disturbance, actuator, old file, then the rest. A
// later card naming an earlier file takes over that file's channel, so the order matters. The
// channels chosen are written back to ctx.units, where the readers find them.
void openinputs(RunContext& ctx, DriverState& ds)
{
    UnitTable& u = ctx.units;
    const CardCounts& cc = ctx.cardcounts;
    const SolType sol = ctx.runcontrol.soltype;
    const FeaProg fea = ctx.runcontrol.feaprog;
    if (ctx.outopts.diagprt > kDiagMed) ctx.io.writelist(u.screen, {"Open input files"});

    // Set again from the selections of surfaces and lenses at each call. `openoutputs` reads this
    // flag, so it has to run after this function.
    ds.meshflag = 0;
    for (int s = 1; s <= cc.nslot && s <= static_cast<int>(kMaxSlots); ++s)
        if (ctx.surftab.seltype[s] == kSelMesh) ds.meshflag = 1;
    for (int l = 1; l <= cc.lens && l <= static_cast<int>(kMaxLens); ++l)
        if (ctx.lenstab.sel[l] == kSelMesh) ds.meshflag = 1;

    InputOpener in{ctx, 0, {}};
    // False for the solution types that read no load cases. Their result, polynomial and GRDFILE
    // inputs are left unopened even when the deck names them, while OLDFILE, VECFILE, DMPFILE and
    // TABFILE do not depend on it.
    const bool cases = sol != SolType::Eqngen && sol != SolType::Slump && sol != SolType::Mesh;
    const std::string& modname = ctx.filenames.modfile;
    // A fresh table gives the initial channel numbers, to fall back on once those in ctx.units
    // have been redirected.
    const UnitTable defaults;

    // Stays false when the model is missing or is not opened here, which also keeps the version
    // check from reading an unopened channel.
    bool modopen = false;
    if (isone(cc.modfile) && fea != FeaProg::Cgns) {
        modopen = in.open(u.model, modname);
        if (!modopen)
            in.report(" **Error: MODFILE Model file NOT found:", " **Error: MODFILE Model file NOT found:", modname);
    }

    const std::string& dfname = ctx.dffile.name;
    const bool dfgiven = ctx.dffile.form != DfForm::None;
    if (dfgiven && cases) {
        // A disturbance file that is also the model file shares the model's channel. `openon` then
        // finds it connected and the open is skipped.
        u.dist = freechannel(ctx, dfname == modname ? u.model : u.dist, defaults.dist, dfname);
        if (!openon(ctx, u.dist, dfname))
            in.openresult(u.dist, u.distbin, dfname, ctx.dffile.binform, " **Error: DFFILE FEA dist file NOT found:",
                          " **Error: DFFILE FEA Dist file NOT found:", true);
    }

    const std::string& afname = ctx.affile.name;
    const bool afgiven = isone(ctx.affile.given);
    if (afgiven && cases) {
        int ch = u.act;
        if (afname == modname) ch = u.model;
        // Tested after the model, so a match with the disturbance file wins. If all three names
        // are equal, u.dist is already the model's channel and the choice comes to the same.
        if (dfgiven && afname == dfname) ch = u.dist;
        u.act = freechannel(ctx, ch, defaults.act, afname);
        if (!openon(ctx, u.act, afname))
            in.openresult(u.act, u.actbin, afname, ctx.affile.binform, " **Error: AFFILE Actuator file NOT found:",
                          " **Error: AFFILE Actuator file NOT found:", false);
    }

    if (isone(cc.oldfile)) {
        const std::string& name = ctx.filenames.oldfile;
        // Starts from the default channel and takes that of the last earlier file with the same
        // name. u.old is changed only when an OLDFILE is given.
        int ch = defaults.old;
        if (name == modname) ch = u.model;
        if (dfgiven && name == dfname) ch = u.dist;
        if (afgiven && name == afname) ch = u.act;
        u.old = freechannel(ctx, ch, defaults.old, name);
        if (!openon(ctx, u.old, name) && !in.open(u.old, name))
            in.report(" **Error: OLDFILE file NOT found:", " **Error: OLDFILE file NOT found:", name);
    }

    const std::string& dpname = ctx.distinp.polyfile.name;
    if (isone(ctx.distinp.polyfile.given) && cases) {
        if (!in.open(u.distpoly, dpname))
            in.report(" **Error: DPFILE Polynomial file NOT found:", " **Error: DPFILE Polynomial file NOT found:",
                      dpname);
    }
    if (isone(ctx.actinp.polyfile.given) && cases) {
        const std::string& name = ctx.actinp.polyfile.name;
        // One polynomial file may serve both disturbance and actuator. It is then opened once, and
        // if it is missing it is reported once, under DPFILE.
        bool same = isone(ctx.distinp.polyfile.given) && name == dpname;
        u.actpoly = same ? u.distpoly : defaults.actpoly;
        if (!same && !in.open(u.actpoly, name))
            in.report(" **Error: APFILE Polynomial file NOT found:", " **Error: APFILE Polynomial file NOT found:",
                      name);
    }
    // The open is part of the condition: the earlier tests keep a file that was not asked for from
    // being tried, and a failed open leads to the report. The cards below work in the same way.
    if (isone(ctx.grdfile.given) && cases && !in.open(u.grd, ctx.grdfile.name))
        in.report(" **Error: GRDFILE file NOT found:", " **Error: GRDFILE  file NOT found:", ctx.grdfile.name);
    if (isone(cc.vecfile) && !in.open(u.vec, ctx.filenames.vecfile))
        in.report(" **Error: VECFILE file NOT found:", " **Error: VECFILE  file NOT found:", ctx.filenames.vecfile);
    if (isone(cc.dmpfile) && !in.open(u.dmp, ctx.filenames.dmpfile))
        in.report(" **Error: DMPFILE file NOT found:", " **Error: DMPFILE  file NOT found:", ctx.filenames.dmpfile);
    if (isone(cc.tabfile) && !in.open(u.tab, ctx.filenames.tabfile))
        in.report(" **Error: TABFILE file NOT found:", " **Error: TABFILE  file NOT found:", ctx.filenames.tabfile);
    if (ctx.sysopt.syswfe == 1 && ctx.sysopt.lomsrc == LomSource::File && !in.open(u.lom, ctx.wfefile.name))
        in.report(" **Error: LOM input file NOT found:", " **Error: LOM input file NOT found:", ctx.wfefile.name);

    if (modopen && listingprog(fea))
        checkversion(ctx, in, ds.banner.release.empty() ? std::string(kRelease) : ds.banner.release);

    // Reached after all inputs have been tried, so the reports above already name each failure
    // before the run stops.
    if (in.missing > 0) {
        reportlines(ctx, {""});
        stoprun(ctx, {" **Program stopped due to missing files"});
    }
}

// Creates the files whose switches are on, named by the job name and a fixed suffix. It needs
// ds.meshflag from `openinputs` and the date and time of the banner.
void openoutputs(RunContext& ctx, const DriverState& ds)
{
    const UnitTable& u = ctx.units;
    if (ctx.outopts.diagprt > kDiagMed) ctx.io.writelist(u.screen, {" Open output files"});
    // The scratch files have no name and are opened in every run, whatever the output switches
    // say.
    for (int unit : {u.scr2, u.scr3}) {
        std::string why;
        if (!ctx.io.open(unit, "", FileStatus::Scratch, FileForm::Formatted, &why)) {
            stoprun(ctx, {" **Error: a scratch file can NOT be opened", "   " + why});
        }
        ctx.io.rewind(unit);
    }
    // The job name ends at its first blank, so a padded "mirror   " gives "mirror_sum1.csv".
    const std::string job(uptoblank(ctx.jobname));
    const RunBanner& b = ds.banner;
    const OutOpts& o = ctx.outopts;
    auto create = [&](int unit, const char* suffix) {
        std::string name = job + suffix;
        openoutput(ctx, unit, name);
    };
    const std::string headera = fmt("(A2,A20,T25,A11,2X,A8)", {"$ ", b.version, b.date, b.time});
    const std::string headerb = fmt("(A2,A15,6X,A8,1X,A20,T60,A11,2X,A8)", {"$ ", b.maker, b.product, b.version, b.date, b.time});

    if (ctx.iparam[kParamCheck] == 1) {
        create(u.check, ".check");
        ctx.io.write(u.check, headera);
    }
    // Pairs each switch with its channel. The suffixes are matched by index, so both lists must
    // keep the same order.
    const std::array<std::pair<int, int>, 3> cof = {{{o.cof1, u.cof1}, {o.cof2, u.cof2}, {o.cof3, u.cof3}}};
    const char* cofsuffix[3] = {"_cof1.csv", "_cof2.csv", "_cof3.csv"};
    for (int k = 0; k < 3; ++k) {
        if (!isone(cof[k].first)) continue;
        create(cof[k].second, cofsuffix[k]);
        titlelines(ctx, cof[k].second);
        ctx.io.write(cof[k].second, headerb);
    }
    const std::array<std::tuple<int, int, const char*>, 4> tables = {{{o.sum1, u.sum1, "_sum1.csv"},
                                                                      {o.sum2, u.sum2, "_sum2.csv"},
                                                                      {o.cor1, u.cor1, "_cor1.csv"},
                                                                      {o.cor2, u.cor2, "_cor2.csv"}}};
    // These tables start with the title lines only; the program header is not written to them
    // here.
    for (const auto& [sw, unit, suffix] : tables) {
        if (!isone(sw)) continue;
        create(unit, suffix);
        titlelines(ctx, unit);
    }
    if (isone(o.sub)) create(u.subseq, ".subseq");
    const SolType sol = ctx.runcontrol.soltype;
    // A slumping run gets these files always and a mesh run never; any other run gets them when a
    // surface or lens is selected by mesh.
    if (sol != SolType::Mesh && (sol == SolType::Slump || ds.meshflag == 1)) {
        create(u.slmpbdf, "_slmp.bdf");
        titlelines(ctx, u.slmpbdf);
        create(u.slmpvec, "_slmp.vec");
        ctx.io.write(u.slmpvec, "$ Vec File of slumping dz in slumping CID");
        ctx.io.write(u.slmpvec, "$ For MESH surfaces, slumping CID = FCID");
    }
    if (ctx.iparam[kParamOutmesh] == 1) create(u.meshtxt, "_mesh.txt");
    if (ctx.runcontrol.feaprog == FeaProg::Nastran && isone(o.cord)) {
        create(u.cordrel, "_cord_rel.bdf");
        create(u.cordabs, "_cord_abs.bdf");
    }
}

}  // namespace marvex
