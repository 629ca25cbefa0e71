#pragma once

/// ENGINE_ASSERT(condition, "what must hold") checks an invariant of the engine's own state in debug
/// and sanitizer builds, and stops the program with the condition, the place and the text when it
/// does not hold. In release builds the condition is not evaluated and costs nothing. Bad outside data
/// (a scene file, an input script) is an error with a message, never an assert.
#if !defined(NDEBUG) || defined(FUSE_ENGINE_ASSERTS)
#define ENGINE_ASSERTS_ENABLED 1
#define ENGINE_ASSERT(condition, message)                                            \
    do {                                                                             \
        if (!(condition))                                                            \
            ::engine::detail::AssertFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)
#else
#define ENGINE_ASSERTS_ENABLED 0
#define ENGINE_ASSERT(condition, message) \
    do {                                  \
        (void)sizeof(!(condition));       \
    } while (false)
#endif

namespace engine::detail {

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine::detail
