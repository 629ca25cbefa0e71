// The interface draws and hit-tests what its lists hold: elements that change within a frame, by
// canvas and in the order of the tree.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using render_testing::ChangeInFrame;
using render_testing::Clicks;

constexpr Color Red{1, 0, 0, 1};
constexpr Color Blue{0, 0, 1, 1};

// Canvas "Low" (drawn first) holds a red button square in a group that fills it; canvas "High" a
// blue button square that overlaps its right part. "Hidden" is an inactive canvas.
constexpr glm::vec2 Alone{90, 128};    // only the red square
constexpr glm::vec2 Shared{160, 128};  // both squares

struct Squares {
    SceneObject& low;
    SceneObject& high;
    SceneObject& hidden;
    SceneObject& group;
    SceneObject& red;
};

struct Seen {
    bool shown;  // red at Alone
    bool onTop;  // red at Shared
};

struct Change {
    const char* name;
    bool startsEnabled;
    std::function<void(Squares&)> change;
    Seen inTheFrame;
    Seen after;
    bool tappedAlone;  // a tap at Alone after the frame clicks the red button
    bool tappedOnTop;  // a tap at Shared clicks the red button rather than the blue one
};

void PrintTo(const Change& c, std::ostream* out) {
    *out << c.name;
}

void SetElementEnabled(SceneObject& object, bool enabled) {
    object.GetComponent<Image>()->SetEnabled(enabled);
    object.GetComponent<Button>()->SetEnabled(enabled);
}

class UiChanges : public render_testing::UiFixture, public ::testing::WithParamInterface<Change> {
protected:
    Seen Look() {
        const std::vector<uint8_t> pixels = Pixels();
        auto red = [&](glm::vec2 at) {
            const glm::ivec4 seen = At(pixels, static_cast<int>(at.x), static_cast<int>(at.y));
            return seen.r > 200 && seen.b < 50;
        };
        return {red(Alone), red(Shared)};
    }
};

TEST_P(UiChanges, AreDrawnAndHitTestedExactlyWhenTheyShouldBe) {
    const Change& c = GetParam();
    SceneObject& low = AddCanvas("Low", 0);
    SceneObject& high = AddCanvas("High", 1);
    SceneObject& hidden = AddCanvas("Hidden", 2);
    hidden.SetActive(false);
    SceneObject& group = engine.ActiveScene().CreateObject("Group", &low.GetTransform());
    auto& fill = group.AddComponent<RectTransform>();
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.sizeDelta = {0, 0};
    fill.SetAnchoredPosition({0, 0});
    SceneObject& red = AddSquare("Red", group, {120, 128}, 100, Red);
    // Taken while the button lives: a change below may destroy it, and then only the reference is safe.
    const Ref<Clicks> redRef(AddButton(red));
    Clicks& blueClicks = AddButton(AddSquare("Blue", high, {200, 128}, 100, Blue));
    SetElementEnabled(red, c.startsEnabled);
    Frames(1);
    ASSERT_EQ(Look().shown, c.startsEnabled);
    ASSERT_FALSE(Look().onTop) << "the later canvas is drawn over the earlier";

    ChangeInFrame& changer = Make("Driver").AddComponent<ChangeInFrame>();
    Frames(1);  // the driver starts
    Squares scene{low, high, hidden, group, red};
    changer.change = [&] { c.change(scene); };
    Frames(1);
    const Seen inTheFrame = Look();
    EXPECT_EQ(inTheFrame.shown, c.inTheFrame.shown) << "the frame of the change";
    EXPECT_EQ(inTheFrame.onTop, c.inTheFrame.onTop) << "the frame of the change";
    Frames(1);
    const Seen after = Look();
    EXPECT_EQ(after.shown, c.after.shown) << "the frame after";
    EXPECT_EQ(after.onTop, c.after.onTop) << "the frame after";

    // The red button's clicks stay readable after it is destroyed: a destroyed one has none.
    auto redCount = [&] { return redRef.Get() != nullptr ? redRef.Get()->count : 0; };
    Tap(Alone);
    EXPECT_EQ(redCount(), c.tappedAlone ? 1 : 0) << "a tap where only the red square is";
    Tap(Shared);
    EXPECT_EQ(redCount(), (c.tappedAlone ? 1 : 0) + (c.tappedOnTop ? 1 : 0)) << "a tap on both";
    EXPECT_EQ(blueClicks.count, c.tappedOnTop ? 0 : 1) << "the blue button takes what the red one does not";
}

auto MoveTo(SceneObject& (*canvas)(Squares&)) {
    return [canvas](Squares& s) { s.red.GetTransform().SetParent(&canvas(s).GetTransform()); };
}
SceneObject& LowCanvas(Squares& s) {
    return s.low;
}
SceneObject& HighCanvas(Squares& s) {
    return s.high;
}
SceneObject& HiddenCanvas(Squares& s) {
    return s.hidden;
}

constexpr Seen Gone{false, false};
constexpr Seen Under{true, false};
constexpr Seen Over{true, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, UiChanges,
    ::testing::Values(
        Change{"Enabled", false, [](Squares& s) { SetElementEnabled(s.red, true); }, Under, Under, true,
               false},
        Change{"Disabled", true, [](Squares& s) { SetElementEnabled(s.red, false); }, Gone, Gone, false,
               false},
        Change{"DisabledAndEnabledAgain", true,
               [](Squares& s) {
                   SetElementEnabled(s.red, false);
                   SetElementEnabled(s.red, true);
               },
               Under, Under, true, false},
        Change{"Deactivated", true, [](Squares& s) { s.red.SetActive(false); }, Gone, Gone, false, false},
        Change{"MovedToTheLaterCanvas", true, MoveTo(HighCanvas), Over, Over, true, true},
        Change{"MovedToTheLaterCanvasAndBack", true,
               [](Squares& s) {
                   MoveTo(HighCanvas)(s);
                   MoveTo(LowCanvas)(s);
               },
               Under, Under, true, false},
        Change{"ItsGroupMovedToTheLaterCanvas", true,
               [](Squares& s) { s.group.GetTransform().SetParent(&s.high.GetTransform()); }, Over, Over, true,
               true},
        Change{"TheCanvasesSwapped", true, [](Squares& s) { s.low.GetComponent<Canvas>()->sortingOrder = 5; },
               Over, Over, true, true},
        Change{"MovedToAnInactiveCanvas", true, MoveTo(HiddenCanvas), Gone, Gone, false, false},
        Change{"MovedOutOfEveryCanvas", true, [](Squares& s) { s.red.GetTransform().SetParent(nullptr); },
               Gone, Gone, false, false},
        Change{"TheLaterCanvasDisabled", true,
               [](Squares& s) { s.high.GetComponent<Canvas>()->SetEnabled(false); }, Over, Over, true, true},
        Change{"DestroyedAtTheEndOfTheFrame", true, [](Squares& s) { Destroy(s.red); }, Under, Gone, false,
               false},
        Change{"DestroyedAtOnce", true, [](Squares& s) { DestroyImmediate(s.red); }, Gone, Gone, false,
               false},
        Change{"EnabledMovedToTheLaterCanvasAndDestroyed", false,
               [](Squares& s) {
                   SetElementEnabled(s.red, true);
                   MoveTo(HighCanvas)(s);
                   Destroy(s.red);
               },
               Over, Gone, false, false},
        Change{"EnabledDisabledMovedAndDestroyed", false,
               [](Squares& s) {
                   SetElementEnabled(s.red, true);
                   SetElementEnabled(s.red, false);
                   MoveTo(HighCanvas)(s);
                   Destroy(s.red);
               },
               Gone, Gone, false, false}),
    [](const ::testing::TestParamInfo<Change>& param) { return std::string(param.param.name); });

// Children over their parents, later siblings over earlier ones, and on one object its components
// in their order, wherever the elements joined the lists.
class UiOrder : public render_testing::UiFixture {};

TEST_F(UiOrder, ElementsDrawInTreeOrderWhateverOrderTheyWereEnabledIn) {
    SceneObject& canvas = AddCanvas("Canvas", 0);
    SceneObject& first = AddSquare("First", canvas, {128, 128}, 120, Red);
    SceneObject& second = AddSquare("Second", canvas, {128, 128}, 80, Blue);
    SceneObject& child = AddSquare("Child", first, {128, 128}, 40, {0, 1, 0, 1});
    Text& label = second.AddComponent<Text>();  // a label after the image on one object: over it
    label.text = "W";
    label.fontSize = 80;
    label.color = {1, 1, 1, 1};
    // Enabled last to first: the lists hold them in the reverse of the tree's order.
    for (SceneObject* object : {&child, &second, &first})
        object->GetComponent<Image>()->SetEnabled(false);
    label.SetEnabled(false);
    Frames(1);
    label.SetEnabled(true);
    for (SceneObject* object : {&child, &second, &first})
        object->GetComponent<Image>()->SetEnabled(true);
    Frames(1);
    const std::vector<uint8_t> pixels = Pixels();
    const glm::ivec4 edge = At(pixels, 128 - 50, 128);  // only the first square
    EXPECT_GT(edge.r, 200);
    EXPECT_LT(edge.b, 50);
    const glm::ivec4 ring = At(pixels, 128 - 35, 128);  // the second over the first
    EXPECT_GT(ring.b, 200);
    EXPECT_LT(ring.r, 50);
    // The first's child is under the second square, and the label over it somewhere in the middle.
    int white = 0;
    int green = 0;
    for (int y = 108; y < 148; ++y) {
        for (int x = 108; x < 148; ++x) {
            const glm::ivec4 p = At(pixels, x, y);
            white += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
            green += p.g > 200 && p.r < 50 && p.b < 50 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_EQ(green, 0);
}

}  // namespace
}  // namespace engine
