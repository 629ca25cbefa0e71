/*
 * Checks that asset names resolve, read and fail the same way under both backends, using a
 * throwaway folder tree with one readable side and one forbidden side. The store's root and
 * backend are static, so the fixture saves them, points them at its own tree and puts them back
 * after each test. Failures are told apart by the error's kind: a well-formed name with no file
 * behind it is Missing, while a name that breaks the rules is Refused. The last test races reads
 * against a thread that swaps a folder for a link.
 */
#include "engine/services/ResourceStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "TempFolder.h"

namespace {

using engine::ResourceError;
using engine::ResourceStore;

/// An assets folder with a file, a sub-folder, links that stay inside and links that lead out, read
/// through each backend (SDL_RWops and POSIX reads): both must keep to the same rules.
class ResourceStoreTest : public ::testing::TestWithParam<ResourceStore::Backend> {
protected:
    void SetUp() override {
        // Both old values must be saved before either setter runs, or TearDown would restore this
        // test's own root and backend.
        previousRoot = ResourceStore::Root();
        previousBackend = ResourceStore::GetBackend();
        ResourceStore::SetBackend(GetParam());
        root = temp.Path() / "assets";
        outside = temp.Path() / "outside";
        std::filesystem::create_directories(root / "shaders");
        std::filesystem::create_directories(outside);
        Write(root / "shaders" / "Blur.comp", "void main() {}\n");
        // The explicit length 3 is needed because the first byte is zero: built from the bare
        // literal, the string would end there and the file would be empty.
        Write(root / "bytes.bin", std::string("\x00\xff\x7f", 3));
        Write(outside / "secret.txt", "secret");
        // A relative link target is resolved from the folder that holds the link, so this leads to
        // root/shaders/Blur.comp whatever the working folder is.
        std::filesystem::create_symlink("shaders/Blur.comp", root / "inside-link.comp");
        std::filesystem::create_directory_symlink("shaders", root / "inside-dir");
        std::filesystem::create_symlink(outside / "secret.txt", root / "out-link.txt");
        std::filesystem::create_symlink("../outside/secret.txt", root / "relative-out-link.txt");
        std::filesystem::create_directory_symlink(outside, root / "out-dir");
        // The target is never created, so this link tells apart two answers: the name must be
        // refused for where it leads, not reported as missing.
        std::filesystem::create_symlink(outside / "nothing.txt", root / "dangling-out-link.txt");
        ResourceStore::SetRoot(root);
    }
    void TearDown() override {
        // Runs before the temp member is destroyed, so the store no longer points into the folder
        // when it is deleted.
        ResourceStore::SetRoot(previousRoot);
        ResourceStore::SetBackend(previousBackend);
    }

    static void Write(const std::filesystem::path& path, const std::string& text) {
        // The unnamed stream is closed at the end of the statement, so the contents can be read
        // back as soon as this returns.
        std::ofstream(path, std::ios::binary) << text;
    }

    TempFolder temp;
    std::filesystem::path root;
    std::filesystem::path outside;
    std::filesystem::path previousRoot;
    ResourceStore::Backend previousBackend = ResourceStore::Backend::SdlRwops;
};

// Uses no fixture, since it looks at the settings the process starts with. It holds in any test
// order only because ResourceStoreTest restores the root and backend it changes.
TEST(ResourceStoreDefault, RootIsTheAssetsFolderBesideTheExecutablesFolderAndReadsGoThroughSdl) {
    // The test programs lie in the build tree's bin/, whose ../share/fuserunner/assets links the source
    // tree's assets, as an installed game's lie beside its bin/.
    EXPECT_EQ(ResourceStore::Root().filename(), "assets");
    EXPECT_EQ(ResourceStore::Root().parent_path().filename(), "fuserunner");
    // Compares the file the two paths lead to rather than their text, because the root is reached
    // through a link and is spelled differently from the source folder.
    EXPECT_TRUE(std::filesystem::equivalent(ResourceStore::Root(),
                                            std::filesystem::path(FUSE_SOURCE_DIR) / "assets"));
    EXPECT_EQ(ResourceStore::GetBackend(), ResourceStore::Backend::SdlRwops);
}

TEST_P(ResourceStoreTest, ReadsAssetsByName) {
    EXPECT_EQ(ResourceStore::ReadText("shaders/Blur.comp"), "void main() {}\n");
    EXPECT_EQ(ResourceStore::ReadBytes("bytes.bin"), (std::vector<std::uint8_t>{0x00, 0xff, 0x7f}));
    // The expected path is made canonical because Resolve gives the path with links resolved, and
    // the system's temporary folder may itself lie behind a link.
    EXPECT_EQ(ResourceStore::Resolve("shaders/Blur.comp"),
              std::filesystem::canonical(root / "shaders" / "Blur.comp"));
    EXPECT_TRUE(ResourceStore::Exists("shaders/Blur.comp"));
}

TEST_P(ResourceStoreTest, FollowsLinksThatStayInside) {
    EXPECT_EQ(ResourceStore::ReadText("inside-link.comp"), "void main() {}\n");
    EXPECT_EQ(ResourceStore::ReadText("inside-dir/Blur.comp"), "void main() {}\n");
}

TEST_P(ResourceStoreTest, MissingAssetIsItsOwnError) {
    // The second name does exist on disk, but as a folder: a folder counts as a missing asset, not
    // as a readable or refused one.
    for (const char* name : {"shaders/Nothing.comp", "shaders"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ResourceStore::Exists(name));
        try {
            ResourceStore::ReadText(name);
            ADD_FAILURE() << "no error";
        } catch (const ResourceError& error) {
            EXPECT_EQ(error.GetKind(), ResourceError::Kind::Missing);
            // The whole message is compared, so the root must appear as it was passed to SetRoot,
            // not in its canonical form.
            EXPECT_EQ(std::string(error.what()),
                      "no asset named \"" + std::string(name) + "\" in " + root.string());
        }
    }
}

// One forbidden name with the two pieces of text its error message must contain.
struct RefusedCase {
    std::string name;
    std::string shown;  // how the message names it
    std::string why;
};

TEST_P(ResourceStoreTest, RefusesNamesThatLeadOutside) {
    // Lengths are given where a name holds a NUL: 17 characters of path, the NUL and 4 of ".txt"
    // make 22. "shaders/../shaders/Blur.comp" would end up inside the root, yet is refused, so the
    // rule is about the ".." component itself and not about where the path finally leads.
    const RefusedCase cases[] = {
        {"", "\"\"", "the name is empty"},
        {std::string("shaders/Blur.comp\0.txt", 22), "\"shaders/Blur.comp\\0.txt\"", "NUL byte"},
        {"../outside/secret.txt", "\"../outside/secret.txt\"", "\"..\" component"},
        {"shaders/../../outside/secret.txt", "\"shaders/../../outside/secret.txt\"", "\"..\" component"},
        {"shaders/../shaders/Blur.comp", "\"shaders/../shaders/Blur.comp\"", "\"..\" component"},
        {"/etc/passwd", "\"/etc/passwd\"", "absolute path"},
        {(std::filesystem::path(FUSE_SOURCE_DIR) / "CMakeLists.txt").string(), "CMakeLists.txt",
         "absolute path"},
        {"out-link.txt", "\"out-link.txt\"", "symbolic link leads outside"},
        {"relative-out-link.txt", "\"relative-out-link.txt\"", "symbolic link leads outside"},
        {"out-dir/secret.txt", "\"out-dir/secret.txt\"", "symbolic link leads outside"},
        {"dangling-out-link.txt", "\"dangling-out-link.txt\"", "symbolic link leads outside"},
    };
    using Operation = std::pair<const char*, void (*)(std::string_view)>;
    // Each entry point is tried with each name, 11 names by 4 operations, so that none of them can
    // skip the check. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const Operation operations[] = {
        {"Resolve", [](std::string_view name) { ResourceStore::Resolve(name); }},
        {"Exists", [](std::string_view name) { ResourceStore::Exists(name); }},
        {"ReadText", [](std::string_view name) { ResourceStore::ReadText(name); }},
        {"ReadBytes", [](std::string_view name) { ResourceStore::ReadBytes(name); }},
    };
    for (const RefusedCase& c : cases) {
        for (const auto& [operationName, operation] : operations) {
            // Traces the shown form because the raw name may be empty or hold a NUL.
            SCOPED_TRACE(std::string(operationName) + " " + c.shown);
            try {
                operation(c.name);
                ADD_FAILURE() << "the name was accepted";
            } catch (const ResourceError& error) {
                std::string message = error.what();
                EXPECT_EQ(error.GetKind(), ResourceError::Kind::Refused);
                EXPECT_NE(message.find("resource "), std::string::npos) << message;
                // Searched for as a part of the message, since the CMakeLists.txt case lists only
                // the end of a path that depends on the source folder.
                EXPECT_NE(message.find(c.shown), std::string::npos) << message;
                EXPECT_NE(message.find(c.why), std::string::npos) << message;
            }
        }
    }
}

// A phone's assets lie in its package, read with SDL_RWFromFile; on the desktop SDL opens the same
// names from the working folder, which stands in for the package here.
TEST_P(ResourceStoreTest, PackageAssetsAreReadThroughSdlAndRefuseTheSameNames) {
    // The working folder belongs to the whole process, so it is restored on the last line, before
    // the temporary folder is deleted. The checks between are EXPECTs, which do not return early
    // when they fail.
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(root);
    ResourceStore::SetRoot(ResourceStore::PackageRoot);
    EXPECT_EQ(ResourceStore::ReadText("shaders/Blur.comp"), "void main() {}\n");
    EXPECT_EQ(ResourceStore::ReadBytes("bytes.bin"), (std::vector<std::uint8_t>{0x00, 0xff, 0x7f}));
    EXPECT_TRUE(ResourceStore::Exists("shaders/Blur.comp"));
    EXPECT_FALSE(ResourceStore::Exists("shaders/Nothing.comp"));
    try {
        ResourceStore::ReadText("shaders/Nothing.comp");
        ADD_FAILURE() << "no error";
    } catch (const ResourceError& error) {
        EXPECT_EQ(error.GetKind(), ResourceError::Kind::Missing);
        // There is no folder to name for a package, so the message carries a fixed word in its
        // place.
        EXPECT_EQ(std::string(error.what()), "no asset named \"shaders/Nothing.comp\" in <package>");
    }
    for (const std::string& name :
         {std::string(), std::string("a\0b", 3), std::string("../outside/secret.txt"),
          std::string("shaders/../shaders/Blur.comp"), std::string("/etc/passwd")}) {
        SCOPED_TRACE(name);
        try {
            ResourceStore::ReadText(name);
            ADD_FAILURE() << "the name was accepted";
        } catch (const ResourceError& error) {
            EXPECT_EQ(error.GetKind(), ResourceError::Kind::Refused) << error.what();
        }
        // Exists answers false only for a missing asset; for a forbidden name it throws like the
        // reads do.
        EXPECT_THROW(ResourceStore::Exists(name), ResourceError);
    }
    std::filesystem::current_path(previousFolder);
}

TEST_P(ResourceStoreTest, AFolderSwappedForALinkDuringReadsNeverLeadsOutside) {
    // Gives the outside folder a file of the same name with other text, so a read that went
    // through the link would succeed and be recognised by its contents.
    Write(outside / "Blur.comp", "secret");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        // Swaps the folder for a link to the outside and back, as fast as the file system allows.
        std::error_code ignored;
        while (!done.load()) {
            std::filesystem::rename(root / "shaders", root / "shaders.real", ignored);
            std::filesystem::create_directory_symlink(outside, root / "shaders", ignored);
            // Removing a symbolic link deletes the link alone, so the outside folder and its files
            // survive each round.
            std::filesystem::remove(root / "shaders", ignored);
            std::filesystem::rename(root / "shaders.real", root / "shaders", ignored);
        }
    });
    int escaped = 0;
    int read = 0;
    for (int i = 0; i < 20000; ++i) {
        try {
            std::string text = ResourceStore::ReadText("shaders/Blur.comp");
            ++read;
            // Only a successful read can count as an escape: the text must be the inside file's,
            // whole and unchanged.
            if (text != "void main() {}\n")
                ++escaped;
        } catch (const ResourceError&) {
            // Missing while renamed away, or refused while the link stands: both are fine.
        }
    }
    // The swapper must be stopped and joined before the test returns, as it uses the local flag
    // and the fixture's paths.
    done = true;
    swapper.join();
    EXPECT_EQ(escaped, 0) << "of " << read << " reads";
    // Without at least one successful read, zero escapes would prove nothing.
    EXPECT_GT(read, 0);
}

// Runs each TEST_P above once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, ResourceStoreTest,
                         ::testing::Values(ResourceStore::Backend::SdlRwops, ResourceStore::Backend::Posix),
                         [](const ::testing::TestParamInfo<ResourceStore::Backend>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must differ within the suite.
                             return param.param == ResourceStore::Backend::Posix ? "Posix" : "SdlRwops";
                         });

}  // namespace
