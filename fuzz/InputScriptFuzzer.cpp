// Input scripts: bad lines must end in InputScriptError; accepted events are finite and in order.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/input/InputScript.h"
#include "engine/input/InputScriptError.h"

// Parses each input as a script and walks the accepted events, trapping on a broken rule; a parse
// error counts as a normal result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        engine::InputScript script = engine::InputScript::Parse(text, "fuzz.input");
        double previous = 0.0;
        for (const engine::InputScript::Event& event : script.Events()) {
            bool finite = std::isfinite(event.time) && std::isfinite(event.event.position.x) &&
                          std::isfinite(event.event.position.y) && std::isfinite(event.event.value);
            // Equal times pass: 0.5, 0.5, 0.7 is accepted, while 0.5, 0.4 traps. Since previous
            // starts at zero, a negative first time traps too.
            if (!finite || event.time < previous)
                __builtin_trap();
            previous = event.time;
        }
    } catch (const engine::InputScriptError&) {
    }
    return 0;
}
