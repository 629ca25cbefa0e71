// The touch stick drawn where the finger went down: its ring centred there, the knob under the finger,
// against a reference image; both fade out after the finger lifts.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/services/ResourceStore.h"
#include "game/arena/VirtualStick.h"
#include "tests/render/ReferenceImage.h"
#include "tests/ui/UiFixture.h"

namespace {

using namespace engine;
using namespace game;

// Provides a camera, a canvas and a stick whose ring and knob are separate images. Tests queue
// finger events, run frames, then look at the pixels or at the input axes.
class VirtualStickRenderTest : public render_testing::UiFixture {
protected:
    VirtualStickRenderTest() {
        // Must come before the elements are made, because they load their textures by paths
        // relative to this root.
        ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
        TypeRegistry::Register<VirtualStick>("VirtualStick");
        SceneObject& view = Make("Main Camera");
        view.SetTag("MainCamera");
        // A dark brown, so that the light ring and knob stand out in the red channel that the
        // pixel checks compare.
        view.AddComponent<Camera>().backgroundColor = {0.35f, 0.25f, 0.18f, 1.0f};
        SceneObject& canvas = AddCanvas("Canvas", 0);
        canvasObject = &canvas;
        ring = &Element(canvas, "Ring", 100.0f, "textures/StickRing.png", {1.0f, 1.0f, 1.0f, 0.65f});
        knob = &Element(canvas, "Knob", 40.0f, "textures/Disc.png", {1.0f, 1.0f, 1.0f, 0.7f});
        stick = &canvas.AddComponent<VirtualStick>();
        // The push radius is smaller than the ring image's half size of 50, and the knob is 40
        // across.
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
        // Starts hidden. The stick has to show the ring and knob on a touch, and the test expects
        // them inactive again after the fade.
        object.SetActive(false);
        return object;
    }

    SceneObject* canvasObject = nullptr;
    SceneObject* ring = nullptr;
    SceneObject* knob = nullptr;
    VirtualStick* stick = nullptr;
};

TEST_F(VirtualStickRenderTest, TheRingIsDrawnWhereTheFingerWentDownAndTheKnobUnderTheFinger) {
    Frames(1);
    const glm::vec2 down{90.0f, 100.0f};
    // TopLeft converts the point for the event. Pixel lookups and the stick's origin use the
    // unconverted point.
    input.Queue(InputEvent::Finger(0, TouchPhase::Began, TopLeft(down)));
    Frames(1);
    // The drag is about 36 long, inside the radius of 40, so the knob is not held back and lands
    // at (120, 120).
    input.Queue(InputEvent::Finger(0, TouchPhase::Moved, TopLeft(down + glm::vec2(30.0f, 20.0f))));
    Frames(2);
    const std::vector<uint8_t> pixels = Pixels();
    EXPECT_EQ(render_testing::CompareWithReference("stick_at_finger", Size, Size, pixels), "");
    // The ring's rim, 44 pixels around the point where the finger went down, is light; its inside is
    // the floor; the knob sits under the finger.
    const int rim = At(pixels, 90 - 44, 100).r;
    // This point is about 54 pixels from the knob's centre, so neither knob nor rim covers it and
    // the background shows.
    const int inside = At(pixels, 90 - 20, 100).r;
    EXPECT_GT(rim, inside + 60);
    EXPECT_GT(At(pixels, 120, 120).r, inside + 60) << "the knob under the finger";
    EXPECT_EQ(stick->Origin(), down);

    input.Queue(InputEvent::Finger(0, TouchPhase::Ended, TopLeft(down + glm::vec2(30.0f, 20.0f))));
    // Two frames are too few for the 0.25 s fade, so the ring must still be active here. The 20
    // that follow are enough to finish it.
    Frames(2);
    EXPECT_TRUE(ring->ActiveSelf()) << "fading";
    Frames(20);
    EXPECT_FALSE(ring->ActiveSelf());
    EXPECT_FALSE(knob->ActiveSelf());
    // The pixel that held the rim now has the same red as the plain background measured earlier.
    EXPECT_EQ(At(Pixels(), 90 - 44, 100).r, inside) << "faded out";
}

// The stick and the hold button are the input system's on-screen controls: the character reads the push
// as the axes and the head the button as the space bar, from the frame after the finger's, beside the
// keyboard.
TEST_F(VirtualStickRenderTest, ThePushIsTheAxesAndTheHoldButtonTheSpaceBarFromTheNextFrame) {
    // About 92 pixels from where the stick's finger goes down, so the two touches can't be
    // mistaken for each other.
    const glm::vec2 button{30.0f, 30.0f};
    stick->holdButton =
        AddSquare("Hold", *canvasObject, button, 30.0f, Color::White()).GetComponent<RectTransform>();
    Frames(1);
    const glm::vec2 down{90.0f, 100.0f};
    input.Queue(InputEvent::Finger(0, TouchPhase::Began, TopLeft(down)));
    Frames(1);
    // The offset is about 2.06 radii long, past the ring. The axes are therefore expected to be
    // its direction alone, roughly (0.24, -0.97).
    input.Queue(InputEvent::Finger(0, TouchPhase::Moved,
                                   TopLeft(down + glm::vec2(0.5f, -2.0f) * stick->PixelRadius())));
    Frames(1);
    EXPECT_EQ(Input::AxisRaw("Horizontal"), 0.0f)
        << "the stick writes in its step; the axes read it next frame";
    Frames(1);
    const glm::vec2 full = glm::normalize(glm::vec2(0.5f, -2.0f));
    EXPECT_NEAR(Input::AxisRaw("Horizontal"), full.x, 1e-5f);
    EXPECT_NEAR(Input::AxisRaw("Vertical"), full.y, 1e-5f) << "a drag past the ring only points";
    input.Queue(InputEvent::KeyDown(KeyCode::RightArrow));
    Frames(1);
    // Stick and key would sum to about 1.24, so an exact 1 also shows that the axis is limited.
    EXPECT_EQ(Input::AxisRaw("Horizontal"), 1.0f) << "the keys add up with the stick";

    input.Queue(InputEvent::Finger(1, TouchPhase::Began, TopLeft(button)));
    // One frame for the stick to take the finger and write the key, a second for the input to
    // report it.
    Frames(2);
    EXPECT_TRUE(Input::KeyHeld(KeyCode::Space));
    EXPECT_TRUE(stick->Held()) << "the second finger is the button's, not the stick's";
    input.Queue(InputEvent::Finger(1, TouchPhase::Ended, TopLeft(button)));
    input.Queue(InputEvent::KeyUp(KeyCode::RightArrow));
    Frames(3);
    EXPECT_FALSE(Input::KeyHeld(KeyCode::Space));
    // Finger 0 has been down and still all along, so releasing the key and the button brings back
    // the stick's own value.
    EXPECT_NEAR(Input::AxisRaw("Horizontal"), full.x, 1e-5f);

    input.Queue(InputEvent::Finger(0, TouchPhase::Ended, TopLeft(down)));
    // The same delay applies to letting go: the axes return to zero only after the stick's release
    // has been read.
    Frames(2);
    EXPECT_EQ(Input::AxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::AxisRaw("Vertical"), 0.0f);
}

}  // namespace
