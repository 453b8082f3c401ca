/*
 * Runs LocationService against a loopback HTTP server on its own thread and checks the country
 * code it ends up with. A test sets the scripted reply, makes the component, steps frames until
 * nothing is in flight, then reads GetCountryCode and isInit. The component asks once frames run,
 * so the URL and timeout are set between making it and the first step. The system language is
 * forced to Korean, so "KR" marks the fallback and "JP" or "VN" a lookup that worked. The language
 * table is checked at the end without engine or server.
 */
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/WebRequest.h"
#include "services/location/LocationService.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/Listening.h"

using namespace Korvalkit::Services;
using engine::SystemLanguage;

namespace {

class LocationServiceTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        server.Get("/geo", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            // The delay is slept in 10 ms slices so that `stopping` can cut it short: with delayMs
            // at 60000 the handler would otherwise hold up the join in TearDown for a minute.
            if (delayMs > 0)
                for (int i = 0; i < delayMs / 10 && !stopping; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = status;
            res.set_content(body, "application/json");
        });
        // Answers 500 after about 300 ms (30 slices of 10 ms), late enough for a /geo reply sent
        // at the same time to arrive first. It leaves `requests` alone.
        server.Get("/slowfail", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 30 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = 500;
        });
        // Binding comes before the thread starts, so the port is known to Url() by the time a test
        // body runs.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the server listens would be missed and leave it running.
        ASSERT_TRUE(WaitUntilListening(server));
        engine::Device::SetSystemLanguageOverride(SystemLanguage::Korean);
    }
    void TearDown() override {
        // `stopping` is raised first so that a sleeping handler returns soon; stopping the server
        // and joining its thread would otherwise wait for it. The runtime goes last, in the base
        // class, after the wait for idle requests.
        stopping = true;
        server.stop();
        thread.join();
        engine::WebRequest::WaitIdle(5.f);
        ServicesTest::TearDown();
    }
    std::string Url(const std::string& path = "/geo") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    LocationService* Make(const std::string& url) {
        auto* go = engine::GameObject::Create("Location");
        auto* s = go->AddComponent<LocationService>();
        s->serverURL = url;
        return s;
    }
    // Steps frames until every request has answered on the main thread.
    void Settle() {
        // This step must come before the loop: a fresh component has not sent its request yet, so
        // InFlight() would be 0 and the loop would end at once.
        rt->Step(1.f / 60.f);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20); // a loaded machine answers late
        while (engine::WebRequest::InFlight() > 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            rt->Step(1.f / 60.f);
        }
        // Spare frames for the component to act on the last reply. Running past the deadline is
        // not reported here; the caller's expectations show it.
        rt->StepFrames(3, 1.f / 60.f);
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Atomic because the handler changes or reads these on the server's threads while the test
    // runs.
    std::atomic<int> requests{0};
    std::atomic<bool> stopping{false};
    // Plain fields that the handler reads on another thread, so a test sets them before the
    // request goes out and leaves them until it has settled.
    int status = 200;
    int delayMs = 0;
    std::string body;
};

// Each case is checked twice: after the lookup the component makes by itself, and through a
// GetLocation callback. "J1" and "JPN" arrive with a success status, so it is the shape of the
// code that rejects them. The nested reply is well-formed and carries "JP", yet must fall back
// because of its depth.
TEST_F(LocationServiceTest, RepliesGiveTheLookedUpCodeOrTheLanguageCode) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool badUrl;
        std::string code;
        bool done;
    };
    const Case cases[] = {
        {"success", 200, R"({"status":"success","country":"Japan","countryCode":"JP"})", false, "JP", true},
        {"fail status", 200, R"({"status":"fail","message":"private range"})", false, "KR", false},
        {"server error", 503, "busy", false, "KR", false},
        {"garbage", 200, "<html>nope</html>", false, "KR", false},
        {"not a code", 200, R"({"status":"success","countryCode":"J1"})", false, "KR", false},
        {"long code", 200, R"({"status":"success","countryCode":"JPN"})", false, "KR", false},
        {"no server", 200, "", true, "KR", false},
        {"nested 100000 deep", 200,
         R"({"status":"success","countryCode":"JP","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         false, "KR", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        status = c.status;
        body = c.body;
        // Port 1 on loopback stands for a server that cannot be reached.
        auto* s = Make(c.badUrl ? "http://127.0.0.1:1/geo" : Url());
        EXPECT_EQ(s->GetCountryCode(), ""); // nothing derived before the first refresh
        Settle();
        EXPECT_EQ(s->GetCountryCode(), c.code);
        EXPECT_EQ(s->isInit, c.done);

        // The callback holds a reference to this vector, so Settle() runs before the scope ends.
        // Comparing the whole vector also catches a callback that runs twice or not at all.
        std::vector<std::string> answers;
        s->GetLocation([&](const std::string& code) { answers.push_back(code); });
        Settle();
        EXPECT_EQ(answers, std::vector<std::string>{c.code});
        // Removes this case's component so that it sends nothing during the next case.
        engine::DestroyImmediate(s->gameObject());
    }
}

// The server would answer "JP" if asked, so "KR" together with a count of 0 shows that the lookup
// was skipped and not merely failed.
TEST_F(LocationServiceTest, OfflineSendsNoRequest) {
    engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
    body = R"({"status":"success","country":"Japan","countryCode":"JP"})";
    auto* s = Make(Url());
    Settle();
    EXPECT_EQ(s->GetCountryCode(), "KR");
    EXPECT_EQ(requests.load(), 0);
}

TEST_F(LocationServiceTest, ASuccessStopsFurtherLookups) {
    body = R"({"status":"success","country":"Viet Nam","countryCode":"VN"})";
    auto* s = Make(Url());
    s->RefeshLocation(); // a second lookup in flight with the first
    Settle();
    EXPECT_EQ(s->GetCountryCode(), "VN");
    // The count is taken here and not written as a fixed number, because what matters is that it
    // stops growing once a lookup has succeeded.
    int sent = requests;
    s->RefeshLocation();
    Settle();
    EXPECT_EQ(requests, sent);
}

TEST_F(LocationServiceTest, AFailureAnsweringAfterASuccessKeepsTheGoodCode) {
    body = R"({"status":"success","country":"Viet Nam","countryCode":"VN"})";
    auto* s = Make(Url());
    rt->Step(1.f / 60.f); // the first lookup starts
    // The first lookup has already left for /geo, so the new URL applies to the second one.
    // Changing it before the step above would send both to /slowfail and no good code would ever
    // arrive.
    s->serverURL = Url("/slowfail");
    s->RefeshLocation(); // still unanswered, so a second one goes out
    Settle();
    EXPECT_TRUE(s->isInit);
    EXPECT_EQ(s->GetCountryCode(), "VN");
}

TEST_F(LocationServiceTest, ASlowServiceTimesOutToTheLanguageCode) {
    body = R"({"status":"success","countryCode":"JP"})";
    delayMs = 60000; // far past any wait below: only the timeout can answer
    auto* s = Make(Url());
    // Set before the first step, which starts the request.
    s->requestTimeout = 0.3f;
    auto started = std::chrono::steady_clock::now();
    rt->Step(1.f / 60.f);
    Settle();
    // 15 s lies below the 20 s limit in Settle(), so a run that ended because Settle() gave up
    // fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    EXPECT_EQ(s->GetCountryCode(), "KR");
    EXPECT_FALSE(s->isInit);
}

TEST(CountryCodeTable, SystemLanguagesMapAsTheTableStands) {
    struct Case {
        SystemLanguage lang;
        const char* code;
    };
    // The value cast from 99 checks that a number outside the listed cases gets the same "US" as
    // Unknown and does not fail.
    for (Case c :
         {Case{SystemLanguage::Greek, "JR"}, Case{SystemLanguage::Czech, "HK"}, Case{SystemLanguage::Hindi, "US"},
          Case{SystemLanguage::Japanese, "JP"}, Case{SystemLanguage::Vietnamese, "VN"},
          Case{SystemLanguage::Unknown, "US"}, Case{static_cast<SystemLanguage>(99), "US"}})
        EXPECT_EQ(ISystemLanguageExtensions::ToCountryCode(c.lang), c.code);
    // Adding or removing a country code means changing this number too.
    EXPECT_EQ(LocationService::COUTRY_CODES().size(), 43u);
}

} // namespace
