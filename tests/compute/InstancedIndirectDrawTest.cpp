// The engine's instanced indirect draw takes its instances' positions and their number from buffers
// that a kernel wrote, the way the GPU particle systems draw: the count never comes back to the CPU.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/compute/ComputeShader.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "tests/render/RenderFixture.h"

namespace engine {
namespace {

constexpr int Capacity = 64;
constexpr int Columns = 8;
constexpr int Rows = Capacity / Columns;
constexpr float Spacing = 1.2f;
constexpr float Scale = 0.6f;
const glm::vec2 FirstCell = -0.5f * Spacing * glm::vec2(Columns - 1, Rows - 1);

glm::vec3 CellCentre(int cell) {
    return {FirstCell +
                Spacing * glm::vec2(static_cast<float>(cell % Columns), static_cast<float>(cell / Columns)),
            0.0f};
}

/// The whole pool's box, drawn or not.
Bounds GridBounds() {
    return Bounds::FromMinMax(CellCentre(0) - glm::vec3(Scale), CellCentre(Capacity - 1) + glm::vec3(Scale));
}

/// Every frame a kernel lays out the whole pool and writes the arguments that draw `count` of it;
/// the engine's indirect draw shows them as flat-coloured quads.
class InstanceGrid : public Component {
public:
    int count = 0;
    const Material& DrawMaterial() const { return *material; }

protected:
    void Awake() override {
        shader = ComputeShader::Load("test/InstanceGrid");
        kernel = shader.FindKernel("Layout");
        positions.Create(Capacity, sizeof(glm::vec4));
        arguments.Create(1, 5 * sizeof(std::uint32_t), GpuBuffer::Kind::IndirectArguments);
        shader.SetBuffer(kernel, "positionBuffer", positions);
        shader.SetBuffer(kernel, "drawArgs", arguments);
        shader.SetInt("capacity", Capacity);
        shader.SetInt("columns", Columns);
        shader.SetVector("grid", {FirstCell, Spacing, Scale});
        shader.SetInt("subMeshIndexCount", mesh->SubMeshIndexCount(0));
        shader.SetInt("subMeshFirstIndex",
                      static_cast<int>(mesh->SubMeshOffsetBytes(0) / sizeof(std::uint32_t)));
        material = Material::Create("Instanced");
        material->SetBuffer("positionBuffer", &positions);
        material->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    }
    void Update() override {
        shader.SetInt("count", count);
        shader.Dispatch(kernel, (Capacity + 63) / 64, 1, 1);
        Graphics::DrawMeshInstancedIndirect(*mesh, 0, *material, bounds, arguments);
    }
    void OnDestroy() override {
        positions.Release();
        arguments.Release();
    }

private:
    std::shared_ptr<Mesh> mesh = Primitives::Get(PrimitiveType::Quad);
    Bounds bounds = GridBounds();
    ComputeShader shader;
    int kernel = -1;
    GpuBuffer positions;
    GpuBuffer arguments;
    std::shared_ptr<Material> material;
};

/// The same pool laid out once from the CPU, arguments included, drawn with a shader that shows
/// whether the render system drew the instances as one list of corners (green) or instanced (red).
class CpuWrittenGrid : public Component {
public:
    int count = 37;
    GpuBuffer arguments;

protected:
    void Awake() override {
        std::vector<glm::vec4> cells;
        for (int cell = 0; cell < Capacity; ++cell)
            cells.emplace_back(CellCentre(cell), Scale);
        positions.Create(Capacity, sizeof(glm::vec4));
        positions.SetData(std::span<const glm::vec4>(cells));
        arguments.Create(1, 5 * sizeof(std::uint32_t), GpuBuffer::Kind::IndirectArguments);
        const std::uint32_t values[5] = {static_cast<std::uint32_t>(mesh->SubMeshIndexCount(0)),
                                         static_cast<std::uint32_t>(count), 0u, 0u, 0u};
        arguments.SetData(std::span<const std::uint32_t>(values));
        material = Material::Create("test/CornerList");
        material->SetBuffer("positionBuffer", &positions);
    }
    void Update() override { Graphics::DrawMeshInstancedIndirect(*mesh, 0, *material, bounds, arguments); }
    void OnDestroy() override {
        positions.Release();
        arguments.Release();
    }

private:
    std::shared_ptr<Mesh> mesh = Primitives::Get(PrimitiveType::Quad);
    Bounds bounds = GridBounds();
    GpuBuffer positions;
    std::shared_ptr<Material> material;
};

class InstancedIndirectDrawTest : public render_testing::RenderFixture {
protected:
    InstancedIndirectDrawTest() {
        SceneObject& eye = Make("Main Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &eye.AddComponent<Camera>();
        camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
        grid = &Make("Grid").AddComponent<InstanceGrid>();
    }

    /// Whether the centre pixel of a cell of the pool is lit in the frame drawn last.
    bool Shows(const std::vector<uint8_t>& pixels, int cell) const {
        const glm::vec3 screen = camera->WorldToScreenPoint(CellCentre(cell));
        const int x = static_cast<int>(std::lround(screen.x));
        const int y = static_cast<int>(std::lround(screen.y));
        return x >= 0 && x < Size && y >= 0 && y < Size && At(pixels, x, y).r > 64;
    }

    Camera* camera = nullptr;
    InstanceGrid* grid = nullptr;
};

TEST_F(InstancedIndirectDrawTest, DrawsTheCountTheKernelWroteNotThePoolFrameAfterFrame) {
    for (const int count : {37, 12}) {
        grid->count = count;
        Frames(1);
        const std::vector<uint8_t> pixels = Pixels();
        int shown = 0;
        for (int cell = 0; cell < Capacity; ++cell) {
            const bool shows = Shows(pixels, cell);
            EXPECT_EQ(shows, cell < count) << "cell " << cell << " of a draw of " << count;
            shown += shows ? 1 : 0;
        }
        EXPECT_EQ(shown, count);
    }
}

// Phones whose vertex shaders may read no storage buffer get the positions as a per-instance attribute
// from the same buffer: the picture is the same, and the material keeps the keyword that picks it.
TEST_F(InstancedIndirectDrawTest, ThePositionsAsAnAttributeDrawTheSamePicture) {
    grid->count = 37;
    renderer.SetPositionsAsAttributes(false);
    Frames(1);
    const std::vector<uint8_t> fromStorage = Pixels();
    renderer.SetPositionsAsAttributes(true);
    Frames(1);
    EXPECT_EQ(Pixels(), fromStorage);
    EXPECT_TRUE(grid->DrawMaterial().IsKeywordEnabled("POSITIONS_ATTRIBUTE"));
    int shown = 0;
    for (int cell = 0; cell < Capacity; ++cell)
        shown += Shows(fromStorage, cell) ? 1 : 0;
    EXPECT_EQ(shown, 37);
}

// Arguments that only the CPU wrote are known without a read-back, and a shader that takes the
// corners as uniforms then gets every instance's corners in one plain draw. It must show the same
// instances with the same corners as the instanced draw that arguments a kernel or a material might
// write still get.
TEST_F(InstancedIndirectDrawTest, CpuWrittenArgumentsDrawAsOneListOfCornersWithTheSamePicture) {
    grid->Owner().SetActive(false);
    CpuWrittenGrid& cpu = Make("Cpu Grid").AddComponent<CpuWrittenGrid>();
    Frames(1);
    const std::vector<uint8_t> asCorners = Pixels();
    cpu.arguments.MayBeWrittenOnTheGpu();
    Frames(1);
    const std::vector<uint8_t> instanced = Pixels();
    int green = 0;
    int red = 0;
    for (size_t i = 0; i < asCorners.size(); i += 4) {
        green += asCorners[i + 1] > 128 && asCorners[i] < 128 ? 1 : 0;
        red += instanced[i] > 128 && instanced[i + 1] < 128 ? 1 : 0;
        ASSERT_EQ(asCorners[i + 1] > 128, instanced[i] > 128)
            << "pixel " << i / 4 << " is covered one way only";
    }
    EXPECT_GT(green, 0);
    EXPECT_EQ(green, red);
    for (int cell = 0; cell < Capacity; ++cell) {
        const glm::vec3 screen = camera->WorldToScreenPoint(CellCentre(cell));
        const auto x = static_cast<int>(std::lround(screen.x));
        const auto y = static_cast<int>(std::lround(screen.y));
        EXPECT_EQ(At(asCorners, x, y).g > 128, cell < cpu.count) << "cell " << cell;
    }
}

TEST_F(InstancedIndirectDrawTest, TheArgumentsTheCpuWroteAreKnownUntilGpuCodeIsGivenTheBuffer) {
    GpuBuffer arguments(1, 5 * sizeof(std::uint32_t), GpuBuffer::Kind::IndirectArguments);
    EXPECT_EQ(
        std::vector<std::uint32_t>(arguments.KnownArguments().begin(), arguments.KnownArguments().end()),
        std::vector<std::uint32_t>(5, 0u));
    const std::uint32_t values[2] = {6u, 1000u};
    arguments.SetData(std::span<const std::uint32_t>(values));
    ASSERT_EQ(arguments.KnownArguments().size(), 5u);
    EXPECT_EQ(arguments.KnownArguments()[1], 1000u);

    GpuBuffer split(1, 5 * sizeof(std::uint32_t), GpuBuffer::Kind::IndirectArguments);
    const std::uint8_t byte = 7;
    split.SetData(&byte, 1, 2);  // half a word: not kept
    EXPECT_TRUE(split.KnownArguments().empty());

    GpuBuffer byKernel(1, 5 * sizeof(std::uint32_t), GpuBuffer::Kind::IndirectArguments);
    ComputeShader shader = ComputeShader::Load("test/InstanceGrid");
    shader.SetBuffer(shader.FindKernel("Layout"), "drawArgs", byKernel);
    EXPECT_TRUE(byKernel.KnownArguments().empty());

    GpuBuffer byMaterial(1, 5 * sizeof(std::uint32_t), GpuBuffer::Kind::IndirectArguments);
    Material::Create("Instanced")->SetBuffer("positionBuffer", &byMaterial);
    EXPECT_TRUE(byMaterial.KnownArguments().empty());
    byMaterial.Create(1, 5 * sizeof(std::uint32_t), GpuBuffer::Kind::IndirectArguments);
    EXPECT_EQ(byMaterial.KnownArguments().size(), 5u);  // new storage, new contents

    EXPECT_TRUE(GpuBuffer(4, 16).KnownArguments().empty());  // structured
}

}  // namespace
}  // namespace engine
