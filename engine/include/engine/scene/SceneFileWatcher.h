#pragma once

#include <cstdint>
#include <filesystem>
#include <map>

namespace engine {

/// Notices when a scene, template, material, shader or compute shader file is saved, added or removed
/// under an assets folder (scenes/, templates/, materials/, shaders/, compute/), by comparing the files'
/// modification times and sizes. It scans at most once per `interval` seconds, so that polling every frame
/// costs a few directory listings a second.
class SceneFileWatcher {
public:
    explicit SceneFileWatcher(std::filesystem::path assets, double interval = 0.25);

    /// Scans when `now` (seconds on any steady clock) is at least `interval` past the last scan;
    /// true when that scan found a file changed since the one before. The first scan only notes what
    /// is there.
    bool Poll(double now);

private:
    struct Stamp {
        std::filesystem::file_time_type written;
        std::uintmax_t size;
        bool operator==(const Stamp&) const = default;
    };
    using Stamps = std::map<std::filesystem::path, Stamp>;

    Stamps Scan() const;

    std::filesystem::path assets_;
    double interval_;
    double lastScan_ = 0.0;
    bool scanned_ = false;
    Stamps stamps_;
};

}  // namespace engine
