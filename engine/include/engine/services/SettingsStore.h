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
/// Two games (or a game and a tool) may share a folder: each write holds a lock on the folder while it
/// reads the file back, takes in what another store saved there since this one last read or wrote it
/// (every key that this store has not set since), and renames its own file into place. Neither loses
/// the other's keys; for a key both set, the later write wins.
///
/// Game code saves from a frame (a gem counted into the total), so a write allocates nothing once the
/// key exists: the file's text is laid out in a buffer kept between writes (reserved when the store
/// opens, grown only when the keys outgrow it), the file is read back into another such buffer and the
/// file names are made once. Only a new key, a fault, a file that another store changed or the first
/// write larger than any before allocates.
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
    /// Takes the keys of `text`, a settings file's contents: all of them when loading, and when merging
    /// those that this store has not set since its last write. Returns the fault (nothing is taken
    /// then) or an empty text.
    std::string Take(std::string_view text, bool merging);
    /// Moves an unreadable file aside; `then` says what the store does instead.
    void SetAside(const std::string& fault, std::string_view then);
    /// False when the file could not be written; the fault is logged.
    bool Save();
    /// Called with the folder locked: takes in what another store wrote to the file since this one
    /// last read or wrote it.
    void MergeFromDisk();
    /// Lays the contents out in text_ as nlohmann::json's dump(2) would.
    void Format();
    /// Replaces the file with text_ through a fresh temporary file, then flushes `folderFd` (the
    /// folder, opened by the caller; -1 to open it here). Returns an empty text or the fault.
    std::string ReplaceDurably(int folderFd);
    /// A temporary file for the next write, named temporary_, locked before it can be seen; -1 on failure.
    int CreateLockedTemporary();

    struct Entry {
        std::int32_t value;
        std::string quotedKey;  // the key as a JSON string, escaped once when the key is added
        bool pending = false;   // set since the last write that reached the file: a merge keeps it
    };

    std::filesystem::path file_;
    std::map<std::string, Entry, std::less<>> values_;
    std::string text_;       // the file's text, reused by every write
    std::string disk_;       // the file as it stands before a write, read back under the folder's lock
    bool seenFile_ = false;  // a file stood there when last read or written, and text_ was its text
    std::string fileName_;   // file_ as text
    std::string folder_;     // the folder whose entry the rename changes
    std::string temporary_;  // "<file>.XXXXXX", the pattern of each write's temporary file
    // The last write failed, so the file may lag values_: the next SetInt writes even when it
    // changes nothing in memory.
    bool unsaved_ = false;
};

}  // namespace engine
