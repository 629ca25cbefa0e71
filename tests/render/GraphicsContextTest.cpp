/*
 * Creates contexts without a window and checks that the drawable size, the global screen size and
 * the pixels read back agree, both after creation and after a resize.
 */
#include "engine/render/GraphicsContext.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "engine/core/Screen.h"

namespace engine {
namespace {

TEST(GraphicsContext, HeadlessContextClearsItsFramebufferAndReadsItBackTopRowFirst) {
    auto context = GraphicsContext::CreateHeadless(32, 16);
    ASSERT_TRUE(context->IsHeadless());
    EXPECT_EQ(context->DrawableSize(), glm::ivec2(32, 16));
    EXPECT_EQ(Screen::Width(), 32);
    EXPECT_EQ(Screen::Height(), 16);
    EXPECT_GE(epoxy_gl_version(), 31);

    glBindFramebuffer(GL_FRAMEBUFFER, context->Framebuffer());
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Only the bottom row red: it must come out last.
    glEnable(GL_SCISSOR_TEST);
    // The scissor box limits glClear too, and GL counts rows from the bottom, so only row 0 turns
    // red over the blue.
    glScissor(0, 0, 32, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::vector<std::uint8_t> pixels;
    context->ReadPixels(pixels);
    ASSERT_EQ(pixels.size(), 32u * 16u * 4u);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255);
    // Four bytes a pixel and 32 pixels a row put the sixteenth row at byte 1920; its red there
    // proves that the rows come out top first.
    const size_t lastRow = 15u * 32u * 4u;
    EXPECT_EQ(pixels[lastRow + 0], 255);
    EXPECT_EQ(pixels[lastRow + 2], 0);
}

TEST(GraphicsContext, HeadlessResizeMakesANewFramebufferOfThatSize) {
    auto context = GraphicsContext::CreateHeadless(8, 8);
    context->Resize(20, 10);
    EXPECT_EQ(context->DrawableSize(), glm::ivec2(20, 10));
    EXPECT_EQ(Screen::Width(), 20);
    std::vector<std::uint8_t> pixels;
    context->ReadPixels(pixels);
    // The byte count follows the new size, 800 instead of the 256 of an 8 by 8 frame.
    EXPECT_EQ(pixels.size(), 20u * 10u * 4u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
