/*
 * Builds engine contexts and checks that the static helpers, such as Input, Physics, RenderLists
 * and SavedSettings, answer for whichever context is current. A new context becomes current when
 * it is made, MakeCurrent switches between living ones, and destroying the current one hands the
 * place back to the one made before it. The tests lean on C++ scopes and unique_ptr to choose when
 * each context dies, so the order of declarations matters. World bundles a context with a small
 * scene and the checks that tell it from another world.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLists.h"
#include "engine/services/Analytics.h"
#include "engine/services/SavedSettings.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/detail/UiLists.h"

using namespace engine;

namespace {

/// Notes which systems its destroy step can still reach.
struct Witness : Component {
    // Points at a vector owned by the test and must be set before the object is destroyed, because
    // OnDestroy uses it without a null check.
    std::vector<std::string>* seen = nullptr;

protected:
    // Asks the static Current of each system, not a pointer kept from earlier, so a system already
    // torn down would be noted as "no".
    void OnDestroy() override {
        seen->push_back(std::string("input ") + (InputSystem::Current() != nullptr ? "yes" : "no"));
        seen->push_back(std::string("animations ") + (AnimationSystem::Current() != nullptr ? "yes" : "no"));
        seen->push_back(std::string("physics ") + (PhysicsSystem::Current() != nullptr ? "yes" : "no"));
    }
};

TEST(EngineContext, TheSceneUnloadsWhileEverySystemStillExists) {
    // Declared outside the block so that it outlives the context, whose destruction is what fills
    // it.
    std::vector<std::string> seen;
    {
        EngineContext::Options options;
        options.graphics = EngineContext::Graphics::None;
        EngineContext context(options);
        ASSERT_NE(context.Input(), nullptr);
        ASSERT_NE(context.Animations(), nullptr);
        ASSERT_NE(context.Physics(), nullptr);
        EXPECT_EQ(context.Renderer(), nullptr);
        EXPECT_EQ(context.Scenes(), nullptr);
        // AddComponent returns the component itself, so the pointer is filled in only after the
        // component has been added.
        context.GetEngine().ActiveScene().CreateObject("Witness").AddComponent<Witness>().seen = &seen;
        context.Frame(1.0f / 60);
    }
    // Three entries and no more also show that the destroy step ran exactly once.
    EXPECT_EQ(seen, (std::vector<std::string>{"input yes", "animations yes", "physics yes"}));
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_EQ(AnimationSystem::Current(), nullptr);
    EXPECT_EQ(PhysicsSystem::Current(), nullptr);
}

TEST(EngineContext, OnlyTheSystemsAskedForAreMade) {
    EngineContext::Options options;
    options.graphics = EngineContext::Graphics::None;
    options.input = false;
    options.physics = false;
    EngineContext context(options);
    EXPECT_EQ(context.Input(), nullptr);
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_EQ(context.Physics(), nullptr);
    // Animations were left at their default, which is on, so turning off input and physics must
    // not take them along.
    ASSERT_NE(context.Animations(), nullptr);
    EXPECT_EQ(AnimationSystem::Current(), context.Animations());
}

/// One context's world: a camera, a drawn box on a collider at `x`, an interface image and canvas.
struct World {
    // Making the context member makes it current, so the frame at the end and whatever the test
    // does next act on this world until another one is made or made current.
    World(const std::string& worldName, float boxX) : name(worldName), x(boxX), context(Options()) {
        Scene& scene = context.GetEngine().ActiveScene();
        SceneObject& eye = scene.CreateObject(name + " camera");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<Camera>();
        SceneObject& box = scene.CreateObject(name + " box");
        box.GetTransform().SetPosition({x, 0.0f, 0.0f});
        box.AddComponent<BoxCollider>();
        renderer = &box.AddComponent<MeshRenderer>();
        image = &scene.CreateObject(name + " image").AddComponent<Image>();
        canvas = &scene.CreateObject(name + " canvas").AddComponent<Canvas>();
        context.Frame(1.0f / 60);  // the collider enters the world in a physics step
    }
    static EngineContext::Options Options() {
        EngineContext::Options options;
        options.graphics = EngineContext::Graphics::None;
        return options;
    }
    /// Whether a ray straight down at `atX` meets a body of the current context.
    static bool BodyAt(float atX) {
        RaycastHit hit;
        // The ray runs from y = 5 down 10 units to y = -5, so it crosses a box centred at y = 0
        // when atX lies within its width.
        return Physics::Raycast({atX, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 10.0f);
    }
    /// Everything the static helpers show is this world's, and nothing of the other's.
    void ExpectSeenAlone(const std::string& otherName, float otherX) const {
        // This world must be current before the call. The lists are compared whole, so a leftover
        // object of the other world fails the check just as a missing one of its own does.
        SCOPED_TRACE(name + " current");
        EXPECT_EQ(EngineContext::Current(), &context);
        EXPECT_NE(SceneObject::Find(name + " box"), nullptr);
        EXPECT_EQ(SceneObject::Find(otherName + " box"), nullptr);
        EXPECT_EQ(Camera::Main(), camera);
        EXPECT_EQ(RenderLists::Cameras(), std::vector<Camera*>{camera});
        EXPECT_EQ(RenderLists::MeshRenderers(), std::vector<MeshRenderer*>{renderer});
        EXPECT_EQ(UiLists::Images(), std::vector<Image*>{image});
        EXPECT_EQ(Canvas::EnabledCanvases(), std::vector<Canvas*>{canvas});
        EXPECT_EQ(PhysicsSystem::Current(), context.Physics());
        EXPECT_TRUE(BodyAt(x));
        EXPECT_FALSE(BodyAt(otherX));
    }

    std::string name;
    float x;
    // Built after name and x and destroyed before them, by the order of declaration.
    EngineContext context;
    // This and the pointers below do not own what they point at: the objects belong to the
    // context's scene and go with it.
    Camera* camera = nullptr;
    MeshRenderer* renderer = nullptr;
    Image* image = nullptr;
    Canvas* canvas = nullptr;
};

TEST(EngineContext, TwoContextsInOneProcessSeeOnlyTheirOwnObjects) {
    // Held by unique_ptr so that the first world can be destroyed before the second; plain locals
    // would go in the reverse order.
    auto first = std::make_unique<World>("first", 0.0f);
    auto second = std::make_unique<World>("second", 10.0f);
    second->ExpectSeenAlone("first", 0.0f);
    // No frame runs between the switch and the checks, so the lists must change over at once.
    first->context.MakeCurrent();
    first->ExpectSeenAlone("second", 10.0f);

    // Input queued into one context's system is read through Input only while that context is current.
    first->context.Input()->Queue(InputEvent::KeyDown(KeyCode::Space));
    // The queued key press is taken in by this frame, which is the first world's second after the
    // one in its constructor.
    first->context.Frame(1.0f / 60);
    EXPECT_TRUE(Input::KeyHeld(KeyCode::Space));
    // So are gravity, the layer matrix and the clocks.
    EXPECT_EQ(Time::FrameCount(), 2u);
    // Both settings differ from the defaults, so the second world shows a leak if it reads
    // anything but -9.81 or finds layers 3 and 4 ignoring each other.
    Physics::SetGravity({0.0f, -1.0f, 0.0f});
    Physics::IgnoreLayerCollision(3, 4);
    second->context.MakeCurrent();
    second->context.Frame(1.0f / 60);
    EXPECT_FALSE(Input::KeyHeld(KeyCode::Space));
    EXPECT_EQ(Physics::Gravity().y, -9.81f);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_EQ(Time::FrameCount(), 2u) << "one frame when made, one here";
    second->ExpectSeenAlone("first", 0.0f);

    // The one made first goes while the other is current: its scene unloads from its own lists, and
    // the other stays current and whole.
    first.reset();
    second->ExpectSeenAlone("first", 0.0f);
    second.reset();
    // With the last context gone nothing is current, and the camera list can still be asked for
    // and is empty.
    EXPECT_EQ(EngineContext::Current(), nullptr);
    EXPECT_FALSE(Engine::Exists());
    EXPECT_TRUE(RenderLists::Cameras().empty());
}

TEST(EngineContext, TheContextMadeBeforeIsCurrentAgainWhenTheLaterOneGoes) {
    EngineContext outer(EngineContext::Options::NoSystems());
    {
        EngineContext inner(EngineContext::Options::NoSystems());
        EXPECT_EQ(EngineContext::Current(), &inner);
        EXPECT_EQ(&Engine::Current(), &inner.GetEngine());
    }
    EXPECT_EQ(EngineContext::Current(), &outer);
    EXPECT_EQ(&Engine::Current(), &outer.GetEngine());
}

// Lives outside the test because the fresh start is registered as a plain function pointer, which
// can carry no state of its own.
int freshStarts = 0;
void CountFreshStart() {
    ++freshStarts;
}

TEST(EngineContext, EveryContextMadeRunsTheFreshStartsOnce) {
    EngineContext::AddFreshStart(&CountFreshStart);
    EngineContext::AddFreshStart(&CountFreshStart);  // no second run
    // Read after the registrations and compared as a difference, so earlier runs do not matter.
    // Two contexts with one registered function give 2; a duplicate that was kept would give 4.
    const int before = freshStarts;
    EngineContext outer(EngineContext::Options::NoSystems());
    { EngineContext inner(EngineContext::Options::NoSystems()); }
    EXPECT_EQ(freshStarts - before, 2);
}

TEST(EngineContext, TheApplicationsServicesAreReachedThroughTheContextTheyAreHandedTo) {
    // The services are declared before the context that gets their addresses, so they are
    // destroyed after it.
    SettingsStore settings;  // in memory
    Analytics analytics;
    EngineContext::Options options = EngineContext::Options::NoSystems();
    options.settings = &settings;
    options.analytics = &analytics;
    EngineContext handed(options);
    // Goes through the static helper and is then read from the store itself, which shows that the
    // helper writes to the store handed in.
    SavedSettings::SetInt("level", 4);
    EXPECT_EQ(settings.GetInt("level"), 4);
    EXPECT_EQ(&Analytics::Shared(), &analytics);
    {
        // Handed no services, this context must not fall back on those of the outer one, though it
        // is made while that one is current.
        EngineContext own(EngineContext::Options::NoSystems());
        EXPECT_FALSE(SavedSettings::HasKey("level"));
        EXPECT_NE(&Analytics::Shared(), &analytics);
    }
    // The inner context is gone, so the static helper reaches the handed store again and finds the
    // 4 written earlier.
    EXPECT_EQ(SavedSettings::GetInt("level"), 4);
}

}  // namespace
