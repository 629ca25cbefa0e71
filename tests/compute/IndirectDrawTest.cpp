// A kernel decides how many instances an indirect draw makes and where they go; the CPU never sees
// the count. The draw is plain GL here so that the test holds compute to account on its own.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GpuTest.h"
#include "engine/compute/ComputeShader.h"

namespace engine {
namespace {

using IndirectDrawTest = testing_support::GpuTest;

// Uses EXPECT rather than ASSERT because gtest's fatal checks need a function that returns void. A
// failed compile therefore fails the test but still returns the shader name, which the caller must
// delete.
GLuint Compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return shader;
}

/// Draws each instance as the one pixel whose corner the instance's vec4 gives.
GLuint PixelProgram() {
    // Cell and corner add up in pixels, and the division maps them to clip space. With a 128 wide
    // frame, cell x 3 spans 3/128*2-1 to 4/128*2-1, which the viewport turns back into 3 to 4, so
    // the quad covers just the pixel centre at 3.5.
    const char* vertex =
        "#version 310 es\n"
        "layout(location = 0) in vec2 corner;\n"
        "layout(location = 1) in vec4 cell;\n"
        "uniform vec2 frameSize;\n"
        "void main() { gl_Position = vec4((cell.xy + corner) / frameSize * 2.0 - 1.0, 0.0, 1.0); }\n";
    const char* fragment =
        "#version 310 es\n"
        "precision mediump float;\n"
        "out vec4 color;\n"
        "void main() { color = vec4(1.0); }\n";
    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return program;
}

TEST_F(IndirectDrawTest, TheInstanceCountWrittenByAKernelDrawsExactlyTheChosenItems) {
    constexpr int Items = FrameWidth * FrameHeight;
    // The comparison is strict, so values 0 to 36 out of 0 to 999 pass: about 3.7 percent, or some
    // 600 of the 16384 items.
    constexpr std::uint32_t Threshold = 37;
    std::mt19937 random(7u);
    std::uniform_int_distribution<std::uint32_t> value(0, 999);
    std::vector<std::uint32_t> values(Items);
    for (std::uint32_t& v : values)
        v = value(random);

    ComputeShader shader = ComputeShader::Load("test/Particles");
    const int kernel = shader.FindKernel("Compact");
    GpuBuffer valueBuffer(Items, sizeof(std::uint32_t));
    valueBuffer.SetData(std::span<const std::uint32_t>(values));
    GpuBuffer positions(Items, sizeof(glm::vec4));
    GpuBuffer args(1, 5 * sizeof(std::uint32_t), GpuBuffer::Kind::IndirectArguments);
    const std::array<std::uint32_t, 5> initialArgs{6, 0, 0, 0, 0};  // a quad's indices, no instances yet
    args.SetData(std::span<const std::uint32_t>(initialArgs));
    shader.SetBuffer(kernel, "values", valueBuffer);
    shader.SetBuffer(kernel, "positions", positions);
    shader.SetBuffer(kernel, "drawArgs", args);
    shader.SetInt("numParticles", Items);
    shader.SetInt("width", FrameWidth);
    shader.SetInt("threshold", static_cast<int>(Threshold));
    // The group count rounds up so that a remainder below 128 items would still get a group; 16384
    // items give exactly 128.
    shader.Dispatch(kernel, (Items + 127) / 128, 1, 1);

    const GLuint program = PixelProgram();
    GLuint vertexArray = 0;
    std::array<GLuint, 2> buffers{};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers.data());
    // Must be bound before the setup below, since it records the attribute pointers and the index
    // buffer.
    glBindVertexArray(vertexArray);
    const std::array<float, 8> corners{0, 0, 1, 0, 1, 1, 0, 1};
    const std::array<std::uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices.data(), GL_STATIC_DRAW);
    // glVertexAttribPointer captures whichever buffer is bound at the call, so this makes
    // attribute 1 read the kernel's output directly, with no copy through the CPU.
    glBindBuffer(GL_ARRAY_BUFFER, positions.GlName());
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Advances the cell once per instance; otherwise each corner of the quad would fetch a
    // different cell.
    glVertexAttribDivisor(1, 1);

    glBindFramebuffer(GL_FRAMEBUFFER, context->Framebuffer());
    glViewport(0, 0, FrameWidth, FrameHeight);
    // The context is shared by the whole suite, so the state that could hide or tint a quad is set
    // explicitly.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "frameSize"), FrameWidth, FrameHeight);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, args.GlName());
    // With an indirect buffer bound, the null pointer means byte offset 0 into it.
    glDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    glBindVertexArray(0);

    std::vector<std::uint8_t> rgba;
    context->ReadPixels(rgba);
    int chosen = 0;
    for (int i = 0; i < Items; ++i) {
        const int x = i % FrameWidth;
        // Item 130, for example, has x 2 and lies one row above the bottom, so it is looked up in
        // row 126.
        const int row = FrameHeight - 1 - i / FrameWidth;  // ReadPixels starts at the top
        const bool lit = rgba[static_cast<size_t>((row * FrameWidth + x) * 4)] == 255;
        const bool wanted = values[static_cast<size_t>(i)] < Threshold;
        chosen += wanted ? 1 : 0;
        // Comparing both ways catches stray pixels as well as missing ones.
        ASSERT_EQ(lit, wanted) << "item " << i;
    }
    // Without a chosen item, a black frame would satisfy the loop above.
    EXPECT_GT(chosen, 0);
    std::array<std::uint32_t, 5> finalArgs{};
    args.GetData(finalArgs.data(), sizeof(finalArgs));
    // Two instances on the same pixel would look right in the picture; only the count shows them.
    EXPECT_EQ(finalArgs, (std::array<std::uint32_t, 5>{6, static_cast<std::uint32_t>(chosen), 0, 0, 0}));

    glDeleteBuffers(2, buffers.data());
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
}

}  // namespace
}  // namespace engine
