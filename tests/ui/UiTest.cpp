#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/EngineContext.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiOperations.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "tests/render/RenderFixture.h"

namespace engine {
namespace {

class Counter : public Component {
public:
    int restarts = 0;
    void RestartGame() { ++restarts; }
};

class UiTest : public render_testing::RenderFixture {
protected:
    UiTest() : RenderFixture(WithInterface()) {}

    InputSystem& input = *engineContext.Input();
    UiSystem& ui = *engineContext.Ui();
    SceneObject* canvas = nullptr;

    void SetUp() override {
        canvas = &Make("Canvas");
        canvas->AddComponent<Canvas>();
    }

    RectTransform& Element(const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                           glm::vec2 size, glm::vec2 position) {
        SceneObject& object = engine.ActiveScene().CreateObject(name, &canvas->GetTransform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.pivot = pivot;
        rect.sizeDelta = size;
        rect.SetAnchoredPosition(position);
        return rect;
    }

    /// A press and a release at a screen point (origin bottom-left), each in a frame of its own.
    void Tap(glm::vec2 screen) {
        const glm::vec2 topLeft(screen.x, static_cast<float>(Size) - screen.y);
        input.Queue(InputEvent::Press(topLeft));
        Frames(1);
        input.Queue(InputEvent::Release());
        Frames(1);
    }
};

TEST_F(UiTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    Canvas& scaler = *canvas->GetComponent<Canvas>();
    struct Case {
        int width, height;
        float match, scale;
    };
    // The reference resolution is scale 1; twice its size is 2; a screen twice as wide only is 2 when
    // following the width, 1 when following the height, and their geometric mean between.
    for (Case c : {Case{720, 1280, 0.5f, 1.0f}, Case{1440, 2560, 0.5f, 2.0f}, Case{1440, 1280, 0.0f, 2.0f},
                   Case{1440, 1280, 1.0f, 1.0f}, Case{1440, 1280, 0.5f, 1.41421356f}}) {
        Screen::SetSize(c.width, c.height);
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactor(), c.scale, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
    }
    Screen::SetSize(Size, Size);
}

TEST(ScreenSafeArea, InsetsLeaveTheRestOfTheImageFromTheBottomLeft) {
    const struct {
        int left, top, right, bottom;
        glm::vec4 expected;
    } cases[] = {
        {0, 0, 0, 0, glm::vec4(0.0f)},                    // nothing covered: the whole image
        {0, 96, 0, 48, {0.0f, 48.0f, 1080.0f, 2256.0f}},  // a notch and a gesture bar
        {30, 0, 10, 0, {30.0f, 0.0f, 1040.0f, 2400.0f}},  // a cutout on each long side
        {-5, 96, 0, 0, {0.0f, 0.0f, 1080.0f, 2304.0f}},   // a negative inset is none
        {0, 1200, 0, 1200, glm::vec4(0.0f)},              // nothing left: the whole image
        {0, 2147483647, 0, 2147483647, glm::vec4(0.0f)},  // no overflow into a height
        {540, 0, 539, 0, {540.0f, 0.0f, 1.0f, 2400.0f}},  // one column left
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Screen::SafeAreaWithin(1080, 2400, c.left, c.top, c.right, c.bottom), c.expected)
            << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
}

TEST_F(UiTest, ShorterSideScalingAndTheSafeAreaKeepCornerElementsOnScreen) {
    Canvas& scaler = *canvas->GetComponent<Canvas>();
    scaler.scaleMode = Canvas::ScaleMode::ShorterSide;
    // Elements 10 units in from the top-left and the bottom-right corners, 100 x 50 units.
    RectTransform& topLeft = Element("TopLeft", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -10});
    RectTransform& bottomRight = Element("BottomRight", {1, 0}, {1, 0}, {1, 0}, {100, 50}, {-10, 10});
    struct Case {
        int width, height;
        glm::vec4 safeArea;  // x, y, width, height in pixels; empty: the whole screen
        float scale;
        glm::vec2 topLeftCorner, bottomRightCorner;  // screen pixels
    };
    const Case cases[] = {
        // The reference resolution: scale 1, the whole screen.
        {720, 1280, {}, 1.0f, {10, 1270}, {710, 10}},
        // Narrow: the 400 pixels are the reference's 720 units.
        {400,
         1280,
         {},
         400.0f / 720.0f,
         {10 * 400.0f / 720.0f, 1280 - 10 * 400.0f / 720.0f},
         {400 - 10 * 400.0f / 720.0f, 10 * 400.0f / 720.0f}},
        // A 20:9 phone whose top 100 pixels are a notch and bottom 60 a gesture bar.
        {1080, 2400, {0, 60, 1080, 2240}, 1.5f, {15, 2300 - 15}, {1080 - 15, 60 + 15}},
        // Wider than tall: the height is the shorter side; a safe area past the screen is clipped to it.
        {2560, 1440, {100, -50, 2560, 1600}, 2.0f, {120, 1440 - 20}, {2540, 20}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        ui.SetSafeArea(c.safeArea);
        ui.Layout();
        EXPECT_NEAR(scaler.ScaleFactor(), c.scale, 1e-5f) << c.width << "x" << c.height;
        const auto tl = topLeft.WorldCorners()[1];
        const auto br = bottomRight.WorldCorners()[3];
        EXPECT_NEAR(tl.x, c.topLeftCorner.x, 1e-2f) << c.width << "x" << c.height;
        EXPECT_NEAR(tl.y, c.topLeftCorner.y, 1e-2f) << c.width << "x" << c.height;
        EXPECT_NEAR(br.x, c.bottomRightCorner.x, 1e-2f) << c.width << "x" << c.height;
        EXPECT_NEAR(br.y, c.bottomRightCorner.y, 1e-2f) << c.width << "x" << c.height;
    }
    ui.SetSafeArea({});
    Screen::SetSize(Size, Size);
}

TEST_F(UiTest, AnchoredRectanglesHaveTheirWorldCornersInScreenPixels) {
    const float s = canvas->GetComponent<Canvas>()->ScaleFactor();
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, size, position;
        glm::vec2 bottomLeft, topRight;  // screen pixels
    };
    const float W = Size;
    const float H = Size;
    const Case cases[] = {
        // Top-right corner, 10 units in.
        {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {W - 110 * s, H - 60 * s}, {W - 10 * s, H - 10 * s}},
        // Centred.
        {{0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {W / 2 - 100 * s, H / 2 - 50 * s},
         {W / 2 + 100 * s, H / 2 + 50 * s}},
        // Stretched along the bottom, 20 units high, inset by 5 on each side.
        {{0, 0}, {1, 0}, {0.5f, 0}, {-10, 20}, {0, 0}, {5 * s, 0}, {W - 5 * s, 20 * s}},
    };
    for (const Case& c : cases) {
        RectTransform& rect = Element("E", c.anchorMin, c.anchorMax, c.pivot, c.size, c.position);
        const auto corners = rect.WorldCorners();
        EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3f);
        EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3f);
        EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3f);
    }
}

TEST_F(UiTest, WorldSpaceCanvasElementsStandInTheWorldByTheCanvasTransform) {
    struct Case {
        glm::vec3 position, euler, scale;
        glm::vec2 canvasSize;
        glm::vec2 anchorMin, anchorMax, pivot, size, anchored;
        glm::vec3 bottomLeft, topRight;  // world units
    };
    const Case cases[] = {
        // Centred 100 x 50 on a 200 x 100 canvas at scale 0.01: 1 x 0.5 around the canvas's position.
        {{1, 2, 3},
         {0, 0, 0},
         glm::vec3(0.01f),
         {200, 100},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {0.5f, 1.75f, 3},
         {1.5f, 2.25f, 3}},
        // Top-left corner 10 units in, canvas turned to face -z: its left is world +x. Local rectangle
        // (-90, 20)..(-50, 40), mirrored in x by the turn.
        {{1, 2, 3},
         {0, 180, 0},
         glm::vec3(0.01f),
         {200, 100},
         {0, 1},
         {0, 1},
         {0, 1},
         {40, 20},
         {10, -10},
         {1.9f, 2.2f, 3},
         {1.5f, 2.4f, 3}},
        // Stretched along the bottom of a 300 x 100 canvas, inset 10 on each side: (-140, -50)..(140, -20).
        {{0, 0, 0},
         {0, 0, 0},
         glm::vec3(0.02f),
         {300, 100},
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {-20, 30},
         {0, 0},
         {-2.8f, -1.0f, 0},
         {2.8f, -0.4f, 0}},
    };
    for (const Case& c : cases) {
        SceneObject& world = Make("Label");
        Canvas& label = world.AddComponent<Canvas>();
        label.renderMode = Canvas::RenderMode::WorldSpace;
        label.size = c.canvasSize;
        world.GetTransform().SetPosition(c.position);
        world.GetTransform().SetEulerAngles(c.euler);
        world.GetTransform().SetLocalScale(c.scale);
        SceneObject& object = engine.ActiveScene().CreateObject("E", &world.GetTransform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.sizeDelta = c.size;
        rect.SetAnchoredPosition(c.anchored);
        Frames(1);  // a frame's layout must leave the canvas where its transform put it
        const auto corners = rect.WorldCorners();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(corners[0][axis], c.bottomLeft[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(corners[2][axis], c.topRight[axis], 1e-4f) << "axis " << axis;
        }
    }
}

class NoObjects : public FieldReader {
public:
    SceneObject& FindObject(std::string_view path) override { throw FieldError(std::string(path)); }
    SceneObject& FindTemplate(std::string_view name) override { throw FieldError(std::string(name)); }
};

TEST_F(UiTest, ACanvasReadAsWorldSpaceLeavesItsTransformAlone) {
    RegisterUiTypes();
    const TypeInfo* type = TypeRegistry::Find("Canvas");
    ASSERT_NE(type, nullptr);
    SceneObject& object = Make("Label");
    object.SetActive(false);  // as a scene file builds it: fields first, then the awake step
    object.GetTransform().SetPosition({4, 5, 6});
    object.GetTransform().SetLocalScale(glm::vec3(0.01f));
    Component& component = object.AddComponent(*type);
    NoObjects reader;
    type->FindField("renderMode")->read(FieldSelf(component), nlohmann::json(1), reader);
    type->FindField("size")->read(FieldSelf(component), nlohmann::json::parse("[300, 80]"), reader);
    object.SetActive(true);
    Frames(1);
    const auto& read = dynamic_cast<const Canvas&>(component);
    EXPECT_TRUE(read.IsWorldSpace());
    EXPECT_EQ(read.Size(), glm::vec2(300, 80));
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(4, 5, 6));
    EXPECT_EQ(object.GetTransform().LocalScale(), glm::vec3(0.01f));
}

TEST_F(UiTest, ButtonsOnWorldSpaceCanvasesTakeNoTaps) {
    TypeRegistry::Register<Counter>("Counter");
    UiOperations::Register<Counter>("RestartGame", &Counter::RestartGame);
    Counter& counter = Make("GameManager").AddComponent<Counter>();
    SceneObject& world = Make("Sign");
    Canvas& sign = world.AddComponent<Canvas>();
    sign.renderMode = Canvas::RenderMode::WorldSpace;
    // Laid over the whole screen in its pixels, as a screen-space canvas would be.
    world.GetTransform().SetPosition({128, 128, 0});
    world.GetTransform().SetLocalScale({1, 1, 1});
    sign.size = {256, 256};
    SceneObject& object = engine.ActiveScene().CreateObject("Restart", &world.GetTransform());
    object.AddComponent<RectTransform>().sizeDelta = {200, 200};
    Button& button = object.AddComponent<Button>();
    button.target = &counter.Owner();
    button.call = "Counter.RestartGame";
    Frames(1);
    Tap({128, 128});
    EXPECT_EQ(counter.restarts, 0);
    sign.renderMode = Canvas::RenderMode::ScreenSpaceOverlay;  // the same button on the screen is tapped
    Frames(1);
    Tap({128, 128});
    EXPECT_EQ(counter.restarts, 1);
}

TEST_F(UiTest, AnElementMovedThroughItsTransformStaysWhereItWasPut) {
    RectTransform& icon = Element("Icon", {0, 1}, {0, 1}, {0.5f, 0.5f}, {40, 40}, {50, -50});
    Frames(1);
    icon.GetTransform().SetPosition({123.0f, 45.0f, 0.0f});  // a fly-to animation's step
    Frames(2);
    EXPECT_NEAR(icon.GetTransform().Position().x, 123.0f, 1e-3f);
    EXPECT_NEAR(icon.GetTransform().Position().y, 45.0f, 1e-3f);
    // Its anchored position now describes that place, so a new screen size keeps it anchored there.
    const glm::vec2 adopted = icon.anchoredPosition;
    EXPECT_FALSE(adopted == glm::vec2(50, -50));
    context->Resize(256, 512);
    Frames(1);
    const float s = canvas->GetComponent<Canvas>()->ScaleFactor();
    EXPECT_NEAR(icon.GetTransform().Position().y, 512.0f + adopted.y * s, 1e-2f);
}

TEST_F(UiTest, ButtonsCallTheirNamedOperationWhenTappedInside) {
    TypeRegistry::Register<Counter>("Counter");
    UiOperations::Register<Counter>("RestartGame", &Counter::RestartGame);
    SceneObject& manager = Make("GameManager");
    Counter& counter = manager.AddComponent<Counter>();
    RectTransform& rect = Element("Restart", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0});
    Button& button = rect.Owner().AddComponent<Button>();
    button.target = &manager;
    button.call = "Counter.RestartGame";
    Frames(1);

    Tap({128, 128});
    EXPECT_EQ(counter.restarts, 1);
    Tap({5, 5});  // outside
    EXPECT_EQ(counter.restarts, 1);
    rect.Owner().SetActive(false);  // a hidden panel's buttons do nothing
    Tap({128, 128});
    EXPECT_EQ(counter.restarts, 1);
    rect.Owner().SetActive(true);
    button.call = "Counter.Missing";
    LogCapture log;
    Tap({128, 128});
    EXPECT_EQ(counter.restarts, 1);
    EXPECT_TRUE(log.Contains("Counter.Missing"));

    // A target that was destroyed is not replaced by the button's own object.
    rect.Owner().AddComponent<Counter>();
    button.call = "Counter.RestartGame";
    DestroyImmediate(manager);
    log.Clear();
    Tap({128, 128});
    EXPECT_EQ(rect.Owner().GetComponent<Counter>()->restarts, 0);
    EXPECT_TRUE(log.Contains("(destroyed)"));
}

}  // namespace
}  // namespace engine

namespace {

TEST(FontAtlas, EveryPrintableLatin1LetterHasItsGlyph) {
    // The accented letters (é, ö, ñ) come last in the atlas: a full atlas used to leave them out.
    engine::EngineContext::Options options = engine::EngineContext::Options::NoSystems();
    options.graphics = engine::EngineContext::Graphics::Headless;
    options.width = 16;
    options.height = 16;
    engine::EngineContext context(options);
    const engine::Font& font = engine::Font::Default();
    for (unsigned codepoint = 33; codepoint <= 255; ++codepoint) {
        if (codepoint >= 127 && codepoint <= 160)
            continue;  // control codes and the no-break space have nothing to draw
        const engine::Font::Glyph& glyph = font.GetGlyph(codepoint);
        if (codepoint == 173)
            continue;  // the soft hyphen may be drawn empty
        EXPECT_GT(glyph.max.x - glyph.min.x, 0.0f) << "code point " << codepoint;
        EXPECT_GT(glyph.advance, 0.0f) << "code point " << codepoint;
    }
}

}  // namespace
