#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// Reading JSON data files with errors a person can act on.
class SceneJson {
public:
    /// Reads the asset `name` beneath `assets` with the resource store's rules (no name or link
    /// that leads outside) and parses it. A refused, missing or malformed file throws SceneError
    /// naming the file, with "line:column" for malformed JSON.
    static nlohmann::json Read(const std::filesystem::path& assets, std::string_view name);
    /// Parses text already read; `file` names it in messages.
    static nlohmann::json Parse(std::string_view text, const std::string& file);
};

}  // namespace engine
