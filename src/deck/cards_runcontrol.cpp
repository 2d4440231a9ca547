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
#include "deck/cardvalues.hpp"

namespace marvex {

namespace {

constexpr int kPathLimit = 218;

// FEAPROG field 2 takes a program or a NASTRAN flavour: one table of both, the flavours'
// codes above kRuncontrolFlavour.
constexpr int kRuncontrolFlavour = 100;
constexpr WordCode kRuncontrolProgs[] = {
    {"", codeof(FeaProg::None)},          {"NONE", codeof(FeaProg::None)},
    {"NASTRAN", codeof(FeaProg::Nastran)}, {"ANSYS", codeof(FeaProg::Ansys)},
    {"COSMOS", codeof(FeaProg::Cosmos)},   {"ABAQUS", codeof(FeaProg::Abaqus)},
    {"MARC", codeof(FeaProg::Marc)},       {"CGNS", codeof(FeaProg::Cgns)},
    {"OFLOW", codeof(FeaProg::Oflow)},     {"SWSIMUL", codeof(FeaProg::Swsimul)},
    {"MSCNAST", kRuncontrolFlavour + codeof(NasFlavour::Msc)},
    {"NXNAST", kRuncontrolFlavour + codeof(NasFlavour::Nx)},
    {"TMGNAST", kRuncontrolFlavour + codeof(NasFlavour::Tmg)},
    {"COSNAST", kRuncontrolFlavour + codeof(NasFlavour::Cos)},
    {"NEINAST", kRuncontrolFlavour + codeof(NasFlavour::Nei)}};
// The length units, with the unit a blank field stands for: inches for the FE model,
// millimetres for the optics program.
constexpr WordCode kRuncontrolFeunit[] = {{"", codeof(LenUnit::In)}, {"IN", codeof(LenUnit::In)},
                                          {"MM", codeof(LenUnit::Mm)}, {"CM", codeof(LenUnit::Cm)},
                                          {"M", codeof(LenUnit::M)}};
constexpr WordCode kRuncontrolOptunit[] = {{"", codeof(LenUnit::Mm)}, {"IN", codeof(LenUnit::In)},
                                           {"MM", codeof(LenUnit::Mm)}, {"CM", codeof(LenUnit::Cm)},
                                           {"M", codeof(LenUnit::M)}};
// SYMM: FULL (or blank) is the whole model, whatever field 3 says; its code stands apart
// from SS, which shares the stored code.
constexpr int kRuncontrolFull = -1;
constexpr WordCode kRuncontrolSymm[] = {{"", kRuncontrolFull},          {"FULL", kRuncontrolFull},
                                        {"SS", codeof(SymmType::SS)},   {"SA", codeof(SymmType::SA)},
                                        {"AA", codeof(SymmType::AA)},   {"AS", codeof(SymmType::AS)},
                                        {"AXI", codeof(SymmType::Axi)}};
constexpr Words kRuncontrolProgWords = kRuncontrolProgs;
constexpr Words kRuncontrolFeunitWords = kRuncontrolFeunit;
constexpr Words kRuncontrolOptunitWords = kRuncontrolOptunit;
constexpr Words kRuncontrolSymmWords = kRuncontrolSymm;

// The fields, by the numbers of the cards' page.
constexpr WordField kRuncontrolSolType{"SOL", 1, 2, &soltypewords, "solution type"};
constexpr CardField kRuncontrolSolWavelength{"SOL", 1, 3};
constexpr WordField kRuncontrolSolDisp{"SOL", 1, 4, &sagnormwords, "displacement component"};
constexpr WordField kRuncontrolSolCalc{"SOL", 1, 5, &radcorwords, "surface calculation"};
constexpr WordField kRuncontrolFeaProg{"FEAPROG", 1, 2, &kRuncontrolProgWords};
constexpr WordField kRuncontrolFeaUnit{"FEAPROG", 1, 3, &kRuncontrolFeunitWords};
constexpr WordField kRuncontrolFeaPost{"FEAPROG", 1, 4, &feapostwords};
constexpr WordField kRuncontrolFeaTemp{"FEAPROG", 1, 5, &tempunitwords};
constexpr WordField kRuncontrolFeaForce{"FEAPROG", 1, 6, &forceunitwords};  // small form only
constexpr WordField kRuncontrolOptProg{"OPTPROG", 1, 2, &optprogwords};
constexpr WordField kRuncontrolOptUnit{"OPTPROG", 1, 3, &kRuncontrolOptunitWords};
constexpr WordField kRuncontrolSymmType{"SYMM", 1, 2, &kRuncontrolSymmWords};
constexpr CardField kRuncontrolSymmSections{"SYMM", 1, 3};

constexpr const WordField* kRuncontrolWords[] = {
    &kRuncontrolSolType, &kRuncontrolSolDisp, &kRuncontrolSolCalc, &kRuncontrolFeaProg, &kRuncontrolFeaUnit,
    &kRuncontrolFeaPost, &kRuncontrolFeaTemp, &kRuncontrolFeaForce, &kRuncontrolOptProg, &kRuncontrolOptUnit,
    &kRuncontrolSymmType,
};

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

// Each of SOL's words decides what the whole run computes, so a word the field does not
// take stops the run (the rows' `stops`).
Next sol(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    rc.soltype = static_cast<SolType>(*wordcode(r, kRuncontrolSolType, large));
    double wl = rval(r, kRuncontrolSolWavelength, large);
    // Surface errors and path differences are given in waves of the wavelength: one below
    // 0 would turn every sign.
    if (wl < 0.0)
        badvalue(r, kRuncontrolSolWavelength, large, "the wavelength " + valuetext(wl) + " is negative",
                 "the wavelength is a length in the FE length unit (blank or 0. gives 1.0)");
    r.ctx.solreals.wavelength = wl == 0.0 ? 1.0 : wl;
    rc.dispcomp = static_cast<DispComp>(*wordcode(r, kRuncontrolSolDisp, large));
    rc.radcor = *wordcode(r, kRuncontrolSolCalc, large);
    if (forcessaglin(rc.soltype, large)) {
        rc.dispcomp = DispComp::Sag;
        rc.radcor = kRadcorLin;
    }
    if (opticalpathsol(rc.soltype)) rc.opdsol = 1;
    return Next::Read;
}

Next feaprog(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    int prog = 0;
    if (wordfield(r, kRuncontrolFeaProg, large, prog)) {
        if (prog >= kRuncontrolFlavour)
            rc.nasflavour = static_cast<NasFlavour>(prog - kRuncontrolFlavour);
        else
            rc.feaprog = static_cast<FeaProg>(prog);
    }
    wordfield(r, kRuncontrolFeaUnit, large, rc.lenunit);
    wordfield(r, kRuncontrolFeaPost, large, rc.feapost);
    wordfield(r, kRuncontrolFeaTemp, large, rc.tempunit);
    if (!large) wordfield(r, kRuncontrolFeaForce, false, rc.forceunit);
    if (rc.nasflavour != NasFlavour::None) rc.feaprog = FeaProg::Nastran;
    return Next::Read;
}

Next optprog(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    wordfield(r, kRuncontrolOptProg, large, rc.optprog);
    wordfield(r, kRuncontrolOptUnit, large, rc.optunit);
    return Next::Read;
}

Next symm(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunControl& rc = r.ctx.runcontrol;
    int type = codeof(rc.symmtype);
    const bool known = wordfield(r, kRuncontrolSymmType, large, type);
    rc.symmtype = type == kRuncontrolFull ? SymmType::SS : static_cast<SymmType>(type);
    rc.nseg = ival(r, kRuncontrolSymmSections, large);
    if (rc.nseg < 0 && rc.symmtype != SymmType::Axi && !(known && type == kRuncontrolFull))
        badvalue(r, kRuncontrolSymmSections, large, valuetext(std::int64_t{rc.nseg}) + " sections",
                 "the number of sections is 0 or more: the model covers 360/n degrees");
    if (rc.symmtype == SymmType::Axi) {
        rc.nseg = 1;
        rc.axisym = 1;
    }
    if (known && type == kRuncontrolFull) rc.nseg = 0;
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
    {"OPTFILE%", Match::Exact, filenamecard, Large::None, sols::all - sols::heatload},
};

}  // namespace

std::span<const CardRow> runcontrolcards()
{
    return cardforms<kRuncontrolRows>();
}

CardTables runcontroltables()
{
    return {{}, kRuncontrolWords};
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
