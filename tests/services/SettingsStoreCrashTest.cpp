#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace {

using engine::LogCapture;
using engine::SettingsStore;

/// Runs in the forked child until it is killed: writes "level" = i then "gems" = i for i = 1, 2, ...
/// and reports each finished pair on `pipeFd`.
[[noreturn]] void WriteForever(const std::filesystem::path& folder, int pipeFd) {
    SettingsStore store(folder);
    for (std::int32_t i = 1; i < 1'000'000; ++i) {
        store.SetInt("level", i);
        store.SetInt("gems", i);
        if (::write(pipeFd, &i, sizeof i) != sizeof i)
            break;
    }
    _exit(0);
}

/// The last pair that the child reported as written, or 0.
std::int32_t LastReported(int pipeFd) {
    std::int32_t last = 0;
    std::int32_t value = 0;
    while (::read(pipeFd, &value, sizeof value) == sizeof value)
        last = value;
    return last;
}

TEST(SettingsStoreCrash, KilledWriterLeavesTheOldOrTheNewValues) {
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> delayMicroseconds(0, 12'000);
    for (int round = 0; round < 100; ++round) {
        TempFolder temp;
        SettingsStore(temp.Path()).SetInt("level", 0);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);

        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            WriteForever(temp.Path(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        int delay = delayMicroseconds(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::int32_t reported = LastReported(pipeFds[0]);
        ::close(pipeFds[0]);

        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) +
                     " us, last reported pair " + std::to_string(reported));
        LogCapture log;
        SettingsStore store(temp.Path());
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        // The kill may have come between creating the temporary file and renaming it.
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
            entries.push_back(entry.path().filename().string());
        EXPECT_EQ(entries, std::vector<std::string>{"settings.json"});
        std::int32_t level = store.GetInt("level");
        // A finished pair is never lost; at most the pair after it had begun.
        EXPECT_GE(level, reported);
        EXPECT_LE(level, reported + 1);
        if (level == 0) {
            EXPECT_FALSE(store.HasKey("gems"));
        } else {
            // Each write replaces the whole file, so "gems" lags "level" by at most the one write.
            EXPECT_TRUE(store.GetInt("gems") == level || store.GetInt("gems") == level - 1)
                << "level " << level << ", gems " << store.GetInt("gems");
        }
    }
}

}  // namespace
