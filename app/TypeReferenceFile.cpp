/*
 * Registers the engine's and the game's component types first, so that the Markdown reference
 * built from them holds both, then sends the text to standard output or a file.
 */
#include "app/TypeReferenceFile.h"

#include <cstdio>
#include <fstream>

#include "app/ExitStatus.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/TypeReference.h"
#include "game/GameRegistry.h"

int WriteTypeReference(const std::string& path) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    const std::string text = engine::TypeReferenceMarkdown();
    if (path == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return ExitStatus::Success;
    }
    std::ofstream out(path, std::ios::trunc);
    out << text;
    // The flush pushes buffered text out now, so a failed open, insert or write shows in this one
    // test.
    if (!out.flush()) {
        engine::Log::Write(engine::Log::Visible(path + ": the type reference could not be written"));
        return ExitStatus::BadOptions;
    }
    return ExitStatus::Success;
}
