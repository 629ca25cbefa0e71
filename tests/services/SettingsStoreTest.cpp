/*
 * Exercises the integer settings store through the files it leaves in a temporary folder: what a
 * write produces, what opening does with damaged or leftover files, and how several stores share
 * one folder. Most checks open a second store or parse settings.json directly, so they see what
 * reached the disk and not just the first store's memory. LogCapture is created before the action
 * under test, because opening a store can already report a fault. Damaged files are expected to be
 * renamed with a numbered suffix, never overwritten or deleted.
 */
#include "engine/services/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"

namespace {

using engine::LogCapture;
using engine::SettingsStore;

std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string here, with no error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // Replaces any earlier contents, and the stream closes at the end of the statement, so a store
    // opened next sees the full text.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsStore, MissingKeyReadsZero) {
    TempFolder temp;
    SettingsStore store(temp.Path());
    // GetInt alone cannot tell a missing key from a stored zero; HasKey can.
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(store.GetInt("level"), 0);
}

TEST(SettingsStore, ValuesSurviveReopeningAsAJsonObjectOfIntegers) {
    TempFolder temp;
    {
        SettingsStore store(temp.Path());
        store.SetInt("level", 7);
        // The smallest 32-bit integer is written as a subtraction because the literal 2147483648
        // does not fit in an int. It checks the lower end of the accepted range.
        store.SetInt("gems", -2147483647 - 1);
        store.SetInt("level", 8);
    }
    SettingsStore reopened(temp.Path());
    EXPECT_TRUE(reopened.HasKey("level"));
    EXPECT_EQ(reopened.GetInt("level"), 8);
    EXPECT_EQ(reopened.GetInt("gems"), -2147483647 - 1);
    // Parsed before comparing, so neither key order nor spacing matters, and "level" must appear
    // with its later value 8.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(temp.Path() / "settings.json")),
              nlohmann::json({{"gems", -2147483647 - 1}, {"level", 8}}));
    // Every temporary file was renamed into place: nothing else is left in the folder.
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        entries.push_back(entry.path().filename());
    EXPECT_EQ(entries, std::vector<std::filesystem::path>{"settings.json"});
    using std::filesystem::perms;
    // The mode is compared exactly (0644), so a temporary file's tighter permissions carried over
    // by the rename would show up here.
    EXPECT_EQ(std::filesystem::status(temp.Path() / "settings.json").permissions(),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
}

TEST(SettingsStore, WriteDoesNotFollowALinkStandingAtATemporaryName) {
    TempFolder temp;
    WriteFile(temp.Path() / "elsewhere", "untouched");
    // Puts a link at a predictable temporary name. A write that opened this name would change
    // "elsewhere" through the link.
    std::filesystem::create_symlink(temp.Path() / "elsewhere", temp.Path() / "settings.json.tmp");

    SettingsStore(temp.Path()).SetInt("level", 2);

    EXPECT_EQ(ReadFile(temp.Path() / "elsewhere"), "untouched");
    EXPECT_TRUE(std::filesystem::is_symlink(temp.Path() / "settings.json.tmp"));
    // symlink_status looks at the entry itself; plain status would follow a link and could report
    // a regular file for one.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(temp.Path() / "settings.json")));
    EXPECT_EQ(SettingsStore(temp.Path()).GetInt("level"), 2);
}

/// The file's identity: each write renames a new file into place, so the inode changes with it.
ino_t FileInode(const std::filesystem::path& path) {
    struct stat info {};
    // Throws instead of returning a dummy value, since two failed lookups would otherwise compare
    // as equal inodes.
    if (::stat(path.c_str(), &info) != 0)
        throw std::runtime_error("cannot stat " + path.string());
    return info.st_ino;
}

TEST(SettingsStore, SettingAValueItAlreadyHoldsWritesNothing) {
    TempFolder temp;
    std::filesystem::path file = temp.Path() / "settings.json";
    SettingsStore store(temp.Path());
    store.SetInt("level", 7);
    store.SetInt("gems", 0);
    // Taken after both first writes, so it identifies the file that already holds the two keys.
    ino_t written = FileInode(file);

    // Checked after each call: a new file never gets the inode of the one it replaces, but two
    // writes in a row can bring the first inode back.
    store.SetInt("level", 7);
    EXPECT_EQ(FileInode(file), written);
    // Zero is also what a missing key reads as, so this covers a held value that equals the
    // default.
    store.SetInt("gems", 0);
    EXPECT_EQ(FileInode(file), written);

    store.SetInt("level", 8);
    // The opposite case: a changed value must give a new inode, which shows that the comparison
    // above can detect a write.
    EXPECT_NE(FileInode(file), written);
    EXPECT_EQ(SettingsStore(temp.Path()).GetInt("level"), 8);
}

// One damaged file: a label for the trace, its exact bytes, and a piece of text the log line must
// contain.
struct CorruptCase {
    const char* label;
    std::string contents;
    const char* fault;
};

TEST(SettingsStore, CorruptFileIsReportedSetAsideAndDefaultsApply) {
    // The two range cases lie one step past the 32-bit limits, 2147483647 and -2147483648. 8e888
    // is too large even for a double, so it is reported as a number overflow and not as a wrong
    // type. The NUL case needs its length, 13, or the string would end at the NUL and lose the
    // closing brace.
    const CorruptCase cases[] = {
        {"truncated", "{\"level\": 3", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"array", "[1, 2]", "does not hold a JSON object"},
        {"text value", "{\"level\": \"three\"}", "\"level\" is not a 32-bit integer"},
        {"fraction", "{\"gems\": 4, \"level\": 1.5}", "\"level\" is not a 32-bit integer"},
        {"too large", "{\"level\": 2147483648}", "\"level\" is not a 32-bit integer"},
        {"too small", "{\"level\": -2147483649}", "\"level\" is not a 32-bit integer"},
        {"beyond a double", "{\"level\": 8e888}", "number overflow"},
        {"beyond a double, negative", "{\"gems\": 1, \"level\": -1e400}", "number overflow"},
        {"nested too deep", std::string(300, '[') + std::string(300, ']'), "nested deeper"},
        {"NUL byte", std::string("{\"level\": 3\0}", 13), "not valid JSON"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder temp;
        std::filesystem::path file = temp.Path() / "settings.json";
        WriteFile(file, c.contents);

        LogCapture log;
        SettingsStore store(temp.Path());

        EXPECT_FALSE(store.HasKey("level"));
        // Nothing is kept from a file with any fault: the fraction case holds a valid "gems" of 4
        // that must not be taken over.
        EXPECT_FALSE(store.HasKey("gems"));
        // An ASSERT, because the next lines index the first log line.
        ASSERT_EQ(log.Lines().size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(log.Lines()[0].rfind("Error: ", 0), 0u);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains(c.fault)) << log.Lines()[0];
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(ReadFile(temp.Path() / "settings.json.corrupt-1"), c.contents);
    }
}

TEST(SettingsStore, OpeningRemovesTemporaryFilesThatNoWriterHolds) {
    TempFolder temp;
    WriteFile(temp.Path() / "settings.json", "{\"level\": 2}");
    // Left by a writer killed before its rename, and files of other names that merely look alike.
    WriteFile(temp.Path() / "settings.json.Ab3xYz", "{\"level\": 9}");
    // None of these may be removed: the first two have other suffixes than a temporary name's six
    // mixed characters, and the third belongs to another base name.
    WriteFile(temp.Path() / "settings.json.corrupt-1", "kept");
    WriteFile(temp.Path() / "settings.json.bak", "kept");
    WriteFile(temp.Path() / "notes.json.Ab3xYz", "kept");
    // A writer that is still at work holds a lock on its temporary file.
    std::filesystem::path busy = temp.Path() / "settings.json.Busy42";
    WriteFile(busy, "{}");
    int busyFd = ::open(busy.c_str(), O_RDONLY);
    ASSERT_GE(busyFd, 0);
    // flock locks belong to the open file description, so the store's own attempt on this file
    // conflicts with the lock even within one process. The descriptor must stay open until the
    // store has been constructed.
    ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);

    SettingsStore store(temp.Path());
    ::close(busyFd);

    EXPECT_EQ(store.GetInt("level"), 2);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        entries.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before comparing.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"notes.json.Ab3xYz", "settings.json", "settings.json.Busy42",
                                                 "settings.json.bak", "settings.json.corrupt-1"}));
}

TEST(SettingsStore, UnreadableFileIsSetAside) {
    TempFolder temp;
    // A folder in the file's place cannot be read as settings; it is moved aside whole, like a
    // damaged file.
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
    // Suffix 1 is taken, so the damaged file must get suffix 2 and leave the earlier one
    // untouched.
    SettingsStore store(temp.Path());
    EXPECT_EQ(ReadFile(temp.Path() / "settings.json.corrupt-1"), "first");
    EXPECT_EQ(ReadFile(temp.Path() / "settings.json.corrupt-2"), "second");
}

TEST(SettingsStore, AfterSettingAsideTheNextWriteStartsAFreshFile) {
    TempFolder temp;
    // The null spoils the whole file, so the valid "gems" is lost to the store as well and must
    // not return with the next write.
    WriteFile(temp.Path() / "settings.json", "{\"gems\": 5, \"level\": null}");
    LogCapture log;
    SettingsStore store(temp.Path());
    store.SetInt("level", 1);
    SettingsStore reopened(temp.Path());
    EXPECT_EQ(reopened.GetInt("level"), 1);
    EXPECT_FALSE(reopened.HasKey("gems"));
    // Only the setting aside is logged; the write and the reopening add no line.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(SettingsStore, FailedWriteIsReportedAndTheValueStillChanges) {
    TempFolder temp;
    std::filesystem::path folder = temp.Path() / "data";
    std::filesystem::create_directory(folder);
    SettingsStore store(folder);
    // The folder disappears after the store has opened, so the failure arises in the write and not
    // in the constructor.
    std::filesystem::remove_all(folder);

    LogCapture log;
    store.SetInt("level", 4);

    EXPECT_EQ(store.GetInt("level"), 4);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(
        log.Contains("Error: saved settings " + (folder / "settings.json").string() + " not written"));

    // The file lags the value, so setting the same value again writes it.
    std::filesystem::create_directory(folder);
    // An equal value is normally skipped, but here the last write failed, so the store must
    // remember that the disk is behind and try again.
    store.SetInt("level", 4);
    EXPECT_EQ(SettingsStore(folder).GetInt("level"), 4);
}

TEST(SettingsStore, TwoStoresOnOneFolderKeepEachOthersKeys) {
    TempFolder temp;
    WriteFile(temp.Path() / "settings.json", "{\"gems\": 10, \"level\": 1}");
    // Both stores open before either writes, so each starts from gems 10 and level 1 and has to
    // pick up the other's changes from the file.
    SettingsStore first(temp.Path());
    SettingsStore second(temp.Path());

    first.SetInt("level", 2);
    second.SetInt("gems", 20);
    EXPECT_EQ(second.GetInt("level"), 2) << "taken in from the file: this store never set it";
    first.SetInt("best", 7);
    EXPECT_EQ(first.GetInt("gems"), 20);
    // By now the file holds level 2, gems 20 and best 7; this write changes level to 5 and must
    // carry the other two along.
    second.SetInt("level", 5);  // set by both: the later write wins

    EXPECT_EQ(nlohmann::json::parse(ReadFile(temp.Path() / "settings.json")),
              nlohmann::json({{"best", 7}, {"gems", 20}, {"level", 5}}));
}

TEST(SettingsStore, StoresWritingAtOnceOnOneFolderLoseNoKey) {
    TempFolder temp;
    constexpr int Writes = 60;
    auto writer = [&](const char* key) {
        // Each thread has its own store, so only the exclusion through the folder's files is
        // tested, not sharing one object between threads.
        SettingsStore store(temp.Path());
        for (int value = 1; value <= Writes; ++value)
            store.SetInt(key, value);
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    SettingsStore reopened(temp.Path());
    // If two writers could both read the file before either replaced it, the later rename would
    // drop the other's key or bring back an older value.
    EXPECT_EQ(reopened.GetInt("a"), Writes);
    EXPECT_EQ(reopened.GetInt("b"), Writes);
}

TEST(SettingsStore, AFileMadeUnreadableUnderAStoreIsSetAsideAtItsNextWrite) {
    TempFolder temp;
    const std::filesystem::path file = temp.Path() / "settings.json";
    SettingsStore store(temp.Path());
    store.SetInt("level", 2);
    // Cuts the file short behind the open store's back, while the store still holds level 2 in
    // memory.
    WriteFile(file, "{\"level\": ");

    LogCapture log;
    store.SetInt("gems", 3);

    EXPECT_EQ(ReadFile(temp.Path() / "settings.json.corrupt-1"), "{\"level\": ");
    // Unlike a file found damaged on opening, this one costs no values: the store writes level 2
    // from memory along with the new gems 3.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), nlohmann::json({{"gems", 3}, {"level", 2}}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("not valid JSON")) << log.Lines()[0];
    EXPECT_TRUE(log.Contains("this game's values are written in its place")) << log.Lines()[0];
}

}  // namespace
