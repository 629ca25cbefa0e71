/*
 * Exercises the process-wide settings through static calls, using a separate SettingsStore on the
 * same folder to plant values beforehand or to read back what reached the disk. Because that state
 * outlives a single test, the fixture closes it after each one, while the temporary folder still
 * exists.
 */
#include "engine/services/SavedSettings.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace {

using engine::LogCapture;
using engine::SavedSettings;

class SavedSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { SavedSettings::Close(); }
    TempFolder temp;
};

TEST_F(SavedSettingsTest, OpenReadsWhatAnEarlierRunWrote) {
    engine::SettingsStore(temp.Path()).SetInt("level", 5);
    SavedSettings::Open(temp.Path());
    EXPECT_TRUE(SavedSettings::HasKey("level"));
    EXPECT_EQ(SavedSettings::GetInt("level"), 5);
    EXPECT_FALSE(SavedSettings::HasKey("gems"));
    EXPECT_EQ(SavedSettings::GetInt("gems"), 0);
}

TEST_F(SavedSettingsTest, SetIntIsOnDiskAtOnce) {
    SavedSettings::Open(temp.Path());
    SavedSettings::SetInt("gems", 12);
    EXPECT_EQ(engine::SettingsStore(temp.Path()).GetInt("gems"), 12);
}

TEST_F(SavedSettingsTest, BeforeOpenValuesLiveInMemoryOnly) {
    SavedSettings::SetInt("gems", 3);
    EXPECT_EQ(SavedSettings::GetInt("gems"), 3);
    // Opening takes its values from the folder alone, so the 3 set before it is dropped rather
    // than carried over.
    SavedSettings::Open(temp.Path());
    EXPECT_FALSE(SavedSettings::HasKey("gems"));
}

TEST_F(SavedSettingsTest, WriteIntoAVanishedFolderIsLoggedAndKeptInMemory) {
    std::filesystem::path folder = temp.Path() / "data";
    std::filesystem::create_directory(folder);
    SavedSettings::Open(folder);
    // Removed only after Open, so that loading succeeds and SetInt is the call that fails.
    std::filesystem::remove_all(folder);
    LogCapture log;
    SavedSettings::SetInt("level", 9);
    EXPECT_EQ(SavedSettings::GetInt("level"), 9);
    EXPECT_TRUE(log.Contains("Error: saved settings"));
}

}  // namespace
