#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

/// Integer values by key, kept in settings.json in a folder. Game code goes through the
/// SavedSettings facade; use a store of your own only for tools and tests that need a second one.
///
/// Every SetInt that changes the contents rewrites the whole file through a temporary file
/// (settings.json.<random>, in the same folder) that is flushed to disk and renamed over the old
/// one, so a crash or a power cut at any moment leaves either the old contents or the new ones.
/// Setting a key to the value it already holds writes nothing. A file that cannot be read is
/// never deleted: it is set aside as settings.json.corrupt-<n> and the store starts empty.
/// Opening a store removes the temporary files that writers killed before their rename left behind;
/// each writer holds a lock on its own temporary file, so one that is still writing keeps it.
class SettingsStore {
public:
    /// A store that lives in memory only, for code that runs before the app opens the real one.
    SettingsStore() = default;
    /// Reads `folder`/settings.json when it exists. The folder itself is not created here.
    explicit SettingsStore(std::filesystem::path folder);

    bool HasKey(std::string_view key) const;
    /// 0 when the key is absent.
    std::int32_t GetInt(std::string_view key) const;
    /// The value changes in memory even when the file cannot be written; the fault is logged.
    void SetInt(std::string_view key, std::int32_t value);

    /// Empty for a store that lives in memory only.
    const std::filesystem::path& File() const { return file_; }

    static constexpr std::string_view FileName = "settings.json";

private:
    void RemoveStaleTemporaries() const;
    void Load();
    void SetAside(const std::string& fault);
    /// False when the file could not be written; the fault is logged.
    bool Save() const;

    std::filesystem::path file_;
    std::map<std::string, std::int32_t, std::less<>> values_;
    // The last write failed, so the file may lag values_: the next SetInt writes even when it
    // changes nothing in memory.
    bool unsaved_ = false;
};

}  // namespace engine
