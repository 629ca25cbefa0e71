/*
 * Loads compute shaders from assets or inline source, runs their kernels on a real GL context and
 * reads the results back from buffers to compare them with values worked out in C++. The usual
 * path is load, find a kernel, bind buffers and textures to that kernel, set parameters on the
 * shader, dispatch, read. Bindings belong to one kernel, while parameters reach the kernels that
 * declare them. Misuse such as an unset buffer or a wrong stride is logged and the step is
 * skipped, which the tests verify through LogCapture and the dispatch count of RenderStats; load
 * errors throw instead.
 */
#include "engine/EngineContext.h"
#include "engine/compute/ComputeShader.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "GpuTest.h"
#include "engine/core/Log.h"
#include "engine/render/GpuCapabilities.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/services/ResourceError.h"

namespace engine {
namespace {

using ComputeShaderTest = testing_support::GpuTest;

/// The record of test/Particles.comp.
struct Particle {
    // Seven plain floats and no vec3, so that the record is tightly packed on both sides; a vec3
    // would be aligned to 16 bytes in std430 and change the stride.
    float px, py, pz;
    float vx, vy, vz;
    float alpha;
};
// This size is the stride given to GpuBuffer, and the absence of padding lets two particle arrays
// be compared with memcmp.
static_assert(sizeof(Particle) == 28);

// The values are both fed to the C++ reference and set as uniforms, so the two sides cannot drift
// apart. The w of gravity is not used by the reference.
struct Law {
    float deltaTime = 1.0f / 60.0f;
    glm::vec4 gravity{0.5f, -9.81f, 0.25f, 0.0f};
    float damping = 0.99f;
    float size = 0.25f;
    float fadeRate = 0.3f;
};

/// The C++ copy of kernel Integrate, operation for operation.
Particle Integrate(Particle p, const Law& law) {
    // Velocity is updated before position, and the position step uses the new velocity. From rest,
    // vy becomes (0 - 9.81 / 60) * 0.99, about -0.1619, and py then falls by about 0.0027 in the
    // same step. Swapping the two would give a different law.
    p.vx = (p.vx + law.gravity.x * law.deltaTime) * law.damping;
    p.vy = (p.vy + law.gravity.y * law.deltaTime) * law.damping;
    p.vz = (p.vz + law.gravity.z * law.deltaTime) * law.damping;
    p.px = p.px + p.vx * law.deltaTime;
    p.py = p.py + p.vy * law.deltaTime;
    p.pz = p.pz + p.vz * law.deltaTime;
    // Alpha falls by 0.3 / 60 = 0.005 a step and stops at zero, so 0.003 becomes 0 and not -0.002.
    p.alpha = std::max(p.alpha - law.fadeRate * law.deltaTime, 0.0f);
    return p;
}

/// Mesa's llvmpipe matches the reference bit for bit. GLSL ES 3.10 still lets a compiler fuse a
/// product into the following sum (there is no `precise` before 3.20), which rounds once where C++
/// rounds twice; such a result is off by less than an ulp of the larger operand. So each value may
/// be two ulps of the larger of its old and new magnitude away; anything beyond is another law.
void ExpectWithinRounding(float gpu, float reference, float previous, const char* what, int item) {
    // The old value counts as well because a sum can cancel: when 1.0 moves to nearly 0, the
    // rounding error has the size that belongs to 1.0.
    const float scale = std::max(std::abs(reference), std::abs(previous));
    // The distance to the next larger float, about 1.2e-7 at 1.0, so the tolerance there is about
    // 2.4e-7. It stays above zero even for a scale of 0.
    const float ulp = std::nextafter(scale, INFINITY) - scale;
    EXPECT_LE(std::abs(gpu - reference), 2.0f * ulp)
        << what << " of particle " << item << ": " << gpu << " vs " << reference;
}

TEST_F(ComputeShaderTest, KernelsAreNumberedInFileOrderWithTheirDeclaredGroupSizes) {
    const ComputeShader shader = ComputeShader::Load("test/Particles");
    EXPECT_EQ(shader.Name(), "compute/test/Particles.comp");
    ASSERT_EQ(shader.KernelCount(), 3);
    struct Expected {
        const char* name;
        std::array<std::uint32_t, 3> size;  // the local_size lines of the asset
    };
    const std::array<Expected, 3> expected{
        {{"Integrate", {64, 1, 1}}, {"Count", {8, 4, 2}}, {"Compact", {128, 1, 1}}}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(expected[static_cast<size_t>(k)].name);
        EXPECT_EQ(shader.FindKernel(expected[static_cast<size_t>(k)].name), k);
        EXPECT_EQ(shader.KernelName(k), expected[static_cast<size_t>(k)].name);
        std::array<std::uint32_t, 3> size{};
        shader.GetKernelThreadGroupSizes(k, size[0], size[1], size[2]);
        EXPECT_EQ(size, expected[static_cast<size_t>(k)].size);
    }
    // Kernel names are case-sensitive, and an unknown name gives -1 instead of throwing.
    EXPECT_EQ(shader.FindKernel("integrate"), -1);
    std::uint32_t x = 0, y = 0, z = 0;
    // Index 3 is one past the last kernel. A default-constructed shader has no kernels, so even
    // index 0 is out of range for it.
    EXPECT_THROW(shader.GetKernelThreadGroupSizes(3, x, y, z), std::out_of_range);
    EXPECT_THROW(ComputeShader().GetKernelThreadGroupSizes(0, x, y, z), std::out_of_range);
}

TEST_F(ComputeShaderTest, LoadFaultsSayWhatAndWhere) {
    EXPECT_THROW(ComputeShader::Load("test/Missing"), ResourceError);
    // The first kernel is valid, so the message must name the second. The expected position 0:7
    // counts from the top of the whole source, where the undeclared name stands on the seventh
    // line, and not from the start of the kernel.
    const std::string badKernel =
        "#version 310 es\n"
        "#pragma kernel Fine\n"
        "layout(local_size_x = 1) in;\n"
        "void main() {}\n"
        "#pragma kernel Broken\n"
        "layout(local_size_x = 1) in;\n"
        "void main() { undeclared = 1; }\n";
    // Neither block has a binding qualifier, so GLSL ES puts both at binding 0, where one buffer
    // would replace the other. Loading must reject this although the code itself is valid GLSL.
    const std::string sharedBinding =
        "#version 310 es\n"
        "buffer first { uint a[]; };\n"
        "buffer second { uint b[]; };\n"
        "#pragma kernel Copy\n"
        "layout(local_size_x = 1) in;\n"
        "void main() { b[0] = a[0]; }\n";
    struct Case {
        std::string source;
        std::vector<std::string> message;
    };
    // The messages are matched in pieces, so that the driver's wording and the order of the two
    // buffer names do not matter.
    const std::vector<Case> cases{
        {badKernel, {"inline, kernel Broken", "0:7"}},
        {sharedBinding, {"inline, kernel Copy: buffers ", "first", "second", "share binding 0"}},
    };
    for (const Case& c : cases) {
        try {
            ComputeShader::FromSource(c.source, "inline");
            // Reached when no exception was thrown. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "compiled:\n" << c.source;
        } catch (const GraphicsError& error) {
            for (const std::string& part : c.message) {
                EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
            }
        }
    }
}

TEST_F(ComputeShaderTest, IntegrateKernelFollowsTheCppLawOnThousandsOfParticles) {
    constexpr int Count = 5000;  // not a multiple of the 64 threads of a group
    // A fixed seed repeats the same particles from run to run, so a failing index can be looked at
    // again.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> position(-10.0f, 10.0f);
    std::uniform_real_distribution<float> velocity(-5.0f, 5.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Particle> particles(Count);
    for (Particle& p : particles) {
        p = {position(random), position(random), position(random), velocity(random),
             velocity(random), velocity(random), unit(random)};
    }

    ComputeShader shader = ComputeShader::Load("test/Particles");
    const int kernel = shader.FindKernel("Integrate");
    GpuBuffer particleBuffer(Count, sizeof(Particle));
    // One vec4 per particle for drawing: the position in xyz and size times alpha in w.
    GpuBuffer positionBuffer(Count, sizeof(glm::vec4));
    particleBuffer.SetData(std::span<const Particle>(particles));
    shader.SetBuffer(kernel, "particles", particleBuffer);
    shader.SetBuffer(kernel, "positions", positionBuffer);
    const Law law;
    shader.SetInt("numParticles", Count);
    shader.SetFloat("deltaTime", law.deltaTime);
    shader.SetVector("gravity", law.gravity);
    shader.SetFloat("damping", law.damping);
    shader.SetFloat("size", law.size);
    shader.SetFloat("fadeRate", law.fadeRate);
    shader.SetBool("frozen", false);

    // Each step is checked from the GPU's own previous state, so rounding differences cannot add up.
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Rounding up gives 5063 / 64 = 79 groups, which run 5056 threads. The kernel must skip
        // the last 56 by comparing with numParticles, as the buffers have no entries for them.
        shader.Dispatch(kernel, (Count + 63) / 64, 1, 1);
        const std::vector<Particle> gpu = Read<Particle>(particleBuffer);
        const std::vector<glm::vec4> drawn = Read<glm::vec4>(positionBuffer);
        for (int i = 0; i < Count; ++i) {
            const Particle& old = particles[static_cast<size_t>(i)];
            const Particle ref = Integrate(old, law);
            const Particle& got = gpu[static_cast<size_t>(i)];
            ExpectWithinRounding(got.vx, ref.vx, old.vx, "vx", i);
            ExpectWithinRounding(got.vy, ref.vy, old.vy, "vy", i);
            ExpectWithinRounding(got.vz, ref.vz, old.vz, "vz", i);
            ExpectWithinRounding(got.px, ref.px, old.px, "px", i);
            ExpectWithinRounding(got.py, ref.py, old.py, "py", i);
            ExpectWithinRounding(got.pz, ref.pz, old.pz, "pz", i);
            ExpectWithinRounding(got.alpha, ref.alpha, old.alpha, "alpha", i);
            const glm::vec4 entry = drawn[static_cast<size_t>(i)];
            // Compared exactly, because it is derived from the GPU's own particle and not from the
            // reference: the position is a plain copy and the w a single product.
            EXPECT_EQ(entry, glm::vec4(got.px, got.py, got.pz, law.size * got.alpha)) << "particle " << i;
            // Stops at the first bad particle; a wrong law would otherwise print thousands of
            // failures.
            if (testing::Test::HasFailure())
                return;
        }
        particles = gpu;
    }

    // A frozen dispatch still runs but has to leave the particles bit for bit as they were.
    shader.SetBool("frozen", true);
    shader.Dispatch(kernel, (Count + 63) / 64, 1, 1);
    const std::vector<Particle> frozen = Read<Particle>(particleBuffer);
    EXPECT_EQ(std::memcmp(frozen.data(), particles.data(), sizeof(Particle) * Count), 0);
}

TEST_F(ComputeShaderTest, ADispatchOverCountsThatAreNotGroupMultiplesTouchesEachItemOnce) {
    ComputeShader shader = ComputeShader::Load("test/Particles");
    const int kernel = shader.FindKernel("Count");
    std::uint32_t gx = 0, gy = 0, gz = 0;
    // The sizes are 8, 4 and 2, so most of the cases below leave a partly filled group on some
    // axis.
    shader.GetKernelThreadGroupSizes(kernel, gx, gy, gz);
    const std::vector<std::array<int, 3>> cases{{100, 1, 1}, {13, 7, 3}, {64, 4, 2}, {1, 1, 1}, {9, 5, 17}};
    for (const std::array<int, 3>& dims : cases) {
        SCOPED_TRACE(std::to_string(dims[0]) + " x " + std::to_string(dims[1]) + " x " +
                     std::to_string(dims[2]));
        // Each axis is rounded up by itself. For 13 x 7 x 3 that is 2 x 2 x 2 groups of 64
        // threads: 512 threads for 273 items, so 239 threads must do nothing.
        const std::array<int, 3> groups{(dims[0] + static_cast<int>(gx) - 1) / static_cast<int>(gx),
                                        (dims[1] + static_cast<int>(gy) - 1) / static_cast<int>(gy),
                                        (dims[2] + static_cast<int>(gz) - 1) / static_cast<int>(gz)};
        const int items = dims[0] * dims[1] * dims[2];
        // Room for every thread that runs, so that an unguarded one would show.
        const int threads = groups[0] * groups[1] * groups[2] * static_cast<int>(gx * gy * gz);
        // New buffers for each size keep the marks of the previous case from being counted again.
        GpuBuffer touched(threads, sizeof(std::uint32_t));
        GpuBuffer counter(1, sizeof(std::uint32_t));
        shader.SetBuffer(kernel, "touched", touched);
        shader.SetBuffer(kernel, "counter", counter);
        shader.SetInts("dimensions", dims);

        // Resets the count, so the 1 below stands for this dispatch alone.
        RenderStats::BeginFrame();
        shader.Dispatch(kernel, groups[0], groups[1], groups[2]);
        EXPECT_EQ(RenderStats::ComputeDispatches(), 1);

        // The total alone could hide one item done twice and another missed; the marks below
        // settle that item by item.
        EXPECT_EQ(Read<std::uint32_t>(counter)[0], static_cast<std::uint32_t>(items));
        const std::vector<std::uint32_t> marks = Read<std::uint32_t>(touched);
        for (int i = 0; i < threads; ++i) {
            // Items are numbered without gaps, so the first `items` marks are 1 and the rest of
            // the room stays 0.
            ASSERT_EQ(marks[static_cast<size_t>(i)], i < items ? 1u : 0u) << "item " << i;
        }
    }
}

TEST_F(ComputeShaderTest, ParametersReachTheUniformsOfEveryKindAndEveryKernelThatHasThem) {
    ComputeShader shader = ComputeShader::Load("test/Echo");
    GpuBuffer echo(16, sizeof(std::uint32_t));
    // Buffers are bound per kernel, so both kernels need the call, while the parameters set below
    // are given once for the whole shader.
    shader.SetBuffer(0, "echo", echo);
    shader.SetBuffer(1, "echo", echo);
    const std::array<int, 3> ints{10, -20, 30};
    const std::array<int, 2> int2{3, 4};
    shader.SetInt("intValue", -7);
    shader.SetFloat("floatValue", 1.5f);
    shader.SetVector("vectorValue", {1.0f, 2.0f, 3.0f, 4.0f});
    // Four components are given to a uniform whose third one, 7, is echoed; the fourth, 8, does
    // not appear in the results.
    shader.SetVector("vector3Value", {5.0f, 6.0f, 7.0f, 8.0f});
    shader.SetInts("intsValue", ints);
    shader.SetInts("int2Value", int2);
    shader.SetBool("boolValue", true);
    shader.SetInt("uintValue", 42);
    // A name that no kernel declares is passed over and does not disturb the other parameters.
    shader.SetFloat("notInTheShader", 9.0f);
    shader.Dispatch(0, 1, 1, 1);

    const std::vector<std::uint32_t> words = Read<std::uint32_t>(echo);
    // The echo buffer holds raw words, so floats are compared by their bits and the negative
    // integers in their unsigned form.
    const std::vector<std::uint32_t> expected{static_cast<std::uint32_t>(-7),
                                              std::bit_cast<std::uint32_t>(1.5f),
                                              std::bit_cast<std::uint32_t>(1.0f),
                                              std::bit_cast<std::uint32_t>(2.0f),
                                              std::bit_cast<std::uint32_t>(3.0f),
                                              std::bit_cast<std::uint32_t>(4.0f),
                                              std::bit_cast<std::uint32_t>(7.0f),
                                              10u,
                                              static_cast<std::uint32_t>(-20),
                                              30u,
                                              4u,
                                              1u,
                                              42u};
    // The buffer has 16 words but 13 are expected, so the tail is left out of the comparison.
    EXPECT_EQ(std::vector<std::uint32_t>(words.begin(), words.begin() + 13), expected);

    shader.SetInt("intValue", 5);
    shader.Dispatch(1, 1, 1, 1);
    // The second kernel writes 1000 plus intValue. The 1005 shows that a value set after the first
    // kernel ran reaches the other kernel too.
    EXPECT_EQ(Read<std::uint32_t>(echo)[0], 1005u);
}

TEST_F(ComputeShaderTest, AParameterOfTheWrongKindIsReportedAndNotApplied) {
    ComputeShader shader = ComputeShader::Load("test/Echo");
    GpuBuffer echo(16, sizeof(std::uint32_t));
    shader.SetBuffer(1, "echo", echo);
    // Capturing starts after the load, so the log holds what the setters say.
    LogCapture log;
    shader.SetFloat("intValue", 2.0f);
    EXPECT_TRUE(
        log.Contains("compute shader \"compute/test/Echo.comp\", kernel EchoInt: uniform intValue cannot be "
                     "set as a float"));
    shader.Dispatch(1, 1, 1, 1);
    // 1000 plus 0: the rejected float left the integer uniform at its initial zero and was not
    // converted to 2.
    EXPECT_EQ(Read<std::uint32_t>(echo)[0], 1000u);
    shader.SetInt("intValue", 2);  // the right kind again
    shader.Dispatch(1, 1, 1, 1);
    EXPECT_EQ(Read<std::uint32_t>(echo)[0], 1002u);
}

TEST_F(ComputeShaderTest, ACopyKeepsItsOwnParametersAndBindingsOnTheSharedPrograms) {
    ComputeShader original = ComputeShader::Load("test/Echo");
    GpuBuffer first(16, sizeof(std::uint32_t));
    GpuBuffer second(16, sizeof(std::uint32_t));
    original.SetBuffer(0, "echo", first);
    original.SetInt("intValue", 1);

    // Copying shares the compiled programs, but parameters and bindings become separate from here
    // on.
    ComputeShader copy = original;
    copy.SetInt("intValue", 2);
    copy.SetBuffer(0, "echo", second);

    // Each dispatch follows one by the other, whose values are left in the shared program.
    copy.Dispatch(0, 1, 1, 1);
    original.Dispatch(0, 1, 1, 1);
    EXPECT_EQ(Read<std::uint32_t>(first)[0], 1u);
    EXPECT_EQ(Read<std::uint32_t>(second)[0], 2u);

    // Changing the original after the copy must not reach the copy, which still writes its own 2.
    original.SetInt("intValue", 3);
    original.Dispatch(0, 1, 1, 1);
    copy.Dispatch(0, 1, 1, 1);
    EXPECT_EQ(Read<std::uint32_t>(first)[0], 3u);
    EXPECT_EQ(Read<std::uint32_t>(second)[0], 2u);

    // A copy made later starts from the values of that moment.
    ComputeShader assigned;
    assigned = original;
    GpuBuffer third(16, sizeof(std::uint32_t));
    // A buffer of its own keeps the result apart from the one that `original` wrote into `first`.
    assigned.SetBuffer(0, "echo", third);
    assigned.Dispatch(0, 1, 1, 1);
    EXPECT_EQ(Read<std::uint32_t>(third)[0], 3u);
}

TEST_F(ComputeShaderTest, AKernelWithAnUnsetBufferIsNotDispatched) {
    ComputeShader shader = ComputeShader::Load("test/Echo");
    LogCapture log;
    RenderStats::BeginFrame();
    shader.Dispatch(0, 1, 1, 1);
    // The refused dispatch is not counted, so the statistics show work that was really submitted.
    EXPECT_EQ(RenderStats::ComputeDispatches(), 0);
    EXPECT_TRUE(
        log.Contains("Error: compute shader \"compute/test/Echo.comp\", kernel Echo: buffer echo is not set; "
                     "not dispatched"));
}

TEST_F(ComputeShaderTest, AStructuredBufferWhoseStrideIsNotTheShadersIsRefused) {
    // vec3 members pad to 16 bytes in std430: this record is 32 bytes, not the 28 of three, three
    // and one floats.
    const std::string source =
        "#version 310 es\n"
        "struct Padded { vec3 position; vec3 velocity; float alpha; };\n"
        "layout(std430, binding = 0) buffer particles { Padded items[]; };\n"
        "#pragma kernel Fade\n"
        "layout(local_size_x = 64) in;\n"
        "void main() { items[gl_GlobalInvocationID.x].alpha *= 0.5; }\n";
    // Building succeeds, as the layout is legal GLSL; the mismatch can be seen first when a buffer
    // with its own stride is given.
    ComputeShader shader = ComputeShader::FromSource(source, "inline");
    GpuBuffer scalar(64, 28);
    LogCapture log;
    shader.SetBuffer(0, "particles", scalar);
    EXPECT_TRUE(log.Contains(
        "Error: compute shader \"inline\", kernel Fade: buffer particles has 32-byte elements in "
        "the shader but a stride of 28 bytes; not bound"));
    // The refused buffer left the slot unset, so the dispatch is skipped as well. Running it with
    // a stride of 28 would make the shader read records at the wrong offsets.
    RenderStats::BeginFrame();
    shader.Dispatch(0, 1, 1, 1);
    EXPECT_EQ(RenderStats::ComputeDispatches(), 0);

    // With the padded stride the same kernel runs. The count was not reset in between, so the 1
    // also confirms that the earlier attempt added nothing.
    GpuBuffer padded(64, 32);
    shader.SetBuffer(0, "particles", padded);
    shader.Dispatch(0, 1, 1, 1);
    EXPECT_EQ(RenderStats::ComputeDispatches(), 1);
}

TEST_F(ComputeShaderTest, AnImageWrittenByOneKernelAndChangedInPlaceBySecondIsSampledByAThird) {
    constexpr int Width = 13;
    constexpr int Height = 9;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Image access in OpenGL ES 3.1 requires immutable storage, which glTexStorage2D gives and
    // glTexImage2D does not.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, Width, Height);
    // Core OpenGL ES cannot filter 32-bit float textures linearly, and with the default filters
    // this texture would be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    {
        // This scope ends the shader and its buffer before the texture is deleted. The texture is
        // passed as a bare GL name and stays owned by the test.
        ComputeShader shader = ComputeShader::Load("test/Image");
        const int gradient = shader.FindKernel("Gradient");
        const int invert = shader.FindKernel("Invert");
        const int sample = shader.FindKernel("Sample");
        GpuBuffer samples(Width * Height, sizeof(glm::vec4));
        shader.SetTexture(gradient, "Target", texture, GL_TEXTURE_2D, GL_RGBA32F);
        // GLSL ES 3.10 lets one image be both read and written just in the single-channel 32-bit
        // formats. Changing an RGBA32F image in place therefore takes a read-only and a write-only
        // uniform, and this one call serves both.
        shader.SetTexture(invert, "Target", texture, GL_TEXTURE_2D, GL_RGBA32F);  // also Target_in
        shader.SetTexture(sample, "Source", texture, GL_TEXTURE_2D, GL_RGBA32F);
        shader.SetBuffer(sample, "samples", samples);
        shader.SetInt("width", Width);
        shader.SetInt("height", Height);
        // The three dispatches form a chain in which each needs the finished output of the one
        // before. The test issues no barrier of its own, so the ordering is left to ComputeShader.
        shader.Dispatch(gradient, 2, 2, 1);
        shader.Dispatch(invert, 2, 2, 1);
        shader.Dispatch(sample, 2, 2, 1);

        const std::vector<glm::vec4> read = Read<glm::vec4>(samples);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const glm::vec4 written(static_cast<float>(x), static_cast<float>(y),
                                        static_cast<float>(x * y), 1.0f);
                // The inversion covers all four channels: texel (3, 2) is written as (3, 2, 6, 1)
                // and read back as (97, 98, 94, 99).
                ASSERT_EQ(read[static_cast<size_t>(x + y * Width)], glm::vec4(100.0f) - written)
                    << x << ", " << y;
            }
        }

        LogCapture log;
        // The same 2D texture declared as 3D is refused when it is set, before any dispatch could
        // use it.
        shader.SetTexture(gradient, "Target", texture, GL_TEXTURE_3D, GL_RGBA32F);
        EXPECT_TRUE(log.Contains("texture Target is of another dimension than the texture given; not bound"));
    }
    glDeleteTextures(1, &texture);
}

TEST_F(ComputeShaderTest, RenderTexturesAreWrittenAsLayeredImagesAndTexturesAreSampled) {
    // A one-channel half-float volume, as the utility layer makes them; random write keeps it at
    // full float precision, the only one-channel float image GLSL ES 3.10 can store.
    RenderTextureDescriptor descriptor;
    // Three different extents, so that a mix-up of two axes would give wrong voxels.
    descriptor.width = 5;
    descriptor.height = 6;
    descriptor.volumeDepth = 7;
    descriptor.dimension = TextureDimension::Tex3D;
    descriptor.format = RenderTextureFormat::RHalf;
    descriptor.enableRandomWrite = true;
    RenderTexture volume(descriptor);
    ComputeShader shader = ComputeShader::Load("test/Image");
    const int fill = shader.FindKernel("FillVolume");
    const int sample = shader.FindKernel("SampleVolume");
    GpuBuffer samples(5 * 6 * 7, sizeof(glm::vec4));
    shader.SetTexture(fill, "Volume", volume);
    shader.SetTexture(sample, "VolumeSource", volume);
    shader.SetBuffer(sample, "samples", samples);
    shader.SetInt("width", 5);
    shader.SetInt("height", 6);
    shader.SetInt("depth", 7);
    shader.Dispatch(fill, 2, 2, 2);
    shader.Dispatch(sample, 2, 2, 2);
    const std::vector<glm::vec4> voxels = Read<glm::vec4>(samples);
    for (int z = 0; z < 7; ++z) {
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 5; ++x) {
                // The fill value is unique to its voxel, for example 654 at (4, 5, 6), so a
                // swapped layer or row is noticed. One component is compared because the volume
                // has one channel.
                ASSERT_EQ(voxels[static_cast<size_t>(x + 5 * (y + 6 * z))].x,
                          static_cast<float>(x + 10 * y + 100 * z))
                    << x << ", " << y << ", " << z;
            }
        }
    }

    // An image file's texture is only sampled: rows from the bottom, as GL stores them.
    std::vector<std::uint8_t> rgba;
    // Both channels stay within a byte: i reaches 29, giving 232 and 226, and no two texels are
    // alike.
    for (int i = 0; i < 5 * 6; ++i) {
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(i * 8), static_cast<std::uint8_t>(255 - i), 0, 255});
    }
    Texture2D map(5, 6, rgba);
    const int sample2D = shader.FindKernel("Sample");
    // The width and height parameters still hold 5 and 6 from the volume, which is also the size
    // of this texture.
    shader.SetTexture(sample2D, "Source", map);
    shader.SetBuffer(sample2D, "samples", samples);
    // The buffer still has room for 210 entries; this dispatch is checked on the first 30.
    shader.Dispatch(sample2D, 1, 1, 1);
    const std::vector<glm::vec4> texels = Read<glm::vec4>(samples);
    for (int i = 0; i < 5 * 6; ++i) {
        // Normalised bytes come back as floats within rounding of n / 255.
        const glm::vec4 bytes = glm::round(texels[static_cast<size_t>(i)] * 255.0f);
        ASSERT_EQ(bytes, glm::vec4(static_cast<float>(i * 8), static_cast<float>(255 - i), 0.0f, 255.0f))
            << "texel " << i;
    }

    LogCapture log;
    const int gradient = shader.FindKernel("Gradient");
    shader.SetTexture(gradient, "Target", map);
    // Created without random write, so it can be drawn to and sampled but not bound as an image.
    // The image file's texture above is refused for the same reason, which makes two log lines.
    RenderTexture drawnOnly(5, 6, 0, RenderTextureFormat::ARGBFloat);
    shader.SetTexture(gradient, "Target", drawnOnly);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains(
        "Error: compute shader \"compute/test/Image.comp\", kernel Gradient: texture Target is an "
        "image, which needs a render texture with random write enabled; not bound"));
}

// A shader kept past its context (a static one that outlives the game's context at exit) has no GL
// objects left to delete and must not call GL without a context.
// Only a driver known to finish a kernel inside the dispatch call goes without barriers; the kernel
// chains and dispatch-then-draw tests here and in IndirectDrawTest run without them on llvmpipe.
TEST(ComputeShaderBarriers, OnlyLlvmpipeIsTakenToFinishAKernelInsideItsDispatch) {
    struct Case {
        const char* renderer;
        bool completes;
    };
    // The name softpipe shows that being a software renderer is not enough. Unknown and empty
    // names count as not finishing, the choice under which barriers are kept.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", false},
        {"Google SwiftShader", false},
        {"Mali-G78", false},
        {"Adreno (TM) 650", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GpuCapabilities::ComputeCompletesInDispatch(c.renderer), c.completes) << c.renderer;
}

TEST(ComputeShaderLifetime, AShaderDestroyedAfterItsContextCallsNoGl) {
    // The test makes its own context instead of using the GPU fixture, because it has to destroy
    // the context halfway.
    EngineContext::Options options = EngineContext::Options::NoSystems();
    options.graphics = EngineContext::Graphics::Headless;
    options.width = 16;
    options.height = 16;
    auto context = std::make_unique<EngineContext>(options);
    // Held by pointer so that the shader can outlive the context and be destroyed at a chosen
    // moment.
    auto shader = std::make_unique<ComputeShader>(ComputeShader::Load("test/Echo"));
    context.reset();
    // Read after the context is gone, so the comparison below covers just the shader's own
    // destruction, which must not change the count of live objects.
    const int live = RenderStats::LiveGlObjects();
    shader.reset();  // used to abort in the GL loader: no context is current
    EXPECT_EQ(RenderStats::LiveGlObjects(), live);
}

}  // namespace
}  // namespace engine
