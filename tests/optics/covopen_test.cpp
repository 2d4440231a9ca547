// The CODE V sequence file: file names by kind (the examples, a job name with a blank, the
// Monte Carlo directory, widened numbers) and the header of each kind line for line, with
// the case summary, the wavelength line and a file that cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "covfixture.hpp"
#include "optics/covopen.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// Runs covopen on a temporary directory. setjob and the ctx settings come first, because
// covseqname derives the path from them each time it is called; leaf shows just the name, and open
// writes the header and reads it back.
struct CovOpenRun : testing::OpticsRun {
    std::vector<CaseLine> caselines;
    OpticsFrame frame() const
    {
        return OpticsFrame{"Kortelund, Inc.", " Marvex ", "Version = 26.1      ", "16-Dec-2026", "21:13:45", caselines};
    }
    // The name is padded with blanks to its fixed length, which is why a job name ends at its
    // first blank: "opt bench" gives files that begin with opt.
    void setjob(const std::string& name) { ctx.jobname = padto(dir.file(name), kFileLen); }
    std::string leaf(int kind, int lc, int wvl) const
    {
        return std::filesystem::path(covseqname(ctx, static_cast<OptFileKind>(kind), lc, wvl)).filename().string();
    }
    // Takes the case number and wavelength index through to both the writer and the name, so the
    // file read back is the one just written.
    Lines open(int kind, int lc, int wvl = 0)
    {
        covopen(ctx, frame(), static_cast<OptFileKind>(kind), lc, wvl, {padto("Title", 60), padto("Sub", 60), padto("Label", 60)});
        // The unit has to be closed before the file is read, or lines still held in the buffer
        // could be missing.
        ctx.io.close(ctx.units.macro);
        const Lines l = lines(covseqname(ctx, static_cast<OptFileKind>(kind), lc, wvl));
        testing::expectseqsyntax(l, "header");
        return l;
    }
};

// nwvl is the number of wavelengths in the run and wvl the index asked for, so a row can ask for
// an index that the name must leave out.
struct CovNameCase {
    const char* job;
    SolType sol;
    int nwvl, kind, lc, wvl;
    const char* name;
};

TEST(CovOpen, FileNamesByKind)
{
    // A name carries _wNN when three things hold: a DNDT run, more than one wavelength, and a kind
    // from 11 upwards. The rows for kind 1, for DNDS and DNDE, and for a single wavelength each
    // break one of them.
    const CovNameCase cases[] = {
        {"mirror", SolType::Fit, 1, 1, 7, 0, "mirror_cov_sur_c007.seq"},
        {"mirror", SolType::Fit, 1, 2, 7, 0, "mirror_cov_sur_grd_c007.seq"},
        {"opt bench", SolType::Fit, 1, 4, 12, 0, "opt_cov_rbo_c012.seq"},
        {"mirror", SolType::Dndt, 3, 12, 7, 2, "mirror_cov_opd_grd_c007_w02.seq"},
        {"mirror", SolType::Dndt, 3, 11, 7, 2, "mirror_cov_opd_c007_w02.seq"},
        {"mirror", SolType::Dndt, 3, 21, 7, 3, "mirror_cov_dif_c007_w03.seq"},
        {"mirror", SolType::Dndt, 3, 22, 7, 1, "mirror_cov_dif_grd_c007_w01.seq"},
        {"mirror", SolType::Dndt, 3, 1, 7, 2, "mirror_cov_sur_c007.seq"},       // surface files: no wavelength
        {"mirror", SolType::Dnds, 3, 11, 7, 2, "mirror_cov_opd_c007.seq"},      // only DNDT runs name it
        {"mirror", SolType::Dnde, 2, 11, 7, 2, "mirror_cov_opd_c007.seq"},
        {"mirror", SolType::Dndt, 1, 12, 7, 1, "mirror_cov_opd_grd_c007.seq"},  // one wavelength
        // Numbers wider than their fields keep all their digits.
        {"mirror", SolType::Fit, 1, 1, 1000, 0, "mirror_cov_sur_c1000.seq"},
        {"mirror", SolType::Fit, 1, 2, 12345, 0, "mirror_cov_sur_grd_c12345.seq"},
        {"mirror", SolType::Dndt, 200, 11, 3, 120, "mirror_cov_opd_c003_w120.seq"},
    };
    for (const CovNameCase& c : cases) {
        CovOpenRun t;
        t.setjob(c.job);
        t.ctx.runcontrol.soltype = c.sol;
        t.ctx.cardcounts.evlwvl = c.nwvl;
        EXPECT_EQ(t.leaf(c.kind, c.lc, c.wvl), c.name) << c.job << " kind " << c.kind << " case " << c.lc;
    }
}

TEST(CovOpen, TrialFilesGoInsideTheMonteCarloDirectory)
{
    CovOpenRun t;
    t.setjob("mirror");
    // This builds the name without touching the disk, so it can come before the directory is
    // created.
    const std::filesystem::path p(covseqname(t.ctx, OptFileKind::Trial, 42, 0));
    EXPECT_EQ(p.filename().string(), "mirror_cov_mc000042.seq");
    EXPECT_EQ(p.parent_path(), std::filesystem::path(t.dir.file("mirror_montedir")));
    // Six digits are the least width, not a limit: a trial number of seven digits is written in
    // full.
    EXPECT_EQ(std::filesystem::path(covseqname(t.ctx, OptFileKind::Trial, 1234567, 0)).filename().string(), "mirror_cov_mc1234567.seq");
    // open writes into this directory, so it must exist by then.
    std::filesystem::create_directory(t.dir.file("mirror_montedir"));
    const Lines l = t.open(3, 42);
    EXPECT_TRUE(std::filesystem::exists(p));
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), "! MonteCarlo Step=      42");
}

// The header of each kind as a sequence of pieces, expanded into the exact lines.
struct CovHeaderCase {
    // The same kind numbers as in the name test: 1, 2 and 4 for surface files, 3 for a trial, 11
    // and 12 for path differences, 21 and 22 for diffractive data.
    int kind;
    std::vector<const char*> pieces;
};

TEST(CovOpen, HeaderOfEachKind)
{
    // "! " and 78 dashes fill the 80 columns.
    const std::string dashes = "! " + std::string(78, '-');
    // maker in columns 3-17, product 24-31, version 33-52, date 60-70, time 73-80
    const std::string stamp = "! Kortelund, Inc." + std::string(6, ' ') + " Marvex " + " " + "Version = 26.1      " +
                              std::string(7, ' ') + "16-Dec-2026" + "  " + "21:13:45";
    // Guards the expected text itself: 17 + 6 + 8 + 1 + 20 + 7 + 11 + 2 + 8 columns make 80.
    ASSERT_EQ(stamp.size(), 80u);
    auto expand = [&](const std::vector<const char*>& pieces, int lc) {
        Lines l;
        // Each piece becomes a std::string, so the comparisons below look at the text and not at
        // the address of the literal.
        for (std::string p : pieces) {
            if (p == "deck") l.insert(l.end(), {"! " + padto("Telescope run", 80), "! " + padto("second title", 80)});
            if (p == "stamp") l.push_back(stamp);
            if (p == "dash") l.push_back(dashes);
            if (p == "units")
                l.insert(l.end(), {"! RB motion expressed in optic units=mm and degrees",
                                   "! Normalization radii expressed in optics units=mm",
                                   "! Rotations about x,y converted to left-hand rule"});
            if (p == "summary") {
                l.insert(l.end(), {dashes, "!" + padto(" Load case data, listed by LID", 80)});
                // The second case line belongs to case 3, so case 2 gets the heading alone. The
                // heading has case number 0 and appears for both.
                if (lc == 3) l.push_back("!" + padto("       3   DISP       1", 80));
            }
            if (p == "titles") l.insert(l.end(), {dashes, "! " + padto("Title", 60), "! " + padto("Sub", 60), "! " + padto("Label", 60)});
            if (p == "lid") l.push_back("! Loadcase (LID) =" + fmt_i(lc, 4));
            // A trial header brings its own dash line and replaces the titles and the load case
            // line, with the step in eight columns.
            if (p == "trial") l.insert(l.end(), {dashes, "! MonteCarlo Step=" + fmt_i(lc, 8)});
            if (p == "wave") l.push_back("! Wavelength=  632.800 nm");
        }
        return l;
    };
    // Kinds 11 and 12 differ in order: 11 has the summary before the titles, 12 after them.
    // Surface and trial files carry the units block, and the path-difference files end with the
    // wavelength.
    const CovHeaderCase cases[] = {
        {1, {"deck", "stamp", "dash", "units", "summary", "titles", "lid"}},
        {2, {"deck", "stamp", "dash", "units", "summary", "titles", "lid"}},
        {4, {"deck", "stamp", "dash", "units", "summary", "titles", "lid"}},
        {3, {"deck", "stamp", "dash", "units", "summary", "trial"}},
        {11, {"deck", "stamp", "summary", "titles", "lid", "wave"}},
        {12, {"deck", "stamp", "titles", "summary", "lid", "wave"}},
        {21, {"deck", "stamp", "summary", "titles", "lid"}},
        {22, {"deck", "stamp", "summary", "titles", "lid"}},
    };
    for (const CovHeaderCase& c : cases) {
        // Case 3 has a line of its own in the summary and case 2 has none, so both outcomes are
        // tested for each kind.
        for (int lc : {2, 3}) {
            CovOpenRun t;
            // The Monte Carlo directory is created for every kind, although just kind 3 writes
            // into it, so that the loop needs no special case.
            t.setjob("mirror");
            std::filesystem::create_directory(t.dir.file("mirror_montedir"));
            t.ctx.titles.count = 2;
            t.ctx.titles.line.set(1, "Telescope run");
            t.ctx.titles.line.set(2, "second title");
            t.ctx.solreals.wavelength_nm = 632.8;
            t.caselines = {{" Load case data, listed by LID", 0}, {"       3   DISP       1", 3}};
            EXPECT_EQ(t.open(c.kind, lc), expand(c.pieces, lc)) << "kind " << c.kind << " case " << lc;

            // Without case lines there is no summary, not even its dash line.
            CovOpenRun bare;
            bare.setjob("mirror");
            std::filesystem::create_directory(bare.dir.file("mirror_montedir"));
            bare.ctx.titles.count = 2;
            bare.ctx.titles.line.set(1, "Telescope run");
            bare.ctx.titles.line.set(2, "second title");
            bare.ctx.solreals.wavelength_nm = 632.8;
            // The expected header is the same list without the summary piece. That piece includes
            // its dash line, so a dash left behind in the file would fail.
            std::vector<const char*> without;
            for (const char* p : c.pieces)
                if (std::string(p) != "summary") without.push_back(p);
            EXPECT_EQ(bare.open(c.kind, lc), expand(without, lc)) << "kind " << c.kind << " without case lines";
        }
    }
}

struct CovWaveCase {
    const char* what;
    SolType sol;
    int nwvl, wvl;
    const char* line;
};

TEST(CovOpen, WavelengthLineOfThePathDifferenceFiles)
{
    // The index picks the wavelength on DNDT and DNDE runs: 2 gives 1064.0 and 3 gives 550.5. DNDS
    // and BIRE keep 632.8 although index 2 is passed.
    const CovWaveCase cases[] = {
        {"one wavelength", SolType::Dndt, 1, 1, "! Wavelength=  632.800 nm"},
        {"DNDT, the index's wavelength", SolType::Dndt, 3, 2, "! Wavelength= 1064.000 nm"},
        {"DNDE, the index's wavelength", SolType::Dnde, 3, 3, "! Wavelength=  550.500 nm"},
        {"DNDS, the analysis wavelength", SolType::Dnds, 3, 2, "! Wavelength=  632.800 nm"},
        {"BIRE, the analysis wavelength", SolType::Bire, 3, 2, "! Wavelength=  632.800 nm"},
    };
    for (const CovWaveCase& c : cases) {
        for (int kind : {11, 12}) {
            CovOpenRun t;
            t.ctx.runcontrol.soltype = c.sol;
            t.ctx.solreals.wavelength_nm = 632.8;
            t.ctx.cardcounts.evlwvl = c.nwvl;
            // Entry 1 equals the analysis wavelength while entries 2 and 3 differ from it, so a
            // line taken from the wrong source shows up in the rows with index 2 or 3.
            t.ctx.evlwvl.wl[1] = 632.8;
            t.ctx.evlwvl.wl[2] = 1064.0;
            t.ctx.evlwvl.wl[3] = 550.5;
            const Lines l = t.open(kind, 1, c.wvl);
            ASSERT_FALSE(l.empty());
            EXPECT_EQ(l.back(), c.line) << c.what << ", kind " << kind;
        }
    }
}

// All calls use the same macro unit, so each covopen has to close the file of the call before it.
// A plain covopen is used here because the open helper closes the unit itself.
TEST(CovOpen, EachCallStartsANewFileAndClosesThePrevious)
{
    CovOpenRun t;
    t.setjob("mirror");
    covopen(t.ctx, t.frame(), OptFileKind::Surface, 1, 0, {"", "", ""});
    // A marker in the first file. The second covopen on the same name must start it afresh, so the
    // count of this line is 0 at the end.
    t.ctx.io.write(t.ctx.units.macro, "! first");
    covopen(t.ctx, t.frame(), OptFileKind::Surface, 1, 0, {"", "", ""});  // the same name again: replaced
    covopen(t.ctx, t.frame(), OptFileKind::RigidBody, 1, 0, {"", "", ""});
    t.ctx.io.close(t.ctx.units.macro);
    EXPECT_EQ(testing::countlines(t.lines(covseqname(t.ctx, OptFileKind::Surface, 1, 0)), "! first"), 0);
    EXPECT_TRUE(std::filesystem::exists(covseqname(t.ctx, OptFileKind::RigidBody, 1, 0)));
}

TEST(CovOpen, AFileThatCannotBeOpenedStopsTheRun)
{
    CovOpenRun t;
    // The directory nodir is never created, so the sequence file cannot be opened.
    t.setjob("nodir/job");
    // The stop has to come from covopen; the reading of the file inside the helper is not reached.
    t.expectstop([&] { t.open(1, 1); });
    EXPECT_NE(t.screen.find(" **Error: CODE V sequence file cannot be opened"), std::string::npos);
    // The message must also give the file name, so that the user can see which path failed.
    EXPECT_NE(t.screen.find("job_cov_sur_c001.seq"), std::string::npos);
}

}  // namespace
}  // namespace marvex
