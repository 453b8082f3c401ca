/*
 * Checks dependency reports, installation tokens and the analytics log. The dependency and token
 * answers come back through the main-thread queue, so those cases collect them in a vector and
 * pump until the expected number has arrived. The analytics case needs no pumping: it logs, then
 * reads the file back at once from a temporary data folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "CloudTestSupport.h"
#include "platform/cloud/Analytics.h"
#include "platform/cloud/App.h"

using namespace platform::cloud;
using cloudtest::PumpUntil;

namespace {

// parse throws on a malformed line, so a partly written record fails the test instead of being
// skipped.
std::vector<nlohmann::ordered_json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

TEST(CloudApp, DependencyCheckAnswersOnALaterDrain) {
    engine::MainThread::Clear();
    App::ResetForTests();
    std::vector<DependencyStatus> answers;
    App::CheckAndFixDependenciesAsync([&](DependencyStatus s) { answers.push_back(s); });
    EXPECT_TRUE(answers.empty());
    // The first request was made before this change and must still answer Available, so the status
    // is fixed when the check is requested, not when its answer is delivered.
    App::SetScriptedDependencyStatus(DependencyStatus::UnavailableUpdateRequired);
    App::CheckAndFixDependenciesAsync([&](DependencyStatus s) { answers.push_back(s); });
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0], DependencyStatus::Available);
    EXPECT_EQ(answers[1], DependencyStatus::UnavailableUpdateRequired);
    App::ResetForTests();
}

TEST(CloudApp, InstallationTokenIsKeptUntilRefreshed) {
    cloudtest::TempDir dir;
    std::vector<std::string> tokens;
    auto get = [&](bool force) {
        Installations::GetTokenAsync(force, [&](TaskStatus s, const std::string& t) {
            EXPECT_EQ(s, TaskStatus::Completed);
            tokens.push_back(t);
        });
    };
    get(false);
    get(false);
    get(true);
    ASSERT_TRUE(PumpUntil([&] { return tokens.size() == 3; }));
    EXPECT_EQ(tokens[0].size(), 64u);
    EXPECT_EQ(tokens[0], tokens[1]);
    EXPECT_NE(tokens[1], tokens[2]);
}

TEST(CloudAnalytics, EventsAndPropertiesBecomeJsonLines) {
    cloudtest::TempDir dir;
    Analytics::LogEvent("d0_first_open");
    Analytics::LogEvent("play_game", {{"count", int64_t(5)}, {"value", 2.5}, {"map", "atlantic"}, {"flag", "True"}});
    Analytics::SetUserProperty("total_time", "30.5");
    auto lines = Lines(dir.path / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "d0_first_open");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    // ordered_json keeps insertion order, so comparing the dump also checks parameter order and
    // that the text "True" does not become a boolean.
    EXPECT_EQ(lines[1]["parameters"].dump(), R"({"count":5,"value":2.5,"map":"atlantic","flag":"True"})");
    EXPECT_TRUE(lines[1]["parameters"]["count"].is_number_integer());
    EXPECT_TRUE(lines[1]["time"].is_string());
    EXPECT_EQ(lines[2]["userProperty"], "total_time");
    EXPECT_EQ(lines[2]["value"], "30.5");

    Analytics::SetScriptedThrow("sdk failure");
    EXPECT_THROW(Analytics::LogEvent("x"), std::runtime_error);
    EXPECT_THROW(Analytics::SetUserProperty("a", "b"), std::runtime_error);
    Analytics::ClearScriptedThrow();
    Analytics::LogEvent("after");
    // Three earlier lines plus "after" make four, so the throwing calls wrote nothing.
    EXPECT_EQ(Lines(dir.path / "analytics.jsonl").size(), 4u);
}

} // namespace
