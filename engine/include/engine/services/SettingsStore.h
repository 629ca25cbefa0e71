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
/// each writer holds a lock on its own temporary file, taken before the file has a name, so one that
/// is still writing keeps it.
///
/// One save folder serves one running game at a time: two games on one folder each rewrite the whole
/// file from their own memory, so the last to save wins and the other's changed keys are lost (the
/// file itself stays whole).
///
/// Game code saves from a frame (a gem counted into the total), so a write allocates nothing once the
/// key exists: the file's text is laid out in a buffer kept between writes (reserved when the store
/// opens, grown only when the keys outgrow it) and the file names are made once. Only a new key, a
/// fault or the first write larger than any before allocates.
class SettingsStore {
public:
    /// A store that lives in memory only, for code that runs before the app opens the real one.
    SettingsStore() = default;
    /// Reads `folder`/settings.json when it exists. The folder itself is not created here.
    explicit SettingsStore(const std::filesystem::path& folder);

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
    bool Save();
    /// Lays the contents out in text_ as nlohmann::json's dump(2) would.
    void Format();
    /// Replaces the file with text_ through a fresh temporary file. Returns an empty text or the fault.
    std::string ReplaceDurably();
    /// A temporary file for the next write, named temporary_, locked before it can be seen; -1 on failure.
    int CreateLockedTemporary();

    struct Entry {
        std::int32_t value;
        std::string quotedKey;  // the key as a JSON string, escaped once when the key is added
    };

    std::filesystem::path file_;
    std::map<std::string, Entry, std::less<>> values_;
    std::string text_;       // the file's text, reused by every write
    std::string fileName_;   // file_ as text
    std::string folder_;     // the folder whose entry the rename changes
    std::string temporary_;  // "<file>.XXXXXX", the pattern of each write's temporary file
    // The last write failed, so the file may lag values_: the next SetInt writes even when it
    // changes nothing in memory.
    bool unsaved_ = false;
};

}  // namespace engine
