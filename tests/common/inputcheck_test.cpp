// The readability check of input files: a file that is there but cannot be read gets the
// system's own reason, never the reason of a missing file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/inputcheck.hpp"
#include "../support/tempdir.hpp"
#include "../support/unprivileged.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;

TEST(InputCheck, EachKindOfFileGetsItsReason)
{
    testing::TempDir dir;
    std::ofstream(dir.path / "model.bdf") << "GRID,1\n";
    fs::create_directories(dir.path / "folder.pch");
    ASSERT_EQ(::mkfifo(dir.file("pipe.pch").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
        bool missing;
    } cases[] = {
        {dir.file("model.bdf"), "", false},
        {dir.file("none.bdf"), "No such file or directory", true},
        {"", "No such file or directory", true},
        {dir.file("folder.pch"), "Is a directory", false},
        {dir.file("model.bdf/part.bdf"), "Not a directory", false},  // a file used as a folder
        {dir.file("pipe.pch"), "Not a regular file", false},
        {dir.file(std::string(300, 'n')), "File name too long", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string reason = unreadablereason(c.path);
        EXPECT_EQ(reason, c.reason);
        if (!reason.empty()) {
            EXPECT_EQ(missingreason(reason), c.missing);
        }
    }
}

// Run as a user without privileges (root reads every file).
TEST(InputCheck, AFileWithoutReadPermissionIsNotMissing)
{
    testing::TempDir dir;
    std::ofstream(dir.path / "locked.bdf") << "GRID,1\n";
    fs::permissions(dir.path / "locked.bdf", fs::perms::none);
    testing::givefolder(dir.path);
    testing::asunprivileged([&] {
        const std::string reason = unreadablereason(dir.file("locked.bdf"));
        EXPECT_EQ(reason, "Permission denied");
        EXPECT_FALSE(missingreason(reason));
    });
    fs::permissions(dir.path / "locked.bdf", fs::perms::owner_all);
}

}  // namespace
}  // namespace marvex
