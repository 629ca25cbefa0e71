/*
 * Decodes UTF-8 and bakes a TrueType font into one alpha atlas with a glyph table. The constructor
 * does all the packing and leaves metrics as fractions of the font size, so callers multiply by
 * the size they draw at. GetGlyph and LineWidth then only look up that table.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include <stb_truetype.h>

#include "engine/render/Texture2D.h"
#include "engine/services/ResourceStore.h"

namespace engine {

// The caller ensures index < text.size(). Each call moves index on by at least one byte, so a loop
// over broken text still ends. Example: C3 A9 gives (3 << 6) | 0x29 = 233.
unsigned NextCodepoint(std::string_view text, size_t& index) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned first = byte(index++);
    if (first < 0x80)
        return first;
    int extra = 0;
    unsigned codepoint = 0;
    if ((first & 0xE0) == 0xC0) {
        extra = 1;
        codepoint = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        codepoint = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        codepoint = first & 0x07;
    } else {
        return '?';
    }
    for (int i = 0; i < extra; ++i) {
        // The offending byte is not consumed: the next call decodes it as a character of its own.
        if (index >= text.size() || (byte(index) & 0xC0) != 0x80)
            return '?';
        codepoint = (codepoint << 6) | (byte(index++) & 0x3F);
    }
    return codepoint;
}

Font::Font(std::vector<unsigned char> ttf) {
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0) {
        throw std::runtime_error("not a TrueType font");
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(AtlasSize) * AtlasSize, 0);
    // Zero-filled, so the slots of 127 to 159, which neither range packs, become empty glyphs with
    // no advance.
    std::vector<stbtt_packedchar> packed(Count);
    stbtt_pack_context pack;
    if (stbtt_PackBegin(&pack, pixels.data(), AtlasSize, AtlasSize, 0, 2, nullptr) == 0) {
        throw std::runtime_error("cannot pack the font atlas");
    }
    stbtt_PackSetOversampling(&pack, 2, 2);
    // Printable ASCII and the printable half of Latin-1; the control codes between take no room.
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = BakedSize;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = packed.data();
    ranges[1].font_size = BakedSize;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    // Slots are indexed by codepoint minus First, the same rule GetGlyph uses.
    ranges[1].chardata_for_range = packed.data() + (160 - First);
    const int fitted = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    // stb returns 0 as soon as one glyph does not fit, so a partly filled atlas is refused too.
    if (fitted == 0)
        throw std::runtime_error("the font's glyphs do not fit its atlas");

    const float scale = stbtt_ScaleForPixelHeight(&info, BakedSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale / BakedSize;
    // stb gives the descent as a negative number below the baseline; here it is stored as a
    // positive distance.
    descent_ = static_cast<float>(-descent) * scale / BakedSize;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * scale / BakedSize;

    glyphs_.resize(Count);
    for (unsigned i = 0; i < Count; ++i) {
        // Reset for each glyph, because stbtt_GetPackedQuad adds the advance to x.
        float x = 0.0f;
        float y = 0.0f;
        stbtt_aligned_quad quad;
        stbtt_GetPackedQuad(packed.data(), AtlasSize, AtlasSize, static_cast<int>(i), &x, &y, &quad, 0);
        Glyph& glyph = glyphs_[i];
        // stb's y runs down from the baseline, and its atlas rows from the top; ours run up.
        glyph.min = glm::vec2(quad.x0, -quad.y1) / BakedSize;
        glyph.max = glm::vec2(quad.x1, -quad.y0) / BakedSize;
        glyph.uvMin = {quad.s0, 1.0f - quad.t1};
        glyph.uvMax = {quad.s1, 1.0f - quad.t0};
        glyph.advance = packed[i].xadvance / BakedSize;
    }
    // The atlas is uploaded bottom row first.
    std::vector<unsigned char> flipped(pixels.size());
    // Row 0 goes to the last row, which is what the 1 - t in the glyphs' uv values relies on.
    for (int row = 0; row < AtlasSize; ++row) {
        std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(row) * AtlasSize, AtlasSize,
                    flipped.begin() + static_cast<ptrdiff_t>(AtlasSize - 1 - row) * AtlasSize);
    }
    atlas_ = Texture2D::Alpha(AtlasSize, AtlasSize, flipped);
    atlas_->SetName("FontAtlas");
}

Font::~Font() = default;

Font& Font::Default() {
    // The font ships with the assets, so every platform draws the same text.
    static Font font(ResourceStore::ReadBytes(DefaultFontAsset));
    return font;
}

const Font::Glyph& Font::GetGlyph(unsigned codepoint) const {
    if (codepoint < First || codepoint >= First + Count)
        codepoint = '?';
    return glyphs_[codepoint - First];
}

float Font::LineWidth(std::string_view line) const {
    // A sum of advances without kerning, in font sizes. A line break would count as a '?', so text
    // is split beforehand.
    float width = 0.0f;
    for (size_t i = 0; i < line.size();)
        width += GetGlyph(NextCodepoint(line, i)).advance;
    return width;
}

}  // namespace engine
