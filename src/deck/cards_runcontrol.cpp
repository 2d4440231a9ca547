// Run-control cards: SOL, FEAPROG, OPTPROG, SYMM and the file-name cards OUTNAME%
// (which opens the report), MODFILE% and OPTFILE%; and the table of the file-name cards
// that only name a file, of this family and of the others, with the one handler that
// reads them (filenamecard). The families list those keywords with that handler; the
// cards that do more with their name (OUTNAME% opens the report, the DFFILE% forms follow
// DFOPT and read list lines) keep handlers of their own.
#include <algorithm>
#include <filesystem>

#include "common/fortran_format.hpp"
#include "run/openreport.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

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

// A word of SOL: its code, or the stop of wordstop. Each of SOL's words decides what the
// whole run computes, so a word the field does not take is never passed over.
int solword(DeckReader& r, int i, bool large, Words words, std::string_view what)
{
    const WordAt w = wordat(r, i, large);
    int code = 0;
    if (!setword(w.text, words, code)) wordstop(r, w, words, what);
    return code;
}

Next sol(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    rc.soltype = static_cast<SolType>(solword(r, 1, large, soltypewords, "solution type"));
    double wl = rval(r, 2, large);
    r.ctx.solreals.wavelength = wl == 0.0 ? 1.0 : wl;
    rc.dispcomp = static_cast<DispComp>(solword(r, 3, large, sagnormwords, "displacement component"));
    rc.radcor = solword(r, 4, large, radcorwords, "surface calculation");
    if (forcessaglin(rc.soltype, large)) {
        rc.dispcomp = DispComp::Sag;
        rc.radcor = kRadcorLin;
    }
    if (opticalpathsol(rc.soltype)) rc.opdsol = 1;
    return Next::Read;
}

// A length unit word, or the unit a blank field stands for.
void setunit(DeckReader& r, int i, bool large, LenUnit blankunit, LenUnit& unit)
{
    if (blankf(r, i, large))
        unit = blankunit;
    else
        setcode(r, wordat(r, i, large), lenunitwords, unit);
}

Next feaprog(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    std::string_view f1 = r.cardbuf.field(1, large);
    int prog = codeof(rc.feaprog), flavour = codeof(rc.nasflavour);
    if (setword(f1, feaprogwords, prog))
        rc.feaprog = static_cast<FeaProg>(prog);
    else if (setword(f1, nasflavourwords, flavour))
        rc.nasflavour = static_cast<NasFlavour>(flavour);
    else
        unknownword(r, wordat(r, 1, large));
    setunit(r, 2, large, LenUnit::In, rc.lenunit);
    setcode(r, wordat(r, 3, large), feapostwords, rc.feapost);
    setcode(r, wordat(r, 4, large), tempunitwords, rc.tempunit);
    if (!large) setcode(r, wordat(r, 5, false), forceunitwords, rc.forceunit);
    if (rc.nasflavour != NasFlavour::None) rc.feaprog = FeaProg::Nastran;
    return Next::Read;
}

Next optprog(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    setcode(r, wordat(r, 1, large), optprogwords, rc.optprog);
    setunit(r, 2, large, LenUnit::Mm, rc.optunit);
    return Next::Read;
}

Next symm(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    std::string_view f1 = r.cardbuf.field(1, large);
    wordfield(r, 1, large, symmtypewords, rc.symmtype);
    rc.nseg = ival(r, 2, large);
    if (rc.symmtype == SymmType::Axi) {
        rc.nseg = 1;
        rc.axisym = 1;
    }
    if (allblank(f1) || isword(f1, "FULL")) rc.nseg = 0;
    return Next::Read;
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
    // A blank name names no report: nothing is opened (a report ".fit" would be a hidden
    // file), and the option checks stop the run naming the card.
    if (allblank(name)) return Next::Read;

    std::size_t dirlen = workingdirlength();
    if (joblen + dirlen > kPathLimit) {
        auto excess = static_cast<std::int64_t>(joblen + dirlen) - kPathLimit;
        stoprun(ctx, {" **Error: Job name length (" + fmt_i(static_cast<std::int64_t>(joblen), 3) + "), path ",
                      "length (" + fmt_i(static_cast<std::int64_t>(dirlen), 3) + ") and extension allowance (35) exceed ",
                      "Windows file specification limit of 258 characters by ",
                      fmt_i(excess, 3) + " characters."});
    }

    openreport(ctx, std::string(uptoblank(ctx.jobname)));
    flushpending(r);
    return Next::Read;
}

constexpr CardRow kRuncontrolRows[] = {
    {"SOL", Match::Exact, sol, Large::AnyStar},
    {"FEAPROG", Match::Exact, feaprog, Large::Star},
    {"OPTPROG", Match::Exact, optprog, Large::Star},
    {"SYMM", Match::Exact, symm, Large::AnyStar},
    {"OUTNAME%", Match::Exact, outname},
    {"MODFILE%", Match::Exact, filenamecard},
    {"OPTFILE%", Match::Exact, filenamecard},
};

}  // namespace

std::span<const CardRow> runcontrolcards()
{
    return cardforms<kRuncontrolRows>();
}

CardTables runcontroltables()
{
    return {};
}

namespace {

// The text field and the count field at `Path` in the deck records: a member of
// DeckRecords, then a member of that, and so on.
template <auto... Path>
std::string& filename_at(DeckRecords& d)
{
    return (d .* ... .* Path);
}

template <auto... Path>
int& filecount_at(DeckRecords& d)
{
    return (d .* ... .* Path);
}

constexpr FileCard kFileCards[] = {
    {"MODFILE%", filename_at<&DeckRecords::filenames, &FileNames::modfile>,
     filecount_at<&DeckRecords::cardcounts, &CardCounts::modfile>, true},
    {"OPTFILE%", filename_at<&DeckRecords::filenames, &FileNames::optfile>,
     filecount_at<&DeckRecords::cardcounts, &CardCounts::optfile>, true},
    {"FACFILE%", filename_at<&DeckRecords::filenames, &FileNames::facfile>,
     filecount_at<&DeckRecords::cardcounts, &CardCounts::facfile>},
    {"DMPFILE%", filename_at<&DeckRecords::filenames, &FileNames::dmpfile>,
     filecount_at<&DeckRecords::cardcounts, &CardCounts::dmpfile>},
    {"VECFILE%", filename_at<&DeckRecords::filenames, &FileNames::vecfile>,
     filecount_at<&DeckRecords::cardcounts, &CardCounts::vecfile>},
    {"OLDFILE%", filename_at<&DeckRecords::filenames, &FileNames::oldfile>,
     filecount_at<&DeckRecords::cardcounts, &CardCounts::oldfile>},
    {"TABFILE%", filename_at<&DeckRecords::filenames, &FileNames::tabfile>,
     filecount_at<&DeckRecords::cardcounts, &CardCounts::tabfile>},
    {"MFMFILE%", filename_at<&DeckRecords::filenames, &FileNames::mfmfile>,
     nullptr},
    {"AFFILE%", filename_at<&DeckRecords::affile, &AfFile::name>,
     filecount_at<&DeckRecords::affile, &AfFile::given>},
    {"DPFILE%", filename_at<&DeckRecords::distinp, &PolyCaseInput::polyfile, &PolyFile::name>,
     filecount_at<&DeckRecords::distinp, &PolyCaseInput::polyfile, &PolyFile::given>},
    {"APFILE%", filename_at<&DeckRecords::actinp, &PolyCaseInput::polyfile, &PolyFile::name>,
     filecount_at<&DeckRecords::actinp, &PolyCaseInput::polyfile, &PolyFile::given>},
    {"ACEFILE%", filename_at<&DeckRecords::aceopt, &AceOpt::file>,
     filecount_at<&DeckRecords::aceopt, &AceOpt::filegiven>},
    {"GRDFILE%", filename_at<&DeckRecords::grdfile, &GivenFile::name>,
     filecount_at<&DeckRecords::grdfile, &GivenFile::given>},
    {"WFEFILE%", filename_at<&DeckRecords::wfefile, &GivenFile::name>,
     filecount_at<&DeckRecords::wfefile, &GivenFile::given>},
};

}  // namespace

std::span<const FileCard> filecards()
{
    return kFileCards;
}

const FileCard* findfilecard(std::string_view keyword)
{
    std::string kw;
    for (char c : keyword)
        if (c != ' ') kw += c;
    for (const FileCard& card : kFileCards)
        if (card.keyword == kw) return &card;
    return nullptr;
}

// The name is taken from the first character after the '%' that is not blank (however
// the keyword and the name are spaced); under `noneisnofile` a name that is blank or
// begins with NONE names no file.
Next filenamecard(DeckReader& r)
{
    const FileCard* card = findfilecard(r.card);
    if (!card) return Next::Read;
    std::string& name = card->name(r.ctx);
    name = filecardname(r);
    if (!card->count) return Next::Read;
    const bool nofile = card->noneisnofile && (allblank(name) || name.compare(0, 4, "NONE") == 0);
    card->count(r.ctx) = nofile ? 0 : 1;
    return Next::Read;
}

}  // namespace marvex
