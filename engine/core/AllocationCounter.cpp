// Built into the library fuse_allocation_counter only, never into engine: replacing the global
// operator new and malloc is a choice of the program (the executable, a benchmark, an allocation
// test).
#include "engine/core/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define FUSE_COUNT_THROUGH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUSE_COUNT_THROUGH_SANITIZER 1
#endif
#endif

#if defined(FUSE_COUNT_THROUGH_SANITIZER)

// From the sanitizers' allocator interface (GCC installs no header for it; its runtime has it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
// The sanitizer's allocator serves new and malloc alike and calls this hook once for each.
void CountAllocation(const volatile void* /*pointer*/, size_t /*size*/) {
    engine::AllocationCounter::detail::Note(false, false);
}
void IgnoreFree(const volatile void* /*pointer*/) {}

[[maybe_unused]] const bool installed =
    __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
}  // namespace

#else

extern "C" {
// glibc's own allocator under its internal names: the replacements below forward to them.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
// The executable's code, from the linker.
extern const char __ehdr_start;
extern const char etext;
}

namespace {
using engine::AllocationCounter::detail::Note;

bool OutsideExecutable(const void* caller) {
    const auto* address = static_cast<const char*>(caller);
    return address < &__ehdr_start || address >= &etext;
}

void* AllocateOrNull(std::size_t size) noexcept {
    Note(false, false);
    return __libc_malloc(size == 0 ? 1 : size);
}

void* AllocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept {
    Note(false, false);
    std::size_t align = static_cast<std::size_t>(alignment);
    std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void* Allocate(std::size_t size) {
    if (void* p = AllocateOrNull(size))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAlignedOrNull(size, alignment))
        return p;
    throw std::bad_alloc();
}
}  // namespace

// C's allocation functions, counted and passed on to glibc; free, memalign and the rest stay glibc's,
// which frees whatever these return.
extern "C" void* malloc(size_t size) {
    Note(true, OutsideExecutable(__builtin_return_address(0)));
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    Note(true, OutsideExecutable(__builtin_return_address(0)));
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, size_t size) {
    Note(true, OutsideExecutable(__builtin_return_address(0)));
    return __libc_realloc(pointer, size);
}

// Every replaceable form, so that all allocations are counted and every delete frees memory that
// its matching new took: code that uses the nothrow or aligned forms (the GL driver does) would
// otherwise pair the library's new with this file's delete.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAlignedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAlignedOrNull(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

#endif
