// Run-control cards: SOL, FEAPROG, OPTPROG, SYMM and the file-name cards OUTNAME%
// (which opens the report), MODFILE% and OPTFILE%.
#include <algorithm>
#include <filesystem>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"

namespace marvex {

namespace {

constexpr int kPathLimit = 218;

// A word of `words` into the typed code `out`; a word in no table keeps the code and is
// named in the warnings.
template <class Code>
bool setcode(DeckReader& r, const WordAt& w, Words words, Code& out)
{
    int code = codeof(out);
    if (!wordfield(r, w, words, code)) return false;
    out = static_cast<Code>(code);
    return true;
}

// Solution types that force SAG and LIN (RACK in the large form only).
bool forcessaglin(SolType soltype, bool large)
{
    switch (soltype) {
    case SolType::Zmap: case SolType::Comp3d: case SolType::Sload3d: case SolType::Dndt: case SolType::Dnds:
    case SolType::Bire: case SolType::Dnde: case SolType::Aero:
        return true;
    case SolType::Rack:
        return large;
    default:
        return false;
    }
}

Next sol(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    setcode(r, wordat(r, 1, large), soltypewords, rc.soltype);
    double wl = rval(r, 2, large);
    r.ctx.solreals.wavelength = wl == 0.0 ? 1.0 : wl;
    wordfield(r, 3, large, sagnormwords, rc.dispcomp);
    wordfield(r, 4, large, radcorwords, rc.radcor);
    if (forcessaglin(rc.soltype, large)) {
        rc.dispcomp = 0;
        rc.radcor = 0;
    }
    if (opticalpathsol(rc.soltype)) rc.opdsol = 1;
    return Next::Read;
}

// A length unit word, or the unit a blank field stands for.
void setunit(DeckReader& r, int i, bool large, int blankcode, int& unit)
{
    if (blankf(r, i, large))
        unit = blankcode;
    else
        wordfield(r, i, large, lenunitwords, unit);
}

Next feaprog(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    std::string_view f1 = r.cardbuf.field(1, large);
    int prog = codeof(rc.feaprog);
    if (setword(f1, feaprogwords, prog))
        rc.feaprog = static_cast<FeaProg>(prog);
    else if (!setword(f1, nasflavourwords, rc.nasflavour))
        unknownword(r, wordat(r, 1, large));
    setunit(r, 2, large, 0, rc.lenunit);
    setcode(r, wordat(r, 3, large), feapostwords, rc.feapost);
    wordfield(r, 4, large, tempunitwords, rc.tempunit);
    if (!large) wordfield(r, 5, false, forceunitwords, rc.forceunit);
    if (rc.nasflavour > 0) rc.feaprog = FeaProg::Nastran;
    return Next::Read;
}

Next optprog(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    wordfield(r, 1, large, optprogwords, rc.optprog);
    setunit(r, 2, large, 1, rc.optunit);
    return Next::Read;
}

Next symm(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    std::string_view f1 = r.cardbuf.field(1, large);
    wordfield(r, 1, large, symmtypewords, rc.symmtype);
    rc.nseg = ival(r, 2, large);
    if (rc.symmtype == 4) {
        rc.nseg = 1;
        rc.axisym = 1;
    }
    if (allblank(f1) || isword(f1, "FULL")) rc.nseg = 0;
    return Next::Read;
}

// The name is taken from the first character after the '%' that is not blank (however
// the keyword and the name are spaced); a name that is blank or begins with NONE names no
// file.
Next filecard(DeckReader& r, std::string& name, int& flag)
{
    name = filecardname(r);
    flag = allblank(name) || name.compare(0, 4, "NONE") == 0 ? 0 : 1;
    return Next::Read;
}

Next modfile(DeckReader& r)
{
    return filecard(r, r.ctx.filenames.modfile, r.ctx.cardcounts.modfile);
}

Next optfile(DeckReader& r)
{
    return filecard(r, r.ctx.filenames.optfile, r.ctx.cardcounts.optfile);
}

std::size_t workingdirlength()
{
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    return std::min(rtrim(dir).size(), kFileLen);
}

Next outname(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    std::string name = filecardname(r);
    std::size_t joblen = std::max<std::size_t>(rtrim(name).size(), 1);
    ctx.jobname = padto(std::string_view(name).substr(0, joblen), kFileLen);

    std::size_t dirlen = workingdirlength();
    if (joblen + dirlen > kPathLimit) {
        auto excess = static_cast<std::int64_t>(joblen + dirlen) - kPathLimit;
        stoprun(ctx, {" **Error: Job name length (" + fmt_i(static_cast<std::int64_t>(joblen), 3) + "), path ",
                      "length (" + fmt_i(static_cast<std::int64_t>(dirlen), 3) + ") and extension allowance (35) exceed ",
                      "Windows file specification limit of 258 characters by ",
                      fmt_i(excess, 3) + " characters."});
    }

    std::string report = std::string(uptoblank(ctx.jobname)) + ".fit";
    ctx.reportfile = padto(report, kFileLen);
    std::string why;
    if (!ctx.io.open(ctx.units.report, report, FileStatus::Append, FileForm::Formatted, &why)) {
        stoprun(ctx, {" **Error: Report file can NOT be opened: " + report, "   " + why});
    }
    flushpending(r);
    return Next::Read;
}

constexpr CardRow kRuncontrolRows[] = {
    {"SOL", Match::Exact, sol},
    {"SOL", Match::PrefixStar, sol},
    {"FEAPROG", Match::Exact, feaprog},
    {"FEAPROG*", Match::Exact, feaprog},
    {"OPTPROG", Match::Exact, optprog},
    {"OPTPROG*", Match::Exact, optprog},
    {"SYMM", Match::Exact, symm},
    {"SYMM", Match::PrefixStar, symm},
    {"OUTNAME%", Match::Exact, outname},
    {"MODFILE%", Match::Exact, modfile},
    {"OPTFILE%", Match::Exact, optfile},
};

}  // namespace

std::span<const CardRow> runcontrolcards()
{
    return kRuncontrolRows;
}

}  // namespace marvex
