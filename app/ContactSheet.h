#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GraphicsContext;
}

/// Thumbnails of a run's frames in one PNG, so that a reader sees a whole run at a glance: the first
/// frame, every `every`-th frame after it and the last one, left to right and top to bottom,
/// `columns` to a row, each a box-filtered `1 / shrink` of the frame with its frame number at the
/// bottom-left. Headless only: it reads the
/// drawn frame back after the frame loop has finished it, which a window's swapped buffer does not
/// allow.
class ContactSheet {
public:
    ContactSheet(int every, int columns, int shrink);

    /// After frame `frame` (1-based): keeps a thumbnail of what `context` drew when the frame is due.
    void AfterFrame(std::uint64_t frame, const engine::GraphicsContext& context);
    /// Keeps the frame drawn last, unless it was kept already.
    void AddLast(std::uint64_t frame, const engine::GraphicsContext& context);
    /// Writes the sheet; throws engine::GraphicsError when it cannot be written.
    void Write(const std::string& path) const;
    int Count() const { return static_cast<int>(frames_.size()); }

private:
    void Keep(std::uint64_t frame, const engine::GraphicsContext& context);

    int every_;
    int columns_;
    int shrink_;
    int thumbWidth_ = 0;
    int thumbHeight_ = 0;
    std::vector<std::uint8_t> pixels_;      // the frame read back, reused
    std::vector<std::uint8_t> thumbnails_;  // RGBA8, one after another
    std::vector<std::uint64_t> frames_;
};
