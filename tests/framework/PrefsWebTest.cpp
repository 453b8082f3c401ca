/*
 * Checks preference calls that go to the engine's store on desktop and to a web bridge on WebGL,
 * and then the bridge's own saving and loading. On the web, values are kept as text in the
 * bridge's memory until SaveAllData passes them to a host; LoadData runs as a routine and brings
 * them back. The fixture creates the bridge before each test, and tests choose the platform before
 * using the preference calls.
 */
#include "TempData.h"
#include "engine/core/Json.h"
#include "framework/Utils/AppPlatform.h"
#include "framework/Utils/PlayerPrefsHelper.h"
#include "platform/common/Hub.h"
#include "services/web/WebCommunication.h"

using namespace engine;

namespace {
class Facade : public FrameworkTest {
protected:
    // The game places the bridge in its first scene; here the first use places it.
    void SetUp() override {
        FrameworkTest::SetUp();
        SingletonMono<WebCommunication>::instance();
    }
    void TearDown() override {
        // The platform is set through a static call and would otherwise carry over into the next
        // test.
        AppPlatform::SetPlatform(RuntimePlatform::LinuxPlayer);
        FrameworkTest::TearDown();
    }
};
} // namespace

TEST_F(Facade, BranchTable) {
    for (bool web : {false, true}) {
        SCOPED_TRACE(web ? "web" : "desktop");
        AppPlatform::SetPlatform(web ? RuntimePlatform::WebGLPlayer : RuntimePlatform::LinuxPlayer);
        // The desktop pass leaves volume in the engine's store, so the check after the loop holds
        // only if DeleteAll on the web clears that store too.
        PlayerPrefsHelper::DeleteAll();

        PlayerPrefsHelper::SetString("empty", "");
        EXPECT_TRUE(PlayerPrefsHelper::HasKey("empty"));
        // The two branches part here: the key exists on both, yet the web read gives the fallback
        // while desktop returns what was stored.
        EXPECT_EQ(PlayerPrefsHelper::GetString("empty", "fallback"), web ? "fallback" : "");

        EXPECT_EQ(PlayerPrefsHelper::GetInt("missing", 3), 3);
        EXPECT_FALSE(PlayerPrefsHelper::HasKey("missing"));

        PlayerPrefsHelper::SetInt("coins", 42);
        PlayerPrefsHelper::SetFloat("volume", 0.25f);
        EXPECT_EQ(PlayerPrefsHelper::GetInt("coins", 0), 42);
        EXPECT_FLOAT_EQ(PlayerPrefsHelper::GetFloat("volume", 1.f), 0.25f);
        PlayerPrefsHelper::DeleteKey("coins");
        EXPECT_FALSE(PlayerPrefsHelper::HasKey("coins"));
    }
    // The web values live in the bridge, not in the engine's store.
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    // The web pass ran last, and its SetFloat of 0.25 was stored as text.
    EXPECT_EQ(SingletonMono<WebCommunication>::instance()->GetPlayerPref("volume"), "0.25");
}

TEST_F(Facade, WebTextsThatAreNotNumbersReadAsDefault) {
    AppPlatform::SetPlatform(RuntimePlatform::WebGLPlayer);
    PlayerPrefsHelper::SetString("n", "abc");
    EXPECT_EQ(PlayerPrefsHelper::GetInt("n", 5), 5);
    EXPECT_FLOAT_EQ(PlayerPrefsHelper::GetFloat("n", 1.5f), 1.5f);
    // The whole text has to be a number: the leading 12 is not accepted, and the default 5 comes
    // back.
    PlayerPrefsHelper::SetString("n", "12x");
    EXPECT_EQ(PlayerPrefsHelper::GetInt("n", 5), 5);
}

TEST_F(Facade, WebSaveWritesOneObjectThatLoadReadsBack) {
    AppPlatform::SetPlatform(RuntimePlatform::WebGLPlayer);
    auto* web = SingletonMono<WebCommunication>::instance();
    PlayerPrefsHelper::SetString("a", "1");
    web->SetUserData("{\"coins\":3}");
    web->SaveAllData();
    // The preferences become a single JSON object under one key; the user data is not part of it.
    EXPECT_EQ(PlayerPrefs::GetString(LocalWebHost::kStringCacheKey), "{\"a\":\"1\"}");

    // Emptying the memory copy means that the value read below can only have come from the load.
    web->playerPrefs.clear();
    rt->StartRoutine(web->LoadData(), web);
    rt->Step(1.f / 60);
    EXPECT_TRUE(web->isLoadDataCompleted);
    EXPECT_EQ(web->GetPlayerPref("a"), "1");
    EXPECT_EQ(web->GetUserData(), "{\"coins\":3}");
}

TEST_F(Facade, WebLoadGivesUpAfterFourSilentRequests) {
    // Ignores both callbacks, so LoadData gets neither an answer nor an error and has to rely on
    // its own timeouts.
    struct SilentHost : LocalWebHost {
        int requests = 0;
        void RequestData(std::function<void(const std::string&)>, std::function<void(const std::string&)>) override {
            ++requests;
        }
    };
    auto host = std::make_shared<SilentHost>();
    WebCommunication::SetHost(host);
    auto* web = SingletonMono<WebCommunication>::instance();
    rt->StartRoutine(web->LoadData(), web);
    // 190 frames of 0.1 s are 19 s, and 20 more make 21 s. Four waits end between those points,
    // which is about 5 s for each request.
    rt->StepFrames(19 * 10, 0.1f);
    EXPECT_FALSE(web->isLoadDataCompleted);
    rt->StepFrames(20, 0.1f);
    // The flag means that loading is over, not that it succeeded; it is set after giving up as
    // well.
    EXPECT_TRUE(web->isLoadDataCompleted);
    EXPECT_EQ(host->requests, 4);
    // The host is set statically, so the silent one would stay in place for later tests.
    WebCommunication::SetHost(nullptr);
}

TEST_F(Facade, WebLocalAnswers) {
    auto* web = SingletonMono<WebCommunication>::instance();
    bool shortcut = false;
    // Starting at -1 tells a callback that never ran apart from one that reported false, which
    // gives 0.
    int invite = -1;
    web->CreateShortcut([&] { shortcut = true; });
    web->InviteFriend([&](bool ok) { invite = ok; });
    EXPECT_TRUE(shortcut);
    EXPECT_EQ(invite, 0);
    EXPECT_FALSE(web->onShortcutCreated);
}

TEST_F(Facade, WebBridgeTalksToThePlatformHost) {
    AppPlatform::SetPlatform(RuntimePlatform::WebGLPlayer);
    auto* web = SingletonMono<WebCommunication>::instance();
    PlayerPrefsHelper::SetString("a", "1");
    web->SetUserData("saved");
    web->SaveAllData();
    web->playerPrefs.clear();
    rt->StartRoutine(web->LoadData(), web);
    rt->Step(1.f / 60);
    EXPECT_TRUE(web->isLoadDataCompleted);
    EXPECT_EQ(web->GetPlayerPref("a"), "1");
    EXPECT_EQ(web->GetUserData(), "saved");
    EXPECT_EQ(web->GetFacebookName(), platform::webhost::WebHost::kPlayerName);

    // The hub counts calls by name: one SaveAllData makes two writes, one for the preferences and
    // one for the user data, and one LoadData makes one request.
    auto& hub = platform::Hub::Get();
    EXPECT_EQ(hub.CountCalls("JSLibWriteStringCache"), 1);
    EXPECT_EQ(hub.CountCalls("JSLibWriteUserData"), 1);
    EXPECT_EQ(hub.CountCalls("JSLibRequestDataFromFacebook"), 1);
}
