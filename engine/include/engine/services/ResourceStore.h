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
///
/// The opened file is read through SDL_RWops (the default backend) or with POSIX reads; both take
/// the same checks, since both read what the walk opened. With the root PackageRoot the assets are
/// the application package's (an Android APK's), read with SDL_RWFromFile after the checks of the
/// name alone: a package holds no links.
class ResourceStore {
public:
    enum class Backend { SdlRwops, Posix };
    /// The root that stands for the application package's assets, which lie in no folder.
    static constexpr const char* PackageRoot = "<package>";

    /// The app sets it once at start-up, when the command line names another folder. The default is
    /// the installation's: "../share/fuserunner/assets" beside the executable's folder (from
    /// SDL_GetBasePath; the build tree links the source tree's assets there), or the application
    /// package's (PackageRoot) where SDL has no base path.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    static void SetBackend(Backend backend);
    static Backend GetBackend();

    /// The path of an existing asset file (the name itself for package assets). Throws ResourceError
    /// (Refused or Missing).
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
