#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The resource store's ties to SDL (SdlFiles.cpp): where the assets are and reading through SDL_RWops.
namespace engine::detail {

/// The assets folder of this installation: SDL_GetBasePath (the executable's folder) joined with
/// AssetsFromExecutable. ResourceStore::PackageRoot where SDL has no base path (Android): the assets
/// are the package's.
std::filesystem::path DefaultAssetsRoot();

/// Where the assets lie relative to the executable's folder, in the build tree and when installed.
inline constexpr std::string_view AssetsFromExecutable = "../share/fuserunner/assets";

/// The outcome of a read through SDL_RWops: the contents, or why there are none.
struct RwopsRead {
    std::optional<std::string> contents;
    bool missing = false;  // no such asset (only for package assets)
    std::string error;     // SDL's message otherwise
};

/// Reads the open file `fd` to its end through SDL_RWops; `fd` stays open and is the caller's.
RwopsRead ReadOpenFile(int fd);
/// Reads `name` from the application package through SDL_RWFromFile; only asked with no assets folder.
RwopsRead ReadPackageAsset(std::string_view name);
/// Whether the package holds an asset of that name.
bool PackageAssetExists(std::string_view name);

}  // namespace engine::detail
