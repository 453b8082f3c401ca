/*
 * Loads a native ad, draws it into the screen's own widgets and replaces it once it is older than
 * the refresh time. Enabling the view starts a routine that waits for the ad settings and then
 * asks for an ad. The load handlers only record the outcome in flags; Update sees a new ad on its
 * next run and fills the widgets. A failure schedules another request after a growing attempt
 * count, and isLoading and retryPending_ keep Update from asking meanwhile. The page validator at
 * the end is separate and removes ad pages when native ads are off.
 */
#include "services/ads/GoogleNativeAdHelper.h"

#include <algorithm>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "services/ads/AdsHooks.h"
#include "services/ads/AdsSettings.h"

using namespace platform::mobileads;

namespace Korvalkit::Services {

const std::string& GoogleAdsManager::NativeAdsId() {
    // Called for its effect, not its result: the settings have to be read before the id below is
    // used.
    AdsSettings::Get();
    return NativeAdConfig::NativeAdId;
}

namespace {
// Accepts a null component or one without a game object and then does nothing.
void Show(engine::Component* c, bool on) {
    if (c && c->gameObject()) c->gameObject()->SetActive(on);
}
} // namespace

void GoogleNativeAdHelper::Awake() {
    for (auto* img : {adIcon.get(), adChoices.get()}) {
        if (!img) continue;
        img->color = engine::Color::white();
        // The images stay hidden until Update has a texture for them, so no blank white box is
        // seen while loading.
        Show(img, false);
    }
    if (adLoading) Show(adLoading.get(), true);
    if (Root) Root->SetActive(!DisableRoot);
}

void GoogleNativeAdHelper::OnEnable() { StartCoroutine(IStartRequest()); }

void GoogleNativeAdHelper::OnDisable() {
    // Routines (and so a scheduled retry) stop with the view; enabling it again asks at once.
    retryPending_ = false;
}

engine::Routine GoogleNativeAdHelper::IStartRequest() {
    while (!NativeAdConfig::IsInited) co_await engine::NextFrame();
    RequestNativeAd();
}

// Runs the callback at once if an ad has already been loaded; otherwise keeps it for Update, where
// it replaces an earlier waiting one.
void GoogleNativeAdHelper::CheckNativeAdLoaded(std::function<void()> callback) {
    if (nativeAdLoaded) {
        if (callback) callback();
    } else {
        nativeAdLoadedCallback = std::move(callback);
    }
}

void GoogleNativeAdHelper::RequestNativeAd() {
    if (isLoading) return;
    // An ad still within its refresh time is kept. The first request passes because nothing is
    // loaded yet, and a retry after a failed refresh passes because the old ad is already over
    // age.
    if (nativeAdLoaded && engine::Time::realtimeSinceStartup() - startTimeLoaded < NativeAdConfig::NativeAdsRefresh)
        return;
    nativeCheckData = false;
    // Set before LoadAd, so an outcome reported during that call is not overwritten afterwards.
    isLoading = true;
    std::string unit = GoogleAdsManager::NativeAdsId();
    // The configured id may carry colons where the loader gets slashes: "a:b" is requested as
    // "a/b".
    std::replace(unit.begin(), unit.end(), ':', '/');
    if (unit.empty()) unit = AdsSettings::Get().NativeTestAdUnitId;
    engine::Debug::Log("RequestNativeAd:: " + unit);
    loader_ = AdLoader::Builder(unit).ForNativeAd().Build();
    // The handlers go through this reference and test it, so a result that arrives after the
    // component is gone is dropped.
    engine::Ref<GoogleNativeAdHelper> self(this);
    loader_->OnNativeAdLoaded.Add([self](std::shared_ptr<NativeAd> ad) {
        if (auto* h = self.get()) h->HandleNativeAdLoaded(std::move(ad));
    });
    loader_->OnAdFailedToLoad.Add([self](LoadAdError e) {
        if (auto* h = self.get()) h->HandleNativeAdFailedToLoad(e);
    });
    if (!engine::Contain("[Ads] native load: ", [&] { loader_->LoadAd(AdRequest{}); }))
        HandleNativeAdFailedToLoad(LoadAdError{0, "the native ad loader failed"});
}

// Touches no widget. Raising nativeCheckData hands the ad to Update, and the new load time starts
// the next refresh period.
void GoogleNativeAdHelper::HandleNativeAdLoaded(std::shared_ptr<NativeAd> ad) {
    engine::Debug::Log("Native ad loaded.");
    startTimeLoaded = engine::Time::realtimeSinceStartup();
    retryAttempt = 0;
    nativeAdLoaded = true;
    nativeCheckData = true;
    nativeAd = std::move(ad);
    isLoading = false;
}

// The attempt count is raised before the delay is computed, so the first failure asks for the
// delay of attempt 1. A successful load sets it back to 0.
void GoogleNativeAdHelper::HandleNativeAdFailedToLoad(const LoadAdError& error) {
    isLoading = false;
    retryAttempt++;
    float delay = AdRetryDelay(retryAttempt);
    engine::Debug::Log("Native ad failed to load, retrying in " + std::to_string(static_cast<int>(delay)) +
                       " seconds. Attempt: " + std::to_string(retryAttempt) + " Error:\n" + error.GetMessage());
    // Raised before scheduling, and lowered again below if Invoke refuses, since a flag left
    // standing would keep Update from requesting.
    retryPending_ = true;
    if (!Invoke(
            [this] {
                retryPending_ = false;
                RequestNativeAd();
            },
            delay))
        retryPending_ = false;
}

void GoogleNativeAdHelper::Update() {
    if (!nativeAdLoaded || !nativeAd) return;
    if (nativeCheckData) {
        // Cleared first, so one loaded ad fills the widgets once and not on every frame.
        nativeCheckData = false;
        if (adLoading) Show(adLoading.get(), false);
        NativeAd& ad = *nativeAd;
        // Shows the image only if the ad brought a texture, then registers its object with the ad
        // as either the icon or the choices logo.
        auto fillImage = [&](engine::ui::RawImage* img, const std::shared_ptr<NativeTexture>& tex, bool icon) {
            if (!img) return;
            if (tex) img->color = tex->color;
            Show(img, tex != nullptr);
            if (icon) ad.RegisterIconImageGameObject(img->gameObject());
            else ad.RegisterAdChoicesLogoGameObject(img->gameObject());
        };
        fillImage(adIcon.get(), ad.GetIconTexture(), true);
        fillImage(adChoices.get(), ad.GetAdChoicesLogoTexture(), false);
        if (adHeadline) {
            adHeadline->SetText(ad.GetHeadlineText());
            ad.RegisterHeadlineTextGameObject(adHeadline->gameObject());
        }
        if (adCallToAction) {
            adCallToAction->SetText(ad.GetCallToActionText());
            ad.RegisterCallToActionGameObject(adCallToAction->gameObject());
        }
        if (adAdvertiser) {
            adAdvertiser->SetText(ad.GetAdvertiserText());
            ad.RegisterAdvertiserTextGameObject(adAdvertiser->gameObject());
        }
        // Runs after the texts and images are filled, so the callback finds the widgets up to
        // date.
        if (nativeAdLoadedCallback) nativeAdLoadedCallback();
        if (Root) Root->SetActive(true);
    }
    // A failed refresh waits for its back-off instead of asking again every frame.
    if (!isLoading && !retryPending_ &&
        engine::Time::realtimeSinceStartup() - startTimeLoaded >= NativeAdConfig::NativeAdsRefresh)
        RequestNativeAd();
}

void GoogleNativeAdHelper::SetAlpha(engine::ui::RawImage* image, float alpha) {
    if (image) image->color.a = alpha;
}

void ScrollSnapNativeAdValidator::OnEnable() {
    if (!NativeAdConfig::EnableNativeAd() && !removeIndex.empty()) StartCoroutine(RemovePages());
}

engine::Routine ScrollSnapNativeAdValidator::RemovePages() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (auto* snap = scrollSnap.get()) {
        // Goes from the back, which needs removeIndex in ascending order: with 1 and 3, page 3
        // goes first and page 1 keeps its index. Removing 1 first would shift page 3 to index 2.
        for (auto it = removeIndex.rbegin(); it != removeIndex.rend(); ++it)
            if (auto* page = snap->Panel(*it)) engine::DestroyImmediate(page->gameObject());
        snap->Setup();
    }
    // Emptied so that enabling the list again does not remove further pages at the same indices.
    removeIndex.clear();
}

} // namespace Korvalkit::Services
