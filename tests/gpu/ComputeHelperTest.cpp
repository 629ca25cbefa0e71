/*
 * These tests run the compute helpers on a headless context and read the result back to compare it
 * with values worked out on the CPU. Data goes up through TextureIO or a GpuBuffer, a helper
 * dispatches a kernel over it, and Download or Contents brings it back. The buffer and texture
 * tests pass one slot to several calls and watch whether the object in it is kept or replaced. The
 * helper's cached shaders and the ResourceStore root outlive a single test, so a test that changes
 * the root has to put it back.
 */
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "ComputeUtilityFixture.h"
#include "TextureIO.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/ResourceStore.h"
#include "game/gpu/ComputeShaderUtility/GaussianBlur.h"
#include "tests/compute/GpuTest.h"

namespace game::ComputeShaderUtility {
namespace {

using engine::GpuBuffer;
using engine::RenderTexture;
using engine::RenderTextureFormat;

class ComputeHelperTest : public testing_support::ComputeUtilityFixture {
protected:
    // The caller picks T, the buffer does not. That lets the reuse test fill a slot as float, ask
    // for it again as int32_t and still read the floats it first put there.
    template <class T>
    static std::vector<T> Contents(const GpuBuffer& buffer) {
        return Read<T>(buffer);
    }
};

// Each kernel reports the group count it was dispatched with, so the test sees the division
// Dispatch made. 9 x 17 x 13 items in groups of 8 x 8 x 4 need 2 x 3 x 4 groups, each axis rounded
// up by itself.
TEST_F(ComputeHelperTest, DispatchRunsWholeGroupsThatCoverTheWorkItems) {
    struct Case {
        const char* kernel;
        glm::ivec3 items;
        glm::uvec3 groups;
    };
    // 64 and 65 items sit on either side of a whole group, one group against two. A division that
    // rounded down, or that added one every time, would fail one of them.
    const Case cases[] = {
        {"CountGroups64", {100, 1, 1}, {2, 1, 1}},  {"CountGroups64", {64, 1, 1}, {1, 1, 1}},
        {"CountGroups64", {65, 3, 1}, {2, 3, 1}},   {"CountGroups884", {8, 8, 16}, {1, 1, 4}},
        {"CountGroups884", {9, 17, 13}, {2, 3, 4}},
    };
    testing_support::TextureIO io;
    GpuBuffer groups(3, sizeof(uint32_t));
    for (const Case& c : cases) {
        const int kernel = io.Shader().FindKernel(c.kernel);
        // A binding belongs to one kernel index, and the cases use two kernels, so the buffer is
        // bound again for each case.
        io.Shader().SetBuffer(kernel, "groups", groups);
        ComputeHelper::Dispatch(io.Shader(), c.items.x, c.items.y, c.items.z, kernel);
        const std::vector<uint32_t> counted = Contents<uint32_t>(groups);
        EXPECT_EQ(glm::uvec3(counted[0], counted[1], counted[2]), c.groups)
            << c.kernel << " over " << c.items.x << "x" << c.items.y << "x" << c.items.z;
    }
    // These sizes are the divisors behind the expected group counts above. If they were read
    // wrongly, the rounding could not come out right.
    EXPECT_EQ(ComputeHelper::GetThreadGroupSizes(io.Shader(), io.Shader().FindKernel("CountGroups884")),
              glm::ivec3(8, 8, 4));
}

// One slot is taken through its whole life: empty, filled, asked for with the same shape, with
// another count, with another stride, released, and filled again. Each step starts from the state
// the step before left, so their order matters.
TEST_F(ComputeHelperTest, AStructuredBufferIsKeptWhileCountAndStrideHoldAndReplacedOtherwise) {
    EXPECT_EQ(ComputeHelper::GetStride<float>(), 4);
    EXPECT_EQ(ComputeHelper::GetStride<uint32_t>(), 4);
    EXPECT_EQ(ComputeHelper::GetStride<glm::vec4>(), 16);

    GpuBuffer slot;
    // None of the values is zero, so a fresh buffer could not pass for the kept one.
    const std::array<float, 4> data{1.0f, 2.0f, 3.0f, 4.0f};
    ComputeHelper::CreateStructuredBuffer<float>(slot, std::span<const float>(data));
    EXPECT_EQ(Contents<float>(slot), std::vector<float>(data.begin(), data.end()));

    // The same count and stride: the same buffer, its contents untouched (a new one would be zero).
    ComputeHelper::CreateStructuredBuffer<float>(slot, 4);
    EXPECT_EQ(Contents<float>(slot), std::vector<float>(data.begin(), data.end()));
    // Another element type of the same stride is still the same buffer.
    ComputeHelper::CreateStructuredBuffer<int32_t>(slot, 4);
    EXPECT_EQ(Contents<float>(slot), std::vector<float>(data.begin(), data.end()));

    // One element more breaks the match. The new buffer starts from zeros, and the four old values
    // are not carried over.
    ComputeHelper::CreateStructuredBuffer<float>(slot, 5);
    EXPECT_EQ(slot.Count(), 5);
    EXPECT_EQ(Contents<float>(slot), std::vector<float>(5, 0.0f));

    // The count stays at 5 while the stride goes from 4 to 16 bytes, so a check of the count alone
    // would wrongly keep the old buffer.
    ComputeHelper::CreateStructuredBuffer<glm::vec4>(slot, 5);
    EXPECT_EQ(slot.Stride(), 16);
    EXPECT_EQ(slot.Count(), 5);

    // A released buffer is replaced even though its count and stride would match.
    ComputeHelper::Release({&slot, nullptr});
    EXPECT_FALSE(slot.IsValid());
    ComputeHelper::Release({&slot});  // twice does nothing
    ComputeHelper::CreateStructuredBuffer<glm::vec4>(slot, 5);
    EXPECT_TRUE(slot.IsValid());
}

// Both forms are covered: one takes a span and uploads it, the other takes only a count and leaves
// the elements zero. The Upload kernel copies the bound buffer into a texture, which shows what
// was bound.
TEST_F(ComputeHelperTest, CreateAndSetBufferUploadsThenBindsTheBufferToTheKernel) {
    testing_support::TextureIO io;
    std::unique_ptr<RenderTexture> texture;
    ComputeHelper::CreateRenderTexture(texture, 3, 2);
    // Six texels for 3 x 2. Negative values and values above 1 come back unchanged only from a
    // float format, which is what the helper makes by default.
    const std::vector<glm::vec4> texels{{1, 2, 3, 4},     {5, 6, 7, 8},    {9, 10, 11, 12},
                                        {-1, -2, -3, -4}, {0.5f, 0, 0, 1}, {0, 0, 0, 0}};
    const int upload = io.Shader().FindKernel("Upload");
    GpuBuffer buffer = ComputeHelper::CreateAndSetBuffer<glm::vec4>(std::span<const glm::vec4>(texels),
                                                                    io.Shader(), "texels", upload);
    io.Shader().SetTexture(upload, "Target", *texture);
    io.Shader().SetInt("width", 3);
    io.Shader().SetInt("height", 2);
    ComputeHelper::Dispatch(io.Shader(), 3, 2, 1, upload);
    EXPECT_EQ(io.Download(*texture), texels);

    // The texture, width and height are still set from the first run, and the texture still holds
    // the first texels. Zeros after this dispatch therefore prove both that the blank buffer took
    // over the binding and that it was blank.
    GpuBuffer blank = ComputeHelper::CreateAndSetBuffer<glm::vec4>(6, io.Shader(), "texels", upload);
    ComputeHelper::Dispatch(io.Shader(), 3, 2, 1, upload);
    EXPECT_EQ(io.Download(*texture), std::vector<glm::vec4>(6, glm::vec4(0.0f)));
}

TEST_F(ComputeHelperTest, ARenderTextureIsKeptForTheSameSizeAndFormatAndMadeAgainOtherwise) {
    std::unique_ptr<RenderTexture> slot;
    ComputeHelper::CreateRenderTexture(slot, 8, 4);
    // An assertion that ends the test, because the next lines dereference the slot.
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->IsCreated());
    EXPECT_TRUE(slot->EnableRandomWrite());
    // The call above gave only a size, so the name, format, filter and wrap mode checked here are
    // the helper's defaults.
    EXPECT_EQ(slot->Name(), "Unnamed");
    EXPECT_EQ(slot->Format(), RenderTextureFormat::ARGBFloat);
    EXPECT_EQ(slot->GetFilterMode(), engine::FilterMode::Bilinear);
    EXPECT_EQ(slot->GetWrapMode(), engine::TextureWrapMode::Clamp);

    // Kept only to compare addresses. It must not be dereferenced after a call that may replace
    // the texture.
    const RenderTexture* first = slot.get();
    // Size and format decide whether the texture is kept. The filter mode and name do not, yet
    // they are still applied to the kept object.
    ComputeHelper::CreateRenderTexture(slot, 8, 4, engine::FilterMode::Point, RenderTextureFormat::ARGBFloat,
                                       "Field");
    EXPECT_EQ(slot.get(), first);
    EXPECT_EQ(slot->Name(), "Field");
    EXPECT_EQ(slot->GetFilterMode(), engine::FilterMode::Point);

    struct Change {
        int width, height;
        RenderTextureFormat format;
    };
    // Each entry differs from the one before it in one respect: 8 x 4 becomes 9 x 4, then 9 x 5,
    // then the format changes. So each of the three is shown to force a new texture by itself.
    for (const Change& change :
         {Change{9, 4, RenderTextureFormat::ARGBFloat}, Change{9, 5, RenderTextureFormat::ARGBFloat},
          Change{9, 5, RenderTextureFormat::RFloat}}) {
        const RenderTexture* before = slot.get();
        ComputeHelper::CreateRenderTexture(slot, change.width, change.height, engine::FilterMode::Point,
                                           change.format, "Field");
        EXPECT_NE(slot.get(), before) << change.width << "x" << change.height;
        EXPECT_EQ(slot->Width(), change.width);
        EXPECT_EQ(slot->Height(), change.height);
        EXPECT_EQ(slot->Format(), change.format);
        EXPECT_TRUE(slot->IsCreated());
    }

    // A texture whose storage was released is made again, even at the same size.
    slot->Release();
    // The slot still holds the object, and its size and format are those of the last change above.
    // Only its missing storage is left as a reason to replace it.
    const RenderTexture* released = slot.get();
    ComputeHelper::CreateRenderTexture(slot, 9, 5, engine::FilterMode::Point, RenderTextureFormat::RFloat,
                                       "Field");
    EXPECT_NE(slot.get(), released);
    EXPECT_TRUE(slot->IsCreated());
}

TEST_F(ComputeHelperTest, AVolumeIsKeptOnlyWhileItIsACubeOfTheSameEdge) {
    // Width, height, dimension, format and random write already fit a cube of edge 4. Only the
    // depth of 2 is wrong, so a check that looked at width and height alone would keep this
    // volume.
    std::unique_ptr<RenderTexture> slot = std::make_unique<RenderTexture>(
        engine::RenderTextureDescriptor{.width = 4,
                                        .height = 4,
                                        .volumeDepth = 2,
                                        .dimension = engine::TextureDimension::Tex3D,
                                        .format = RenderTextureFormat::RHalf,
                                        .enableRandomWrite = true});
    // Storage is made first, so that a volume without storage cannot be the reason for the
    // replacement.
    slot->Create();
    const RenderTexture* flat = slot.get();
    ComputeHelper::CreateRenderTexture3D(slot, 4, "Density");
    EXPECT_NE(slot.get(), flat);
    // The call gives just an edge and a name: the depth follows from the edge, while RHalf and
    // Repeat come from the helper. The 2D helper clamps by default instead.
    EXPECT_EQ(slot->VolumeDepth(), 4);
    EXPECT_EQ(slot->Dimension(), engine::TextureDimension::Tex3D);
    EXPECT_EQ(slot->Format(), RenderTextureFormat::RHalf);
    EXPECT_EQ(slot->GetWrapMode(), engine::TextureWrapMode::Repeat);
    EXPECT_EQ(slot->Name(), "Density");

    // The new volume now matches, so asking again keeps the object and only changes its name.
    const RenderTexture* cube = slot.get();
    ComputeHelper::CreateRenderTexture3D(slot, 4, "Density 2");
    EXPECT_EQ(slot.get(), cube);
    EXPECT_EQ(slot->Name(), "Density 2");
}

/// A 5 x 3 texture whose texels differ in every channel, some of them negative.
std::vector<glm::vec4> Sample() {
    // Row by row, x fastest, so texel (4, 2) is at index 4 + 5 * 2 = 14 and holds (2, 2, 8.5, 24).
    // The normalise test relies on red running from -2 to 2.
    std::vector<glm::vec4> texels;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            texels.emplace_back(static_cast<float>(x - 2), static_cast<float>(y),
                                static_cast<float>(x * y) + 0.5f, static_cast<float>(x + 10 * y));
        }
    }
    return texels;
}

// The four masks name the source of red, green, blue and alpha in that order. Texel 14 goes from
// (2, 2, 8.5, 24) to (24, 0, 2, 0): alpha, zero, red, and zero again for the cast value 7.
TEST_F(ComputeHelperTest, SwizzleTakesTheChannelsItsMasksNameAndZeroForZeroOrAnUnknownChannel) {
    testing_support::TextureIO io;
    std::unique_ptr<RenderTexture> texture;
    ComputeHelper::CreateRenderTexture(texture, 5, 3);
    const std::vector<glm::vec4> texels = Sample();
    io.Upload(*texture, texels);
    ComputeHelper::SwizzleTexture(*texture, Channel::Alpha, Channel::Zero, Channel::Red,
                                  static_cast<Channel>(7));
    const std::vector<glm::vec4> swizzled = io.Download(*texture);
    for (size_t i = 0; i < texels.size(); ++i)
        EXPECT_EQ(swizzled[i], glm::vec4(texels[i].w, 0.0f, texels[i].x, 0.0f)) << "texel " << i;
}

// The helpers change the texture in place, so each part uploads its own input first.
TEST_F(ComputeHelperTest, ClearZeroesAndNormaliseMapsTheRedRangeToZeroToOne) {
    testing_support::TextureIO io;
    std::unique_ptr<RenderTexture> texture;
    ComputeHelper::CreateRenderTexture(texture, 5, 3);
    const std::vector<glm::vec4> texels = Sample();

    // The range is taken from red alone, so the other channels may leave 0 to 1: texel 14, (2, 2,
    // 8.5, 24), becomes (1, 1, 2.625, 6.5). Dividing by 4 is exact in float, which allows a
    // comparison without tolerance.
    io.Upload(*texture, texels);
    ComputeHelper::NormalizeRenderTexture(*texture);
    const std::vector<glm::vec4> normalised = io.Download(*texture);
    // Red runs from -2 to 2: every channel is mapped by (v + 2) / 4.
    for (size_t i = 0; i < texels.size(); ++i)
        EXPECT_EQ(normalised[i], (texels[i] + 2.0f) / 4.0f) << "texel " << i;

    // The range's top starts at 0, so values all below it stretch up to 0 instead.
    std::vector<glm::vec4> negative(15, glm::vec4(-3.0f));
    // The range is then -3 to 0 and not -3 to -1, so this texel becomes (-1 + 3) / 3 = 2/3 instead
    // of 1.
    negative[7] = glm::vec4(-1.0f);
    io.Upload(*texture, negative);
    ComputeHelper::NormalizeRenderTexture(*texture);
    EXPECT_EQ(io.Download(*texture)[7], glm::vec4(2.0f / 3.0f));

    // Red is 0 throughout, which leaves a range of no width to divide by. The result is zero in
    // every channel, even where the input was 5.
    std::vector<glm::vec4> flat(15, glm::vec4(0.0f, 5.0f, 5.0f, 5.0f));
    io.Upload(*texture, flat);
    ComputeHelper::NormalizeRenderTexture(*texture);
    EXPECT_EQ(io.Download(*texture), std::vector<glm::vec4>(15, glm::vec4(0.0f)));

    // The texture is all zeros after the flat case, so clearing it without this upload would prove
    // nothing.
    io.Upload(*texture, texels);
    ComputeHelper::ClearRenderTexture(*texture);
    EXPECT_EQ(io.Download(*texture), std::vector<glm::vec4>(15, glm::vec4(0.0f)));
}

TEST_F(ComputeHelperTest, CopiesBringEveryTexelAndVoxelAcross) {
    testing_support::TextureIO io;
    std::unique_ptr<RenderTexture> source;
    // Source and target are made with the same size and format, so the copy is texel for texel
    // with no scaling or conversion.
    std::unique_ptr<RenderTexture> target;
    ComputeHelper::CreateRenderTexture(source, 5, 3);
    ComputeHelper::CreateRenderTexture(target, 5, 3);
    const std::vector<glm::vec4> texels = Sample();
    io.Upload(*source, texels);
    ComputeHelper::CopyRenderTexture(*source, *target);
    EXPECT_EQ(io.Download(*target), texels);

    // A volume filled by a test kernel with x + 10 y + 100 z.
    std::unique_ptr<RenderTexture> volume;
    std::unique_ptr<RenderTexture> copy;
    ComputeHelper::CreateRenderTexture3D(volume, 3, "Source");
    ComputeHelper::CreateRenderTexture3D(copy, 3, "Copy");
    engine::ComputeShader fill = engine::ComputeShader::Load("test/Image");
    const int kernel = fill.FindKernel("FillVolume");
    fill.SetTexture(kernel, "Volume", *volume);
    fill.SetInt("width", 3);
    fill.SetInt("height", 3);
    fill.SetInt("depth", 3);
    // This call counts groups, not work items as ComputeHelper::Dispatch does, so the one group
    // has to cover all 27 voxels.
    fill.Dispatch(kernel, 1, 1, 1);
    ComputeHelper::CopyRenderTexture3D(*volume, *copy);
    const std::vector<float> voxels = io.DownloadVolume(*copy);
    // The weights 1, 10 and 100 make swapped axes show. Voxel (1, 0, 2) is at index 1 + 3 * (0 + 3
    // * 2) = 19 and must hold 201.
    for (int z = 0; z < 3; ++z) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(voxels[static_cast<size_t>(x + 3 * (y + 3 * z))],
                          static_cast<float>(x + 10 * y + 100 * z));
        }
    }
}

// Value i lands at index 4 * i with three zeros after it, the 16-byte step std140 gives the
// elements of a float array. Two values make eight floats, and no values make none.
TEST_F(ComputeHelperTest, PackFloatsPutsEachValueAtTheStartOfFourFloats) {
    EXPECT_TRUE(ComputeHelper::PackFloats({}).empty());
    const std::array<float, 2> values{1.5f, -2.0f};
    EXPECT_EQ(ComputeHelper::PackFloats(values), (std::vector<float>{1.5f, 0, 0, 0, -2.0f, 0, 0, 0}));
}

// One member for each kind of value SetParams may meet, with numbers chosen so that a field pushed
// into another's place shows in the echo.
struct PushedSettings {
    glm::vec4 Offset{1, 2, 3, 4};
    glm::vec3 Direction{5, 6, 7};
    glm::vec2 Point{8, 9};
    double Precision = 0.5;
    int32_t Count = 11;
    float Speed = 2.5f;
    bool Enabled = true;
    static inline int32_t Level = 12;

    // C++ cannot list a struct's members at run time, so they are named here. Level belongs to no
    // instance and is registered by its plain address.
    static void Describe(engine::TypeBuilder<PushedSettings>& type) {
        type.Field("Offset", &PushedSettings::Offset)
            .Field("Direction", &PushedSettings::Direction)
            .Field("Point", &PushedSettings::Point)
            .Field("Precision", &PushedSettings::Precision)
            .Field("Count", &PushedSettings::Count)
            .Field("Speed", &PushedSettings::Speed)
            .Field("Enabled", &PushedSettings::Enabled)
            .Static("Level", &Level);
    }
};

// The kernel writes the parameters it received into four vec4s, which are read back. The shorter
// vectors come back filled up with zeros, and the last vec4 gathers Count, Speed, Enabled as 1,
// and the static Level.
TEST_F(ComputeHelperTest, SetParamsPushesEveryFieldItCanAndLogsTheOthers) {
    engine::ComputeShader shader = engine::ComputeShader::Load("test/Params");
    GpuBuffer echo(4, sizeof(glm::vec4));
    shader.SetBuffer(0, "echo", echo);
    // The capture has to exist before SetParams runs, since the message about the double is logged
    // during that call.
    engine::LogCapture log;
    ComputeHelper::SetParams(PushedSettings{}, shader, "_", "");
    shader.Dispatch(0, 1, 1, 1);
    const std::vector<glm::vec4> pushed = Contents<glm::vec4>(echo);
    EXPECT_EQ(pushed[0], glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(pushed[1], glm::vec4(5, 6, 7, 0));
    EXPECT_EQ(pushed[2], glm::vec4(8, 9, 0, 0));
    EXPECT_EQ(pushed[3], glm::vec4(11, 2.5f, 1, 12));
    // Precision is described before Count, Speed, Enabled and Level, and those four arrived, so a
    // type that cannot be pushed does not stop the fields after it.
    EXPECT_TRUE(log.Contains("Type double not implemented"));
}

TEST_F(ComputeHelperTest, AUtilityWhoseShaderIsMissingDoesNothingAndLoadsItOnALaterCall) {
    testing_support::TextureIO io;
    std::unique_ptr<RenderTexture> texture;
    ComputeHelper::CreateRenderTexture(texture, 5, 3);
    io.Upload(*texture, Sample());
    // An earlier test may have left the shader loaded. Without this reset the call below would use
    // that copy and never look for the file.
    ComputeHelper::clearTextureCompute.reset();

    const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "no-assets";
    std::filesystem::create_directories(empty);
    // The root is shared by the whole process, so from here until it is set back, any load looks
    // in the empty folder.
    engine::ResourceStore::SetRoot(empty);
    {
        engine::LogCapture log;
        ComputeHelper::ClearRenderTexture(*texture);
        // The failed load leaves the cache empty, which is what lets a later call try again.
        // EXPECT and not ASSERT: a failure here must not end the test before the root is put back.
        EXPECT_FALSE(ComputeHelper::clearTextureCompute.has_value());
        EXPECT_FALSE(log.Lines().empty());
    }
    engine::ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
    EXPECT_EQ(io.Download(*texture), Sample());

    // The same call as before now finds the shader, keeps it in the cache and clears the texture.
    ComputeHelper::ClearRenderTexture(*texture);
    EXPECT_TRUE(ComputeHelper::clearTextureCompute.has_value());
    EXPECT_EQ(io.Download(*texture), std::vector<glm::vec4>(15, glm::vec4(0.0f)));
}

}  // namespace
}  // namespace game::ComputeShaderUtility
