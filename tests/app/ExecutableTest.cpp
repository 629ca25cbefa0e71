// Runs the game executable as a player or CI would, and checks its exit status and what it writes.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct Result {
    int status;
    std::string output;  // standard output and standard error together
};

Result RunGame(const std::string& arguments) {
    std::string command = std::string(FUSE_GAME_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::filesystem::path Scratch(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / ("exe-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

const std::string Headless = "--headless --frames 30 --seed 1 ";

TEST(Executable, HelpListsEveryOption) {
    Result result = RunGame("--help");
    EXPECT_EQ(result.status, 0);
    for (const char* option :
         {"--scene", "--headless", "--frames", "--dt", "--size", "--input", "--assets", "--save-dir",
          "--seed", "--dump", "--stats", "--screenshot", "--screenshot-every", "--gizmos", "--edit"}) {
        EXPECT_NE(result.output.find(option), std::string::npos) << option;
    }
}

TEST(Executable, BadOptionsExitWithStatus2) {
    for (const char* arguments : {"--frames", "--frames many", "--size 720", "--dt 0", "--bogus"}) {
        EXPECT_EQ(RunGame(arguments).status, 2) << arguments;
    }
}

TEST(Executable, BadDataExitsWithStatus3AndNamesTheFault) {
    std::filesystem::path folder = Scratch("bad-data");
    std::ofstream(folder / "bad.input") << "at 0.5 press 10 10\nat 0.6 jump\n";
    Result script =
        RunGame(Headless + "--save-dir " + folder.string() + " --input " + (folder / "bad.input").string());
    EXPECT_EQ(script.status, 3);
    EXPECT_NE(script.output.find("bad.input:2:"), std::string::npos) << script.output;

    Result scene = RunGame(Headless + "--save-dir " + folder.string() + " --scene 9");
    EXPECT_EQ(scene.status, 3);
    EXPECT_NE(scene.output.find("no scene with build index 9"), std::string::npos) << scene.output;
}

TEST(Executable, DumpAndStatsDescribeTheRun) {
    std::filesystem::path folder = Scratch("dump");
    std::string dumpFile = (folder / "state.json").string();
    Result result =
        RunGame(Headless + "--frames 120 --stats --save-dir " + folder.string() + " --dump " + dumpFile);
    ASSERT_EQ(result.status, 0) << result.output;

    std::ifstream in(dumpFile);
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["frame"], 120);
    EXPECT_NEAR(dump["gameClock"].get<double>(), 2.0, 1e-4);
    ASSERT_TRUE(dump["objects"].is_array());
    EXPECT_FALSE(dump["objects"].empty());

    std::string statsLine = result.output.substr(result.output.rfind("{\"allocations"));
    nlohmann::json stats = nlohmann::json::parse(statsLine);
    EXPECT_EQ(stats["frames"], 120);
    EXPECT_TRUE(stats.contains("frameTimeP99Ms"));
    // The CPU's share and the wait for the GPU are parts of the frame time, reported apart.
    for (const char* part : {"cpuTimePerFrameMs", "gpuWaitPerFrameMs"}) {
        ASSERT_TRUE(stats.contains(part)) << part;
        EXPECT_GE(stats[part]["median"].get<double>(), 0.0) << part;
        EXPECT_LE(stats[part]["median"].get<double>(), stats["frameTimeP99Ms"].get<double>()) << part;
    }
    EXPECT_EQ(stats["programsCompiledAfterFirstFrame"], 0)
        << "the scene's programs are compiled when it loads";
}

}  // namespace
