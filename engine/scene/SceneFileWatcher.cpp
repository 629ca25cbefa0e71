/*
 * Detects changes to asset files by polling. At most once per interval, Poll scans the watched
 * folders and compares each file's write time and size with the previous scan, so edited, added
 * and removed files all count. The caller supplies the time, in the same unit as the interval.
 */
#include "engine/scene/SceneFileWatcher.h"

#include <system_error>

namespace engine {

SceneFileWatcher::SceneFileWatcher(std::filesystem::path assets, double interval)
    : assets_(std::move(assets)), interval_(interval) {}

// The first call only records a baseline and returns false. With an interval of 0.5 and a scan at
// 10.0, a call at 10.3 returns without touching the disk.
bool SceneFileWatcher::Poll(double now) {
    if (scanned_ && now - lastScan_ < interval_)
        return false;
    lastScan_ = now;
    Stamps stamps = Scan();
    const bool changed = scanned_ && stamps != stamps_;
    // Stored even when a change is reported, so each change is reported once.
    stamps_ = std::move(stamps);
    scanned_ = true;
    return changed;
}

SceneFileWatcher::Stamps SceneFileWatcher::Scan() const {
    Stamps stamps;
    // A file that vanishes between listing and reading (an editor's save by rename) is left out of
    // this scan; the next one sees it back. Subfolders hold the parts scenes include (the levels).
    const std::pair<const char*, const char*> watched[] = {{"scenes", ".json"},
                                                           {"templates", ".json"},
                                                           {"materials", ".json"},
                                                           {"shaders", ".shader"},
                                                           {"compute", ".comp"}};
    for (const auto& [folder, extension] : watched) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(assets_ / folder, error);
        // A missing folder sets `error` and is skipped; an error midway ends only that folder's
        // walk.
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::filesystem::path& path = it->path();
            if (path.extension() != extension)
                continue;
            std::error_code timeError;
            std::error_code sizeError;
            const auto written = std::filesystem::last_write_time(path, timeError);
            const auto size = std::filesystem::file_size(path, sizeError);
            if (!timeError && !sizeError)
                stamps[path] = {written, size};
        }
    }
    return stamps;
}

}  // namespace engine
