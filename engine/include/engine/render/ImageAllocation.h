#pragma once

#include <cstddef>

#include "engine/render/Texture2D.h"

namespace engine {

/// The allocator of the image decoder (stb_image, compiled in StbImage.cpp): it refuses any single
/// block larger than the largest image we accept needs, so that a malformed file cannot make the
/// decoder ask for gigabytes (a PNG chunk's length is taken from the file before its data is read).
/// A refused request makes the decoder fail with "outofmem"; TakeRefusal says what was asked.
struct ImageAllocation {
    /// The largest buffer a valid image of at most Texture2D::MaxSide a side needs at once: the
    /// inflated data of a 16-bit RGBA PNG, one filter byte a row (512 MiB and 8 KiB).
    static constexpr size_t Bound =
        static_cast<size_t>(Texture2D::MaxSide) * (static_cast<size_t>(Texture2D::MaxSide) * 4 * 2 + 1);

    /// malloc, realloc and free, but null (and nothing changed) for a block past Bound.
    static void* Allocate(size_t size);
    static void* Reallocate(void* block, size_t size);
    static void Free(void* block);

    /// The size of the largest request this thread was refused since the last call, or 0.
    static size_t TakeRefusal();
};

}  // namespace engine
