// Counts the program's heap allocations: game code saves settings from a frame (each gem counted into
// the total), so a save of a key the store already holds must allocate nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TempFolder.h"
#include "engine/core/AllocationCounter.h"
#include "engine/services/SettingsStore.h"

namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SettingsAllocation, SavingAKeyTheStoreHoldsAllocatesNothingAndWritesTheSameFile) {
    TempFolder temp;
    engine::SettingsStore store(temp.Path());
    // New keys allocate their entries; one needs escaping, one is long enough to leave short-string room.
    store.SetInt("gems", 1);
    store.SetInt("a \"quoted\"\tkey \\ of the level's best distance", -7);
    store.SetInt("level", 3);

    const uint64_t before = engine::AllocationCounter::Count();
    for (std::int32_t gems = 2; gems <= 40; ++gems)
        store.SetInt("gems", gems);
    store.SetInt("level", 2147483647);
    EXPECT_EQ(engine::AllocationCounter::Count() - before, 0u)
        << "40 saves, each a temporary file and a rename";

    // The text is what the JSON writer makes of the contents, and it reads back.
    const nlohmann::json expected = {
        {"gems", 40}, {"a \"quoted\"\tkey \\ of the level's best distance", -7}, {"level", 2147483647}};
    const std::filesystem::path file = temp.Path() / engine::SettingsStore::FileName;
    EXPECT_EQ(ReadText(file), expected.dump(2) + "\n");
    engine::SettingsStore reopened(temp.Path());
    EXPECT_EQ(reopened.GetInt("gems"), 40);
    EXPECT_EQ(reopened.GetInt("a \"quoted\"\tkey \\ of the level's best distance"), -7);
    EXPECT_EQ(reopened.GetInt("level"), 2147483647);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left beside the settings";
}

}  // namespace
