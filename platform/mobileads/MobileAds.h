/*
 * Declares the ad objects a game loads, shows and listens to. Full-screen ads come from a static
 * Load, are shown once and report through events; native ads come from an AdLoader made by its
 * Builder and are then drawn by the game. Full-screen ads and loaders must live in a shared_ptr,
 * because their methods take shared_from_this to survive until the answer.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "platform/common/Hub.h"

namespace platform::mobileads {

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    int Code = 0;
    std::string Message;
    const std::string& GetMessage() const { return Message; }
};
using LoadAdError = AdError;

// A paid event: the value in micro-units of the currency.
struct AdValue {
    // For example, 1500000 stands for 1.5 units of CurrencyCode.
    int64_t Value = 0;
    std::string CurrencyCode;
    int Precision = 1;
};

// Identifies one loaded ad. For the first load ToString gives "{ResponseId: local-1, Adapter:
// LocalAdapter}".
struct ResponseInfo {
    std::string ResponseId;
    std::string AdapterName = "LocalAdapter";
    std::string ToString() const { return "{ResponseId: " + ResponseId + ", Adapter: " + AdapterName + "}"; }
};

struct InitializationStatus {
    bool Ready = true;
};

// Local stand-in of the second mobile-ads SDK: start-up state.
class MobileAds : public engine::RuntimeService {
public:
    static MobileAds& Get();
    static void Initialize(std::function<void(InitializationStatus)> onComplete);
    // Turned on by the closure of Initialize, not by the call itself. Full-screen loads read it
    // only to decide on a warning.
    bool initialized = false;
};

// A full-screen ad object (interstitial or app-open): shows at most once, events after the show.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    // Once false it stays false, because no method clears either flag; a further showing needs a
    // newly loaded ad.
    bool CanShowAd() const { return !shown_ && !destroyed_; }
    void Show();
    void Destroy();
    bool destroyed() const { return destroyed_; }
    const std::string& adUnitId() const { return unitId_; }
    // Returns a copy. The id is filled in by LoadAs, so an ad constructed directly reports an
    // empty one.
    ResponseInfo GetResponseInfo() const { return response_; }

    // A successful show raises Opened, ImpressionRecorded and then Paid, which differs from the
    // order of declaration. Clicked and Closed come from the overlay card, and a refused or failed
    // show uses ContentFailed instead.
    engine::Event<AdValue> OnAdPaid;
    engine::Event<> OnAdImpressionRecorded;
    engine::Event<> OnAdClicked;
    engine::Event<> OnAdFullScreenContentOpened;
    engine::Event<> OnAdFullScreenContentClosed;
    engine::Event<AdError> OnAdFullScreenContentFailed;

protected:
    // The format picks the call name given to the Hub and is copied to the overlay card.
    FullScreenAd(std::string unit, AdFormat format) : unitId_(std::move(unit)), format_(format) {}
    // T must derive from FullScreenAd and be constructible from the unit id, as the loader fills
    // in its private response_.
    template <class T>
    static void LoadAs(const std::string& call, const std::string& unit,
                       std::function<void(std::shared_ptr<T>, std::optional<LoadAdError>)> done);

private:
    std::string unitId_;
    AdFormat format_;
    ResponseInfo response_;
    // Both go from false to true only. shown_ marks an attempt that passed CanShowAd, not proof
    // that the ad appeared.
    bool shown_ = false, destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unit, const AdRequest& request, LoadCallback done);
    // Public because LoadAs builds the ad with std::make_shared, which cannot reach a protected
    // constructor.
    InterstitialAd(std::string unit) : FullScreenAd(std::move(unit), AdFormat::Interstitial) {}
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unit, const AdRequest& request, LoadCallback done);
    AppOpenAd(std::string unit) : FullScreenAd(std::move(unit), AdFormat::AppOpen) {}
};

// A picture the game draws itself (icon, choices logo).
struct NativeTexture {
    int width = 64, height = 64;
    engine::Color color{1, 1, 1, 1};
    std::string name;
};

// A native ad: assets the game places in its own widgets, and the views it registers for them.
class NativeAd {
public:
    // Null when the settings leave the icon out; the same holds for the choices logo, so test both
    // before drawing. The texture is shared and remains valid after the ad is gone.
    std::shared_ptr<NativeTexture> GetIconTexture() const { return icon; }
    std::shared_ptr<NativeTexture> GetAdChoicesLogoTexture() const { return choices; }
    std::string GetHeadlineText() const { return headline; }
    std::string GetCallToActionText() const { return callToAction; }
    std::string GetAdvertiserText() const { return advertiser; }
    // Each Register method returns false for a null object and adds nothing. Registering the same
    // asset twice keeps both entries, and the object's name is copied, so a later rename does not
    // show.
    bool RegisterIconImageGameObject(engine::GameObject* go) { return Register("icon", go); }
    bool RegisterAdChoicesLogoGameObject(engine::GameObject* go) { return Register("choices", go); }
    bool RegisterHeadlineTextGameObject(engine::GameObject* go) { return Register("headline", go); }
    bool RegisterCallToActionGameObject(engine::GameObject* go) { return Register("callToAction", go); }
    bool RegisterAdvertiserTextGameObject(engine::GameObject* go) { return Register("advertiser", go); }
    // "icon" -> name of the registered object, in registration order.
    std::vector<std::pair<std::string, std::string>> registered;

    std::shared_ptr<NativeTexture> icon, choices;
    std::string headline, callToAction, advertiser;

private:
    bool Register(const std::string& asset, engine::GameObject* go);
};

// Loads native ads for one unit. Every LoadAd call is a separate request, and a loaded answer
// carries a new NativeAd.
class AdLoader : public std::enable_shared_from_this<AdLoader> {
public:
    class Builder {
    public:
        explicit Builder(std::string unit) : unit_(std::move(unit)) {}
        // Returns the builder itself so calls can be chained up to Build. Leaving this out only
        // causes a warning in Build; the loader still loads native ads.
        Builder& ForNativeAd() {
            native_ = true;
            return *this;
        }
        std::shared_ptr<AdLoader> Build() const;

    private:
        std::string unit_;
        bool native_ = false;
    };
    void LoadAd(const AdRequest& request);
    const std::string& adUnitId() const { return unit_; }

    // An answer raises exactly one of these two events.
    engine::Event<std::shared_ptr<NativeAd>> OnNativeAdLoaded;
    engine::Event<LoadAdError> OnAdFailedToLoad;

    // Public for std::make_shared in Build. A loader outside a shared_ptr cannot run LoadAd, which
    // takes shared_from_this.
    explicit AdLoader(std::string unit) : unit_(std::move(unit)) {}

private:
    std::string unit_;
};

} // namespace platform::mobileads
