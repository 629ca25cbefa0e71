/*
 * Drives a canvas, anchored rectangles and buttons through whole frames and checks where things
 * land in screen pixels. Each test starts with the input and UI systems added to the engine and
 * one canvas in the scene. Element hangs rectangles under that canvas, and Tap sends pointer
 * events through the input queue, so a button is reached the way a real touch would reach it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiOperations.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

class Counter : public Component {
public:
    int restarts = 0;
    void RestartGame() { ++restarts; }
};

class UiTest : public render_testing::RenderFixture {
protected:
    InputSystem input;
    UiSystem ui{renderer};
    SceneObject* canvas = nullptr;

    void SetUp() override {
        engine.AddSystem(input);
        engine.AddSystem(ui);
        canvas = &Make("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The systems are members of this class and are destroyed before the base fixture, so they
    // must leave the engine first.
    void TearDown() override {
        engine.RemoveSystem(ui);
        engine.RemoveSystem(input);
    }

    // Position goes in last, through its setter, once the anchors, pivot and size it is measured
    // against are in place.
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
        // Input events count y from the top of the screen, so the point (5, 5) is queued as (5,
        // 251) on a 256-pixel screen.
        const glm::vec2 topLeft(screen.x, static_cast<float>(Size) - screen.y);
        input.Queue(InputEvent::Press(topLeft));
        Frames(1);
        input.Queue(InputEvent::Release());
        Frames(1);
    }
};

TEST_F(UiTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    // By default the scale is the geometric mean of the width and height ratios: 256/720 is 0.356
    // and 256/1280 is 0.2, giving about 0.267. A match of 0 uses the width ratio alone.
    const float expected = std::sqrt((256.0f / 720.0f) * (256.0f / 1280.0f));
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->ScaleFactor(), expected, 1e-5f);
    canvas->GetComponent<Canvas>()->matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->ScaleFactor(), 256.0f / 720.0f, 1e-5f);
}

TEST_F(UiTest, AnchoredRectanglesHaveTheirWorldCornersInScreenPixels) {
    const float s = canvas->GetComponent<Canvas>()->ScaleFactor();
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, size, position;
        glm::vec2 bottomLeft, topRight;  // screen pixels
    };
    const float W = Size;
    const float H = Size;
    // Sizes and positions are in canvas units, hence the factor s. In the first case the pivot
    // sits 10 units in from the corner, so the left edge is 10 + 100 units in and the bottom 10 +
    // 50. In the stretched case the size is added to the anchored span: -10 makes it 10 units
    // narrower, 5 on each side.
    const Case cases[] = {
        // Top-right corner, 10 units in.
        {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {W - 110 * s, H - 60 * s}, {W - 10 * s, H - 10 * s}},
        // Centred.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {W / 2 - 100 * s, H / 2 - 50 * s}, {W / 2 + 100 * s, H / 2 + 50 * s}},
        // Stretched along the bottom, 20 units high, inset by 5 on each side.
        {{0, 0}, {1, 0}, {0.5f, 0}, {-10, 20}, {0, 0}, {5 * s, 0}, {W - 5 * s, 20 * s}},
    };
    for (const Case& c : cases) {
        RectTransform& rect = Element("E", c.anchorMin, c.anchorMax, c.pivot, c.size, c.position);
        // Corner 0 is the bottom left and corner 2 the top right, so these two fix the whole
        // rectangle.
        const auto corners = rect.WorldCorners();
        EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3f);
        EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3f);
        EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3f);
    }
}

TEST_F(UiTest, AnElementMovedThroughItsTransformStaysWhereItWasPut) {
    RectTransform& icon = Element("Icon", {0, 1}, {0, 1}, {0.5f, 0.5f}, {40, 40}, {50, -50});
    Frames(1);
    icon.GetTransform().SetPosition({123.0f, 45.0f, 0.0f});  // a fly-to animation's step
    // Layout runs again in these frames and must not pull the icon back to its old anchored
    // position.
    Frames(2);
    EXPECT_NEAR(icon.GetTransform().Position().x, 123.0f, 1e-3f);
    EXPECT_NEAR(icon.GetTransform().Position().y, 45.0f, 1e-3f);
    // Its anchored position now describes that place, so a new screen size keeps it anchored there.
    const glm::vec2 adopted = icon.anchoredPosition;
    EXPECT_FALSE(adopted == glm::vec2(50, -50));
    context->Resize(256, 512);
    Frames(1);
    // Read after the resize, because the scale changes with the screen. The icon hangs from the
    // top edge, now at 512, and its adopted y is negative and counts down from there.
    const float s = canvas->GetComponent<Canvas>()->ScaleFactor();
    EXPECT_NEAR(icon.GetTransform().Position().y, 512.0f + adopted.y * s, 1e-2f);
}

TEST_F(UiTest, ButtonsCallTheirNamedOperationWhenTappedInside) {
    // A button finds its operation by the text "Counter.RestartGame", so both the type and the
    // method are registered under these names.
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
    // At a scale of about 0.267 the 200 by 100 button covers roughly 53 by 27 pixels around (128,
    // 128).
    Tap({5, 5});  // outside
    EXPECT_EQ(counter.restarts, 1);
    rect.Owner().SetActive(false);  // a hidden panel's buttons do nothing
    Tap({128, 128});
    EXPECT_EQ(counter.restarts, 1);
    rect.Owner().SetActive(true);
    button.call = "Counter.Missing";
    // Capture starts before the tap, since an unknown operation is reported only in the log and
    // the tap otherwise does nothing.
    LogCapture log;
    Tap({128, 128});
    EXPECT_EQ(counter.restarts, 1);
    EXPECT_TRUE(log.Contains("Counter.Missing"));
}

}  // namespace
}  // namespace engine
