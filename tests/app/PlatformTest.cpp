// Runs the game executable in the environments a phone or a bare machine gives it: no HOME and no XDG
// variables, no display, an installed copy away from the source tree.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct Result {
    int status;
    std::string output;  // standard output and standard error together
};

/// Runs `command` through the shell, from the folder `from`.
Result RunIn(const std::string& command, const std::filesystem::path& from) {
    std::string line = "cd '" + from.string() + "' && " + command + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

/// A fresh folder of this process's own, removed again at the end of the test (an installed copy of
/// the game is large).
struct Scratch {
    explicit Scratch(const std::string& name)
        : path(std::filesystem::path(::testing::TempDir()) /
               ("platform-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::filesystem::path path;
};

const std::string Game = FUSE_GAME_EXECUTABLE;
const std::string ShortRun = " --headless --frames 20 --seed 1";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// nss_wrapper (libnss-wrapper) answers the password database from a file, so that the test chooses the
// home of a user whose environment has none.
TEST(Platform, WithNoHomeAndNoXdgTheGameRunsAndSavesInSdlsPreferenceFolder) {
    Scratch scratch("no-home");
    const std::filesystem::path& folder = scratch.path;
    std::filesystem::path home = folder / "home";
    std::filesystem::create_directories(home);
    std::ofstream(folder / "passwd") << "player:x:" << getuid() << ":" << getgid()
                                     << ":player:" << home.string() << ":/bin/sh\n";
    std::ofstream(folder / "group") << "player:x:" << getgid() << ":\n";
    Result result =
        RunIn("env -i LD_PRELOAD=libnss_wrapper.so NSS_WRAPPER_PASSWD=" + (folder / "passwd").string() +
                  " NSS_WRAPPER_GROUP=" + (folder / "group").string() + " " + Game + ShortRun,
              folder);
    ASSERT_FALSE(Contains(result.output, "libnss_wrapper.so")) << "install libnss-wrapper: " << result.output;
    ASSERT_EQ(result.status, 0) << result.output;
    // SDL_GetPrefPath("", "fuserunner") under that home: the same folder as the XDG place of before.
    const std::filesystem::path saves = home / ".local" / "share" / "fuserunner";
    EXPECT_TRUE(std::filesystem::is_regular_file(saves / "settings.json")) << result.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(saves / "analytics.jsonl")) << result.output;
}

TEST(Platform, SavedProgressStaysWhereTheXdgFolderHadIt) {
    Scratch scratch("xdg");
    const std::filesystem::path& folder = scratch.path;
    // Progress saved before, in XDG_DATA_HOME's folder: the game reads it first (on Linux SDL's
    // preference folder is that same place), and nothing goes under HOME.
    std::filesystem::create_directories(folder / "xdg" / "fuserunner");
    std::ofstream(folder / "xdg" / "fuserunner" / "settings.json") << R"({"level": 4, "gems": 17})";
    std::filesystem::create_directories(folder / "home");
    Result result =
        RunIn("env -i HOME=" + (folder / "home").string() + " XDG_DATA_HOME=" + (folder / "xdg").string() +
                  " " + Game + ShortRun + " --dump state.json",
              folder);
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream in(folder / "state.json");
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["static"]["DataManager"]["level"], 4) << "the saved level was read";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "xdg" / "fuserunner" / "analytics.jsonl"));
    EXPECT_FALSE(std::filesystem::exists(folder / "home" / ".local" / "share" / "fuserunner"));
}

TEST(Platform, AMissingDisplayFallsBackToHeadlessWithItsMessage) {
    Scratch scratch("no-display");
    const std::filesystem::path& folder = scratch.path;
    Result result = RunIn(
        "env -u DISPLAY -u WAYLAND_DISPLAY " + Game + " --frames 20 --seed 1 --save-dir " + folder.string(),
        folder);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(Contains(result.output, "No display found: running headless.")) << result.output;
}

TEST(Platform, HeadlessIsHonouredWithoutAskingForADisplay) {
    Scratch scratch("headless");
    const std::filesystem::path& folder = scratch.path;
    // A display that is named but not there: a game that asked SDL for it would say it found none.
    Result result =
        RunIn("env DISPLAY=:9876 SDL_VIDEODRIVER=x11 " + Game + ShortRun + " --save-dir " + folder.string(),
              folder);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Contains(result.output, "No display found")) << result.output;
}

// The log goes through SDL_Log; on the desktop each line reaches standard error as it always has, with
// no priority in front of it.
TEST(Platform, TheLogReachesStandardErrorLineByLineAsItIs) {
    Scratch scratch("log");
    const std::filesystem::path& folder = scratch.path;
    Result result = RunIn(Game + ShortRun + " --save-dir " + folder.string(), folder);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(result.output.rfind("Travel distance = 120\n", 0) == 0 ||
                Contains(result.output, "\nTravel distance = 120\n"))
        << result.output;
    EXPECT_FALSE(Contains(result.output, "INFO: ")) << result.output;
}

// The installed copy runs from anywhere: installed into a prefix that is then moved, started from another
// folder, it finds its assets beside its bin/ folder and the bot plays the runner to its result.
TEST(Platform, AnInstalledCopyRunsFromATemporaryPrefix) {
    Scratch scratch("install");
    const std::filesystem::path& folder = scratch.path;
    Result install = RunIn(std::string(FUSE_CMAKE_COMMAND) + " --install '" + FUSE_BINARY_DIR +
                               "' --strip --prefix '" + (folder / "prefix").string() + "'",
                           folder);
    ASSERT_EQ(install.status, 0) << install.output;
    std::filesystem::rename(folder / "prefix", folder / "moved");
    const std::filesystem::path game = folder / "moved" / "bin" / "game";
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "moved" / "share" / "fuserunner" / "assets" /
                                                 "fonts" / "DejaVuSans.ttf"));
    // No path of the source tree's assets is compiled in: it could only hide a wrong lookup here.
    std::ifstream binary(game, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(binary)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(Contains(bytes, std::string(FUSE_SOURCE_DIR) + "/assets"));
    std::filesystem::create_directories(folder / "elsewhere");
    Result result =
        RunIn(game.string() + " --headless --seed 1 --autoplay --dt 0.05 --size 180x320 --save-dir " +
                  (folder / "saves").string(),
              folder / "elsewhere");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(Contains(result.output, "Autoplay: the success panel shows at frame")) << result.output;
    std::ifstream settings(folder / "saves" / "settings.json");
    EXPECT_EQ(nlohmann::json::parse(settings)["level"], 1) << "won and moved on to the next level";
}

}  // namespace
