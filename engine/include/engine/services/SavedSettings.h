#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

class SettingsStore;

/// The game's saved settings: the integer values ("level", "gems") that the game reads and writes
/// from its components, in the current engine context's store. The application owns the store over
/// its data folder and hands it to the context; a context handed none keeps its own in memory (and a
/// spare one stands in while no context lives), so components also run in tests that never open a
/// folder.
class SavedSettings {
public:
    /// Replaces the current store's values by the ones kept in `folder`, which it writes from now on.
    static void Open(const std::filesystem::path& folder);
    /// The current store back to empty, in memory; tests call it so that no test writes into another's
    /// folder.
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
