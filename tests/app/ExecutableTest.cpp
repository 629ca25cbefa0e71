// Runs the game executable as a player or CI would, and checks its exit status and what it writes.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The outcome of one run. A status of -1 means the process did not exit by itself, for instance
// because a signal ended it, so a crash can never pass for one of the exit codes 0, 2 or 3 that
// the tests expect.
struct Result {
    int status;
    std::string output;  // standard output and standard error together
};

// Starts the game through the shell and blocks until it has ended. The arguments are pasted into
// the command unquoted, so spaces separate them and a path passed here must contain none.
Result RunGame(const std::string& arguments) {
    // A pipe opened for reading carries standard output only; the redirection sends standard error
    // down the same pipe, where the tests look for the fault messages.
    std::string command = std::string(FUSE_GAME_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    // The pipe is drained to its end before pclose, because a game that fills the pipe blocks
    // until somebody reads, while pclose waits for the game to exit. Appending by count keeps NUL
    // bytes in the output.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // pclose returns a wait status and not the exit code itself, so the code has to be unpacked,
    // and only once WIFEXITED says there is one.
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

/// A fresh folder of this process's own: the temporary folder is shared with every other test run on
/// the machine, and two runs of the same test must not write into one folder.
std::filesystem::path Scratch(const std::string& name) {
    std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("exe-" + name + "-" + std::to_string(getpid()));
    // Clears what an earlier call with the same name left. The loops below call Scratch once per
    // case and rely on starting from an empty folder each time.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

/// The line of --stats in the game's output. Standard error shares the pipe, so other lines (the
/// game's log, a driver's warning) may come before or after it.
std::string StatsLine(const std::string& output) {
    // Searching backwards finds the last such line, and the newline in the pattern makes sure the
    // match begins a line. When the object opens the output no newline precedes it, so a second
    // test looks at position 0 alone. With no match at all, start becomes the output's length and
    // the result is an empty string, which the callers' JSON parser refuses with an exception.
    size_t start = output.rfind("\n{\"allocations");
    start =
        start == std::string::npos ? (output.rfind("{\"allocations", 0) == 0 ? 0 : output.size()) : start + 1;
    // A search from the very end of the text finds nothing, and substr accepts a start equal to
    // the length, so the case without a match needs no branch of its own here.
    size_t end = output.find('\n', start);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Ends in a space so that more options can be appended directly. An option repeated after it
// overrides the value here, as the run of 120 frames below depends on.
const std::string Headless = "--headless --frames 30 --seed 1 ";

TEST(Executable, HelpListsEveryOption) {
    Result result = RunGame("--help");
    EXPECT_EQ(result.status, 0);
    for (const char* option :
         {"--scene", "--headless", "--frames", "--dt", "--size", "--input", "--record", "--assets",
          "--save-dir", "--seed", "--dump", "--stats", "--screenshot", "--screenshot-every", "--gizmos",
          "--edit", "--autoplay", "--contact-sheet", "--safe-insets"}) {
        EXPECT_NE(result.output.find(option), std::string::npos) << option;
    }
}

TEST(Executable, BadOptionsExitWithStatus2) {
    for (const char* arguments :
         {"--frames", "--frames many", "--size 720", "--dt 0", "--bogus", "--safe-insets 100",
          "--safe-insets 10,-5", "--safe-insets 2147483647,2147483647",
          "--size 720x100 --safe-insets 60,40"}) {
        EXPECT_EQ(RunGame(arguments).status, 2) << arguments;
    }
}

TEST(Executable, AnOutputFolderThatCannotBeMadeIsABadOptionSaidBeforeTheRun) {
    std::filesystem::path folder = Scratch("output-folders");
    std::ofstream(folder / "a-file") << "";
    const std::string blocked = (folder / "a-file" / "below").string();
    const std::string save = "--save-dir " + folder.string() + " ";
    for (const std::string& options :
         {"--screenshot " + blocked + "/shot.png", "--screenshot-every 5 " + blocked,
          "--dump " + blocked + "/d.json", "--contact-sheet " + blocked + "/sheet.png",
          "--dump " + folder.string()}) {
        Result result = RunGame(Headless + save + options);
        EXPECT_EQ(result.status, 2) << options << "\n" << result.output;
        EXPECT_NE(result.output.find("game: --"), std::string::npos) << result.output;
        // Said before the run: no level was loaded.
        EXPECT_EQ(result.output.find("Travel distance"), std::string::npos) << result.output;
    }
    Result made = RunGame(Headless + save + "--frames 2 --dump " + (folder / "new" / "d.json").string());
    EXPECT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "new" / "d.json"));
}

TEST(Executable, BadDataExitsWithStatus3AndNamesTheFault) {
    std::filesystem::path folder = Scratch("bad-data");
    // The first line is valid and the second is not, so the expected "bad.input:2:" shows that the
    // message carries the line of the fault. The temporary stream closes at the end of the
    // statement, which puts the text on disk before the game reads it.
    std::ofstream(folder / "bad.input") << "at 0.5 press 10 10\nat 0.6 jump\n";
    Result script =
        RunGame(Headless + "--save-dir " + folder.string() + " --input " + (folder / "bad.input").string());
    EXPECT_EQ(script.status, 3);
    EXPECT_NE(script.output.find("bad.input:2:"), std::string::npos) << script.output;

    Result scene = RunGame(Headless + "--save-dir " + folder.string() + " --scene 9");
    EXPECT_EQ(scene.status, 3);
    EXPECT_NE(scene.output.find("no scene with build index 9"), std::string::npos) << scene.output;
}

// One case of the table below: the file to spoil, the text that replaces it, and a part of the
// output that must name the fault. The name only labels a failure.
struct BadFile {
    const char* name;
    const char* file;  // under the assets folder
    std::string text;
    const char* message;
};

TEST(Executable, BadNumbersAndNamesInDataFilesExitWithStatus3NamingTheFile) {
    // The valid project file, written for every case and then replaced in those that spoil the
    // project itself.
    const std::string project = R"({"scenes": ["a"], "layers": {"Default": 0}, "tags": []})";
    // The values sit just past a particular limit. 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38, while 8e888 fits neither. 4294967304 is 2^32 + 8 and would
    // turn into the valid layer 8 if cut to 32 bits, just as -4294967296 would turn into 0, so the
    // range must be checked before narrowing. In "1:41" the column is that of the number's first
    // digit, counted from 1.
    const BadFile cases[] = {
        {"number beyond a double", "scenes/a.json",
         R"({"objects": [{"name": "A", "position": [8e888, 0, 0]}]})",
         "a.json:1:41: malformed JSON: number overflow parsing '8e888'"},
        {"position beyond a float", "scenes/a.json",
         R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
         "a.json: object 'A': placement: expected a number within the range of a float"},
        {"layer beyond 32 bits", "scenes/a.json", R"({"objects": [{"name": "A", "layer": 4294967304}]})",
         "a.json: object 'A': \"layer\" must be a layer name or a number from 0 to 31"},
        {"enumeration out of range", "scenes/a.json",
         R"({"objects": [{"name": "L", "components": [{"type": "Light", "shadows": 99}]}]})",
         "a.json: object 'L', component 'Light', field 'shadows': expected a whole number from 0 to 2"},
        {"project layer beyond 32 bits", "project.json", R"({"scenes": ["a"], "layers": {"G": -4294967296}})",
         "project.json: layer \"G\": expected a whole number from 0 to 31"},
        {"project number beyond a double", "project.json", R"({"scenes": ["a"], "layers": {"G": 1e400}})",
         "project.json:1:35: malformed JSON: number overflow"},
        {"scene outside the assets", "project.json", R"({"scenes": ["../../x"]})",
         "project.json: scene name \"../../x\" must be a plain file name"},
        {"template number beyond a double", "templates/T.json", R"({"name": "T", "scale": [1, 1, 9e999]})",
         "templates/T.json:1:31: malformed JSON: number overflow parsing '9e999'"},
        {"NUL byte in a key", "scenes/a.json",
         std::string("{\"objects\": [{\"name\": \"A\", \"ke\\u0000y\": 1}]}"),
         "a.json: object 'A': unknown key \"ke\\0y\""},
    };
    // Each case builds a complete valid set of assets and then overwrites one file of it, so the
    // reported fault can only come from that file.
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path assets = Scratch("bad-numbers");
        // An output stream does not create folders, so without these the writes below would fail
        // silently.
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "templates");
        std::ofstream(assets / "project.json") << project;
        // The second object uses template T; without that reference a spoiled template file might
        // never be read.
        std::ofstream(assets / "scenes" / "a.json") << R"({"objects": [{"name": "A"}, {"template": "T"}]})";
        std::ofstream(assets / "templates" / "T.json") << R"({"name": "T"})";
        // Written last, over the valid version of the same file.
        std::ofstream(assets / c.file, std::ios::trunc) << c.text;
        Result result = RunGame(Headless + "--scene 0 --assets " + assets.string() + " --save-dir " +
                                (assets / "save").string());
        EXPECT_EQ(result.status, 3) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

// A shader that does not compile is bad data like a scene fault: exit 3, naming the shader's file and
// carrying the compiler's log, not an abort from a destructor; in edit mode it is shown, not fatal.
TEST(Executable, AShaderThatDoesNotCompileExitsWithStatus3NamingTheShaderOrShowsItInTheEditor) {
    std::filesystem::path assets = Scratch("bad-shader") / "assets";
    std::filesystem::copy(std::filesystem::path(FUSE_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path shader = assets / "shaders" / "Diffuse.shader";
    std::stringstream text;
    text << std::ifstream(shader).rdbuf();
    std::string source = text.str();
    const size_t main = source.find("void main()");
    ASSERT_NE(main, std::string::npos);
    source.replace(main, 11, "void main(");
    std::ofstream(shader, std::ios::trunc) << source;

    // In edit mode the run goes on to its last frame, with the compiler's log in the error box.
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "--edit" : "played");
        const std::filesystem::path dump = assets / "dump.json";
        std::filesystem::remove(dump);
        Result result =
            RunGame(Headless + "--scene sample --assets " + assets.string() + " --save-dir " +
                    (assets / "save").string() + " --dump " + dump.string() + (edit ? " --edit" : ""));
        EXPECT_EQ(result.status, edit ? 0 : 3) << result.output;
        EXPECT_NE(result.output.find("shaders/Diffuse.shader"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("error"), std::string::npos) << result.output;
        EXPECT_EQ(std::filesystem::exists(dump), edit);
        if (!edit)
            continue;
        std::stringstream written;
        written << std::ifstream(dump).rdbuf();
        const std::string state = written.str();
        // The box's text, as the dump holds it (lines broken to fit the box).
        EXPECT_NE(state.find("\"Shader error: shaders/Diffuse.shader pass Forward\\n(vertex) does not"),
                  std::string::npos);
    }
}

// docs/components.md is the registry's own description: a field added, renamed or given another
// default without making the reference again fails here.
TEST(Executable, TheComponentReferenceIsCurrent) {
    std::filesystem::path folder = Scratch("describe-types");
    Result result = RunGame("--describe-types " + (folder / "components.md").string());
    ASSERT_EQ(result.status, 0) << result.output;
    std::stringstream made, kept;
    made << std::ifstream(folder / "components.md").rdbuf();
    kept << std::ifstream(std::filesystem::path(FUSE_SOURCE_DIR) / "docs" / "components.md").rdbuf();
    EXPECT_NE(made.str().find("## GameManager"), std::string::npos);
    EXPECT_TRUE(made.str() == kept.str())
        << "docs/components.md is out of date: make it again with game --describe-types docs/components.md";
}

// Unlike a fault in the assets, a broken settings file must not stop the game: it exits with 0,
// having kept the old file under another name.
TEST(Executable, ADamagedSettingsFileIsSetAsideAndTheGameStarts) {
    // A number too large for a double, a document that breaks off after the colon, and brackets
    // that are never closed.
    for (const char* text : {"{\"level\": 8e888}", "{\"level\": ", "[[[[[[[[[[[["}) {
        SCOPED_TRACE(text);
        std::filesystem::path folder = Scratch("damaged-settings");
        std::ofstream(folder / "settings.json") << text;
        Result result = RunGame(Headless + "--save-dir " + folder.string());
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_NE(result.output.find("moved to"), std::string::npos) << result.output;
        // The number is 1 because the folder is fresh and holds no earlier damaged copy.
        EXPECT_TRUE(std::filesystem::exists(folder / "settings.json.corrupt-1"));
    }
}

TEST(Executable, InputScriptAndSaveFolderFaults) {
    std::filesystem::path folder = Scratch("input-faults");
    std::filesystem::create_directories(folder / "a-folder");
    Result input =
        RunGame(Headless + "--save-dir " + folder.string() + " --input " + (folder / "a-folder").string());
    EXPECT_EQ(input.status, 3) << input.output;
    EXPECT_NE(input.output.find("the input script is not a file"), std::string::npos) << input.output;

    std::ofstream(folder / "nul.input", std::ios::binary) << std::string("at 1 jump\0ing\n", 14);
    Result nul =
        RunGame(Headless + "--save-dir " + folder.string() + " --input " + (folder / "nul.input").string());
    EXPECT_EQ(nul.status, 3) << nul.output;
    EXPECT_NE(nul.output.find("nul.input:1: byte 0x00 in column 10 is not text"), std::string::npos)
        << nul.output;

    std::ofstream(folder / "a-file") << "";
    Result saveDir = RunGame(Headless + "--save-dir " + (folder / "a-file" / "save").string());
    EXPECT_EQ(saveDir.status, 2) << saveDir.output;
    EXPECT_NE(saveDir.output.find("cannot create the data folder"), std::string::npos) << saveDir.output;
}

TEST(Executable, DumpAndStatsDescribeTheRun) {
    std::filesystem::path folder = Scratch("dump");
    std::string dumpFile = (folder / "state.json").string();
    const auto started = std::chrono::steady_clock::now();
    Result result =
        RunGame(Headless + "--frames 120 --stats --save-dir " + folder.string() + " --dump " + dumpFile);
    const double runMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(result.status, 0) << result.output;

    std::ifstream in(dumpFile);
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["frame"], 120);
    EXPECT_NEAR(dump["gameClock"].get<double>(), 2.0, 1e-4);
    ASSERT_TRUE(dump["objects"].is_array());
    EXPECT_FALSE(dump["objects"].empty());

    std::string statsLine = StatsLine(result.output);
    nlohmann::json stats = nlohmann::json::parse(statsLine);
    EXPECT_EQ(stats["frames"], 120);
    EXPECT_TRUE(stats.contains("frameTimeP99Ms"));
    // The mean of the play frames lies between nothing and the slowest, and they cannot have taken
    // longer than the whole run.
    const double mean = stats["frameTimeMeanMs"].get<double>();
    EXPECT_GT(mean, 0.0);
    EXPECT_LE(mean, stats["frameTimeMaxMs"].get<double>());
    EXPECT_LT(mean * stats["playFrames"].get<double>(), runMilliseconds);
    // The CPU's share and the wait for the GPU are parts of the frame time, reported apart.
    for (const char* part : {"cpuTimePerFrameMs", "ourCpuPerFrameMs", "driverCpuPerFrameMs",
                             "gpuWaitPerFrameMs", "fenceWaitPerFrameMs"}) {
        ASSERT_TRUE(stats.contains(part)) << part;
        EXPECT_GE(stats[part]["median"].get<double>(), 0.0) << part;
        EXPECT_LE(stats[part]["median"].get<double>(), stats["frameTimeP99Ms"].get<double>()) << part;
        EXPECT_GE(stats[part]["mean"].get<double>(), 0.0) << part;
        EXPECT_LE(stats[part]["mean"].get<double>(), stats[part]["max"].get<double>()) << part;
    }
    // The runner draws: its draws and its swap are the driver's, so some CPU is the driver's.
    EXPECT_GT(stats["driverCpuPerFrameMs"]["median"].get<double>(), 0.0);
    EXPECT_LE(stats["driverCpuPerFrameMs"]["max"].get<double>(),
              stats["cpuTimePerFrameMs"]["max"].get<double>());
    EXPECT_LE(stats["fenceWaitPerFrameMs"]["max"].get<double>(),
              stats["gpuWaitPerFrameMs"]["max"].get<double>());
    EXPECT_GT(stats["wallTimeAccounted"]["median"].get<double>(), 0.0);
    EXPECT_LE(stats["framesInFlight"]["max"].get<int>(), 2);
    // The first frame runs the scene's start steps: a load frame, kept out of the play frames.
    EXPECT_EQ(stats["loadFrames"]["frames"], 1);
    EXPECT_EQ(stats["playFrames"], 119);
    EXPECT_TRUE(stats.contains("driverAllocationsPerFrame"));
    EXPECT_TRUE(stats.contains("cAllocationsPerFrame"));
    EXPECT_EQ(stats["programsCompiledAfterFirstFrame"], 0)
        << "the scene's programs are compiled when it loads";
    // Resident memory is sampled every 60 frames: after the warm-up at frame 60, and last at frame 60 too.
    EXPECT_GT(stats["residentMb"]["atWarmUp"].get<double>(), 1.0);
    EXPECT_EQ(stats["residentMb"]["atEnd"], stats["residentMb"]["atWarmUp"]);
    EXPECT_GE(stats["residentMb"]["max"].get<double>(), stats["residentMb"]["atEnd"].get<double>());
    EXPECT_EQ(stats["liveGlObjectsAtWarmUp"], stats["liveGlObjects"]);
}

// --safe-insets keeps the interface out of a notch and a gesture bar: the title's canvas fills the
// rest of the screen, and the sound button keeps its margin under the top inset.
TEST(Executable, SafeInsetsPlaceTheInterfaceInTheRestOfTheScreen) {
    struct Case {
        const char* insets;
        float canvasCentre;    // y of the canvas's centre, from the bottom
        float soundButtonTop;  // y of the sound button's pivot, its top right corner
    };
    const Case cases[] = {
        {"", 640, 1264}, {"--safe-insets 100,40", 610, 1164}, {"--safe-insets 0,200", 740, 1264}};
    std::filesystem::path folder = Scratch("safe-insets");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insets);
        Result result =
            RunGame("--headless --frames 3 --seed 1 --scene title --size 720x1280 --save-dir " +
                    folder.string() + " --dump " + (folder / "dump.json").string() + " " + c.insets);
        ASSERT_EQ(result.status, 0) << result.output;
        nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "dump.json"));
        auto y = [&](const std::string& name) {
            for (const nlohmann::json& object : dump["objects"]) {
                if (object["name"] == name)
                    return object["position"][1].get<float>();
            }
            ADD_FAILURE() << "no object " << name;
            return 0.0f;
        };
        EXPECT_FLOAT_EQ(y("Canvas"), c.canvasCentre);
        EXPECT_FLOAT_EQ(y("Sound Button"), c.soundButtonTop);
    }
}

TEST(Executable, AutoplayPlaysTheLevelToItsPanelPressesNextAndShowsTheRunOnOneSheet) {
    std::filesystem::path folder = Scratch("autoplay");
    std::string dumpFile = (folder / "state.json").string();
    // The folder "sheet" is deliberately not created here, so the game has to make the parent of
    // the file it is told to write.
    std::filesystem::path sheet = folder / "sheet" / "run.png";
    // Small frames of 1/20 s keep the run short; the bot plays by what it sees, at any size and rate.
    Result result = RunGame("--headless --seed 1 --autoplay --dt 0.05 --size 180x320 --stats --save-dir " +
                            folder.string() + " --dump " + dumpFile + " --contact-sheet " + sheet.string());
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Autoplay: the success panel shows at frame"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Audio:"), std::string::npos) << "a headless run tries no sound device";

    // The level was won, and the next-level button moved the saved level on and loaded the scene again.
    std::ifstream analyticsFile(folder / "analytics.jsonl");
    // One JSON document per line, hence a parse for each line instead of one for the file.
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(analyticsFile, line);)
        events.push_back(nlohmann::json::parse(line));
    // A start, the win and the next start. The count must be exact before the entries are indexed.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]["event"], "game finished");
    EXPECT_TRUE(events[1]["win"].get<bool>());
    EXPECT_EQ(events[2]["event"], "game started");
    EXPECT_EQ(events[2]["level"], 1);
    std::ifstream settingsFile(folder / "settings.json");
    nlohmann::json settings = nlohmann::json::parse(settingsFile);
    EXPECT_EQ(settings["level"], 1);
    EXPECT_GT(settings["gems"].get<int>(), 10) << "the won gems were counted in";
    std::ifstream in(dumpFile);
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["static"]["DataManager"]["level"], 1);
    // The same count of gems from two sides: the dump shows what the running game holds, the
    // settings file what it saved.
    EXPECT_EQ(dump["static"]["DataManager"]["gemsInHand"], settings["gems"]);

    std::string statsLine = StatsLine(result.output);
    nlohmann::json stats = nlohmann::json::parse(statsLine);
    ASSERT_TRUE(stats.contains("play")) << statsLine;
    ASSERT_TRUE(stats.contains("result")) << statsLine;
    // At 0.05 s a frame, 20 frames make one second.
    EXPECT_GE(stats["play"]["firstFrame"].get<int>(), 20) << "a second on the waiting screen";
    // The two spans share a frame: play ends in the one in which the result appears.
    EXPECT_EQ(stats["play"]["lastFrame"], stats["result"]["firstFrame"]);
    EXPECT_LT(stats["result"]["lastFrame"].get<int>(), stats["frames"].get<int>());

    // The first frame, every 30th and the last, 8 to a row, each a sixth of 180 x 320 with 4 pixels between.
    int frames = stats["frames"].get<int>();
    // The remainder adds the last frame only when it is not already a multiple of 30. A run of 100
    // frames gives 1 + 3 + 1 = 5 pictures and one of 90 frames gives 1 + 3 = 4.
    int thumbnails = 1 + frames / 30 + (frames % 30 != 0 ? 1 : 0);
    std::ifstream png(sheet, std::ios::binary);
    ASSERT_TRUE(png.good()) << sheet;
    // 24 bytes reach just far enough: a PNG has 8 bytes of signature, 8 of chunk length and type,
    // then the width at offset 16 and the height at 20, both big-endian. The letters "PNG" start
    // at offset 1, after a byte that is not text.
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 4 + 8 * (30 + 4));
    // The integer division rounds the rows up before the multiplication: 9 pictures give (9 + 7) /
    // 8 = 2 rows and a height of 4 + 2 * 57 = 118. The 53 is 320 / 6 rounded down.
    EXPECT_EQ(be32(20), 4 + (thumbnails + 7) / 8 * (53 + 4));
}

TEST(Executable, AutoplayInTheArenaHasABotThatTakesTheStick) {
    std::filesystem::path folder = Scratch("autoplay-arena");
    // The shared options are not used, as this run needs its own time step; 60 frames of 0.05 s
    // make three seconds of play.
    Result result = RunGame(
        "--headless --seed 1 --autoplay --scene arena --frames 60 --dt 0.05 --size 180x320 "
        "--stats --save-dir " +
        folder.string());
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("no bot plays"), std::string::npos) << result.output;
    nlohmann::json stats = nlohmann::json::parse(StatsLine(result.output));
    ASSERT_TRUE(stats.contains("play")) << result.output;
    // The first touch half a second in, that is in the eleventh frame of 1/20 s.
    EXPECT_EQ(stats["play"]["firstFrame"], 11);
    // With no result to end it, the span of play extends to the final frame of the run.
    EXPECT_EQ(stats["play"]["lastFrame"], 60);
    EXPECT_FALSE(stats.contains("result")) << "three seconds end no round";
}

/// Runs the game with `liveArguments` and --record, then replays the recording headless in a fresh save
/// folder: both runs must end in the same state, frame for frame.
void ExpectTheRecordingReplaysTheRun(const std::string& name, const std::string& liveArguments) {
    std::filesystem::path folder = Scratch(name);
    std::ofstream(folder / "drag.input") << "at 0.3 press 90 220\n"
                                            "at 0.8 move 110 220\n"
                                            "at 1.4 move 70 225\n"
                                            "at 2.0 release\n"
                                            "at 2.2 press 90 220\n";
    const std::string common = " --scene 1 --seed 7 --size 180x320 ";
    Result live = RunGame(liveArguments + common + "--input " + (folder / "drag.input").string() +
                          " --record " + (folder / "run.input").string() + " --dump " +
                          (folder / "live.json").string() + " --save-dir " + (folder / "live").string());
    ASSERT_EQ(live.status, 0) << live.output;
    // The game itself says when it found no display for a window (and ran headless instead).
    if (live.output.find("No display found") != std::string::npos)
        GTEST_SKIP() << "no display to open a window on";
    Result replay =
        RunGame("--headless" + common + "--input " + (folder / "run.input").string() + " --dump " +
                (folder / "replay.json").string() + " --save-dir " + (folder / "replay").string());
    ASSERT_EQ(replay.status, 0) << replay.output;

    std::ifstream recording(folder / "run.input");
    std::string text((std::istreambuf_iterator<char>(recording)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("--headless --scene 1 --seed 7 --size 180x320 --input FILE"), std::string::npos)
        << "the recording says how to replay it:\n"
        << text;
    nlohmann::json liveDump = nlohmann::json::parse(std::ifstream(folder / "live.json"));
    nlohmann::json replayDump = nlohmann::json::parse(std::ifstream(folder / "replay.json"));
    EXPECT_EQ(liveDump["frame"], 100);
    EXPECT_EQ(replayDump["frame"], liveDump["frame"]) << "the replay runs the recorded frames, no more";
    EXPECT_EQ(replayDump["gameClock"], liveDump["gameClock"]);
    EXPECT_TRUE(replayDump == liveDump) << "the replay ends where the recorded run ended";
}

TEST(Executable, AHeadlessRunRecordedReplaysToTheSameStateAtItsOwnFrameTimes) {
    // The replay is given no --dt: the recorded frame times (0.03 s) set the pace.
    ExpectTheRecordingReplaysTheRun("record-headless", "--headless --frames 100 --dt 0.03");
}

TEST(Executable, AWindowedRunRecordedReplaysHeadlessToTheSameState) {
    // A window's frame times are the wall clock's, each one different.
    ExpectTheRecordingReplaysTheRun("record-window", "--frames 100");
}

TEST(Executable, ARecordingThatCannotBeWrittenIsABadOption) {
    std::filesystem::path folder = Scratch("record-fault");
    Result result = RunGame(Headless + "--save-dir " + folder.string() + " --record " +
                            (folder / "no-folder" / "run.input").string());
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("cannot write the input recording"), std::string::npos) << result.output;
}

}  // namespace
