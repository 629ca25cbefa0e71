#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

namespace render_testing {

/// A headless 256 x 256 context, an engine and its render system, stepped with a fixed frame time.
class RenderFixture : public ::testing::Test, public testing_support::EngineSteps {
protected:
    static constexpr int Size = 256;

    std::unique_ptr<engine::GraphicsContext> context = engine::GraphicsContext::CreateHeadless(Size, Size);
    engine::Engine engine;
    engine::RenderSystem renderer{*context};

    engine::Engine& SteppedEngine() override { return engine; }

    RenderFixture() { engine.AddSystem(renderer); }
    ~RenderFixture() override { engine.RemoveSystem(renderer); }

    engine::SceneObject& Make(const std::string& name) { return engine.ActiveScene().CreateObject(name); }
    std::vector<uint8_t> Pixels() const {
        std::vector<uint8_t> pixels;
        context->ReadPixels(pixels);
        return pixels;
    }
    /// RGBA of the pixel at screen point (x, y), origin bottom-left.
    static glm::ivec4 At(const std::vector<uint8_t>& pixels, int x, int y) {
        const size_t i = (static_cast<size_t>(Size - 1 - y) * Size + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
};

}  // namespace render_testing
