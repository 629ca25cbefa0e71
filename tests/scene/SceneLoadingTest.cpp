/*
 * Writes small projects into a temporary folder, loads them through SceneManager and checks the
 * resulting objects, or the error when the data is bad. The fixture lists two scenes: index 0 is a
 * good one written in SetUp, and index 1 is a slot that tests fill with the data they are about.
 * Direct loads with LoadNow throw SceneError, while the run-time path through LoadScene and a
 * frame logs the failure; in both cases the running scene has to stay. Probe is the component that
 * the JSON is read into, and its static counter outlives the scenes and the tests that use it.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"

using namespace engine;

namespace {
// The unnamed namespace is closed straight after this, because the specialization that follows has
// to stand in namespace engine.
enum class ProbeMode { Off, On, Auto };
}  // namespace

namespace engine {
// Tells the field reader how many values ProbeMode has. It must come before Probe::Describe, whose
// "mode" field makes use of it.
template <>
struct EnumFieldRange<ProbeMode> {
    // Values from 0 to Count - 1 are accepted, so 2 loads as Auto while 99 and -1 are refused.
    // Change it together with the enumerators, which must stay numbered from 0 without gaps.
    static constexpr int64_t Count = 3;
};
}  // namespace engine

namespace {

/// A component with one field of each kind the loader reads, and shared static state.
class Probe : public Component {
public:
    // Counts Awake calls across scenes. It belongs to the process and not to a scene, so a test
    // that needs an exact number sets it to 0 first.
    static inline int sharedCounter = 0;
    float speed = 1.0f;
    int count = 0;
    glm::vec3 offset{0.0f};
    Color tint;
    std::string label;
    Ref<SceneObject> target;
    Ref<Transform> targetTransform;
    Ref<Probe> other;
    // Given as {"template": name} in the scene file, unlike the references above, which are paths;
    // it then refers to the template itself and not to an object of the scene.
    Ref<SceneObject> spawn;
    std::vector<Ref<SceneObject>> list;
    bool isReady = false;
    ProbeMode mode = ProbeMode::Off;

    static void Describe(TypeBuilder<Probe>& type) {
        // The strings are the keys that scene files and state dumps use. Field entries can be set
        // from a file; a State entry appears in the dump but is refused in a scene file; a Static
        // entry is dumped once per type, under "static".
        type.Field("speed", &Probe::speed)
            .Field("count", &Probe::count)
            .Field("offset", &Probe::offset)
            .Field("tint", &Probe::tint)
            .Field("label", &Probe::label)
            .Field("target", &Probe::target)
            .Field("targetTransform", &Probe::targetTransform)
            .Field("other", &Probe::other)
            .Field("spawn", &Probe::spawn)
            .Field("list", &Probe::list)
            .Field("mode", &Probe::mode)
            .State("isReady", &Probe::isReady)
            .Static("sharedCounter", &Probe::sharedCounter);
    }

protected:
    // Runs for probes in the scene, a disabled one included, but not for the probe of a template
    // that is merely loaded: the good scene gives 3.
    void Awake() override { ++sharedCounter; }
};

class SceneLoading : public ::testing::Test {
protected:
    std::filesystem::path assets;
    // Declared before `engine`, which is initialised from it; members are initialised in the order
    // of declaration.
    EngineContext context{EngineContext::Options::NoSystems()};
    Engine& engine = context.GetEngine();
    SceneManager* scenes = nullptr;

    // The files are written before OpenAssets, since a SceneManager reads project.json when it is
    // built and refuses bad settings there.
    void SetUp() override {
        TypeRegistry::Register<Probe>("Probe");
        assets = std::filesystem::path(::testing::TempDir()) /
                 ("scene-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run of the same test left behind, such as a template or a link
        // that would change the result.
        std::filesystem::remove_all(assets);
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "templates");
        // The order of "scenes" gives the build indices: good is 0 and bad is 1. No bad.json is
        // written here, so a test that loads index 1 has to write it first.
        Write("project.json", R"({"scenes": ["good", "bad"], "layers": {"Default": 0, "Ground": 8},
                                  "tags": ["Player"]})");
        // The target path begins with the template's own root name. In a placed copy it has to
        // lead to the copy's child, even when the copy is named differently.
        Write("templates/Ball.json",
              R"({"name": "Ball", "components": [{"type": "Probe", "target": "Ball/Core"}],
                                         "children": [{"name": "Core"}]})");
        // Player refers to World and Helper, which stand after it in the file, so references can
        // be resolved only once the objects they name exist. The file also mixes the ways to give
        // a value: a layer by name, an enum by number and a colour as hex text.
        Write("scenes/good.json", R"({"objects": [
            {"name": "Player", "tag": "Player", "layer": "Ground", "position": [1, 2, 3], "rotation": [0, 90, 0],
             "components": [{"type": "Probe", "speed": 2.5, "count": 7, "offset": [1, 0, 0], "tint": "#ff0000",
                             "label": "hi", "mode": 2, "target": "World/Floor", "targetTransform": "World/Floor",
                             "other": "Helper", "spawn": {"template": "Ball"}, "list": ["Helper", null]}]},
            {"name": "World", "children": [{"name": "Floor", "active": false}]},
            {"name": "Helper", "components": [{"type": "Probe", "enabled": false}]},
            {"template": "Ball", "name": "PlacedBall", "position": [0, 5, 0]}
        ]})");
        scenes = &context.OpenAssets(assets);
    }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded at once.
    void Write(const std::string& name, const std::string& text) { std::ofstream(assets / name) << text; }
};

TEST_F(SceneLoading, ObjectsComponentsValuesAndReferencesLoad) {
    scenes->LoadNow(0);
    Scene& scene = engine.ActiveScene();
    SceneObject* player = scene.FindPath("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Tag(), "Player");
    // "Ground" is looked up in the project's layers, where it stands for 8.
    EXPECT_EQ(player->Layer(), 8);
    // A turn of 90 degrees about y takes the forward direction from +z to +x.
    EXPECT_NEAR(player->GetTransform().Forward().x, 1.0f, 1e-5f);
    Probe& probe = *player->GetComponent<Probe>();
    EXPECT_EQ(probe.speed, 2.5f);
    EXPECT_EQ(probe.count, 7);
    EXPECT_EQ(probe.tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(probe.label, "hi");
    EXPECT_EQ(probe.mode, ProbeMode::Auto);
    EXPECT_EQ(probe.target.Get(), scene.FindPath("World/Floor"));
    // A reference to a component is written as the path of its object. Floor is inactive in the
    // file, and the path still finds it.
    EXPECT_EQ(probe.targetTransform.Get(), &scene.FindPath("World/Floor")->GetTransform());
    EXPECT_EQ(probe.other.Get(), scene.FindPath("Helper")->GetComponent<Probe>());
    EXPECT_FALSE(probe.other->Enabled());
    // ASSERT and not EXPECT, because the next line goes through the reference.
    ASSERT_TRUE(probe.spawn);
    EXPECT_TRUE(probe.spawn->IsTemplate());
    ASSERT_EQ(probe.list.size(), 2u);
    // The null in the JSON list keeps its place as an empty reference instead of being dropped.
    EXPECT_FALSE(probe.list[1]);
    // A placed template is a copy whose inner reference points at its own child.
    SceneObject* placed = scene.FindPath("PlacedBall");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetComponent<Probe>()->target.Get(), scene.FindPath("PlacedBall/Core"));
    EXPECT_EQ(placed->GetTransform().Position(), glm::vec3(0, 5, 0));
}

TEST_F(SceneLoading, StaticStateSurvivesAReloadAndObjectsDoNot) {
    // Other tests in the same process also wake probes, so the count starts from a known value.
    Probe::sharedCounter = 0;
    scenes->LoadNow(0);
    // A Ref can be asked after its object is destroyed and then tests false; a plain pointer would
    // dangle.
    Ref<SceneObject> player(engine.ActiveScene().FindPath("Player"));
    EXPECT_EQ(Probe::sharedCounter, 3);  // Player, Helper and PlacedBall awake
    SceneManager::LoadScene(0);
    // The load asked for above has to be done by the end of this one frame.
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(player);
    // The second load adds its own 3 to the first 3, so the counter was not reset between them.
    EXPECT_EQ(Probe::sharedCounter, 6);
}

TEST_F(SceneLoading, TheStateDumpHoldsObjectsFieldsReferencesAndStatics) {
    scenes->LoadNow(0);
    nlohmann::json dump = StateDump::Of(engine.ActiveScene());
    EXPECT_TRUE(dump["static"]["Probe"].contains("sharedCounter"));
    // Objects are dumped in the order of the file, which puts Player at index 0.
    const nlohmann::json& player = dump["objects"][0];
    EXPECT_EQ(player["path"], "Player");
    const nlohmann::json& fields = player["components"][0]["fields"];
    // References are dumped as text: the path for an object of the scene, "template:" and the name
    // for a template, and null for an empty one.
    EXPECT_EQ(fields["target"], "World/Floor");
    EXPECT_EQ(fields["spawn"], "template:Ball");
    EXPECT_EQ(fields["list"][1], nullptr);
    // A dump also holds State values, although a scene file may not set them.
    EXPECT_EQ(fields["isReady"], false);
}

// One refused scene: `scene` is the whole text of bad.json, and `message` is a part that the error
// has to contain. `name` becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct BadData {
    const char* name;
    const char* scene;
    const char* message;
};

// googletest finds this by argument lookup and prints the case's name; without it the struct would
// be shown as raw bytes.
void PrintTo(const BadData& c, std::ostream* out) {
    *out << c.name;
}

// Takes the folder and the good scene from SceneLoading, whose SetUp runs anew for each case.
class BadSceneData : public SceneLoading, public ::testing::WithParamInterface<BadData> {};

TEST_P(BadSceneData, IsRefusedWithAMessageNamingWhereAndWhat) {
    // A good scene has to be running first, so that the end of the test can show that the failed
    // load left it alone.
    scenes->LoadNow(0);
    Ref<SceneObject> before(engine.ActiveScene().FindPath("Player"));
    Write("scenes/bad.json", GetParam().scene);
    try {
        scenes->LoadNow(1);
        // FAIL returns from the test, so the check after the catch is made only when the load was
        // refused.
        FAIL() << "the bad scene loaded";
    } catch (const SceneError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    }
    EXPECT_TRUE(before) << "a failed load must keep the current scene";
}

// Syntax errors are located by line and column: 2:16 is the second comma of ",," and 2:44 is the
// first digit of 8e888. Mistakes in the content are located by object path, component and field.
// The big numbers are chosen to catch silent narrowing: 4294967304 is 2^32 + 8 and would become a
// plausible 8 in 32 bits, while 1e39 fits a double but not a float. To add a case, give it a name
// that no other case has.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneData,
    ::testing::Values(
        BadData{"MalformedJson", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
                "bad.json:2:16: malformed JSON"},
        BadData{"NoObjects", R"({"things": []})", "an array \"objects\""},
        BadData{"UnknownComponent", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "object 'A': unknown component type \"Nope\""},
        BadData{"UnknownField",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sped": 1}]}]})",
                "object 'A', component 'Probe': no field 'sped'"},
        BadData{
            "WrongType",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "speed": "fast"}]}]}]})",
            "object 'A/B', component 'Probe', field 'speed': expected a number, found the string \"fast\""},
        BadData{"FractionForInt",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})",
                "field 'count': expected a whole number"},
        BadData{
            "DanglingReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nowhere/Thing"}]}]})",
            "field 'target': no object at the path 'Nowhere/Thing'"},
        BadData{
            "ReferenceWithoutComponent",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "B"}]}, {"name": "B"}]})",
            "field 'other': object 'B' has no Probe component"},
        BadData{
            "MissingTemplate",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": {"template": "Ghost"}}]}]})",
            "there is no template named 'Ghost'"},
        BadData{"MissingPlacedTemplate", R"({"objects": [{"template": "Ghost"}]})",
                "there is no template named 'Ghost'"},
        BadData{"StateField",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "isReady": true}]}]})",
                "field 'isReady': is not an inspector value"},
        BadData{"UnknownTag", R"({"objects": [{"name": "A", "tag": "Playr"}]})", "unknown tag \"Playr\""},
        BadData{"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Sky"}]})", "unknown layer \"Sky\""},
        BadData{"UnknownKey", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
                "unknown key \"positon\""},
        BadData{"BadPlacement", R"({"objects": [{"name": "A", "scale": [1, 1]}]})",
                "object 'A': placement: expected an array of 3 numbers"},
        BadData{"NamelessObject", R"({"objects": [{"tag": "Player"}]})", "an object needs a \"name\""},
        BadData{
            "NumberBeyondADouble",
            "{\"objects\": [{\"name\": \"A\",\n \"components\": [{\"type\": \"Probe\", \"speed\": 8e888}]}]}",
            "bad.json:2:44: malformed JSON: number overflow parsing '8e888'"},
        BadData{"FloatBeyondAFloat",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": -1e39}]}]})",
                "field 'speed': expected a number within the range of a float"},
        BadData{"PositionBeyondAFloat", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
                "object 'A': placement: expected a number within the range of a float"},
        BadData{"ZeroQuaternion", R"({"objects": [{"name": "A", "rotation": [0, 0, 0, 0]}]})",
                "object 'A': placement: expected a quaternion [x, y, z, w] of non-zero, finite length"},
        BadData{"IntBeyond32Bits",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 4294967304}]}]})",
                "field 'count': expected a whole number from -2147483648 to 2147483647"},
        BadData{"LayerBeyond32Bits", R"({"objects": [{"name": "A", "layer": 4294967304}]})",
                "object 'A': \"layer\" must be a layer name or a number from 0 to 31"},
        BadData{"LayerFraction", R"({"objects": [{"name": "A", "layer": 8.5}]})",
                "object 'A': \"layer\" must be a layer name or a number from 0 to 31"},
        BadData{"EnumOutOfRange",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mode": 99}]}]})",
                "field 'mode': expected a whole number from 0 to 2"},
        BadData{"NegativeEnum",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mode": -1}]}]})",
                "field 'mode': expected a whole number from 0 to 2"}),
    [](const ::testing::TestParamInfo<BadData>& param) { return std::string(param.param.name); });

// LoadScene gives its caller no error to catch, so a failure has to show in the log. This differs
// from LoadNow, which throws.
TEST_F(SceneLoading, ARunTimeLoadThatFailsIsLoggedAndKeepsTheCurrentScene) {
    scenes->LoadNow(0);
    Write("scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    Ref<SceneObject> player(engine.ActiveScene().FindPath("Player"));
    // Has to exist before the load so that it catches the line written during the frame.
    LogCapture log;
    SceneManager::LoadScene(1);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(player);
    // The index must stay at 0 too, or it would name a scene that is not the one running.
    EXPECT_EQ(scenes->ActiveBuildIndex(), 0);
    EXPECT_TRUE(log.Contains("the scene could not be loaded, the current one stays"));
}

/// `depth` objects, each the only child of the one before.
std::string NestedScene(int depth) {
    // For a depth of 2 the result is one N holding another N, whose own "children" list is empty.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "N", "children": [)";
    // Closes in one run what the loop above opened; the counts must match or the text would be
    // malformed JSON instead of merely deep.
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text + "]}";
}

// Each object adds two levels of JSON, its braces and its "children" list, and the outer object
// and "objects" list add two more. A depth of 120 thus gives 242 levels and loads, while 129 gives
// 260 and passes the limit of 256.
TEST_F(SceneLoading, NestingIsLimitedWithAClearErrorAndLoadsUpToTheLimit) {
    Write("scenes/bad.json", NestedScene(120));
    scenes->LoadNow(1);
    // Each object is named N, so the path of the innermost one is N repeated 120 times.
    std::string path = "N";
    for (int i = 1; i < 120; ++i)
        path += "/N";
    EXPECT_NE(engine.ActiveScene().FindPath(path), nullptr);

    // 129 lies just beyond the limit. 20000 checks that very deep input ends in the same error and
    // does not exhaust the stack.
    for (int depth : {129, 20000}) {
        Write("scenes/bad.json", NestedScene(depth));
        try {
            scenes->LoadNow(1);
            ADD_FAILURE() << depth << " levels loaded";
        } catch (const SceneError& error) {
            EXPECT_NE(std::string(error.what()).find("bad.json:1:"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("nested deeper than 256 levels"), std::string::npos)
                << error.what();
        }
    }
}

// Like BadData, but `project` is the whole text of project.json, and `name` is free text because
// it is used only for the trace.
struct BadProject {
    const char* name;
    const char* project;
    const char* message;
};

TEST_F(SceneLoading, TemplatesThatPlaceEachOtherInLayersAreBoundedNamingTheTemplate) {
    // Each layer places the one below it 20 times: the fourth would hold 168,421 objects.
    Write("templates/L0.json", R"({"name": "L0"})");
    // A layer holds itself and 20 copies of the one below: 1, 21, 421, 8,421 and then 168,421
    // objects. Four tiny files are enough to ask for a huge scene.
    for (int layer = 1; layer <= 4; ++layer) {
        std::string children;
        for (int i = 0; i < 20; ++i)
            children +=
                std::string(i > 0 ? ", " : "") + R"({"template": "L)" + std::to_string(layer - 1) + "\"}";
        Write("templates/L" + std::to_string(layer) + ".json",
              R"({"name": "L)" + std::to_string(layer) + R"(", "children": [)" + children + "]}");
    }
    // The scene itself places a single template, so the bound has to count what the templates
    // place in turn.
    Write("scenes/bad.json", R"({"objects": [{"template": "L4"}]})");
    try {
        scenes->Build(1);
        FAIL() << "the layered templates loaded";
    } catch (const SceneError& error) {
        const std::string message = error.what();
        // The error names L4.json, where the placement that goes too far is written, and not the
        // scene that started it. Twelve copies of L3 already make 101,052 objects.
        EXPECT_NE(message.find("L4.json"), std::string::npos) << message;
        EXPECT_NE(message.find("placing the template 'L3' would pass the 100000 objects a scene may hold"),
                  std::string::npos)
            << message;
    }
    // Three layers (8,421 objects) are within the bound.
    Write("scenes/bad.json", R"({"objects": [{"template": "L3"}]})");
    // Objects() counts the nested objects as well as the roots, so the number must match exactly.
    EXPECT_EQ(scenes->Build(1)->Objects().size(), 8421u);
}

TEST_F(SceneLoading, BadProjectSettingsAreRefusedNamingTheFile) {
    // Scene names must be plain, so that a project cannot reach files outside its scenes folder.
    // -4294967296 is a multiple of 2^32 and would turn into a valid 0 if it were cut to 32 bits
    // before the range check; 32 is the first number past the last layer.
    const BadProject cases[] = {
        {"parent folders", R"({"scenes": ["../../x"]})", "scene name \"../../x\" must be a plain file name"},
        {"absolute path", R"({"scenes": ["/etc/passwd"]})", "scene name \"/etc/passwd\" must be a plain"},
        {"sub-folder", R"({"scenes": ["a/b"]})", "scene name \"a/b\" must be a plain file name"},
        {"layer beyond 32 bits", R"({"layers": {"Ground": -4294967296}})",
         "layer \"Ground\": expected a whole number from 0 to 31"},
        {"layer out of range", R"({"layers": {"Ground": 32}})", "layer \"Ground\": expected a whole number"},
        {"number beyond a double", R"({"layers": {"Ground": 1e999}})", "number overflow"},
    };
    for (const BadProject& c : cases) {
        SCOPED_TRACE(c.name);
        Write("project.json", c.project);
        try {
            // The constructor reads project.json, so building a second manager on the same folder
            // is the whole test; the fixture's own manager was opened with the good settings.
            SceneManager manager(engine, assets);
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find("project.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

// The link's name is a plain one inside the templates folder, so a check of the name alone would
// let it through; where the link leads has to be checked.
TEST_F(SceneLoading, ATemplateFileThatLinksOutsideTheAssetsIsRefused) {
    std::filesystem::path outside = assets.parent_path() / (assets.filename().string() + "-outside.json");
    // The content is a valid template, so a refusal can come only from where the file lies.
    std::ofstream(outside) << R"({"name": "Secret"})";
    // create_symlink throws if the name is already taken.
    std::filesystem::remove(assets / "templates" / "Secret.json");
    std::filesystem::create_symlink(outside, assets / "templates" / "Secret.json");
    Write("scenes/bad.json", R"({"objects": [{"template": "Secret"}]})");
    try {
        scenes->LoadNow(1);
        FAIL() << "the linked template loaded";
    } catch (const SceneError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("Secret.json"), std::string::npos) << message;
        EXPECT_NE(message.find("symbolic link leads outside"), std::string::npos) << message;
    }
}

// Digits are taken as a build index and other text as a scene name. "7" is refused because the
// project lists just two scenes.
TEST_F(SceneLoading, ScenesResolveByNumberOrName) {
    EXPECT_EQ(scenes->ResolveScene("1"), 1);
    EXPECT_EQ(scenes->ResolveScene("good"), 0);
    EXPECT_THROW(scenes->ResolveScene("7"), SceneError);
    EXPECT_THROW(scenes->ResolveScene("nowhere"), SceneError);
}

}  // namespace

namespace {

TEST_F(SceneLoading, ATemplateThatFailsToLoadLeavesNoObjectsButKeepsTheTemplatesItLoaded) {
    // Broken fails on "speed", but its "spawn" makes the loader read Ball as well, so one load
    // holds both a template that succeeds and one that does not.
    Write("templates/Broken.json", R"({"name": "Broken", "children": [{"name": "Inner"}],
        "components": [{"type": "Probe", "spawn": {"template": "Ball"}, "speed": "fast"}]})");
    Write("scenes/bad.json", R"({"objects": [{"template": "Broken"}]})");
    // The second attempt must fail like the first. It would not if a half-built Broken had been
    // kept as loaded.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(scenes->LoadNow(1), SceneError) << "attempt " << attempt;
    std::vector<std::string> names;
    for (const auto& object : scenes->Templates().Objects().Objects())
        names.push_back(object->Name());
    // Broken and its child Inner are gone, and Ball with its child Core is there once, so the
    // second attempt used the copy already loaded.
    EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Core"}));
}

}  // namespace

namespace {

TEST_F(SceneLoading, AnIncludedObjectLoadsAsIfItWereWrittenInPlace) {
    // The same scene twice: written out, and with World (and, within it, Top) in files of their own.
    // References cross the files both ways, and a placed template inside an included file is placed.
    Write("scenes/good.json", R"({"objects": [
        {"name": "Player", "components": [{"type": "Probe", "target": "World/Floor/Top"}]},
        {"name": "World", "position": [0, 1, 0], "children": [
            {"name": "Floor", "components": [{"type": "Probe", "other": "Player", "spawn": {"template": "Ball"}}],
             "children": [{"name": "Top", "active": false}]},
            {"template": "Ball"}]},
        {"name": "After"}
    ]})");
    std::filesystem::create_directories(assets / "scenes" / "parts");
    // An include is looked up from the folder of the file that holds it: "top.json" here means
    // scenes/parts/top.json, while the scene has to write "parts/world.json".
    Write("scenes/parts/world.json", R"({"name": "World", "position": [0, 1, 0], "children": [
            {"name": "Floor", "components": [{"type": "Probe", "other": "Player", "spawn": {"template": "Ball"}}],
             "children": [{"include": "top.json"}]},
            {"template": "Ball"}]})");
    Write("scenes/parts/top.json", R"({"name": "Top", "active": false})");
    // Index 1 serves here simply as a second scene; nothing in it is bad.
    Write("scenes/bad.json", R"({"objects": [
        {"name": "Player", "components": [{"type": "Probe", "target": "World/Floor/Top"}]},
        {"include": "parts/world.json"},
        {"name": "After"}
    ]})");
    scenes->LoadNow(0);
    // Taken as a copy, since the next load replaces the scene. Only "objects" is compared, because
    // the dump's "static" part holds the probe counter, which grows with each load.
    const nlohmann::json written = StateDump::Of(engine.ActiveScene())["objects"];
    scenes->LoadNow(1);
    const nlohmann::json included = StateDump::Of(engine.ActiveScene())["objects"];
    // Comparing the whole lists also checks the order: World must stand between Player and After,
    // where its include was written.
    EXPECT_EQ(included, written);
    Scene& scene = engine.ActiveScene();
    ASSERT_NE(scene.FindPath("World/Floor/Top"), nullptr);
    // Equal dumps hold equal path texts; these checks add that the references lead to the objects
    // of this scene, from the scene into the included file and back.
    EXPECT_EQ(scene.FindPath("Player")->GetComponent<Probe>()->target.Get(),
              scene.FindPath("World/Floor/Top"));
    EXPECT_EQ(scene.FindPath("World/Floor")->GetComponent<Probe>()->other.Get(),
              scene.FindPath("Player")->GetComponent<Probe>());
    // A template placed without a name of its own keeps the template's name.
    EXPECT_NE(scene.FindPath("World/Ball"), nullptr);
}

TEST_F(SceneLoading, ABadIncludeIsRefusedNamingTheFileAndWhat) {
    std::filesystem::create_directories(assets / "scenes" / "parts");
    Write("scenes/parts/broken.json", R"({"name": "B", "components": [{"type": "Probe", "speed": "fast"}]})");
    Write("scenes/parts/typo.json", R"({"name": "T", "positon": [0, 0, 0]})");
    // This file leads back to the scene that includes it, so the loop runs through the scene file
    // and not just among the parts.
    Write("scenes/parts/loop.json", R"({"name": "L", "children": [{"include": "../bad.json"}]})");
    // These two include each other. Starting from a.json the loop closes in b.json, so that is the
    // file the error has to name.
    Write("scenes/parts/a.json", R"({"name": "A", "children": [{"include": "b.json"}]})");
    Write("scenes/parts/b.json", R"({"name": "B", "children": [{"include": "a.json"}]})");
    struct Case {
        const char* entry;
        std::vector<std::string> said;  // every part of the message
    };
    // The expected file is the one in which the mistake is written: bad.json when the include
    // entry itself is wrong, and the included file when its content is. typo.json serves for both:
    // with a second key beside "include" the entry is refused, and without it the misspelt key
    // inside the file is.
    const Case cases[] = {
        {R"({"include": "parts/none.json"})", {"bad.json", "the object at /objects/0", "none.json"}},
        {R"({"include": "../project.json"})", {"bad.json", "project.json"}},
        {R"({"include": "parts/typo.json", "name": "X"})", {"bad.json", "\"include\" is its only key"}},
        {R"({"include": 3})", {"bad.json", "\"include\" must be the name of a file"}},
        {R"({"include": "bad.json"})", {"bad.json", "'bad.json' includes itself"}},
        {R"({"include": "parts/a.json"})", {"parts/b.json", "'a.json' includes itself"}},
        {R"({"include": "parts/loop.json"})", {"parts/loop.json", "'../bad.json' includes itself"}},
        {R"({"include": "parts/broken.json"})",
         {"parts/broken.json: object 'B', component 'Probe', field 'speed'", "expected a number"}},
        {R"({"include": "parts/typo.json"})", {"parts/typo.json: object 'T'", "unknown key \"positon\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each round overwrites the scene with a single entry, so the error can come only from
        // that include.
        Write("scenes/bad.json", std::string(R"({"objects": [)") + c.entry + "]}");
        try {
            scenes->LoadNow(1);
            ADD_FAILURE() << "the bad include loaded";
        } catch (const SceneError& error) {
            const std::string message = error.what();
            // The parts are looked for separately, so the words between them are free to change.
            for (const std::string& part : c.said)
                EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
}

}  // namespace
