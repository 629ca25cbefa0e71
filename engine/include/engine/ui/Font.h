#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture2D;

/// A TrueType font baked into one alpha atlas at BakedSize pixels (Latin-1), drawn at any size by
/// scaling. The default is DejaVu Sans, the asset "fonts/DejaVuSans.ttf".
class Font {
public:
    static constexpr float BakedSize = 64.0f;
    static constexpr int AtlasSize = 2048;

    /// The font file's bytes; throws std::runtime_error when it has no usable font.
    explicit Font(std::vector<unsigned char> ttf);
    ~Font();
    static Font& Default();
    static constexpr const char* DefaultFontAsset = "fonts/DejaVuSans.ttf";

    /// A glyph's quad at size 1 relative to the pen on the baseline (x right, y up), and its uvs.
    struct Glyph {
        glm::vec2 min;
        glm::vec2 max;
        glm::vec2 uvMin;
        glm::vec2 uvMax;
        float advance;
    };
    /// Characters outside the atlas draw as '?'.
    const Glyph& GetGlyph(unsigned codepoint) const;
    /// At size 1: from the baseline up to the top of the tallest letters, down to the lowest, and
    /// the distance between baselines.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineHeight() const { return lineHeight_; }
    /// The width of one line of text at size 1.
    float LineWidth(std::string_view line) const;

    const std::shared_ptr<Texture2D>& Atlas() const { return atlas_; }

private:
    static constexpr unsigned First = 32;
    static constexpr unsigned Count = 224;  // 32..255

    std::vector<Glyph> glyphs_;
    std::shared_ptr<Texture2D> atlas_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineHeight_ = 0.0f;
};

/// Decodes the next character of UTF-8 text at `index`, advancing it; bad bytes read as '?'.
unsigned NextCodepoint(std::string_view text, size_t& index);

}  // namespace engine
