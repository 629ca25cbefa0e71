#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

/// Where the game keeps what it writes between launches (saved settings, analytics records).
/// The platform layer chooses it once at start-up (it alone reads the environment and asks SDL), and
/// the app hands the folder to SavedSettings and Analytics.
class DataFolder {
public:
    /// `folder` created when missing. Throws std::runtime_error when it is empty (no folder was
    /// found) or cannot be created, so the app can say why at start-up instead of losing progress
    /// silently later.
    static std::filesystem::path Resolve(const std::filesystem::path& folder);

    /// The folder for this run: `saveDir` (from --save-dir) when given; else `earlier`, the place
    /// the game has kept its progress on this desktop so far, when it exists, so that no player
    /// loses it; else what `preferred` gives (SDL's preference folder); else `earlier` again.
    static std::filesystem::path Choose(const std::filesystem::path& saveDir,
                                        const std::filesystem::path& earlier,
                                        const std::function<std::filesystem::path()>& preferred);

    /// The place the game kept its progress on a desktop before it asked SDL, without the
    /// environment or the disk: `saveDir` wins, then
    /// XDG_DATA_HOME/fuserunner, then HOME/.local/share/fuserunner. Null or empty texts count as
    /// unset; a relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
    /// Returns an empty path when neither variable gives a folder.
    static std::filesystem::path Locate(const std::filesystem::path& saveDir, const char* xdgDataHome,
                                        const char* home);

    static constexpr std::string_view AppFolderName = "fuserunner";
};

}  // namespace engine
