/*
 * Checks the parsing of GL version strings, then a headless context's size, clearing, readback and
 * resizing. The context tests also read Screen, which must follow the drawable size both on
 * creation and on resize.
 */
#include "engine/render/GraphicsContext.h"

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Gles.h"

namespace engine {
namespace {

TEST(GraphicsContext, EsVersionReadsOpenGlEsVersionStringsAndRefusesTheOthers) {
    // The expected number is ten times the major version plus the minor, so "3.1" gives 31; 0
    // marks a refused string, including one cut short, empty or null.
    const struct {
        const char* version;
        int expected;
    } cases[] = {
        {"OpenGL ES 3.1 Mesa 22.3.6", 31},
        {"OpenGL ES 3.2 V@0502.0 (GIT@5eaa426211, I07ee46fc66, 1633700387)", 32},
        {"OpenGL ES 3.0", 30},
        {"OpenGL ES 2.0 build 1.13", 20},
        {"4.6 (Core Profile) Mesa 22.3.6", 0},
        {"4.6 (Compatibility Profile) Mesa 22.3.6", 0},
        {"OpenGL ES-CM 1.1 Mesa 22.3.6", 0},
        {"OpenGL ES ", 0},
        {"OpenGL ES 3", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        // A null char pointer must not be streamed, so the message substitutes a word.
        EXPECT_EQ(GraphicsContext::EsVersion(c.version), c.expected) << (c.version ? c.version : "null");
    }
}

TEST(GraphicsContext, HeadlessContextClearsItsFramebufferAndReadsItBackTopRowFirst) {
    auto context = GraphicsContext::CreateHeadless(32, 16);
    ASSERT_TRUE(context->IsHeadless());
    EXPECT_EQ(context->DrawableSize(), glm::ivec2(32, 16));
    EXPECT_EQ(Screen::Width(), 32);
    EXPECT_EQ(Screen::Height(), 16);
    // glGetString needs a current context, so this also relies on CreateHeadless having made its
    // own current.
    EXPECT_GE(GraphicsContext::EsVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION))), 31);

    glBindFramebuffer(GL_FRAMEBUFFER, context->Framebuffer());
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Only the bottom row red: it must come out last.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom and glClear obeys the scissor box, so only y = 0 turns red.
    glScissor(0, 0, 32, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::vector<std::uint8_t> pixels;
    context->ReadPixels(pixels);
    ASSERT_EQ(pixels.size(), 32u * 16u * 4u);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255);
    // Fifteen rows of 32 pixels at 4 bytes each: byte 1920 starts the sixteenth and last row.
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
    EXPECT_EQ(pixels.size(), 20u * 10u * 4u);
    // GL holds an error until it is queried, so one left unread by the resize or the readback
    // shows here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
