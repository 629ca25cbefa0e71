// Shader files: an input is parsed as a .shader file, its passes, keywords, queue and defaults. Bad
// data must end in GraphicsError with its line, never another exception or a crash.
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/Shader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogCapture quiet;
    try {
        std::shared_ptr<engine::Shader> shader = engine::Shader::Parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "shaders/Fuzzed.shader");
    } catch (const engine::GraphicsError&) {
    }
    return 0;
}
