/*
 * Offers ads as a service driven by calls and answered by events: callers subscribe to the event
 * members, ask for loads and shows by ad unit id, and learn the result from those events, not from
 * return values. Full-screen kinds and placed kinds (banner, medium rectangle) each have private
 * helpers that take an AdFormat, and the format also selects the event set to raise. Units of all
 * formats sit in one map keyed by id, so an id stands for a single unit and cannot be shared
 * between two formats.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "platform/common/Hub.h"

namespace platform::ads {

// Unspecified comes first, so a zero-initialized code reads as "no specific reason" and agrees
// with the default in ErrorInfo.
enum class ErrorCode {
    Unspecified,
    NoFill,
    AdLoadFailed,
    NetworkError,
    NetworkTimeout,
    NoNetwork,
    FullscreenAdAlreadyShowing,
    FullscreenAdNotReady,
    SdkNotInitialized,
    InvalidAdUnitId,
};
const char* ErrorCodeName(ErrorCode code);
ErrorCode ErrorCodeFromName(const std::string& name);

struct ErrorInfo {
    ErrorCode Code = ErrorCode::Unspecified;
    std::string Message;
};

struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeIdentifier;
    double Revenue = 0; // US dollars
    std::string RevenuePrecision = "estimated";
};

// A default-constructed Reward is already worth 1 "coins". Code that means "no reward" has to set
// Amount itself.
struct Reward {
    std::string Label = "coins";
    int Amount = 1;
};

// GetSdkConfiguration returns this by value, so a copy taken before initialization keeps saying
// false; read it again, or use the one passed to OnSdkInitializedEvent.
struct SdkConfiguration {
    bool IsSuccessfullyInitialized = false;
    std::string CountryCode;
};

enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

// Events of one full-screen ad kind; handlers get the ad unit id first.
struct FullScreenEvents {
    engine::Event<std::string, AdInfo> OnAdLoadedEvent;
    engine::Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
    engine::Event<std::string, AdInfo> OnAdDisplayedEvent;
    // Carries both error and ad, because a display failure concerns an ad that was already loaded,
    // while a load failure has no ad to describe.
    engine::Event<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
    engine::Event<std::string, AdInfo> OnAdHiddenEvent;
    engine::Event<std::string, AdInfo> OnAdClickedEvent;
    engine::Event<std::string, AdInfo> OnAdRevenuePaidEvent;
};
// Derives from FullScreenEvents so that EventsFor can return either kind through one base
// reference. The reward event is not part of that base, so it has to be raised through Rewarded
// directly.
struct RewardedEvents : FullScreenEvents {
    engine::Event<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
};
// Has no displayed or hidden events, unlike the full-screen set: a placed unit changes visibility
// only through the caller's own show and hide calls.
struct BannerEvents {
    engine::Event<std::string, AdInfo> OnAdLoadedEvent;
    engine::Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
    engine::Event<std::string, AdInfo> OnAdClickedEvent;
    engine::Event<std::string, AdInfo> OnAdRevenuePaidEvent;
};

// Idle is the starting state of a new Unit, which keeps "never loaded" apart from Failed.
enum class UnitState { Idle, Loading, Loaded, Failed, Showing };
const char* UnitStateName(UnitState s);

struct BannerState {
    BannerPosition position = BannerPosition::BottomCenter;
    std::map<std::string, std::string> extraParameters;
    float width = 0;
    engine::Color background{0, 0, 0, 1};
    bool visible = false;
    // Separate from visible because ShownPlacedAds needs both: a unit that is only loaded, or only
    // shown, is not listed for drawing.
    bool loaded = false;
};

// Local stand-in of the ad-mediation SDK. Every answer arrives later, from the frame loop, through
// the events below; one loaded ad per unit, used up by a show. Calls scripted with
// Outcome::Throws throw SdkError; everything else only logs.
class Mediation : public engine::RuntimeService {
public:
    static Mediation& Get();

    void SetSdkKey(const std::string& key);
    void SetUserId(const std::string& id);
    void SetHasUserConsent(bool consent);
    bool HasUserConsent() const { return hasConsent_; }
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    SdkConfiguration GetSdkConfiguration() const { return config_; }
    bool IsTablet() const;
    engine::Event<SdkConfiguration> OnSdkInitializedEvent;

    void LoadInterstitial(const std::string& unit);
    bool IsInterstitialReady(const std::string& unit) const;
    // The shared Show takes a placement but has no parameter for custom data, so customData cannot
    // travel along that path.
    void ShowInterstitial(const std::string& unit, const std::string& placement = "",
                          const std::string& customData = "");
    FullScreenEvents Interstitial;

    void LoadRewardedAd(const std::string& unit);
    bool IsRewardedAdReady(const std::string& unit) const;
    void ShowRewardedAd(const std::string& unit, const std::string& placement = "", const std::string& customData = "");
    RewardedEvents Rewarded;

    void CreateBanner(const std::string& unit, BannerPosition position);
    void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value);
    void SetBannerWidth(const std::string& unit, float width);
    void SetBannerBackgroundColor(const std::string& unit, engine::Color color);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);
    void DestroyBanner(const std::string& unit);
    const BannerState* Banner(const std::string& unit) const;
    // A tap on a shown banner (the drawing layer or tests call it).
    void ClickBanner(const std::string& unit);
    void UpdateBannerPosition(const std::string& unit, BannerPosition position);
    BannerEvents BannerAd;

    // The medium rectangle: a placed unit like the banner (loads when created, retries a failed
    // load, pays once per load when shown), 300 by 250.
    void CreateMRec(const std::string& unit, BannerPosition position);
    void ShowMRec(const std::string& unit);
    void HideMRec(const std::string& unit);
    void UpdateMRecPosition(const std::string& unit, BannerPosition position);
    const BannerState* MRec(const std::string& unit) const;
    void ClickMRec(const std::string& unit);
    BannerEvents MRecAd;

    // The placed units (banners and medium rectangles) that are loaded and shown, for drawing.
    struct PlacedAd {
        // Holds copies of format, position and id, so a drawing pass keeps no pointers into units_
        // and is unaffected by a unit that changes or goes away meanwhile.
        AdFormat format = AdFormat::Banner;
        BannerPosition position = BannerPosition::BottomCenter;
        std::string unit;
    };
    std::vector<PlacedAd> ShownPlacedAds() const;

    void ShowMediationDebugger();

    // Inspection.
    UnitState StateOf(const std::string& unit) const;
    // Returns a reference to the member; copy the string if it has to survive a later SetUserId.
    const std::string& userId() const { return userId_; }
    const std::string& sdkKey() const { return sdkKey_; }

private:
    // One record serves all formats, so it carries the banner fields even for a full-screen unit;
    // format tells which fields matter.
    struct Unit {
        std::string id;
        AdFormat format = AdFormat::Interstitial;
        UnitState state = UnitState::Idle;
        std::string lastError;
        AdInfo ad;
        uint64_t loadToken = 0;
        BannerState banner;
        bool bannerPaid = false;
    };
    Unit& UnitFor(const std::string& id, AdFormat format);
    // A pointer can express "no such unit", which the reference returned by UnitFor cannot, so
    // check it for null before use.
    const Unit* FindUnit(const std::string& id) const;
    void Load(const std::string& unit, AdFormat format);
    void Show(const std::string& unit, AdFormat format, const std::string& placement);
    void LoadPlaced(const std::string& unit, AdFormat format);
    // Anything other than MRec gets the banner events, so pass placed formats only; Interstitial
    // would quietly end up at BannerAd.
    BannerEvents& PlacedEvents(AdFormat f) { return f == AdFormat::MRec ? MRecAd : BannerAd; }
    void CreatePlaced(const std::string& unit, AdFormat format, BannerPosition position);
    void SetPlacedVisible(const std::string& unit, AdFormat format, bool visible);
    void ClickPlaced(const std::string& unit, AdFormat format);
    AdInfo MakeInfo(const Unit& u, const std::string& placement, double revenue) const;
    // Anything other than Rewarded gets the interstitial events, Banner and MRec included, so this
    // is for full-screen formats only.
    FullScreenEvents& EventsFor(AdFormat f) {
        // The cast refers to the base part of Rewarded itself and copies nothing, so raising an
        // event here reaches the handlers subscribed on Rewarded.
        return f == AdFormat::Rewarded ? static_cast<FullScreenEvents&>(Rewarded) : Interstitial;
    }

    // References to std::map elements stay valid when others are inserted, so a Unit& survives the
    // creation of further units and ends only when that unit is erased.
    std::map<std::string, Unit> units_;
    std::vector<std::string> unitOrder_;
    std::string sdkKey_, userId_;
    bool hasConsent_ = false;
    bool initialized_ = false, initializing_ = false;
    SdkConfiguration config_;
    uint64_t tokens_ = 0;
};

} // namespace platform::ads
