#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

namespace render_testing {

/// Runs a change in its frame step, once: between the frame's start and its drawing.
class ChangeInFrame : public engine::Component {
public:
    std::function<void()> change;

protected:
    void Update() override {
        if (change)
            std::exchange(change, nullptr)();
    }
};

/// A headless 256 x 256 context, an engine and its render system, stepped with a fixed frame time.
class RenderFixture : public ::testing::Test, public testing_support::EngineSteps {
protected:
    static constexpr int Size = 256;

    /// Graphics and the renderer; no interface, input, physics or value animations.
    static engine::EngineContext::Options RendererOnly() {
        engine::EngineContext::Options options = engine::EngineContext::Options::NoSystems();
        options.graphics = engine::EngineContext::Graphics::Headless;
        options.width = Size;
        options.height = Size;
        options.ui = false;
        return options;
    }

    /// The renderer with input and the interface.
    static engine::EngineContext::Options WithInterface() {
        engine::EngineContext::Options options = RendererOnly();
        options.ui = true;
        options.input = true;
        return options;
    }

    RenderFixture() : RenderFixture(RendererOnly()) {}
    explicit RenderFixture(const engine::EngineContext::Options& options) : engineContext(options) {}

    engine::EngineContext engineContext;
    engine::GraphicsContext* context = engineContext.Gpu();
    engine::Engine& engine = engineContext.GetEngine();
    engine::RenderSystem& renderer = *engineContext.Renderer();

    engine::Engine& SteppedEngine() override { return engine; }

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
