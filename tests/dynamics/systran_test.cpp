// The system wavefront step of transient runs: its begin and end lines by print level, the
// warning that no system wavefront error is computed, and the LOM channel left rewound.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dynamics/systran.hpp"
#include "dyntest.hpp"

namespace marvex {
namespace {

using dyntest::DynRun;

// The run starts with the channel standing behind its second record. The read after systran can
// return 11 only if the step has moved the channel back to the start, so the test needs no direct
// look at the file position.
TEST(SysTran, LinesByPrintLevelWarningAndRewoundChannel)
{
    for (int diag : {0, 1, 3}) {
        DynRun r;
        RunContext& c = r.ctx;
        c.runcontrol.soltype = SolType::Tran;
        c.outopts.diagprt = diag;
        const int u = c.units.dynscr1;
        ASSERT_TRUE(c.io.open(u, "", FileStatus::Scratch, FileForm::Unformatted));
        c.io.setrecordmarker(u, 4);
        // Two different values tell a rewound channel from one left after the first record, which
        // would return 22.
        const int first = 11, second = 22;
        c.io.writerec(u, &first, sizeof first);
        c.io.writerec(u, &second, sizeof second);
        systran(c);
        std::vector<unsigned char> rec;
        ASSERT_TRUE(c.io.readrec(u, rec));
        int v = 0;
        std::memcpy(&v, rec.data(), sizeof v);
        EXPECT_EQ(v, first) << "channel 89 is read from its first record again";

        const std::string rep = r.report(), warn = r.file("warnings.txt");
        EXPECT_NE(r.screen.find("  Begin Sys Transient Analysis"), std::string::npos);
        // The begin line reaches the screen at all three print levels, but the end line needs a
        // level above 0.
        EXPECT_EQ(r.screen.find("End Transient System Analysis") != std::string::npos, diag > 0) << r.screen;
        if (diag == 0) {
            EXPECT_EQ(rep, "");
        } else {
            const std::size_t b = rep.find(" Begin Sys Transient Analysis"), e = rep.find(" End Transient System Analysis");
            ASSERT_NE(b, std::string::npos) << rep;
            ASSERT_NE(e, std::string::npos) << rep;
            EXPECT_LT(b, e);
            EXPECT_LT(r.screen.find("Begin Sys Transient"), r.screen.find("End Transient System"));
        }
        // The warning does not depend on the print level: it is expected at level 0 too, where the
        // report stays empty.
        EXPECT_NE(warn.find("the system wavefront error is not computed in transient analysis"), std::string::npos) << warn;
    }
}

}  // namespace
}  // namespace marvex
