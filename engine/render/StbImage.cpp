// The image decoder, stb_image, compiled here with the bounded allocator of ImageAllocation. Only PNG
// is decoded: every texture we ship is one, and fewer formats are less for a malformed file to reach.
#include "engine/render/ImageAllocation.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {
thread_local size_t refused = 0;

bool Refuse(size_t size) {
    if (size <= ImageAllocation::Bound)
        return false;
    refused = std::max(refused, size);
    return true;
}
}  // namespace

void* ImageAllocation::Allocate(size_t size) {
    return Refuse(size) ? nullptr : std::malloc(size);
}

void* ImageAllocation::Reallocate(void* block, size_t size) {
    return Refuse(size) ? nullptr : std::realloc(block, size);
}

void ImageAllocation::Free(void* block) {
    std::free(block);
}

size_t ImageAllocation::TakeRefusal() {
    return std::exchange(refused, 0);
}

}  // namespace engine

// stb casts what these return in C's way, and the warning is charged to the macros here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#define STBI_MALLOC(size) engine::ImageAllocation::Allocate(size)
#define STBI_REALLOC(block, size) engine::ImageAllocation::Reallocate(block, size)
#define STBI_FREE(block) engine::ImageAllocation::Free(block)
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop
