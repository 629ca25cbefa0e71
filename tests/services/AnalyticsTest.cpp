/*
 * Checks where reports of started and finished games end up: in the innermost capture still alive,
 * or, when none is, in a sink that appends JSON lines to analytics.jsonl in the opened folder.
 * Reports go through one shared Analytics object, so a sink set by one test would carry over into
 * the next unless it is removed. Tests of the file open a temporary folder first, report, then
 * read the lines back; failure tests watch the log instead.
 */
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsCapture.h"
#include "engine/services/AnalyticsFileSink.h"

namespace {

using engine::Analytics;
using engine::AnalyticsCapture;
using engine::AnalyticsEvent;

class AnalyticsTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the shared object lets go of its sink
    // while the temporary folder still exists.
    void TearDown() override { Analytics::Shared().SetSink(nullptr); }
    TempFolder temp;
};

// A file that can't be opened gives an empty list, while a malformed or blank line makes parse
// throw and so fails the calling test.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(AnalyticsTest, CaptureRecordsEventsInOrderInsteadOfTheSink) {
    // A sink has to be open here, or the missing file at the end would prove nothing about the
    // capture taking the events.
    Analytics::Shared().Open(temp.Path());
    {
        AnalyticsCapture capture;
        Analytics::Shared().GameStarted(3);
        Analytics::Shared().GameFinished(true, 0);
        Analytics::Shared().GameStarted(4);
        Analytics::Shared().GameFinished(false, 7);
        EXPECT_EQ(capture.Events(), (std::vector<AnalyticsEvent>{
                                        AnalyticsEvent::Started(3), AnalyticsEvent::Finished(true, 0),
                                        AnalyticsEvent::Started(4), AnalyticsEvent::Finished(false, 7)}));
    }
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "analytics.jsonl"));
}

TEST_F(AnalyticsTest, InnermostCaptureRecordsAndTheOuterOneResumes) {
    AnalyticsCapture outer;
    {
        AnalyticsCapture inner;
        Analytics::Shared().GameStarted(1);
        EXPECT_EQ(inner.Events(), std::vector<AnalyticsEvent>{AnalyticsEvent::Started(1)});
    }
    Analytics::Shared().GameStarted(2);
    // Holding level 2 alone also shows that the inner capture did not pass level 1 outwards.
    EXPECT_EQ(outer.Events(), std::vector<AnalyticsEvent>{AnalyticsEvent::Started(2)});
}

// Tries the 6 ending orders of three nested captures, with 4 reports in each. The fourth comes
// when no capture is left, so levels 4, 8, 12, 16, 20 and 24 reach the file. For order 1, 2, 0 the
// first two reports go to capture 2, the third to capture 0 and the fourth to the sink.
TEST_F(AnalyticsTest, CapturesEndingInAnyOrderLeaveReportsToTheInnermostOneAlive) {
    Analytics::Shared().Open(temp.Path());
    std::vector<nlohmann::json> reachedSink;
    int level = 0;
    // Has to start sorted, because next_permutation stops after the last order and would skip
    // those before the starting one.
    std::array<std::size_t, 3> order{0, 1, 2};
    do {
        SCOPED_TRACE("ending order " + std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        // Optionals let a capture end at any moment; plain array elements would be destroyed in
        // reverse order only.
        std::array<std::optional<AnalyticsCapture>, 3> captures;
        std::array<std::vector<AnalyticsEvent>, 3> expected;
        for (std::optional<AnalyticsCapture>& capture : captures)
            capture.emplace();
        auto report = [&] {
            AnalyticsEvent event = AnalyticsEvent::Started(++level);
            Analytics::Shared().GameStarted(level);
            auto innermost = std::find_if(captures.rbegin(), captures.rend(),
                                          [](const auto& capture) { return capture.has_value(); });
            if (innermost == captures.rend()) {
                reachedSink.push_back(nlohmann::json::parse(engine::AnalyticsFileSink::ToJsonLine(event)));
            } else {
                // Turns the reverse iterator into a forward index: for the last capture rend -
                // innermost is 3, giving 2.
                expected[static_cast<std::size_t>(captures.rend() - innermost - 1)].push_back(event);
            }
        };
        report();
        for (std::size_t ending : order) {
            // Compared before the reset, since the recorded events can't be read once the capture
            // is gone.
            EXPECT_EQ(captures[ending]->Events(), expected[ending]) << "capture " << ending;
            captures[ending].reset();
            report();
        }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(ReadLines(temp.Path() / "analytics.jsonl"), reachedSink);
}

TEST_F(AnalyticsTest, DefaultSinkAppendsOneJsonLinePerEvent) {
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the sink opens. It has to survive as the first line read back.
    std::ofstream(temp.Path() / "analytics.jsonl") << "{\"event\":\"game started\",\"level\":0}\n";
    Analytics::Shared().Open(temp.Path());
    Analytics::Shared().GameStarted(3);
    Analytics::Shared().GameFinished(true, 0);
    Analytics::Shared().GameFinished(false, 5);

    EXPECT_EQ(ReadLines(temp.Path() / "analytics.jsonl"),
              (std::vector<nlohmann::json>{
                  {{"event", "game started"}, {"level", 0}},
                  {{"event", "game started"}, {"level", 3}},
                  {{"event", "game finished"}, {"win", true}, {"value", 0}},
                  {{"event", "game finished"}, {"win", false}, {"value", 5}},
              }));
    // Compares raw text because parsed JSON objects compare equal whatever their key order; this
    // pins the order and the spacing.
    EXPECT_EQ(engine::AnalyticsFileSink::ToJsonLine(AnalyticsEvent::Finished(true, 0)),
              "{\"event\":\"game finished\",\"win\":true,\"value\":0}");
}

TEST_F(AnalyticsTest, WriteFailureIsLoggedOnceAndIgnored) {
    // The folder is never created, so writing fails for both reports, yet a single log line is
    // expected.
    Analytics::Shared().Open(temp.Path() / "missing");
    engine::LogCapture log;
    Analytics::Shared().GameStarted(1);
    Analytics::Shared().GameFinished(false, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Error: analytics " + (temp.Path() / "missing" / "analytics.jsonl").string()));
}

}  // namespace

namespace {

TEST_F(AnalyticsTest, ALinkInTheSaveFolderIsNotWrittenThrough) {
    // The save folder's analytics file made a link to a file elsewhere: that file stays as it was.
    const std::filesystem::path outside = temp.Path() / "outside.txt";
    std::ofstream(outside) << "keep\n";
    std::filesystem::create_directories(temp.Path() / "save");
    std::filesystem::create_symlink(outside, temp.Path() / "save" / "analytics.jsonl");
    Analytics::Shared().Open(temp.Path() / "save");
    // Starts after Open, so the error it finds has to come from the report itself.
    engine::LogCapture log;
    Analytics::Shared().GameStarted(1);
    std::ifstream in(outside);
    // Stream buffer iterators keep whitespace, so even an added newline would show up in the
    // comparison.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep\n");
    EXPECT_TRUE(log.Contains("Error: analytics ")) << "the refusal is logged";
}

}  // namespace
