// Fields of the game's components that must fit together are checked when a scene loads: lists that
// go entry for entry, counts, sizes and the assets a component cannot do without. Each bad case is
// refused with a SceneError naming the file, the object, the component and the fields, before any
// step could read past a list's end or through a null asset.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"

using namespace engine;
using namespace game;

namespace {

// The pointers refer to string literals, so copies of a case stay valid. `name` serves as both the
// test name and a directory name: it must be unique and made of letters, digits or underscores.
struct LoadCase {
    const char* name;
    const char* components;  // the components of one object "Hazard", among markers A, B and C
    const char* message;     // empty: the scene loads
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LoadCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class ComponentLoadCheck : public ::testing::TestWithParam<LoadCase> {
protected:
    // A project directory for this case alone, named after it, so that cases run side by side in
    // separate processes do not overwrite each other's scene.
    std::filesystem::path assets;

    void SetUp() override {
        RegisterEngineTypes();
        game::RegisterGameTypes();
        assets = std::filesystem::path(::testing::TempDir()) / ("load-check-" + std::string(GetParam().name));
        // Clears what an interrupted run may have left behind, since TearDown would not have
        // removed it then.
        std::filesystem::remove_all(assets);
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "templates");
        // "level" is the only scene listed, which makes it index 0, the one the test builds. The
        // stream is a temporary and closes at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream(assets / "project.json") << R"({"scenes": ["level"], "tags": ["Player"]})";
        // The case's text goes verbatim into the component array, so it may hold several
        // components separated by commas, as the cylinder case does. A, B and C have no components
        // and exist only to be referred to by name.
        std::ofstream(assets / "scenes/level.json")
            << R"({"objects": [{"name": "A"}, {"name": "B"}, {"name": "C"},
                               {"name": "Hazard", "components": [)"
            << GetParam().components << "]}]}";
    }
    void TearDown() override { std::filesystem::remove_all(assets); }
};

TEST_P(ComponentLoadCheck, RefusesFieldsThatDoNotFitTogetherNamingThem) {
    // Declared before the scene manager and the scene, so the context is destroyed after both of
    // them.
    EngineContext context{EngineContext::Options::NoSystems()};
    Engine& engine = context.GetEngine();
    LogCapture quiet;
    SceneManager scenes(engine, assets);
    const std::string expected = GetParam().message;
    // Both outcomes are checked: a load that should have been refused fails inside the try, and a
    // refusal of a valid scene fails in the handler. An exception of another type is not caught
    // here and fails the test too.
    try {
        std::unique_ptr<Scene> scene = scenes.Build(0);
        EXPECT_TRUE(expected.empty()) << "the scene loaded; expected: " << expected;
    } catch (const SceneError& error) {
        const std::string message = error.what();
        // Must come before the search below and stop the test, because searching for an empty
        // string succeeds at position 0 and would hide an unexpected refusal.
        ASSERT_FALSE(expected.empty()) << message;
        EXPECT_NE(message.find("level.json"), std::string::npos) << message;
        // Only a part of the message is compared, so a case can leave out the object's name or, as
        // with "must be 1 to", an upper limit.
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
}

// Bad lists stand beside valid ones of the same component, so a check that refused everything
// would fail as well. Each bad ContinuousMove2 case breaks a single list while the others match
// `moveObjects`, which ties the message to that list. A null asset is tried both ways: written as
// null for DustManager and left out for Ghost. The GameManager case without levels supplies a
// colour, so that the colour check cannot be what refuses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentLoadCheck,
    ::testing::Values(
        LoadCase{"MoveToTwoMoversOneTarget",
                 R"({"type": "MoveTo", "moveObjects": ["A", "B"], "targets": ["C"]})",
                 "object 'Hazard', component 'MoveTo': 'moveObjects' has 2 entries and 'targets' has 1"},
        LoadCase{"MoveToPairs", R"({"type": "MoveTo", "moveObjects": ["A", "B"], "targets": ["C", "A"]})",
                 ""},
        LoadCase{"ContinuousMoveOneMarker",
                 R"({"type": "ContinuousMove", "moveObject": "A", "movePoints": ["B"]})",
                 "component 'ContinuousMove': 'movePoints' has 1 entries; it needs at least 2"},
        LoadCase{"ContinuousMoveTwoMarkers",
                 R"({"type": "ContinuousMove", "moveObject": "A", "movePoints": ["B", "C"]})", ""},
        LoadCase{"ContinuousMove2ShortSecondMarkers",
                 R"({"type": "ContinuousMove2", "moveObjects": ["A", "B"], "movePoints": ["C", "C"],
                     "movePoints2": ["A"], "time": [1, 1], "delay": [0, 0]})",
                 "'moveObjects' has 2 entries and 'movePoints2' has 1"},
        LoadCase{"ContinuousMove2ShortTimes",
                 R"({"type": "ContinuousMove2", "moveObjects": ["A"], "movePoints": ["B"],
                     "movePoints2": ["C"], "time": [], "delay": [0]})",
                 "'moveObjects' has 1 entries and 'time' has 0"},
        LoadCase{"ContinuousMove2ShortDelays",
                 R"({"type": "ContinuousMove2", "moveObjects": ["A"], "movePoints": ["B"],
                     "movePoints2": ["C"], "time": [1], "delay": [0, 1]})",
                 "'moveObjects' has 1 entries and 'delay' has 2"},
        LoadCase{"ContinuousMove2MoreMarkersThanObjects",
                 R"({"type": "ContinuousMove2", "moveObjects": ["A"], "movePoints": ["B", "C"],
                     "movePoints2": ["C"], "time": [1], "delay": [0]})",
                 "'moveObjects' has 1 entries and 'movePoints' has 2"},
        LoadCase{"ContinuousMove2Matching",
                 R"({"type": "ContinuousMove2", "moveObjects": ["A"], "movePoints": ["B"],
                     "movePoints2": ["C"], "time": [1], "delay": [0]})",
                 ""},
        LoadCase{"DustWithoutParticles", R"({"type": "DustManager", "numParticles": -1})",
                 "component 'DustManager', field 'numParticles': must be 1 to"},
        LoadCase{"DustWithNullCompute", R"({"type": "DustManager", "numParticles": 16, "dustCompute": null})",
                 "component 'DustManager': 'dustCompute' is required and may not be null"},
        LoadCase{"GhostWithoutParticles", R"({"type": "Ghost", "numParticles": 0})",
                 "component 'Ghost', field 'numParticles': must be 1 to"},
        LoadCase{"GhostWithNullCompute", R"({"type": "Ghost", "numParticles": 8})",
                 "component 'Ghost': 'ghostCompute' is required and may not be null"},
        LoadCase{"GameManagerWithoutBarColours", R"({"type": "GameManager", "colors": []})",
                 "component 'GameManager': 'colors' has 0 entries; it needs at least 1"},
        LoadCase{"GameManagerWithoutLevels",
                 R"({"type": "GameManager", "colors": ["#ff0000"], "isLoadLevel": true, "levels": []})",
                 "component 'GameManager': 'isLoadLevel' is set and 'levels' is empty"},
        LoadCase{"CylinderOfTooManySides",
                 R"({"type": "MeshFilter"}, {"type": "MeshRenderer"},
                    {"type": "ProceduralCylinder", "radialSegments": 2147483647})",
                 "component 'ProceduralCylinder': 'radialSegments' is 2147483647; it may be at most 4096"}),
    [](const ::testing::TestParamInfo<LoadCase>& param) { return std::string(param.param.name); });

}  // namespace
