#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/ResourceError.h"

namespace engine {

/// Assets by name ("shaders/Blur.comp"), relative to one assets folder. Every engine piece that
/// loads shaders, fonts, scenes or textures by name goes through here, so that no name from a
/// data file can reach a file outside the folder.
///
/// Refused with ResourceError::Kind::Refused: an empty name, a NUL byte, an absolute path, any
/// ".." component (even one that would come back inside), and a name that a symbolic link
/// inside the folder leads outside it. Links that stay inside the folder are followed.
class ResourceStore {
public:
    /// The app sets it once at start-up; the default is the source tree's assets folder.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    /// The path of an existing asset file. Throws ResourceError (Refused or Missing).
    static std::filesystem::path Resolve(std::string_view name);
    /// Whether an asset file of that name exists; a refused name still throws.
    static bool Exists(std::string_view name);

    static std::string ReadText(std::string_view name);
    static std::vector<std::uint8_t> ReadBytes(std::string_view name);

private:
    /// The checked path under the root, whether or not a file is there.
    static std::filesystem::path Locate(std::string_view name);
    static std::filesystem::path& RootSlot();
};

}  // namespace engine
