/*
 * Builds a plank floor from cubes, column by column along x and plank by plank along z. Update is
 * the guarded way in: it runs Generate only when a change is flagged and automatic updates are on,
 * and puts the shared random state back afterwards. Generate checks its settings, removes the old
 * holder, seeds the generator and then draws every plank's look and length from that one random
 * sequence.
 */
#include "game/arena/FloorSpawner.h"

#include <algorithm>

#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/AssetFieldTraits.h"
#include "engine/render/Gizmos.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace game {

using namespace engine;

namespace {
constexpr float Margin = 0.01f;  // no sliver shorter than this becomes a plank or a column
constexpr float Thickness = 0.01f;
}  // namespace

void FloorSpawner::Describe(TypeBuilder<FloorSpawner>& type) {
    type.Field("size", &FloorSpawner::size)
        .Field("plankWidth", &FloorSpawner::plankWidth)
        .Field("plankLengthMinMax", &FloorSpawner::plankLengthMinMax)
        .Field("seed", &FloorSpawner::seed)
        .Field("cols", &FloorSpawner::cols)
        .Field("material", &FloorSpawner::material)
        .Field("noise", &FloorSpawner::noise)
        .Field("autoUpdate", &FloorSpawner::autoUpdate)
        .Field("holder", &FloorSpawner::holder)
        .Field("needsUpdate", &FloorSpawner::needsUpdate);
}

void FloorSpawner::Update() {
    if (!(needsUpdate && autoUpdate))
        return;
    // Cleared before Generate, so settings that make it throw are not tried again on every frame.
    needsUpdate = false;
    const Random::State saved = Random::GetState();
    Generate();
    Random::SetState(saved);
}

void FloorSpawner::Generate() {
    // Without a colour there is nothing to pick; without a positive width or shortest plank the loops
    // would never end. Such data is refused before the old floor goes.
    if (cols.empty() || !(plankWidth > 0.0f) || !(plankLengthMinMax.x > 0.0f))
        throw MissingReferenceError(
            "FloorSpawner needs a colour, a plank width and a shortest plank above 0");
    // The first child goes whatever it is, so keep nothing but the holder under the spawner.
    Transform& self = GetTransform();
    if (self.ChildCount() > 0)
        DestroyImmediate(self.Child(0).Owner());
    Random::InitState(static_cast<uint32_t>(seed));

    SceneObject& holderObject = SceneObject::Create("Holder");
    holderObject.GetTransform().SetParent(&self, true);
    holder = holderObject.GetTransform();

    const float z0 = self.Position().z - size.y * 0.5f;
    const float z1 = self.Position().z + size.y * 0.5f;
    // x is a column's centre, and the loop tests that centre, not the edge. At the origin with a
    // size of 2 and planks 0.75 wide, the columns stand at -0.625, 0.125 and 0.875, and the last
    // one reaches 1.25, past the floor's edge at 1.
    float x = self.Position().x - size.x * 0.5f + plankWidth * 0.5f;
    while (x < self.Position().x + size.x * 0.5f - Margin) {
        float z = z0;
        while (z <= z1 - Margin) {
            SceneObject& plank = Primitives::CreateObject(PrimitiveType::Cube, "Plank");
            MeshRenderer& renderer = *plank.GetComponent<MeshRenderer>();
            // Each plank needs its own copy, or setting its colour would tint the others too.
            renderer.material = std::make_shared<Material>(material ? *material : *Material::Default());
            // A board 0.01 thick lying on the ground has no shadow to show; drawing one would double the
            // floor's draw calls.
            renderer.castShadows = false;
            // The order of the draws (brightness, colour, length) is part of the layout: swapping
            // them or adding one changes the floor that a seed gives.
            const float r = Random::Value();
            const int k = Random::Range(0, static_cast<int>(cols.size()));
            const Color c = cols[static_cast<size_t>(k)];
            // The same offset goes to red, green and blue: an r of 0.75 with a noise of 0.2 adds
            // 0.05 to each.
            const float shade = (r - 0.5f) * noise;
            renderer.material->SetColor({c.r + shade, c.g + shade, c.b + shade, c.a + 1.0f});
            plank.GetTransform().SetParent(&holderObject.GetTransform(), true);
            float length = Random::Range(plankLengthMinMax.x, plankLengthMinMax.y);
            // The last plank is cut to end at the floor's edge: with 0.3 left, a drawn length of 1
            // becomes 0.3, z lands on z1 and the column ends.
            length = std::min(length, z1 - z);
            plank.GetTransform().SetPosition({x, 0.0f, z + length * 0.5f});
            plank.GetTransform().SetLocalScale({plankWidth, Thickness, length});
            z += length;
        }
        x += plankWidth;
    }
}

void FloorSpawner::DrawGizmos() {
    Gizmos::color = Color{0.0f, 1.0f, 0.0f, 1.0f};
    Gizmos::DrawWireCube(GetTransform().Position(), {size.x, 0.0f, size.y});
}

}  // namespace game
