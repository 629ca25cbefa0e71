/*
 * Renders through the full-screen effects on a real GL context and compares the pixels read back
 * with expectations worked out on the CPU. The first group paints a tiny image, passes it through
 * one effect by calling Render and Release directly, and looks at which pixels changed or what
 * they became. The second group builds on the same fixture but puts a PostProcessingManager on a
 * camera, fills its `effects` list and runs whole frames, so that order, skipping, draw calls and
 * pooled textures can be checked as well. In both groups an effect needs its shader assigned
 * before it first renders.
 */
#include "game/gpu/PostProcessingManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Gles.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TemporaryTexturePool.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/DataAssets.h"
#include "engine/services/ResourceStore.h"
#include "game/GameRegistry.h"
#include "game/gpu/FXAAEffect.h"
#include "game/gpu/ScreenCol.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace game;

using engine::RenderTexture;

// A row is 16 * 4 = 64 bytes, a multiple of GL's default pack alignment of 4, so glReadPixels adds
// no padding and `At` can index the bytes directly.
constexpr int Side = 16;
using Image = std::vector<uint8_t>;  // RGBA rows from the bottom

class PostProcessingTest : public render_testing::RenderFixture {
protected:
    // gtest builds a new fixture for every test, so both registrations run once per test in the
    // same process. The asset root has to be set before a test body loads the FXAA asset or looks
    // up a shader.
    PostProcessingTest() {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
    }

    /// An image of Side x Side whose pixel (x, y) is `pixel(x, y)`.
    template <class F>
    static Image Paint(F pixel) {
        // Rows are appended from y = 0 upwards, the layout `At` relies on. Components are narrowed
        // to a byte, so a painter must stay within 0 to 255; 256 would wrap to 0.
        Image image;
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                const glm::ivec4 p = pixel(x, y);
                image.insert(image.end(), {static_cast<uint8_t>(p.r), static_cast<uint8_t>(p.g),
                                           static_cast<uint8_t>(p.b), static_cast<uint8_t>(p.a)});
            }
        }
        return image;
    }

    /// Runs the effect on `image` and reads its output back.
    static Image Apply(PostProcessingEffect& effect, const Image& image) {
        // Render takes a RenderTexture, so the uploaded pixels are first blitted into one of the
        // same size. The image must be exactly Side x Side.
        engine::Texture2D input(Side, Side, image);
        RenderTexture source(Side, Side);
        engine::Graphics::Blit(input, &source);
        RenderTexture& output = effect.Render(source);
        // glReadPixels writes 16 * 16 * 4 = 1024 bytes whatever the vector holds, so a smaller
        // `image` would make it write past the end.
        Image read(image.size());
        glBindFramebuffer(GL_FRAMEBUFFER, output.GlFramebuffer());
        glReadPixels(0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Release comes after the read because `output` is only a reference to a texture the
        // effect handed out; from here on just the copy in `read` is used.
        effect.Release();
        return read;
    }

    static glm::ivec4 At(const Image& image, int x, int y) {
        // Pixel (3, 2) starts at byte (2 * 16 + 3) * 4 = 140. There is no bounds check, so x and y
        // must lie in 0 to Side - 1.
        const size_t i = static_cast<size_t>((y * Side + x) * 4);
        return {image[i], image[i + 1], image[i + 2], image[i + 3]};
    }

    /// The columns in which some pixel differs between the two images.
    static std::set<int> ChangedColumns(const Image& before, const Image& after) {
        // One channel off by one, alpha included, is enough to list a column. An empty set
        // therefore means that the two images are identical byte for byte.
        std::set<int> columns;
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                if (glm::any(glm::notEqual(At(before, x, y), At(after, x, y))))
                    columns.insert(x);
            }
        }
        return columns;
    }

    // With a Side of 16 the left colour fills columns 0 to 7 and the right one columns 8 to 15, so
    // the edge lies between columns 7 and 8.
    static Image Step(glm::ivec4 left, glm::ivec4 right) {
        return Paint([&](int x, int) { return x < Side / 2 ? left : right; });
    }
};

TEST_F(PostProcessingTest, TheSharedFxaaAssetStartsWithTheQualitySettings) {
    auto fxaa = engine::DataAssets::Load<FXAAEffect>("effects/FXAA");
    // Comparing the pointers, not the settings, shows that a second load hands out the same shared
    // object.
    EXPECT_EQ(fxaa, engine::DataAssets::Load<FXAAEffect>("effects/FXAA"));
    const FXAAEffect fresh;
    // The asset and a default-constructed effect go through the same checks, so changing a default
    // in only one of the two places fails here. The cast gives both list entries one pointer type,
    // which the braced list needs.
    for (const FXAAEffect* effect : {static_cast<const FXAAEffect*>(fxaa.get()), &fresh}) {
        EXPECT_EQ(effect->luminanceSource, FXAAEffect::LuminanceMode::Calculate);
        EXPECT_FLOAT_EQ(effect->contrastThreshold, 0.0312f);
        EXPECT_FLOAT_EQ(effect->relativeThreshold, 0.063f);
        EXPECT_FLOAT_EQ(effect->subpixelBlending, 1.0f);
        EXPECT_FALSE(effect->lowQuality);
        EXPECT_FALSE(effect->gammaBlending);
    }
}

TEST_F(PostProcessingTest, FxaaBlendsOnlyAcrossEdgesAboveBothThresholds) {
    struct Case {
        const char* name;
        Image image;
        std::set<int> changed;
    };
    const glm::ivec4 black(0, 0, 0, 255), white(255, 255, 255, 255);
    // In the bright step the contrast is 13 / 255 = 0.051, above 0.0312, while the relative limit
    // is 0.063 * 243 / 255 = 0.060, so only the relative test can hold it back. The dim step's 5 /
    // 255 = 0.020 already fails the absolute one.
    const Case cases[] = {
        {"flat", Step(white, white), {}},
        {"hard step", Step(black, white), {Side / 2 - 1, Side / 2}},
        // 128 against 133: a contrast of 0.02, below the absolute threshold.
        {"dim step", Step({128, 128, 128, 255}, {133, 133, 133, 255}), {}},
        // 230 against 243: above the absolute threshold, below 0.063 times the brighter side.
        {"bright step", Step({230, 230, 230, 255}, {243, 243, 243, 255}), {}},
    };
    for (bool lowQuality : {false, true}) {
        FXAAEffect fxaa;
        fxaa.shader = engine::Shader::Find("FXAA");
        fxaa.lowQuality = lowQuality;
        for (const Case& c : cases) {
            const Image after = Apply(fxaa, c.image);
            // The sets must match exactly: the hard step may touch columns 7 and 8 and no others,
            // and the remaining cases must come back unaltered, which also requires the blit into
            // the source texture to be lossless.
            EXPECT_EQ(ChangedColumns(c.image, after), c.changed)
                << c.name << (lowQuality ? ", low quality" : "");
        }
    }
}

TEST_F(PostProcessingTest, FxaaSmoothsAStaircaseAndGammaBlendingChangesTheMix) {
    // A diagonal edge in steps of four pixels: the walk along each step finds its ends.
    const Image stairs = Paint([](int x, int y) {
        // Integer division puts the edge at column 0 for rows 0 to 3, 4 for rows 4 to 7, then 8
        // and 12. The lowest four rows are thus entirely white and three steps remain visible.
        return x >= (y / 4) * 4 ? glm::ivec4(255, 255, 255, 255) : glm::ivec4(0, 0, 0, 255);
    });
    FXAAEffect fxaa;
    fxaa.shader = engine::Shader::Find("FXAA");
    const Image linear = Apply(fxaa, stairs);
    // The flag is flipped on an effect that has already rendered, so the test also requires Render
    // to pick up the change on its next call.
    fxaa.gammaBlending = true;
    const Image gamma = Apply(fxaa, stairs);
    int softened = 0;
    int differ = 0;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const int value = At(linear, x, y).r;
            softened += value > 0 && value < 255;
            // Comparing whole vectors with != yields one bool, so a pixel counts once however many
            // of its channels differ.
            differ += At(linear, x, y) != At(gamma, x, y);
        }
    }
    EXPECT_GT(softened, Side);  // more than the one pixel per row a straight edge softens
    EXPECT_GT(differ, 0);
}

TEST_F(PostProcessingTest, TheLuminanceModesReadAlphaGreenOrComputeIt) {
    // A step in red only: computed luminance sees it, green and alpha do not.
    const Image redStep = Step({0, 0, 0, 255}, {255, 0, 0, 255});
    const Image greenStep = Step({0, 0, 0, 255}, {0, 255, 0, 255});
    struct Case {
        FXAAEffect::LuminanceMode mode;
        const Image* image;
        bool changes;
        bool greenKeyword;
    };
    const Case cases[] = {
        {FXAAEffect::LuminanceMode::Calculate, &redStep, true, false},
        {FXAAEffect::LuminanceMode::Green, &redStep, false, true},
        {FXAAEffect::LuminanceMode::Green, &greenStep, true, true},
        {FXAAEffect::LuminanceMode::Alpha, &redStep, false, false},
    };
    // One effect serves all cases in turn, so the order matters: Alpha follows two Green cases,
    // and its expectation holds only if the keyword is switched off again as well as on.
    FXAAEffect fxaa;
    fxaa.shader = engine::Shader::Find("FXAA");
    for (const Case& c : cases) {
        fxaa.luminanceSource = c.mode;
        const Image after = Apply(fxaa, *c.image);
        EXPECT_EQ(!ChangedColumns(*c.image, after).empty(), c.changes) << static_cast<int>(c.mode);
        // The material is read after Apply has rendered and released, so it has to outlive
        // Release.
        EXPECT_EQ(fxaa.material->IsKeywordEnabled("LUMINANCE_GREEN"), c.greenKeyword)
            << static_cast<int>(c.mode);
    }
}

TEST_F(PostProcessingTest, ScreenColTintsTowardsRedAndBlendsTowardsGrey) {
    const Image image = Paint([](int x, int y) { return glm::ivec4(x * 16, y * 16, 200, 255); });
    struct Case {
        float red;
        float greyScale;
    };
    ScreenCol effect;
    effect.shader = engine::Shader::Find("ScreenCol");
    // The tint first, then the greyscale: a full greyscale is grey whatever red lies under it (the
    // fatal hit's 0.5 under the death fade).
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{0.5f, 0.5f}, Case{0.5f, 1}}) {
        // Worked example for red 0.5 and grey 0.5 at pixel (5, 10): the input (80, 160, 200) is
        // tinted to (167.5, 80, 100), whose grey is 108.4, and the halfway mix is about (138, 94,
        // 104).
        effect.red = c.red;
        effect.greyScale = c.greyScale;
        const Image after = Apply(effect, image);
        for (int y = 0; y < Side; y += 5) {
            for (int x = 0; x < Side; x += 5) {
                const glm::vec3 in = glm::vec3(At(image, x, y)) / 255.0f;
                const glm::vec3 tinted = glm::mix(in, glm::vec3(1, 0, 0), c.red);
                const float grey = glm::dot(tinted, glm::vec3(0.299f, 0.587f, 0.114f));
                const glm::vec3 expected = glm::mix(tinted, glm::vec3(grey), c.greyScale) * 255.0f;
                const glm::ivec4 out = At(after, x, y);
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(out[channel], expected[channel], 1.0f)
                        << "red " << c.red << ", grey " << c.greyScale << " at " << x << ", " << y;
                // Full greyscale must also leave the channels equal to each other within one
                // level, which the comparison with `expected` alone would allow to drift by two.
                if (c.greyScale == 1.0f) {
                    EXPECT_NEAR(out.r, out.g, 1);
                    EXPECT_NEAR(out.g, out.b, 1);
                }
            }
        }
    }
}

/// The chain on a camera that clears to one colour.
class PostProcessingChainTest : public PostProcessingTest {
protected:
    // The three channels differ clearly, so a greyscale, a tint or a wrong order shows up in the
    // result. The grey of this colour is 0.0598 + 0.3522 + 0.1026 = 0.515.
    static constexpr glm::vec3 Clear{0.2f, 0.6f, 0.9f};

    PostProcessingManager& AddCamera() {
        engine::SceneObject& object = Make("Main Camera");
        object.SetTag("MainCamera");
        engine::Camera& camera = object.AddComponent<engine::Camera>();
        camera.backgroundColor = {Clear.r, Clear.g, Clear.b, 1.0f};
        return object.AddComponent<PostProcessingManager>();
    }

    // Each call makes a separate effect, with red first and greyscale second. Zero for both leaves
    // the image as it is, the idle case that the chain may skip.
    static std::shared_ptr<ScreenCol> Tint(float red, float grey) {
        auto effect = std::make_shared<ScreenCol>();
        effect->shader = engine::Shader::Find("ScreenCol");
        effect->red = red;
        effect->greyScale = grey;
        return effect;
    }

    glm::vec3 Centre() const { return glm::vec3(At(Pixels(), Size / 2, Size / 2)) / 255.0f; }

    // Grey and Red repeat the effect's arithmetic on the CPU. Nesting gives the order: Red(Grey(c,
    // 1), 0.5f) greys first and tints afterwards.
    static glm::vec3 Grey(glm::vec3 c, float amount) {
        return glm::mix(c, glm::vec3(glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f))), amount);
    }
    static glm::vec3 Red(glm::vec3 c, float amount) { return glm::mix(c, glm::vec3(1, 0, 0), amount); }
};

TEST_F(PostProcessingChainTest, EffectsRunInOrderSkippingEmptyEntriesAndGiveBackTheirTextures) {
    PostProcessingManager& chain = AddCamera();
    chain.effects = {Tint(0, 1), nullptr, Tint(0.5f, 0)};
    Frames(2);
    // The first two frames let the pool grow to what the chain needs. Any growth after that would
    // mean that a texture was taken and not returned.
    const int pooled = engine::TemporaryTexturePool::Instance().Size();
    Frames(3);
    EXPECT_EQ(engine::TemporaryTexturePool::Instance().Size(), pooled);
    const glm::vec3 expected = Red(Grey(Clear, 1), 0.5f);
    EXPECT_LT(glm::distance(Centre(), expected), 0.02f) << "grey first, then the red tint";
    // The swapped order would give an even grey of about 0.41 instead of (0.76, 0.26, 0.26), a
    // distance near 0.41, so this bound rules it out by a wide margin.
    EXPECT_GT(glm::distance(Centre(), Grey(Red(Clear, 0.5f), 1)), 0.05f);

    // Listed twice, an effect applies twice and still gives back every texture it took.
    std::shared_ptr<ScreenCol> half = Tint(0, 0.5f);
    chain.effects = {half, half};
    Frames(3);
    EXPECT_EQ(engine::TemporaryTexturePool::Instance().Size(), pooled);
    // Two half steps equal one step of 0.75, since greying keeps the luminance. A single
    // application would be about 0.13 away and fail.
    EXPECT_LT(glm::distance(Centre(), Grey(Grey(Clear, 0.5f), 0.5f)), 0.02f);

    chain.effects.clear();
    Frames(1);
    EXPECT_LT(glm::distance(Centre(), Clear), 0.01f);
}

TEST_F(PostProcessingChainTest, TheDeathFadeEndsGreyOverTheFatalFlash) {
    // A second after the last life the character leaves red 0.5 (the fatal hit's flash, no longer
    // lowered) and greyscale 1: the screen is grey, not dark red.
    PostProcessingManager& chain = AddCamera();
    chain.effects = {Tint(0.5f, 1.0f)};
    Frames(2);
    const glm::vec3 centre = Centre();
    const float high = std::max({centre.r, centre.g, centre.b});
    const float low = std::min({centre.r, centre.g, centre.b});
    // Tinting after the greyscale would leave red about 0.5 above the other channels, so a small
    // spread proves the order without relying on the exact grey, which the next check covers.
    EXPECT_LT(high - low, 0.02f) << "saturated: " << centre.r << ", " << centre.g << ", " << centre.b;
    EXPECT_LT(glm::distance(Centre(), Grey(Red(Clear, 0.5f), 1)), 0.02f);
}

TEST_F(PostProcessingChainTest, TheLastEffectDrawsTheScreenAndAnIdleTintIsSkipped) {
    // The camera clears and draws nothing, so every draw call of the frame is a full-screen pass.
    struct Case {
        const char* name;
        float red;
        int passes;
    };
    auto fxaa = std::make_shared<FXAAEffect>();
    fxaa->shader = engine::Shader::Find("FXAA");
    const Case cases[] = {
        // The luminance and FXAA passes, the second straight onto the screen: no copy out.
        {"idle tint", 0.0f, 2},
        // The FXAA pass into a texture, the tint onto the screen.
        {"flashing tint", 0.5f, 3},
    };
    PostProcessingManager& chain = AddCamera();
    for (const Case& c : cases) {
        // The FXAA effect is shared by both cases, while the tint is new each time and its red
        // decides whether it counts as idle.
        std::shared_ptr<ScreenCol> tint = Tint(c.red, 0.0f);
        chain.effects = {fxaa, tint};
        Frames(3);
        const int pooled = engine::TemporaryTexturePool::Instance().Size();
        Frames(1);
        EXPECT_EQ(engine::RenderStats::DrawCalls(), c.passes) << c.name;
        EXPECT_EQ(engine::TemporaryTexturePool::Instance().Size(), pooled) << c.name;
        // A single flat colour has no edges for FXAA to blend, so the expected colour comes from
        // the tint alone.
        EXPECT_LT(glm::distance(Centre(), Red(Clear, c.red)), 0.02f) << c.name;
    }
    // Nothing changes the image: one plain copy of the camera's image.
    chain.effects = {Tint(0.0f, 0.0f)};
    Frames(2);
    EXPECT_EQ(engine::RenderStats::DrawCalls(), 1);
    EXPECT_LT(glm::distance(Centre(), Clear), 0.01f);
}

}  // namespace
