#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render_testing {

/// Compares a frame with the reference image tests/render/references/<name>.png: each channel may
/// differ by up to 5/255, and at most 0.1 % of the pixels may differ by more. With the environment
/// variable FUSE_UPDATE_REFERENCES=1 (scripts/update-render-references) the frame becomes the new
/// reference instead. Returns an empty string when the frame matches, otherwise what differs; a
/// failing frame is written next to the build as <name>.actual.png for a look.
std::string CompareWithReference(const std::string& name, int width, int height,
                                 const std::vector<uint8_t>& rgba);

}  // namespace render_testing
