// Edit mode's hot reload on a scene and a template written into a temporary assets folder.
#include "engine/EngineContext.h"
#include "engine/scene/SceneHotReload.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderError.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ResourceStore.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

/// A component with one value to tell the scene's versions apart.
class Marker : public Component {
public:
    int version = 0;
    static void Describe(TypeBuilder<Marker>& type) { type.Field("version", &Marker::version); }
};

std::string Level(int boxVersion) {
    return R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -8], "components": [{"type": "Camera"}]},
        {"name": "Box", "components": [{"type": "Marker", "version": )" +
           std::to_string(boxVersion) + R"(}]},
        {"template": "Ball", "name": "Ball"}
    ]})";
}

std::string Ball(int version) {
    return R"({"name": "Ball", "components": [{"type": "Marker", "version": )" + std::to_string(version) +
           "}]}";
}

std::string Squashed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\n')
            out += c;
    }
    return out;
}

class SceneHotReloadTest : public ::testing::Test {
protected:
    std::filesystem::path assets;
    EngineContext context{EngineContext::Options::NoSystems()};
    Engine& engine = context.GetEngine();
    SceneManager* scenes = nullptr;
    double now = 0.0;

    void SetUp() override {
        RegisterEngineTypes();
        TypeRegistry::Register<Marker>("Marker");
        assets =
            std::filesystem::path(::testing::TempDir()) /
            ("hot-reload-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(assets);
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "templates");
        Write("project.json", R"({"scenes": ["level"], "tags": ["MainCamera"]})");
        Write("scenes/level.json", Level(1));
        Write("templates/Ball.json", Ball(10));
        scenes = &context.OpenAssets(assets);
        scenes->LoadNow(0);
    }
    void TearDown() override { std::filesystem::remove_all(assets); }

    /// Writes a file and dates it a second later than any earlier write, as a save would.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(assets / name) << text;
        static auto stamp = std::filesystem::file_time_type::clock::now();
        stamp += std::chrono::seconds(1);
        std::filesystem::last_write_time(assets / name, stamp);
    }
    int Version(const std::string& path) {
        SceneObject* object = engine.ActiveScene().FindPath(path);
        return object != nullptr ? object->GetComponent<Marker>()->version : -1;
    }
    /// Steps the watch a third of a second on, as frames would.
    bool Later(SceneHotReload& reload) {
        now += 0.34;
        return reload.Update(now);
    }
};

TEST_F(SceneHotReloadTest, SavingTheSceneOrATemplateReplacesTheRunningSceneAndKeepsTheCamera) {
    SceneHotReload reload(*scenes);
    EXPECT_FALSE(reload.Update(now));  // the first scan only notes the files
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    camera->GetTransform().SetPosition({4, 5, 6});
    camera->GetTransform().SetEulerAngles({20, 30, 0});
    const glm::quat turned = camera->GetTransform().Rotation();
    Ref<SceneObject> oldBox(engine.ActiveScene().FindPath("Box"));
    EXPECT_FALSE(Later(reload));  // nothing saved

    Write("scenes/level.json", Level(2));
    EXPECT_FALSE(reload.Update(now + 0.1));  // sooner than the scan interval
    EXPECT_TRUE(Later(reload));
    EXPECT_EQ(Version("Box"), 2);
    EXPECT_FALSE(oldBox);  // the old scene is gone
    Camera* kept = Camera::Main();
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, camera);
    EXPECT_NEAR(glm::distance(kept->GetTransform().Position(), glm::vec3(4, 5, 6)), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(kept->GetTransform().Rotation(), turned)), 1.0f, 1e-5f);

    // A template is read anew: the placed copy takes its new value.
    EXPECT_EQ(Version("Ball"), 10);
    Write("templates/Ball.json", Ball(11));
    EXPECT_TRUE(Later(reload));
    EXPECT_EQ(Version("Ball"), 11);
    EXPECT_TRUE(reload.Error().empty());
}

TEST_F(SceneHotReloadTest, SavingAFileTheSceneIncludesReplacesTheRunningScene) {
    std::filesystem::create_directories(assets / "scenes" / "parts");
    Write("scenes/parts/box.json", R"({"name": "Box", "components": [{"type": "Marker", "version": 5}]})");
    Write("scenes/level.json", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"include": "parts/box.json"}
    ]})");
    scenes->LoadNow(0);
    SceneHotReload reload(*scenes);
    EXPECT_FALSE(reload.Update(now));
    EXPECT_EQ(Version("Box"), 5);
    Write("scenes/parts/box.json", R"({"name": "Box", "components": [{"type": "Marker", "version": 6}]})");
    EXPECT_TRUE(Later(reload));
    EXPECT_EQ(Version("Box"), 6);
    EXPECT_TRUE(reload.Error().empty());
}

// The files a scene is built from are watched wherever they lie; other files are not.
TEST_F(SceneHotReloadTest, SavingAnyFileTheSceneIsBuiltFromReloadsAndOtherFilesDoNot) {
    const std::pair<const char*, bool> cases[] = {
        {"materials/Paint.json", true}, {"shaders/Paint.shader", true}, {"compute/Dust.comp", true},
        {"compute/notes.txt", false},   {"textures/Dust.json", false},
    };
    for (const char* folder : {"materials", "shaders", "compute", "textures"})
        std::filesystem::create_directories(assets / folder);
    SceneHotReload reload(*scenes);
    reload.Update(now);
    for (const auto& [file, reloads] : cases) {
        SCOPED_TRACE(file);
        Write(file, "saved");
        EXPECT_EQ(Later(reload), reloads);
    }
}

TEST_F(SceneHotReloadTest, BadDataKeepsTheLastGoodSceneAndShowsItsErrorUntilAGoodSave) {
    struct Case {
        const char* file;
        std::string text;
        const char* reported;  // part of the error
    };
    const Case cases[] = {
        {"scenes/level.json", R"({"objects": [{"name": "Box",)", "level.json"},
        {"scenes/level.json", R"({"objects": [{"name": "Box", "components": [{"type": "Nothing"}]}]})",
         "Nothing"},
        {"templates/Ball.json", R"({"name": "Ball", "components": [{"type": "Marker", "version": "x"}]})",
         "Ball.json"},
    };
    SceneHotReload reload(*scenes);
    reload.Update(now);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<SceneObject> box(engine.ActiveScene().FindPath("Box"));
        LogCapture log;
        Write(c.file, c.text);
        EXPECT_FALSE(Later(reload));
        EXPECT_TRUE(box);  // the same scene runs
        EXPECT_EQ(Version("Box"), 1);
        EXPECT_NE(reload.Error().find(c.reported), std::string::npos) << reload.Error();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("Error: the scene could not be reloaded"), std::string::npos);
        EXPECT_NE(log.Lines()[0].find(c.reported), std::string::npos);
        // On screen: a text over the game with the message.
        SceneObject* shown = engine.ActiveScene().FindPath("Scene error/Box/Message");
        ASSERT_NE(shown, nullptr);
        // Lines break at spaces and inside long words, so compare without either.
        const std::string onScreen = Squashed(shown->GetComponent<Text>()->text);
        EXPECT_TRUE(onScreen.starts_with("Sceneerror:")) << onScreen;
        EXPECT_NE(onScreen.find(Squashed(reload.Error())), std::string::npos) << onScreen;
        // Mend the file again for the next case.
        Write(c.file, std::string(c.file).starts_with("scenes") ? Level(1) : Ball(10));
        EXPECT_TRUE(Later(reload));
        EXPECT_TRUE(reload.Error().empty());
        EXPECT_EQ(engine.ActiveScene().FindPath("Scene error"), nullptr);
    }
}

}  // namespace

namespace {

// Edit mode reads materials and shaders again too: a saved material's colour and a saved shader's
// default are what the reloaded scene gets.
TEST_F(SceneHotReloadTest, SavingAMaterialOrAShaderIsReadAgainByTheReload) {
    std::filesystem::create_directories(assets / "materials");
    std::filesystem::create_directories(assets / "shaders");
    std::ifstream diffuse(std::filesystem::path(FUSE_SOURCE_DIR) / "assets" / "shaders" / "Diffuse.shader");
    const std::string shaderText((std::istreambuf_iterator<char>(diffuse)), std::istreambuf_iterator<char>());
    Write("shaders/Diffuse.shader", shaderText);
    Write("materials/Paint.json", R"({"shader": "Diffuse", "color": "#ff0000"})");
    const std::filesystem::path before = ResourceStore::Root();
    ResourceStore::SetRoot(assets);
    Material::ForgetLoaded();
    Shader::ForgetFound();
    SceneHotReload reload(*scenes);
    reload.Update(now);
    EXPECT_EQ(Material::Load("materials/Paint")->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Material::Create("Diffuse")->GetColor(), Color::White());

    Write("materials/Paint.json", R"({"shader": "Diffuse", "color": "#00ff00"})");
    EXPECT_TRUE(Later(reload));
    EXPECT_EQ(Material::Load("materials/Paint")->GetColor(), (Color{0, 1, 0, 1}));

    std::string grey = shaderText;
    grey.replace(grey.find("@default _Color 1 1 1 1"), 23, "@default _Color 0.5 0.5 0.5 1");
    Write("shaders/Diffuse.shader", grey);
    EXPECT_TRUE(Later(reload));
    EXPECT_EQ(Material::Create("Diffuse")->GetColor(), (Color{0.5f, 0.5f, 0.5f, 1}));

    ResourceStore::SetRoot(before);
    Material::ForgetLoaded();
    Shader::ForgetFound();
}

}  // namespace

namespace {

// A shader that does not compile, in edit mode: the scene goes on running without what it draws,
// with the compiler's log in the error box, and a fixed save draws it again. Drawn headless.
class ShaderHotReloadTest : public ::testing::Test {
protected:
    static constexpr int Size = 64;
    std::filesystem::path assets = std::filesystem::path(::testing::TempDir()) / "hot-reload-shader";
    std::filesystem::path rootBefore = ResourceStore::Root();
    bool prepared = Prepare();
    std::unique_ptr<EngineContext> context;
    double now = 0.0;

    /// The game's shaders and fonts (the error box is drawn with them), and a scene of one cube drawn
    /// in green by the shader "Flat", in front of a black background; the shader starts broken.
    bool Prepare() {
        RegisterEngineTypes();
        std::filesystem::remove_all(assets);
        std::filesystem::create_directories(assets);
        for (const char* folder : {"shaders", "fonts"}) {
            std::filesystem::copy(std::filesystem::path(FUSE_SOURCE_DIR) / "assets" / folder, assets / folder,
                                  std::filesystem::copy_options::recursive);
        }
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "materials");
        Write("project.json", R"({"scenes": ["level"], "tags": ["MainCamera"]})");
        Write("scenes/level.json", R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -4], "components": [
                {"type": "Camera", "backgroundColor": "#000000"}]},
            {"name": "Cube", "components": [
                {"type": "MeshFilter", "mesh": "primitive:cube"},
                {"type": "MeshRenderer", "material": "materials/Flat"}]}
        ]})");
        Write("materials/Flat.json", R"({"shader": "Flat"})");
        Write("shaders/Flat.shader", FlatShader(false));
        ResourceStore::SetRoot(assets);
        Material::ForgetLoaded();
        Shader::ForgetFound();
        return true;
    }
    void SetUp() override {
        EngineContext::Options options;
        options.width = Size;
        options.height = Size;
        options.physics = false;
        options.animations = false;
        options.assets = assets;
        context = std::make_unique<EngineContext>(options);
        context->Scenes()->LoadNow(0);
    }
    void TearDown() override {
        context.reset();
        ResourceStore::SetRoot(rootBefore);
        Material::ForgetLoaded();
        Shader::ForgetFound();
        std::filesystem::remove_all(assets);
    }

    static std::string FlatShader(bool compiles) {
        return std::string(
                   "@shader Flat\n@pass Forward\n@vertex\nlayout(location = 0) in vec3 a_Position;\n") +
               "void main() { gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0)); }\n" +
               "@fragment\nout vec4 fragColor;\nvoid main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0)" +
               (compiles ? ";" : "") + " }\n";
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(assets / name) << text;
        static auto stamp = std::filesystem::file_time_type::clock::now();
        stamp += std::chrono::seconds(1);
        std::filesystem::last_write_time(assets / name, stamp);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            context->Frame(1.0f / 60.0f);
    }
    /// The green of the middle of the screen, where the cube is.
    int MiddleGreen() const {
        std::vector<uint8_t> pixels;
        context->Gpu()->ReadPixels(pixels);
        return pixels[(static_cast<size_t>(Size / 2) * Size + Size / 2) * 4 + 1];
    }
    std::string Shown() {
        SceneObject* shown = context->GetEngine().ActiveScene().FindPath("Scene error/Box/Message");
        return shown != nullptr ? Squashed(shown->GetComponent<Text>()->text) : std::string();
    }
};

TEST_F(ShaderHotReloadTest, ABrokenShaderIsShownInTheBoxWhileTheSceneRunsAndAFixedSaveDrawsAgain) {
    // Without the editor a shader that does not compile ends the frame, naming its file.
    try {
        Frames(1);
        ADD_FAILURE() << "the frame did not throw";
    } catch (const ShaderError& error) {
        EXPECT_NE(std::string(error.what()).find("shaders/Flat.shader"), std::string::npos) << error.what();
    }

    {
        SceneHotReload reload(*context->Scenes());
        EXPECT_TRUE(Shader::StandIns());
        LogCapture log;
        context->Scenes()->LoadNow(0);  // a scene that starts with the shader broken, as at load
        EXPECT_FALSE(reload.Update(now));
        EXPECT_NO_THROW(Frames(1));
        EXPECT_FALSE(reload.Update(now));
        Frames(1);
        EXPECT_NE(reload.Error().find("shaders/Flat.shader pass Forward (fragment) does not compile"),
                  std::string::npos)
            << reload.Error();
        EXPECT_NE(reload.Error().find("error"), std::string::npos) << reload.Error();
        EXPECT_TRUE(Shown().starts_with("Shadererror:")) << Shown();
        EXPECT_NE(Shown().find(Squashed(reload.Error())), std::string::npos) << Shown();
        EXPECT_TRUE(log.Contains("Error: a shader does not compile")) << log.Lines().size();
        EXPECT_EQ(MiddleGreen(), 0);  // the cube is not drawn

        Write("shaders/Flat.shader", FlatShader(true));
        now += 0.34;
        EXPECT_TRUE(reload.Update(now));
        Frames(2);
        EXPECT_FALSE(reload.Update(now));
        EXPECT_TRUE(reload.Error().empty()) << reload.Error();
        EXPECT_EQ(Shown(), "");
        EXPECT_EQ(MiddleGreen(), 255);
    }
    EXPECT_FALSE(Shader::StandIns());  // the editor gone, a broken shader throws again
}

}  // namespace
