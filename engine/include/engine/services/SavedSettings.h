#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

class SettingsStore;

/// The game's saved settings store: the process-wide integer values ("level", "gems") that the
/// game reads and writes from its components. The app opens it in the data folder at start-up;
/// until then, and after Close, values live in memory only, so components also run in tests
/// that never open a folder.
class SavedSettings {
public:
    /// Replaces the process-wide store by the one kept in `folder`.
    static void Open(const std::filesystem::path& folder);
    /// Back to an empty store in memory; tests call it so that no test writes into another's folder.
    static void Close();

    static bool HasKey(std::string_view key);
    /// 0 when the key is absent.
    static std::int32_t GetInt(std::string_view key);
    /// Written to disk at once; a write that fails is logged and the value still changes.
    static void SetInt(std::string_view key, std::int32_t value);

private:
    static SettingsStore& Current();
};

}  // namespace engine
