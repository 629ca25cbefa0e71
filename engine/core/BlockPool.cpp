/*
 * Hands out small memory blocks from free lists, one list per size class, and passes sizes of zero
 * or above LargestBlock to the global heap. Allocate pops the head of a list and grows it by a
 * chunk when it is empty; Release pushes the block back; Reserve fills a list ahead of time. The
 * caller gives the size again on release, since no block records its own.
 */
#include "engine/core/BlockPool.h"

#include <new>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t ClassCount = BlockPool::LargestBlock / BlockPool::Granularity;
constexpr size_t ChunkBlocks = 32;

// The link lives in the free block's own first bytes, so Release overwrites what was stored there.
struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    size_t freeCount = 0;
    bool reserved = false;
    bool grewPastReserve = false;
};

// Chunks are never returned: the pool keeps what the busiest moment of the run needed. It is never
// destroyed either, so that a component freed during static destruction still has its pool.
struct Pools {
    SizeClass classes[ClassCount];
    std::vector<void*> chunks;
    Pools() { chunks.reserve(256); }
};

Pools& ThePools() {
    static Pools* pools = new Pools();
    return *pools;
}

// Rounds up to whole granules: with a granularity G, sizes 1 to G give 0 and G + 1 gives 1. Size 0
// would wrap below zero, so callers turn it away first.
size_t ClassOf(size_t size) {
    return (size + BlockPool::Granularity - 1) / BlockPool::Granularity - 1;
}

void Grow(SizeClass& sizeClass, size_t index, size_t blocks) {
    size_t blockSize = (index + 1) * BlockPool::Granularity;
    auto* chunk = static_cast<unsigned char*>(::operator new(blockSize* blocks));
    ThePools().chunks.push_back(chunk);
    for (size_t i = 0; i < blocks; ++i) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
        // Each block goes on the front, so a chunk of three is handed out as 2, 1, 0.
        block->next = sizeClass.free;
        sizeClass.free = block;
    }
    sizeClass.freeCount += blocks;
}

}  // namespace

void* BlockPool::Allocate(size_t size) {
    if (size == 0 || size > LargestBlock)
        return ::operator new(size == 0 ? 1 : size);
    size_t index = ClassOf(size);
    SizeClass& sizeClass = ThePools().classes[index];
    if (sizeClass.free == nullptr) {
        // Logged once per class, for growth inside a frame after the scene's first.
        if (sizeClass.reserved && !sizeClass.grewPastReserve && !Engine::InSceneStartUp()) {
            sizeClass.grewPastReserve = true;
            Log::Write("Engine: the pool of " + std::to_string((index + 1) * Granularity) +
                       "-byte blocks grew past its reserve");
        }
        Grow(sizeClass, index, ChunkBlocks);
    }
    FreeBlock* block = sizeClass.free;
    sizeClass.free = block->next;
    --sizeClass.freeCount;
    return block;
}

void BlockPool::Release(void* block, size_t size) noexcept {
    if (block == nullptr)
        return;
    if (size == 0 || size > LargestBlock) {
        ::operator delete(block);
        return;
    }
    SizeClass& sizeClass = ThePools().classes[ClassOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = sizeClass.free;
    sizeClass.free = freed;
    ++sizeClass.freeCount;
}

void BlockPool::Reserve(size_t size, size_t count) {
    if (size == 0 || size > LargestBlock)
        return;
    size_t index = ClassOf(size);
    SizeClass& sizeClass = ThePools().classes[index];
    sizeClass.reserved = true;
    // Counts free blocks, not all blocks: with 10 free and 50 asked for, 40 are added, and asking
    // again adds none.
    if (sizeClass.freeCount < count)
        Grow(sizeClass, index, count - sizeClass.freeCount);
    ENGINE_ASSERT(sizeClass.freeCount >= count, "a reserve leaves the blocks it asked for free");
}

void BlockPool::ReserveEach(size_t size, size_t count) {
    for (size_t block = Granularity; block <= size && block <= LargestBlock; block += Granularity)
        Reserve(block, count);
}

size_t BlockPool::FreeBlocks(size_t size) {
    if (size == 0 || size > LargestBlock)
        return 0;
    return ThePools().classes[ClassOf(size)].freeCount;
}

}  // namespace engine
