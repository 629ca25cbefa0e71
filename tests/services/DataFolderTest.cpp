/*
 * Checks how the folder for saved data is picked and made ready. Locate derives a path from plain
 * strings, Choose weighs an explicit folder, an earlier one and a preferred one that it asks for
 * through a callback, and Resolve turns the result into an existing directory or throws. Cases
 * that depend on what exists on disk work inside a temporary folder.
 */
#include "engine/services/DataFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "TempFolder.h"

namespace {

using engine::DataFolder;

// A null pointer stands for an unset variable and an empty string for one set to nothing; both
// must lead to the next choice. An empty expected path means no place was found.
struct LocateCase {
    const char* saveDir;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

TEST(DataFolder, LocatesTheFolderInOrderOfPrecedence) {
    const LocateCase cases[] = {
        {"/saves", "/xdg", "/home/u", "/saves"},
        {"", "/xdg", "/home/u", "/xdg/fuserunner"},
        {"", "", "/home/u", "/home/u/.local/share/fuserunner"},
        {"", nullptr, "/home/u", "/home/u/.local/share/fuserunner"},
        {"", "relative/xdg", "/home/u", "/home/u/.local/share/fuserunner"},
        {"", nullptr, nullptr, ""},
        {"", nullptr, "", ""},
    };
    for (const LocateCase& c : cases) {
        // Null has to be replaced before the text is joined, as appending a null char pointer to a
        // string is undefined.
        SCOPED_TRACE(std::string("xdg=") + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                     " home=" + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(DataFolder::Locate(c.saveDir, c.xdgDataHome, c.home), std::filesystem::path(c.expected));
    }
}

TEST(DataFolder, ChoosesTheSaveDirThenTheEarlierFolderWhereItExistsThenThePreferenceFolder) {
    TempFolder temp;
    const std::filesystem::path earlier = temp.Path() / "earlier";
    const std::filesystem::path preference = temp.Path() / "preference";
    int asked = 0;
    // Counts its calls, so the test can tell whether Choose asked for the preference folder or
    // decided without it.
    auto preferred = [&] {
        ++asked;
        return preference;
    };
    EXPECT_EQ(DataFolder::Choose("/saves", earlier, preferred), "/saves");
    EXPECT_EQ(DataFolder::Choose({}, earlier, preferred), preference) << "no progress saved before";
    EXPECT_EQ(asked, 1) << "SDL is asked only when neither --save-dir nor earlier progress decides";
    std::filesystem::create_directories(earlier);
    EXPECT_EQ(DataFolder::Choose({}, earlier, preferred), earlier) << "the progress saved before stays";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(DataFolder::Choose({}, temp.Path() / "none", [] { return std::filesystem::path(); }),
              temp.Path() / "none")
        << "no preference folder: the earlier place, made anew";
    EXPECT_EQ(DataFolder::Choose({}, {}, [] { return std::filesystem::path(); }), std::filesystem::path());
    // Choose hands back an empty path when nothing is available; Resolve is where that becomes an
    // error.
    EXPECT_THROW(DataFolder::Resolve({}), std::runtime_error);
}

TEST(DataFolder, ResolveCreatesTheMissingFolder) {
    TempFolder temp;
    // Two levels are missing, so the parent has to be created as well.
    std::filesystem::path wanted = temp.Path() / "a" / "b";
    EXPECT_EQ(DataFolder::Resolve(wanted), wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
}

TEST(DataFolder, ResolveThrowsWhenAFileStandsInTheWay) {
    TempFolder temp;
    std::filesystem::path blocker = temp.Path() / "file";
    // Opening for writing creates an empty regular file, so the path exists but can't serve as a
    // directory.
    std::FILE* out = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    EXPECT_THROW(DataFolder::Resolve(blocker), std::runtime_error);
}

}  // namespace
