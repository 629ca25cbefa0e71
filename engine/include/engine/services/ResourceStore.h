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
///
/// Files are opened beneath a descriptor of the assets folder, one component at a time and never
/// following a link by name: each link is read and its target walked the same way. So a folder
/// swapped for a link while a read is under way cannot lead it outside; the read then fails or is
/// refused. Only the root itself is opened by its path.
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
    /// The same rules beneath another folder, for loaders given their own assets folder.
    static std::string ReadTextIn(const std::filesystem::path& root, std::string_view name);

private:
    static std::filesystem::path& RootSlot();
};

}  // namespace engine
