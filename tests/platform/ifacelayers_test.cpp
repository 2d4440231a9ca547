// The engine's layers in place of the FE-interface and optical-interface libraries.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "platform/feainterface.hpp"
#include "platform/opticalinterface.hpp"
#include "platform/textconv.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using testing::TempDir;

// A file name as the libraries take it: NUL-terminated in a 492-character field.
std::string cname(const std::string& name)
{
    // Padding comes first, then the terminator is set within the 492 characters, so the length
    // stays what the callers below pass. A false result would mean the name left no room for it.
    std::string c = padto(name, 492);
    EXPECT_TRUE(ftocstr(c));
    return c;
}

void touch(const std::string& path)
{
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next call looks for it.
    std::ofstream(path) << " VERSION 2020R1e\n";
}

// Fetches all messages the way a caller does: the count, then size and text of each. Messages are
// numbered from 1.
std::vector<std::string> texts(const FeaLib& lib)
{
    std::vector<std::string> out;
    int n = 0;
    GETNUMMSG(lib, n);
    for (int i = 1; i <= n; ++i) {
        int len = 0;
        GETMSGSIZE(lib, i, len);
        // One character more than the text, filled with '#', so the check on the last one proves
        // that GETMSG wrote the NUL itself.
        std::vector<char> buf(static_cast<std::size_t>(len) + 1, '#');
        GETMSG(lib, i, buf, len, 1);
        EXPECT_EQ(buf.back(), '\0');
        out.emplace_back(buf.data(), static_cast<std::size_t>(len));
    }
    return out;
}

TEST(FeaLayer, SetupPassesWhenTheExchangeFilesExist)
{
    TempDir dir;
    touch(dir.file("wing.amvx"));
    FeaLib lib;
    // The version is 10 characters plus the NUL, which is the 11 passed as its length.
    std::string mod = cname(dir.file("wing.inp")), job = cname("wing"), ver = padto("2020R1e", 10) + '\0';
    EXPECT_EQ(SETUPWRITE(lib, mod.c_str(), job.c_str(), 0, ver.c_str(), 1, 492, 492, 11), kIfaceNothing);
    EXPECT_TRUE(texts(lib).empty());

    SetupReadArgs a;
    // wing.fil and wing.inp both lead to wing.amvx, so the one file made above satisfies both.
    std::string df = cname(dir.file("wing.fil")), af = cname("");
    a.modfile = mod.c_str();
    a.dffile = df.c_str();  // the same exchange file as the model's
    a.affile = af.c_str();  // no actuator file: nothing asked for
    EXPECT_EQ(SETUPREAD(lib, a), kIfaceNothing);
    EXPECT_TRUE(texts(lib).empty());
}

TEST(FeaLayer, SetupIsFatalAndNamesEveryMissingExchangeFile)
{
    TempDir dir;
    touch(dir.file("model.amvx"));
    FeaLib lib;
    std::string mod = cname(dir.file("model.inp")), df = cname(dir.file("dist.odb")),
                af = cname(dir.file("act.d/act"));
    // The actuator name has no extension, but its folder does: .amvx must be appended to "act" and
    // not replace the ".d".
    SetupReadArgs a;
    a.modfile = mod.c_str();
    a.dffile = df.c_str();
    a.affile = af.c_str();
    EXPECT_EQ(SETUPREAD(lib, a), kIfaceFatal);
    std::vector<std::string> msgs = texts(lib);
    // Both missing files share one message, and the model's file, which exists, isn't named in it.
    ASSERT_EQ(msgs.size(), 1u);
    int type = -1;
    GETMSGTYP(lib, 1, type);
    EXPECT_EQ(type, kIfaceMsgError);
    EXPECT_NE(msgs[0].find(dir.file("dist.amvx")), std::string::npos);
    EXPECT_NE(msgs[0].find(dir.file("act.d/act.amvx")), std::string::npos);
    EXPECT_EQ(msgs[0].find("model.amvx"), std::string::npos);
    EXPECT_NE(msgs[0].find("ABAQUS and SolidWorks Simulation files must be supplied as exchange files"),
              std::string::npos);

    // The next call starts a new list of messages.
    touch(dir.file("dist.amvx"));
    // The folder must exist first, or the stream in touch fails silently and no file appears.
    std::filesystem::create_directories(dir.file("act.d"));
    touch(dir.file("act.d/act.amvx"));
    EXPECT_EQ(SETUPREAD(lib, a), kIfaceNothing);
    EXPECT_TRUE(texts(lib).empty());
}

TEST(FeaLayer, TextsAreNotReadPastTheirDeclaredLength)
{
    TempDir dir;
    touch(dir.file("ab.amvx"));
    FeaLib lib;
    std::string path = dir.file("ab.inpXYZ");  // no NUL within the declared length
    std::string mod = path + "trailing";
    // Ends the text right after "ab.inp"; XYZ and "trailing" lie beyond the declared length.
    int len = static_cast<int>(path.size()) - 3;
    EXPECT_EQ(SETUPWRITE(lib, mod.c_str(), "", 0, "", 1, len, 0, 0), kIfaceNothing);
}

TEST(FeaLayer, WriteCallsNoteOncePerRunThatNothingIsWritten)
{
    FeaLib lib;
    std::array<std::array<double, 3>, 5> frame{};
    // The first write call of a run returns the warning. That it was given is remembered per
    // FeaLib, so later calls, even of other kinds, return nothing and leave an empty list.
    EXPECT_EQ(WRITEARRVIZMESH(lib, 1, 1, frame, 0, {}, {}, {}, {}, 0, {}, {}, {}, {}, {}), kIfaceWarnings);
    std::vector<std::string> msgs = texts(lib);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0], "ABAQUS post-processor results are not written on this platform.");
    int type = -1;
    GETMSGTYP(lib, 1, type);
    EXPECT_EQ(type, kIfaceMsgWarning);
    EXPECT_EQ(WRITEARRRESULTS(lib, 1, 1, 1, 0, {}, {}), kIfaceNothing);
    EXPECT_TRUE(texts(lib).empty());
    EXPECT_EQ(WRITENODRESULTS(lib, 0, 1, 0, 13, {}, {}, {}, 0, {}, 65, {}, {}, 37, {}, 37, {}, 1, 65, 37, 37), kIfaceNothing);
    EXPECT_EQ(WRITECORDSYS(lib, 0, 7, {}, {}, {}, {}, {}), kIfaceNothing);

    FeaLib fresh;  // another run notes it again
    EXPECT_EQ(WRITECORDSYS(fresh, 0, 7, {}, {}, {}, {}, {}), kIfaceWarnings);
}

TEST(FeaLayer, MessageCallsStayInsideTheirBuffers)
{
    FeaLib lib;
    lib.messages.msgs.push_back({kIfaceMsgError, "abcdef"});
    // Both start at values the calls must overwrite: a message number outside 1 to 1 gives length
    // 0 and type -1.
    int len = -1, type = 9;
    GETMSGSIZE(lib, 2, len);
    GETMSGTYP(lib, 0, type);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(type, -1);
    std::vector<char> small(4, '#');
    GETMSG(lib, 1, small, 6, 1);  // the caller claims more than the buffer holds
    // Only four characters fit and no NUL is written, so the string is built with an explicit
    // length.
    EXPECT_EQ(std::string(small.data(), 4), "abcd");
}

TEST(OptLayer, TheLinearOpticsModelMustComeFromAFile)
{
    OptLib lib;
    GetLomArgs args;
    // A count left over from before must be reset to 0 when the call fails.
    args.nrblom = 5;
    EXPECT_EQ(GETLOM(lib, args), kIfaceFatal);
    EXPECT_EQ(args.nrblom, 0);
    int n = 0, len = 0, type = -1;
    GETNUMMSGOPT(lib, n);
    ASSERT_EQ(n, 1);
    GETMSGSIZEOPT(lib, 1, len);
    GETMSGTYPOPT(lib, 1, type);
    std::vector<char> buf(static_cast<std::size_t>(len) + 1);
    GETMSGOPT(lib, 1, buf, len, 1);
    EXPECT_EQ(type, kIfaceMsgError);
    EXPECT_NE(std::string(buf.data()).find("linear optics model must be given as a file"), std::string::npos);
}

}  // namespace
}  // namespace marvex
