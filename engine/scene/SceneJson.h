#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace engine {

/// Reading JSON data files with errors a person can act on.
class SceneJson {
public:
    /// Parses a file; a missing file or malformed JSON throws SceneError with "file:line:column".
    static nlohmann::json Parse(const std::filesystem::path& file);
};

}  // namespace engine
