#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/EngineContext.h"
#include "engine/render/Gles.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/GraphicsContext.h"

namespace testing_support {

/// A headless GL context on Mesa for every test of the suite. The tests' shaders and buffers are
/// locals, so they are gone before the context.
class GpuTest : public ::testing::Test {
protected:
    static constexpr int FrameWidth = 128;
    static constexpr int FrameHeight = 128;

    static void SetUpTestSuite() {
        engine::EngineContext::Options options = engine::EngineContext::Options::NoSystems();
        options.graphics = engine::EngineContext::Graphics::Headless;
        options.width = FrameWidth;
        options.height = FrameHeight;
        options.ui = false;
        owner = std::make_unique<engine::EngineContext>(options);
        context = owner->Gpu();
    }
    static void TearDownTestSuite() {
        context = nullptr;
        owner.reset();
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    template <class T>
    static std::vector<T> Read(const engine::GpuBuffer& buffer) {
        std::vector<T> values(buffer.SizeBytes() / sizeof(T));
        buffer.GetData(values.data(), values.size() * sizeof(T));
        return values;
    }

    static inline std::unique_ptr<engine::EngineContext> owner;
    static inline engine::GraphicsContext* context = nullptr;
};

}  // namespace testing_support
