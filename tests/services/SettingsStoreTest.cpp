#include "engine/services/SettingsStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "TempFolder.h"
#include "engine/core/Log.h"

namespace {

using engine::LogCapture;
using engine::SettingsStore;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsStore, MissingKeyReadsZero) {
    TempFolder temp;
    SettingsStore store(temp.Path());
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(store.GetInt("level"), 0);
}

TEST(SettingsStore, ValuesSurviveReopeningAsAJsonObjectOfIntegers) {
    TempFolder temp;
    {
        SettingsStore store(temp.Path());
        store.SetInt("level", 7);
        store.SetInt("gems", -2147483647 - 1);
        store.SetInt("level", 8);
    }
    SettingsStore reopened(temp.Path());
    EXPECT_TRUE(reopened.HasKey("level"));
    EXPECT_EQ(reopened.GetInt("level"), 8);
    EXPECT_EQ(reopened.GetInt("gems"), -2147483647 - 1);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(temp.Path() / "settings.json")),
              nlohmann::json({{"gems", -2147483647 - 1}, {"level", 8}}));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "settings.json.tmp"));
}

struct CorruptCase {
    const char* label;
    const char* contents;
    const char* fault;
};

TEST(SettingsStore, CorruptFileIsReportedSetAsideAndDefaultsApply) {
    const CorruptCase cases[] = {
        {"truncated", "{\"level\": 3", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"array", "[1, 2]", "does not hold a JSON object"},
        {"text value", "{\"level\": \"three\"}", "\"level\" is not a 32-bit integer"},
        {"fraction", "{\"gems\": 4, \"level\": 1.5}", "\"level\" is not a 32-bit integer"},
        {"too large", "{\"level\": 2147483648}", "\"level\" is not a 32-bit integer"},
        {"too small", "{\"level\": -2147483649}", "\"level\" is not a 32-bit integer"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder temp;
        std::filesystem::path file = temp.Path() / "settings.json";
        WriteFile(file, c.contents);

        LogCapture log;
        SettingsStore store(temp.Path());

        EXPECT_FALSE(store.HasKey("level"));
        EXPECT_FALSE(store.HasKey("gems"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].rfind("Error: ", 0), 0u);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains(c.fault)) << log.Lines()[0];
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(ReadFile(temp.Path() / "settings.json.corrupt-1"), c.contents);
    }
}

TEST(SettingsStore, UnreadableFileIsSetAside) {
    TempFolder temp;
    std::filesystem::create_directory(temp.Path() / "settings.json");
    LogCapture log;
    SettingsStore store(temp.Path());
    EXPECT_TRUE(log.Contains("not a regular file"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "settings.json.corrupt-1"));
}

TEST(SettingsStore, EarlierSetAsideFilesAreKept) {
    TempFolder temp;
    WriteFile(temp.Path() / "settings.json.corrupt-1", "first");
    WriteFile(temp.Path() / "settings.json", "second");
    LogCapture log;
    SettingsStore store(temp.Path());
    EXPECT_EQ(ReadFile(temp.Path() / "settings.json.corrupt-1"), "first");
    EXPECT_EQ(ReadFile(temp.Path() / "settings.json.corrupt-2"), "second");
}

TEST(SettingsStore, AfterSettingAsideTheNextWriteStartsAFreshFile) {
    TempFolder temp;
    WriteFile(temp.Path() / "settings.json", "{\"gems\": 5, \"level\": null}");
    LogCapture log;
    SettingsStore store(temp.Path());
    store.SetInt("level", 1);
    SettingsStore reopened(temp.Path());
    EXPECT_EQ(reopened.GetInt("level"), 1);
    EXPECT_FALSE(reopened.HasKey("gems"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(SettingsStore, FailedWriteIsReportedAndTheValueStillChanges) {
    TempFolder temp;
    std::filesystem::path folder = temp.Path() / "data";
    std::filesystem::create_directory(folder);
    SettingsStore store(folder);
    std::filesystem::remove_all(folder);

    LogCapture log;
    store.SetInt("level", 4);

    EXPECT_EQ(store.GetInt("level"), 4);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(
        log.Contains("Error: saved settings " + (folder / "settings.json").string() + " not written"));
}

}  // namespace
