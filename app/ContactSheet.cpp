/*
 * Collects shrunken copies of chosen frames during a run and lays them out as one image at the
 * end. AfterFrame and AddLast decide whether a frame is wanted, and Keep reads its pixels back,
 * averages them down and appends the result to one growing buffer. The frame numbers go into a
 * second list in the same order, so that entry i of one belongs to entry i of the other. Write
 * uses that pairing to place and label each thumbnail in a grid, and it changes no state, so it
 * can follow any number of kept frames, even none.
 */
#include "app/ContactSheet.h"

#include <algorithm>
#include <string>

#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"

namespace {

constexpr int Gap = 4;  // pixels between thumbnails
constexpr std::uint8_t Background = 24;

// Digits 0 to 9, 3 pixels wide and 5 high, a row of 3 bits per line from the top: the frame numbers.
constexpr std::uint16_t Digits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                      0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
constexpr int DigitScale = 2;

/// Writes `number` in white on a dark box at the bottom-left corner of the area at (left, top).
void Label(std::vector<std::uint8_t>& sheet, int sheetWidth, int left, int bottom, std::uint64_t number) {
    const std::string text = std::to_string(number);
    // Three digit columns and one blank column, scaled: 8 pixels a digit. The box for "120" is 3 *
    // 8 + 2 = 26 pixels wide and 14 high, which leaves a margin of one scaled pixel around the
    // digits.
    const int glyph = 4 * DigitScale;
    const int boxWidth = static_cast<int>(text.size()) * glyph + DigitScale;
    const int boxHeight = 7 * DigitScale;
    auto put = [&](int x, int y, std::uint8_t value) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(sheetWidth) +
                                static_cast<std::size_t>(x)) *
                               4;
        // Only the colour is written; alpha keeps the value of the thumbnail copied there before.
        sheet[at] = sheet[at + 1] = sheet[at + 2] = value;
    };
    for (int y = bottom - boxHeight; y < bottom; ++y) {
        for (int x = left; x < left + boxWidth; ++x)
            put(x, y, 0);
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const std::uint16_t bits = Digits[text[i] - '0'];
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                // The top-left pixel is bit 4 * 3 + 2 = 14 and the bottom-right one is bit 0, so
                // bits are taken from high to low in reading order.
                if ((bits >> ((4 - row) * 3 + (2 - column)) & 1u) == 0)
                    continue;
                for (int dy = 0; dy < DigitScale; ++dy) {
                    for (int dx = 0; dx < DigitScale; ++dx) {
                        put(left + DigitScale + static_cast<int>(i) * glyph + column * DigitScale + dx,
                            bottom - boxHeight + DigitScale + row * DigitScale + dy, 255);
                    }
                }
            }
        }
    }
}

}  // namespace

// All three are raised to at least 1 because they are used as divisors: the frame interval, the
// grid width and the shrink factor.
ContactSheet::ContactSheet(int every, int columns, int shrink)
    : every_(std::max(every, 1)), columns_(std::max(columns, 1)), shrink_(std::max(shrink, 1)) {}

void ContactSheet::AfterFrame(std::uint64_t frame, const engine::GraphicsContext& context) {
    // With an interval of 30 this keeps frames 1, 30, 60 and so on. The single condition keeps
    // frame 1 once even when the interval is 1.
    if (frame == 1 || frame % static_cast<std::uint64_t>(every_) == 0)
        Keep(frame, context);
}

void ContactSheet::AddLast(std::uint64_t frame, const engine::GraphicsContext& context) {
    // Comparing with the last entry is enough to avoid a duplicate as long as frames arrive in
    // rising order.
    if (frames_.empty() || frames_.back() != frame)
        Keep(frame, context);
}

void ContactSheet::Keep(std::uint64_t frame, const engine::GraphicsContext& context) {
    const glm::ivec2 size = context.DrawableSize();
    // The division drops a remainder: 725 pixels shrunk by 4 give 181, and the last pixel column
    // is not used.
    const int width = size.x / shrink_;
    const int height = size.y / shrink_;
    if (width <= 0 || height <= 0)
        return;
    // The first thumbnail fixes the size for the whole sheet. Write finds thumbnail i by
    // multiplying by one byte count, so a thumbnail of another size would shift all that follow.
    if (frames_.empty()) {
        thumbWidth_ = width;
        thumbHeight_ = height;
    } else if (width != thumbWidth_ || height != thumbHeight_) {
        return;  // the drawable changed size; the sheet keeps the first size
    }
    context.ReadPixels(pixels_);
    const std::size_t start = thumbnails_.size();
    thumbnails_.resize(start + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const int area = shrink_ * shrink_;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each channel is summed over a square of shrink_ by shrink_ pixels and divided by its
            // area, rounding down. A shrink of 4 averages 16 pixels.
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < shrink_; ++dy) {
                const std::size_t row =
                    static_cast<std::size_t>(y * shrink_ + dy) * static_cast<std::size_t>(size.x);
                for (int dx = 0; dx < shrink_; ++dx) {
                    const std::size_t at = (row + static_cast<std::size_t>(x * shrink_ + dx)) * 4;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += pixels_[at + static_cast<std::size_t>(c)];
                }
            }
            const std::size_t out = start + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(x)) *
                                                4;
            for (int c = 0; c < 4; ++c)
                thumbnails_[out + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(sum[c] / static_cast<unsigned>(area));
        }
    }
    // Recorded only once the pixels are stored; the early returns above leave both lists
    // untouched, so they stay in step.
    frames_.push_back(frame);
}

void ContactSheet::Write(const std::string& path) const {
    const int count = Count();
    // A sheet with fewer thumbnails than columns is only as wide as it needs to be. The inner
    // maximum keeps the divisor below at 1 when nothing was kept.
    const int columns = std::min(columns_, std::max(count, 1));
    // Rounds up: 7 thumbnails in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    const int width = Gap + columns * (thumbWidth_ + Gap);
    const int height = Gap + std::max(rows, 1) * (thumbHeight_ + Gap);
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                                    Background);
    // The fill above also set alpha to the background value; this makes the gaps opaque.
    for (std::size_t i = 3; i < sheet.size(); i += 4)
        sheet[i] = 255;
    const std::size_t thumbBytes =
        static_cast<std::size_t>(thumbWidth_) * static_cast<std::size_t>(thumbHeight_) * 4;
    for (int i = 0; i < count; ++i) {
        const int left = Gap + (i % columns) * (thumbWidth_ + Gap);
        const int top = Gap + (i / columns) * (thumbHeight_ + Gap);
        const std::uint8_t* thumb = thumbnails_.data() + static_cast<std::size_t>(i) * thumbBytes;
        for (int y = 0; y < thumbHeight_; ++y) {
            const std::size_t rowBytes = static_cast<std::size_t>(thumbWidth_) * 4;
            std::copy_n(thumb + static_cast<std::size_t>(y) * rowBytes, rowBytes,
                        sheet.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(top + y) *
                                                                         static_cast<std::size_t>(width) +
                                                                     static_cast<std::size_t>(left)) *
                                                                    4));
        }
        // The frame number, where the thumbnail is large enough to hold it.
        const int labelWidth =
            static_cast<int>(std::to_string(frames_[static_cast<std::size_t>(i)]).size()) * 4 * DigitScale +
            DigitScale;
        // A label wider or higher than its thumbnail would draw over its neighbours, or run past
        // the end of a pixel row.
        if (labelWidth <= thumbWidth_ && 7 * DigitScale <= thumbHeight_)
            Label(sheet, width, left, top + thumbHeight_, frames_[static_cast<std::size_t>(i)]);
    }
    engine::RenderSystem::WritePng(path, width, height, sheet);
}
