/*
 * Picks the folder for saved data and makes sure it exists. An explicit save directory wins in
 * both choosing functions; an empty path stands for no candidate, which the resolving step turns
 * into an exception.
 */
#include "engine/services/DataFolder.h"

#include <stdexcept>
#include <system_error>

namespace engine {

namespace {
bool IsSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}
}  // namespace

std::filesystem::path DataFolder::Locate(const std::filesystem::path& saveDir, const char* xdgDataHome,
                                         const char* home) {
    if (!saveDir.empty())
        return saveDir;
    if (IsSet(xdgDataHome)) {
        std::filesystem::path xdg(xdgDataHome);
        // A relative value is skipped and home is tried next: "data" with home "/home/u" gives
        // /home/u/.local/share/ plus AppFolderName.
        if (xdg.is_absolute())
            return xdg / AppFolderName;
    }
    if (IsSet(home))
        return std::filesystem::path(home) / ".local" / "share" / AppFolderName;
    return {};
}

std::filesystem::path DataFolder::Choose(const std::filesystem::path& saveDir,
                                         const std::filesystem::path& earlier,
                                         const std::function<std::filesystem::path()>& preferred) {
    if (!saveDir.empty())
        return saveDir;
    std::error_code error;
    // With the error code overload, a folder that cannot be examined counts as absent instead of
    // throwing.
    if (!earlier.empty() && std::filesystem::is_directory(earlier, error))
        return earlier;
    std::filesystem::path folder = preferred();
    // Without a preferred folder, earlier is returned even though it is not an existing directory;
    // it may be empty too.
    return folder.empty() ? earlier : folder;
}

std::filesystem::path DataFolder::Resolve(const std::filesystem::path& folder) {
    if (folder.empty())
        throw std::runtime_error(
            "no data folder: no --save-dir, and the platform has no folder for saved data");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::string why = error ? error.message() : "it exists and is not a folder";
        throw std::runtime_error("cannot create the data folder " + folder.string() + ": " + why);
    }
    return folder;
}

}  // namespace engine
