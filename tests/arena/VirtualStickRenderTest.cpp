// The touch stick drawn where the finger went down: its ring centred there, the knob under the finger,
// against a reference image; both fade out after the finger lifts.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/services/ResourceStore.h"
#include "game/arena/VirtualStick.h"
#include "tests/render/ReferenceImage.h"
#include "tests/render/UiFixture.h"

namespace {

using namespace engine;

class VirtualStickRenderTest : public render_testing::UiFixture {
protected:
    VirtualStickRenderTest() {
        ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
        TypeRegistry::Register<VirtualStick>("VirtualStick");
        SceneObject& view = Make("Main Camera");
        view.SetTag("MainCamera");
        view.AddComponent<Camera>().backgroundColor = {0.35f, 0.25f, 0.18f, 1.0f};
        SceneObject& canvas = AddCanvas("Canvas", 0);
        ring = &Element(canvas, "Ring", 100.0f, "textures/StickRing.png", {1.0f, 1.0f, 1.0f, 0.65f});
        knob = &Element(canvas, "Knob", 40.0f, "textures/Disc.png", {1.0f, 1.0f, 1.0f, 0.7f});
        stick = &canvas.AddComponent<VirtualStick>();
        stick->radius = 40.0f;
        stick->base = ring->GetComponent<RectTransform>();
        stick->knob = knob->GetComponent<RectTransform>();
        stick->fadeTime = 0.25f;
    }

    SceneObject& Element(SceneObject& canvas, const char* name, float size, const char* texture,
                         Color color) {
        SceneObject& object = engine.ActiveScene().CreateObject(name, &canvas.GetTransform());
        object.AddComponent<RectTransform>().sizeDelta = {size, size};
        Image& image = object.AddComponent<Image>();
        image.texture = Texture2D::Load(texture);
        image.color = color;
        object.SetActive(false);
        return object;
    }

    SceneObject* ring = nullptr;
    SceneObject* knob = nullptr;
    VirtualStick* stick = nullptr;
};

TEST_F(VirtualStickRenderTest, TheRingIsDrawnWhereTheFingerWentDownAndTheKnobUnderTheFinger) {
    Frames(1);
    const glm::vec2 down{90.0f, 100.0f};
    input.Queue(InputEvent::Finger(0, TouchPhase::Began, TopLeft(down)));
    Frames(1);
    input.Queue(InputEvent::Finger(0, TouchPhase::Moved, TopLeft(down + glm::vec2(30.0f, 20.0f))));
    Frames(2);
    const std::vector<uint8_t> pixels = Pixels();
    EXPECT_EQ(render_testing::CompareWithReference("stick_at_finger", Size, Size, pixels), "");
    // The ring's rim, 44 pixels around the point where the finger went down, is light; its inside is
    // the floor; the knob sits under the finger.
    const int rim = At(pixels, 90 - 44, 100).r;
    const int inside = At(pixels, 90 - 20, 100).r;
    EXPECT_GT(rim, inside + 60);
    EXPECT_GT(At(pixels, 120, 120).r, inside + 60) << "the knob under the finger";
    EXPECT_EQ(stick->Origin(), down);

    input.Queue(InputEvent::Finger(0, TouchPhase::Ended, TopLeft(down + glm::vec2(30.0f, 20.0f))));
    Frames(2);
    EXPECT_TRUE(ring->ActiveSelf()) << "fading";
    Frames(20);
    EXPECT_FALSE(ring->ActiveSelf());
    EXPECT_FALSE(knob->ActiveSelf());
    EXPECT_EQ(At(Pixels(), 90 - 44, 100).r, inside) << "faded out";
}

}  // namespace
