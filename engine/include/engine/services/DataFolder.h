#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

/// Where the game keeps what it writes between launches (saved settings, analytics records).
/// The app resolves it once at start-up and hands the folder to SavedSettings and Analytics.
class DataFolder {
public:
    /// The folder for this run, created when missing. An empty `saveDir` means the command line
    /// had no --save-dir. Throws std::runtime_error when no folder can be found or created, so
    /// the app can say why at start-up instead of losing progress silently later.
    static std::filesystem::path Resolve(const std::filesystem::path& saveDir);

    /// The choice alone, without the environment or the disk: `saveDir` wins, then
    /// XDG_DATA_HOME/fuserunner, then HOME/.local/share/fuserunner. Null or empty texts count as
    /// unset; a relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
    /// Returns an empty path when neither variable gives a folder.
    static std::filesystem::path Locate(const std::filesystem::path& saveDir, const char* xdgDataHome,
                                        const char* home);

    static constexpr std::string_view AppFolderName = "fuserunner";
};

}  // namespace engine
