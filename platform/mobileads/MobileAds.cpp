/*
 * Answers ad start-up, loads and shows locally: each call asks the Hub for an Outcome and turns it
 * into a callback or events. A load passes a closure to Hub::Answer that builds either the ad or
 * an error, while a show opens an AdOverlay card and reports through the ad's own events. Those
 * closures hold a shared_ptr to the ad or loader, so the object outlives its pending events.
 * Initialize is expected to finish before the first full-screen load, but a load without it only
 * logs a warning.
 */
#include "platform/mobileads/MobileAds.h"

#include "engine/core/Debug.h"

namespace platform::mobileads {

namespace {
constexpr const char* kSdk = "mobileads";
int CodeFor(const Outcome& o) { return o.kind == Outcome::Kind::NoFill ? 3 : 0; }
std::string MessageFor(const Outcome& o) {
    return o.kind == Outcome::Kind::NoFill ? "No fill." : "Request failed: " + o.code;
}
// Incremented before use, so the first ad loaded gets the id "local-1".
uint64_t g_responses = 0;
} // namespace

MobileAds& MobileAds::Get() {
    Hub::Get();
    return engine::Runtime::Current().Service<MobileAds>();
}

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
    auto& hub = Hub::Get();
    Outcome o = hub.Begin(kSdk, "Initialize", "", hub.settings.mobileAds.initSeconds);
    // The outcome's kind is not looked at in the closure: whenever it runs, the state becomes
    // initialized and the caller gets a default status.
    hub.Answer(o, "mobileads initialize", [onComplete] {
        Get().initialized = true;
        if (onComplete) onComplete(InitializationStatus{});
    });
}

// Shared by both full-screen kinds. The caller gets either an ad and no error, or a null ad and an
// error, never both. The body stands in this .cpp, so a new ad kind has to call it from here.
template <class T>
void FullScreenAd::LoadAs(const std::string& call, const std::string& unit,
                          std::function<void(std::shared_ptr<T>, std::optional<LoadAdError>)> done) {
    auto& hub = Hub::Get();
    auto& s = hub.settings.mobileAds;
    Outcome o = hub.Begin(kSdk, call, unit, s.loadSeconds, s.fillRate, s.loadError);
    if (!MobileAds::Get().initialized)
        engine::Debug::LogWarning("[MobileAds] " + call + " before Initialize completed");
    // Captures by value, because the closure may run after LoadAs has returned and its reference
    // parameters are gone.
    hub.Answer(o, "mobileads " + call + " " + unit, [o, unit, done] {
        if (!done) return;
        if (o.failed()) return done(nullptr, LoadAdError{CodeFor(o), MessageFor(o)});
        auto ad = std::make_shared<T>(unit);
        ad->response_.ResponseId = "local-" + std::to_string(++g_responses);
        done(ad, std::nullopt);
    });
}

void InterstitialAd::Load(const std::string& unit, const AdRequest&, LoadCallback done) {
    LoadAs<InterstitialAd>("LoadInterstitial", unit, std::move(done));
}

void AppOpenAd::Load(const std::string& unit, const AdRequest&, LoadCallback done) {
    LoadAs<AppOpenAd>("LoadAppOpen", unit, std::move(done));
}

// Starts the one showing this ad is allowed. The ad must be owned by a shared_ptr, since
// shared_from_this throws otherwise.
void FullScreenAd::Show() {
    auto& hub = Hub::Get();
    auto& s = hub.settings.mobileAds;
    Outcome o = hub.Begin(kSdk, format_ == AdFormat::AppOpen ? "ShowAppOpen" : "ShowInterstitial", unitId_, 0.f);
    auto self = shared_from_this();
    // Queues the failure instead of raising it inside Show. The inner closure takes its own
    // copies, and destroyed_ is tested when the event is due, so a Destroy in between silences it.
    auto fail = [&](const std::string& message) {
        hub.Schedule(0, [self, message] {
            if (!self->destroyed_) self->OnAdFullScreenContentFailed.Invoke(AdError{1, message});
        });
    };
    if (!CanShowAd()) return fail(destroyed_ ? "The ad was destroyed." : "The ad has already been shown.");
    // Set before the remaining checks, so an attempt refused because another ad is showing still
    // uses this ad up.
    shown_ = true;
    if (hub.FullScreenShowing()) return fail("Another full-screen ad is showing.");
    if (o.kind == Outcome::Kind::Never) return void(hub.Park("mobileads show " + unitId_));
    if (o.failed()) return fail(o.code);

    auto card = std::make_shared<AdOverlay>();
    card->format = format_;
    card->unitId = unitId_;
    card->duration = s.adSeconds;
    card->autoClose = s.autoClose;
    card->closeAfter = o.closeAfter;
    card->onClicked = [self] {
        if (!self->destroyed_) self->OnAdClicked.Invoke();
    };
    card->onClosed = [self](bool) {
        if (!self->destroyed_) self->OnAdFullScreenContentClosed.Invoke();
    };
    hub.OpenFullScreen(card);
    AdValue value{s.paidMicros, s.currency, 1};
    // Opened, impression and paid are raised in this order from one scheduled step. If a handler
    // calls Destroy, the later ones in the same step still fire, as the flag is read once.
    hub.Schedule(o.latency, [self, value] {
        if (self->destroyed_) return;
        self->OnAdFullScreenContentOpened.Invoke();
        self->OnAdImpressionRecorded.Invoke();
        self->OnAdPaid.Invoke(value);
    });
}

// Marks the ad so that its queued and overlay events stay silent. Repeated calls are harmless and
// only the first is recorded.
void FullScreenAd::Destroy() {
    if (!destroyed_) Hub::Get().Record(kSdk, "Destroy", unitId_);
    destroyed_ = true;
}

bool NativeAd::Register(const std::string& asset, engine::GameObject* go) {
    if (!go) return false;
    registered.emplace_back(asset, go->name);
    return true;
}

std::shared_ptr<AdLoader> AdLoader::Builder::Build() const {
    if (!native_) engine::Debug::LogWarning("[MobileAds] ad loader built without an ad kind; only native ads load");
    return std::make_shared<AdLoader>(unit_);
}

void AdLoader::LoadAd(const AdRequest&) {
    auto& hub = Hub::Get();
    auto& s = hub.settings.mobileAds;
    Outcome o = hub.Begin(kSdk, "LoadNative", unit_, s.nativeLoadSeconds, s.nativeFillRate, s.nativeError);
    auto self = shared_from_this();
    hub.Answer(o, "mobileads native " + unit_, [self, o] {
        if (o.failed()) return self->OnAdFailedToLoad.Invoke(LoadAdError{CodeFor(o), MessageFor(o)});
        // Settings are read again when the answer arrives, so the ad's content follows their
        // values at that time, while the fill rate was fixed at the request.
        auto& st = Hub::Get().settings.mobileAds;
        auto ad = std::make_shared<NativeAd>();
        if (st.nativeHasIcon)
            ad->icon = std::make_shared<NativeTexture>(NativeTexture{64, 64, {0.2f, 0.6f, 0.9f, 1}, "icon"});
        if (st.nativeHasChoices)
            ad->choices = std::make_shared<NativeTexture>(NativeTexture{16, 16, {0.5f, 0.5f, 0.5f, 1}, "choices"});
        ad->headline = st.nativeHeadline;
        ad->callToAction = st.nativeCallToAction;
        ad->advertiser = st.nativeAdvertiser;
        self->OnNativeAdLoaded.Invoke(ad);
    });
}

} // namespace platform::mobileads
