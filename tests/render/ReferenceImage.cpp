/*
 * Compares a rendered frame with a stored PNG, pixel by pixel, and returns the result as text. In
 * update mode it writes the frame as the new reference and stops before comparing. Otherwise it
 * loads the reference, checks the size before touching pixels, counts those out of tolerance, and
 * saves the frame when anything differs.
 */
#include "ReferenceImage.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <stb_image.h>

#include "engine/render/RenderSystem.h"

namespace render_testing {

std::string CompareWithReference(const std::string& name, int width, int height,
                                 const std::vector<uint8_t>& rgba) {
    const std::filesystem::path reference =
        std::filesystem::path(FUSE_SOURCE_DIR) / "tests" / "render" / "references" / (name + ".png");
    const char* update = std::getenv("FUSE_UPDATE_REFERENCES");
    if (update != nullptr && std::string_view(update) == "1") {
        engine::RenderSystem::WritePng(reference.string(), width, height, rgba);
        return {};
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // This stb_image setting is global, so it is set here rather than relied upon; rows are then
    // read top first.
    stbi_set_flip_vertically_on_load(0);
    // Asking for four channels makes the p * 4 + c indexing hold even for a PNG stored without
    // alpha.
    unsigned char* expected = stbi_load(reference.string().c_str(), &w, &h, &channels, 4);
    if (expected == nullptr)
        return "no reference image " + reference.string() + " (run scripts/update-render-references)";
    std::string problem;
    if (w != width || h != height) {
        problem = "the reference is " + std::to_string(w) + "x" + std::to_string(h);
    } else {
        size_t failing = 0;
        int worst = 0;
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t p = 0; p < pixels; ++p) {
            bool bad = false;
            for (size_t c = 0; c < 4; ++c) {
                const int difference = std::abs(int(expected[p * 4 + c]) - int(rgba[p * 4 + c]));
                worst = std::max(worst, difference);
                bad = bad || difference > 5;
            }
            // A pixel counts once, however many of its channels are off.
            failing += bad ? 1 : 0;
        }
        // Whole-number form of 0.1 %: of 16384 pixels, 16 failing ones pass (16000) and 17 do not
        // (17000).
        if (failing * 1000 > pixels) {
            problem = std::to_string(failing) + " of " + std::to_string(pixels) +
                      " pixels differ by more than 5/255 (worst " + std::to_string(worst) + ")";
        }
    }
    stbi_image_free(expected);
    if (!problem.empty()) {
        const std::string actual =
            (std::filesystem::current_path() / "build" / (name + ".actual.png")).string();
        engine::RenderSystem::WritePng(actual, width, height, rgba);
        problem += "; this frame: " + actual;
    }
    return problem;
}

}  // namespace render_testing
