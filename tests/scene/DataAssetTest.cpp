/*
 * Checks how data assets are read from JSON files into described C++ structs and then shared. A
 * test writes files below a temporary root, loads them by their path without the extension, and
 * looks at the object or at the error thrown. Loaded assets are kept in state that outlives a
 * single test, so the fixture forgets them before and after each one.
 */
#include "engine/scene/DataAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/TypeBuilder.h"
#include "engine/services/ResourceStore.h"

namespace engine {
namespace {

// The defaults differ from the values in the files, so a field that was not read can be told from
// one that was.
struct TestSettings : DataAsset {
    float speed = 1.0f;
    int32_t count = 2;
    int32_t seen = 0;

    // Field makes a value settable from the file; State names one that a file may not set, which
    // the "seen" case relies on.
    static void Describe(TypeBuilder<TestSettings>& type) {
        type.Field("speed", &TestSettings::speed)
            .Field("count", &TestSettings::count)
            .State("seen", &TestSettings::seen);
    }
};

class DataAssetTest : public ::testing::Test {
protected:
    // A folder of each test's own: ctest runs the tests of one file side by side.
    std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) /
        ("data-assets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));

    DataAssetTest() {
        DataAssets::Register<TestSettings>("TestSettings");
        // An earlier run may have left files in the folder, so it is emptied before the store is
        // pointed at it.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "settings");
        ResourceStore::SetRoot(root);
        DataAssets::Forget();
    }
    ~DataAssetTest() override { DataAssets::Forget(); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root / (name + ".json")) << text;
    }
};

TEST_F(DataAssetTest, AnAssetIsLoadedOnceWithItsFieldsAndSharedByEveryoneWhoNamesIt) {
    Write("settings/Fast", R"({"type": "TestSettings", "speed": 4.5})");
    std::shared_ptr<TestSettings> first = DataAssets::Load<TestSettings>("settings/Fast");
    EXPECT_EQ(first->Name(), "settings/Fast");
    EXPECT_FLOAT_EQ(first->speed, 4.5f);
    EXPECT_EQ(first->count, 2);  // not in the file: the default

    first->count = 9;  // what code writes stays in the one shared asset
    // The file now says 1, but the asset is already loaded: the same pointer comes back and the
    // file is not read into it again.
    Write("settings/Fast", R"({"type": "TestSettings", "speed": 1})");
    EXPECT_EQ(DataAssets::Load<TestSettings>("settings/Fast"), first);
    EXPECT_EQ(DataAssets::Load<TestSettings>("settings/Fast")->count, 9);
}

TEST_F(DataAssetTest, BadAssetsAreErrorsThatNameTheFileAndField) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"speed": 1})", "settings/Bad.json: a data asset needs \"type\""},
        {R"({"type": "Nothing"})", "settings/Bad.json: unknown data asset type \"Nothing\""},
        {R"({"type": "TestSettings", "sped": 1})", "settings/Bad.json: no field \"sped\" in TestSettings"},
        {R"({"type": "TestSettings", "seen": 1})",
         "settings/Bad.json: field \"seen\" is not an inspector value"},
        {R"({"type": "TestSettings", "count": "two"})", "settings/Bad.json: field \"count\": "},
        {R"({"type": "TestSettings", )", "settings/Bad.json: "},
    };
    for (const Case& c : cases) {
        // Without this, an asset kept from an earlier case could answer for the same name.
        DataAssets::Forget();
        Write("settings/Bad", c.text);
        try {
            DataAssets::Load("settings/Bad");
            ADD_FAILURE() << c.text << " loaded";
        } catch (const FieldError& error) {
            // rfind from position 0 tests for a prefix, so messages that end in the parser's own
            // words need only their beginning listed.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
    EXPECT_THROW(DataAssets::Load("settings/Missing"), FieldError);
}

}  // namespace
}  // namespace engine
