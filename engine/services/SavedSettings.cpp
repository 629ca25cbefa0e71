/*
 * Forwards static calls on saved integers to one SettingsStore: that of the current EngineContext
 * or, when there is none, a spare one.
 */
#include "engine/services/SavedSettings.h"

#include "engine/EngineContext.h"
#include "engine/services/SettingsStore.h"

namespace engine {

SettingsStore& SavedSettings::Current() {
    if (EngineContext* context = EngineContext::Current())
        return context->Settings();
    // Built on the first call made without a context; values set in it stay behind once a context
    // exists.
    static SettingsStore spare;
    return spare;
}

void SavedSettings::Open(const std::filesystem::path& folder) {
    Current() = SettingsStore(folder);
}

void SavedSettings::Close() {
    Current() = SettingsStore();
}

bool SavedSettings::HasKey(std::string_view key) {
    return Current().HasKey(key);
}

std::int32_t SavedSettings::GetInt(std::string_view key) {
    return Current().GetInt(key);
}

void SavedSettings::SetInt(std::string_view key, std::int32_t value) {
    Current().SetInt(key, value);
}

}  // namespace engine
