// The set-up of a dynamics run: the response files by OUTDYN setting and run type with
// their title lines, the announcement by print level, and the modal rigid-body table in
// each slot's result frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/cordentry.hpp"
#include "dyntest.hpp"
#include "dynamics/dynsetup.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {
namespace {

using dyntest::DynRun;
using dyntest::occurrences;

// Every case builds its own DynRun and so starts in a new folder; files of one case cannot turn up
// in the next. The expected list is the complete set, so a file opened without being asked for
// fails the case just as a missing one does.
TEST(DynSetup, ResponseFilesByOutdynAndRunType)
{
    struct Case {
        const char* what;
        SolType sol;
        DynSel f1, f2, f3, f5;
        std::vector<std::string> files;  // files of the job, sorted
    } cases[] = {
        {"YES in HARM: one file", SolType::Harm, DynSel::All, DynSel::All, DynSel::None, DynSel::None, {"job_dyn_harm.csv"}},
        {"YES in RAND: harm and rand", SolType::Rand, DynSel::All, DynSel::All, DynSel::None, DynSel::None, {"job_dyn_harm.csv", "job_dyn_rand.csv"}},
        {"field 2 alone in TRAN", SolType::Tran, DynSel::None, DynSel::Surf, DynSel::None, DynSel::None, {"job_dyn_tran.csv"}},
        {"field 2 alone in HARM", SolType::Harm, DynSel::None, DynSel::All, DynSel::None, DynSel::None, {"job_dyn_harm.csv"}},
        {"fields 3 and 5", SolType::Rand, DynSel::None, DynSel::None, DynSel::Surf, DynSel::Surf, {"job_dyn_frfn.csv", "job_dyn_mode%.csv"}},
        {"STATE: no file named like the job", SolType::State, DynSel::All, DynSel::All, DynSel::Surf, DynSel::Surf, {"job_dyn_frfn.csv", "job_dyn_mode%.csv"}},
        {"nothing asked", SolType::Harm, DynSel::None, DynSel::None, DynSel::None, DynSel::None, {}},
    };
    for (const Case& c : cases) {
        DynRun r;
        r.ctx.runcontrol.soltype = c.sol;
        r.ctx.titles.count = 2;
        r.ctx.titles.line.set(1, "FIRST TITLE");
        r.ctx.titles.line.set(2, "SECOND");
        r.ctx.outopts.dynmaxtf = c.f1;
        r.ctx.outopts.outdyn = c.f2;
        r.ctx.outopts.dyntf = c.f3;
        r.ctx.outopts.dynnsig = c.f5;
        opendynfiles(r.ctx);
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(r.dir)) {
            const std::string n = e.path().filename().string();
            // DynRun itself opens job.fit and warnings.txt in this folder. The job prefix drops
            // the warnings file and the second condition drops the report, which leaves the files
            // made by opendynfiles.
            if (n.rfind("job", 0) == 0 && n != "job.fit") found.push_back(n);
        }
        // directory_iterator gives its entries in no specified order, while the expected lists are
        // in name order.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.files) << c.what;
        // Title lines are blank-padded to 80 columns after the dollar sign and blank: 11
        // characters plus 69 for the first, 6 plus 74 for the second.
        const std::string titles = "$ FIRST TITLE" + std::string(69, ' ') + "\n$ SECOND" + std::string(74, ' ') + "\n";
        // A write through field 2 in a HARM or TRAN run reaches the shared file.
        if (c.sol != SolType::Rand && c.f2 != DynSel::None && c.sol != SolType::State) r.ctx.io.write(r.ctx.units.dynrand, "through 2");
        for (const std::string& f : found) {
            const std::string text = r.file(f);
            EXPECT_EQ(text.rfind(titles, 0), 0u) << c.what << " " << f << "\n" << text;
            // When fields 1 and 2 both ask for output in HARM, one file serves both, and its title
            // block must still be written once.
            EXPECT_EQ(occurrences(text, "FIRST TITLE"), 1u) << c.what << " " << f;
            // In HARM and TRAN the field 2 unit leads to the same file as field 1, so the line
            // written through it must show up there. RAND is left out because it has a separate
            // rand file, and the frfn and mode files belong to fields 3 and 5.
            const bool shared = c.sol != SolType::Rand && c.f2 != DynSel::None && f.find("frfn") == std::string::npos &&
                                f.find("mode") == std::string::npos;
            if (shared) {
                EXPECT_NE(text.find("through 2\n"), std::string::npos) << c.what;
            }
        }
    }
}

TEST(DynSetup, FilesWithoutTitleLinesStartEmpty)
{
    DynRun r;
    r.ctx.outopts.dynmaxtf = DynSel::Surf;
    opendynfiles(r.ctx);
    EXPECT_EQ(r.file("job_dyn_harm.csv"), "");
}

TEST(DynSetup, AnnouncementByPrintLevel)
{
    struct Case {
        SolType sol;
        int diag;
        const char* screen;
        const char* title;
    } cases[] = {
        {SolType::Harm, 1, "  Begin Harmonic Analysis\n", "Harmonic Response Analysis"},
        {SolType::Rand, 2, "  Begin Random Analysis\n", "Random Response Analysis"},
        {SolType::Tran, 1, "  Begin Transient Analysis\n", "Transient Response Analysis"},
        {SolType::State, 1, "  Begin State Space Eqn\n", "State Space Equations"},
        {SolType::Harm, 0, "", ""},
    };
    for (const Case& c : cases) {
        DynRun r;
        r.ctx.runcontrol.soltype = c.sol;
        r.ctx.outopts.diagprt = c.diag;
        dynannounce(r.ctx);
        EXPECT_EQ(r.screen, c.screen);
        const std::string dash = "  " + std::string(78, '-');
        // The title field is 27 wide, which the transient title fills exactly; the harmonic title
        // has 26 characters and gets one trailing blank.
        const std::string heading =
            c.diag > 0 ? "\n" + dash + "\n\n  " + padto(c.title, 27) + "\n\n" + dash + "\n" : std::string();
        EXPECT_EQ(r.report(), heading);
    }
}

TEST(DynSetup, ModalRigidBodyInTheResultFrame)
{
    DynRun r;
    testing::addcord(r.ctx.cordtab, 10, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {5, 0, 0});
    testing::addcord(r.ctx.cordtab, 20, CordKind::Rect, {0, 1, 0, -1, 0, 0, 0, 0, 1}, {5, 0, 0});  // 10 turned 90 degrees about z
    SurfTab& st = r.ctx.surftab;
    for (std::size_t s = 1; s <= 3; ++s) st.vcid[s] = 10;
    // Slot 1 also has a frame in fcid, but its switch selects VCID, so that entry must have no
    // effect.
    st.offframe[1] = OffFrame::Vcid;
    st.fcid[1] = 20;
    st.offframe[2] = OffFrame::Fcid;
    st.fcid[2] = 20;
    st.offframe[3] = OffFrame::Fcid;
    st.fcid[3] = 10;  // switch 1 onto its own VCID: the same values come back
    RbSet rb;
    rb.create(3, 2);
    for (int s = 1; s <= 3; ++s)
        for (int m = 1; m <= 2; ++m) rb.at(s, m) = {1.0 * m, 2.0, 3.0, 0.1, 0.2, 0.3};
    // Modes run inside slots, at (slot - 1) * 2 + mode - 1: slot 2, mode 2 is entry 3 and slot 3,
    // mode 2 is entry 5.
    const auto out = buildmodalrb(r.ctx, rb, 3, 2);
    ASSERT_EQ(out.size(), 6u);
    const std::array<double, 6> same = {2.0, 2.0, 3.0, 0.1, 0.2, 0.3};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(out[1][i], same[i]) << i;                // slot 1, mode 2: unchanged
        EXPECT_NEAR(out[5][i], same[i], 1e-15) << i;              // slot 3, mode 2
    }
    // The x axis of frame 20 is the y axis of 10 and its y axis is minus the x axis of 10, so (2,
    // 2, 3) becomes (2, -2, 3) and (0.1, 0.2, 0.3) becomes (0.2, -0.1, 0.3). Both frames share one
    // origin, so no lever-arm term enters.
    const std::array<double, 6> turned = {2.0, -2.0, 3.0, 0.2, -0.1, 0.3};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(out[3][i], turned[i], 1e-15) << i;  // slot 2, mode 2
}

}  // namespace
}  // namespace marvex
