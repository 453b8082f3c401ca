/*
 * Simulates an ad mediation SDK on top of the hub, which supplies the outcomes and delays and
 * records the calls. A full-screen ad goes through Load and then Show, while a banner or MRec is
 * created once, loads and retries by itself, and is shown or hidden by a flag. Both kinds keep
 * their state in one table of units keyed by id, where a load token lets a late answer be
 * recognised and dropped. Results come back as events fired from hub callbacks, not as return
 * values. InitializeSdk must have been answered before a load can succeed.
 */
#include "platform/ads/Mediation.h"

#include <cmath>

#include "engine/core/Debug.h"

namespace platform::ads {

namespace {
constexpr const char* kSdk = "mediation";
void Log(const std::string& m) { engine::Debug::Log("[Mediation] " + m); }
void Warn(const std::string& m) { engine::Debug::LogWarning("[Mediation] " + m); }
} // namespace

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// code. The return after it serves values outside the enum. ErrorCodeFromName searches these same
// strings, so changing one also changes which scripted codes are recognised.
const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
    case ErrorCode::Unspecified: return "Unspecified";
    case ErrorCode::NoFill: return "NoFill";
    case ErrorCode::AdLoadFailed: return "AdLoadFailed";
    case ErrorCode::NetworkError: return "NetworkError";
    case ErrorCode::NetworkTimeout: return "NetworkTimeout";
    case ErrorCode::NoNetwork: return "NoNetwork";
    case ErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case ErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    case ErrorCode::SdkNotInitialized: return "SdkNotInitialized";
    case ErrorCode::InvalidAdUnitId: return "InvalidAdUnitId";
    }
    return "Unspecified";
}

// Tries each code's name in turn, counting from 0 up to InvalidAdUnitId, so that code has to stay
// the highest and the values must have no gaps. A name that matches nothing, the empty string
// included, gives Unspecified.
ErrorCode ErrorCodeFromName(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(ErrorCode::InvalidAdUnitId); ++i)
        if (name == ErrorCodeName(static_cast<ErrorCode>(i))) return static_cast<ErrorCode>(i);
    return ErrorCode::Unspecified;
}

const char* UnitStateName(UnitState s) {
    switch (s) {
    case UnitState::Idle: return "Not loaded";
    case UnitState::Loading: return "Loading";
    case UnitState::Loaded: return "Loaded";
    case UnitState::Failed: return "Failed";
    case UnitState::Showing: return "Showing";
    }
    return "?";
}

Mediation& Mediation::Get() {
    Hub::Get(); // the hub outlives nothing it serves, but it must exist first
    return engine::Runtime::Current().Service<Mediation>();
}

void Mediation::SetSdkKey(const std::string& key) {
    // The record shows that a key was given without holding the key itself; the debugger screen
    // likewise prints just "set" or "missing".
    Hub::Get().Record(kSdk, "SetSdkKey", key.empty() ? "" : "***");
    sdkKey_ = key;
}
void Mediation::SetUserId(const std::string& id) {
    Hub::Get().Record(kSdk, "SetUserId", id);
    userId_ = id;
}
void Mediation::SetHasUserConsent(bool consent) {
    Hub::Get().Record(kSdk, "SetHasUserConsent", consent ? "true" : "false");
    hasConsent_ = consent;
}
bool Mediation::IsTablet() const { return Hub::Get().settings.mediation.isTablet; }

void Mediation::InitializeSdk() {
    auto& hub = Hub::Get();
    auto& s = hub.settings.mediation;
    Outcome o = hub.Begin(kSdk, "InitializeSdk", "", s.initSeconds);
    if (initialized_ || initializing_) {
        Warn("InitializeSdk called again; ignored");
        return;
    }
    // A missing key is only warned about; initialization goes on and its result comes from the
    // outcome alone.
    if (sdkKey_.empty()) Warn("no SDK key set before InitializeSdk");
    initializing_ = true;
    bool success = !o.failed();
    // Copied now, so the answer reports the country configured at the time of the call even if the
    // settings change during the delay.
    std::string country = s.countryCode;
    hub.Answer(o, "mediation initialize", [this, success, country] {
        initializing_ = false;
        // Means that the answer has arrived, not that it was a success: a failed outcome sets it
        // too and is visible only in IsSuccessfullyInitialized. Both flags change before the event
        // fires, so a handler can start loading ads at once.
        initialized_ = true;
        config_.IsSuccessfullyInitialized = success;
        config_.CountryCode = country;
        OnSdkInitializedEvent.Invoke(config_);
    });
}

// Finds the unit or creates it on first use. The format is fixed by the call that creates it; a
// later call with the same id and another format gets the unit unchanged. Each new id is also
// appended to unitOrder_, which the listings follow and look up with at(), so an id there must
// stay in units_.
Mediation::Unit& Mediation::UnitFor(const std::string& id, AdFormat format) {
    auto it = units_.find(id);
    if (it == units_.end()) {
        it = units_.emplace(id, Unit{}).first;
        it->second.id = id;
        it->second.format = format;
        unitOrder_.push_back(id);
    }
    return it->second;
}

const Mediation::Unit* Mediation::FindUnit(const std::string& id) const {
    auto it = units_.find(id);
    return it == units_.end() ? nullptr : &it->second;
}

// Looks the unit up without creating it, so asking whether an unknown ad is ready leaves no entry
// behind; such an id counts as Idle.
UnitState Mediation::StateOf(const std::string& unit) const {
    auto* u = FindUnit(unit);
    return u ? u->state : UnitState::Idle;
}

AdInfo Mediation::MakeInfo(const Unit& u, const std::string& placement, double revenue) const {
    AdInfo info;
    info.AdUnitIdentifier = u.id;
    info.AdFormat = AdFormatName(u.format);
    info.NetworkName = Hub::Get().settings.mediation.networkName;
    info.NetworkPlacement = u.id;
    info.Placement = placement;
    // The load token makes the creative id differ from load to load: token 7 gives "local-7".
    info.CreativeIdentifier = "local-" + std::to_string(u.loadToken);
    info.Revenue = revenue;
    return info;
}

// Starts a load from Idle or Failed only. The unit stays Loading until its answer comes, and until
// then further calls are ignored.
void Mediation::Load(const std::string& unitId, AdFormat format) {
    auto& hub = Hub::Get();
    auto& s = hub.settings.mediation;
    const char* call = format == AdFormat::Rewarded ? "LoadRewardedAd" : "LoadInterstitial";
    Unit& u = UnitFor(unitId, format);
    if (u.state == UnitState::Loading || u.state == UnitState::Loaded || u.state == UnitState::Showing) {
        // Leaves the scripted outcomes for the load that really happens.
        hub.Record(kSdk, call, unitId);
        Log(std::string(call) + " for " + unitId + " while " + UnitStateName(u.state) + "; ignored");
        return;
    }
    Outcome o = hub.Begin(kSdk, call, unitId, s.loadSeconds, s.fillRate, s.loadError);
    auto& events = EventsFor(format);
    if (unitId.empty()) o = Outcome::Fail("InvalidAdUnitId", o.latency);
    // Tested last so that it wins: an empty id before initialization reports SdkNotInitialized,
    // not InvalidAdUnitId. Both replacements keep the latency, so the failure still arrives after
    // the scripted delay.
    if (!initialized_) o = Outcome::Fail("SdkNotInitialized", o.latency);
    u.state = UnitState::Loading;
    // The counter is shared by all units, so a token is not reused. The answer carries its own
    // copy and does nothing if the unit has since been given another.
    uint64_t token = u.loadToken = ++tokens_;
    hub.Answer(o, std::string("mediation ") + call + " " + unitId, [this, unitId, token, o, &events] {
        auto it = units_.find(unitId);
        if (it == units_.end() || it->second.loadToken != token) return;
        Unit& unit = it->second;
        if (o.failed()) {
            // An unknown scripted code becomes Unspecified in the error's code, while its raw text
            // is kept as the message.
            ErrorInfo err{o.kind == Outcome::Kind::NoFill ? ErrorCode::NoFill : ErrorCodeFromName(o.code), o.code};
            // Set before the event, so a handler that calls Load again from the failure finds the
            // unit in Failed and is accepted.
            unit.state = UnitState::Failed;
            unit.lastError = ErrorCodeName(err.Code);
            events.OnAdLoadFailedEvent.Invoke(unitId, err);
            return;
        }
        unit.state = UnitState::Loaded;
        unit.lastError.clear();
        // Revenue is 0 here because a full-screen ad earns when it is displayed; Show builds a
        // separate info with the configured amount.
        unit.ad = MakeInfo(unit, "", 0);
        events.OnAdLoadedEvent.Invoke(unitId, unit.ad);
    });
}

// Checks run from the outside in. If another ad is on screen or this one isn't loaded, the unit
// keeps its state, so a loaded ad can be shown later. Once past those checks the ad is used up
// whatever the outcome, and the unit needs a new Load.
void Mediation::Show(const std::string& unitId, AdFormat format, const std::string& placement) {
    auto& hub = Hub::Get();
    auto& s = hub.settings.mediation;
    const char* call = format == AdFormat::Rewarded ? "ShowRewardedAd" : "ShowInterstitial";
    Outcome o = hub.Begin(kSdk, call, unitId + (placement.empty() ? "" : " " + placement), 0.f);
    auto& events = EventsFor(format);
    Unit& u = UnitFor(unitId, format);
    // Reports a failed show through the hub's schedule instead of invoking the event here. The
    // scheduled callback holds copies of the id, error and info, because this lambda's own
    // references end with Show.
    auto fail = [&](ErrorCode code, const std::string& message) {
        AdInfo info = MakeInfo(u, placement, 0);
        ErrorInfo err{code, message};
        hub.Schedule(0, [&events, unitId, err, info] { events.OnAdDisplayFailedEvent.Invoke(unitId, err, info); });
    };
    if (hub.FullScreenShowing()) return fail(ErrorCode::FullscreenAdAlreadyShowing, "another ad is showing");
    if (u.state != UnitState::Loaded) return fail(ErrorCode::FullscreenAdNotReady, "no ad is ready for " + unitId);
    if (o.kind == Outcome::Kind::Never) {
        u.state = UnitState::Idle; // the ad is used up, nothing ever appears
        hub.Park(std::string("mediation ") + call + " " + unitId);
        return;
    }
    if (o.failed()) {
        u.state = UnitState::Idle;
        return fail(ErrorCodeFromName(o.code), o.code);
    }

    // While Showing, Load ignores the unit; closing the overlay returns it to Idle.
    u.state = UnitState::Showing;
    double revenue = s.revenue;
    // One copy of this info goes into every callback below, so the click, reward, hide and revenue
    // events of a showing all describe the same ad.
    AdInfo info = MakeInfo(u, placement, revenue);
    auto ad = std::make_shared<AdOverlay>();
    ad->format = format;
    ad->unitId = unitId;
    ad->placement = placement;
    ad->duration = format == AdFormat::Rewarded ? s.rewardedSeconds : s.interstitialSeconds;
    ad->autoClose = s.autoClose;
    ad->closeAfter = o.closeAfter;
    bool rewarded = format == AdFormat::Rewarded;
    // The reward hangs on completion, not on closing, so the hidden event by itself grants
    // nothing. Interstitials complete without an event.
    ad->onCompleted = [this, unitId, info, rewarded] {
        if (rewarded) Rewarded.OnAdReceivedRewardEvent.Invoke(unitId, Reward{}, info);
    };
    ad->onClicked = [&events, unitId, info] { events.OnAdClickedEvent.Invoke(unitId, info); };
    ad->onClosed = [this, &events, unitId, info](bool) {
        auto it = units_.find(unitId);
        // Idle is set before the hidden event, so a handler can load the next ad straight away.
        // The Showing test leaves alone a unit whose state was changed in the meantime.
        if (it != units_.end() && it->second.state == UnitState::Showing) it->second.state = UnitState::Idle;
        events.OnAdHiddenEvent.Invoke(unitId, info);
    };
    hub.OpenFullScreen(ad);
    hub.Schedule(o.latency, [&events, unitId, info] {
        events.OnAdDisplayedEvent.Invoke(unitId, info);
        events.OnAdRevenuePaidEvent.Invoke(unitId, info);
    });
}

void Mediation::LoadInterstitial(const std::string& unit) { Load(unit, AdFormat::Interstitial); }
bool Mediation::IsInterstitialReady(const std::string& unit) const { return StateOf(unit) == UnitState::Loaded; }
void Mediation::ShowInterstitial(const std::string& unit, const std::string& placement, const std::string&) {
    Show(unit, AdFormat::Interstitial, placement);
}
void Mediation::LoadRewardedAd(const std::string& unit) { Load(unit, AdFormat::Rewarded); }
bool Mediation::IsRewardedAdReady(const std::string& unit) const { return StateOf(unit) == UnitState::Loaded; }
void Mediation::ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string&) {
    Show(unit, AdFormat::Rewarded, placement);
}

void Mediation::CreateBanner(const std::string& unitId, BannerPosition position) {
    Hub::Get().Record(kSdk, "CreateBanner", unitId);
    CreatePlaced(unitId, AdFormat::Banner, position);
}
void Mediation::CreateMRec(const std::string& unitId, BannerPosition position) {
    Hub::Get().Record(kSdk, "CreateMRec", unitId);
    CreatePlaced(unitId, AdFormat::MRec, position);
}

// Creating a unit that is already Loading or Loaded only moves it; a load starts just from Idle or
// Failed.
void Mediation::CreatePlaced(const std::string& unitId, AdFormat format, BannerPosition position) {
    Unit& u = UnitFor(unitId, format);
    u.banner.position = position;
    if (u.state == UnitState::Idle || u.state == UnitState::Failed) LoadPlaced(unitId, format);
}

// Unlike Load, this does not look at the state: a new call takes a new token, which cancels both
// the earlier answer and any retry waiting on it.
void Mediation::LoadPlaced(const std::string& unitId, AdFormat format) {
    auto& hub = Hub::Get();
    auto& s = hub.settings.mediation;
    Outcome o = hub.Begin(kSdk, format == AdFormat::MRec ? "LoadMRec" : "LoadBanner", unitId, s.loadSeconds, s.fillRate,
                          s.loadError);
    if (!initialized_) o = Outcome::Fail("SdkNotInitialized", o.latency);
    Unit& u = UnitFor(unitId, format);
    u.state = UnitState::Loading;
    uint64_t token = u.loadToken = ++tokens_;
    float retry = s.bannerRetrySeconds;
    hub.Answer(o, std::string("mediation ") + AdFormatName(format) + " " + unitId,
               [this, unitId, format, token, o, retry] {
                   auto it = units_.find(unitId);
                   if (it == units_.end() || it->second.loadToken != token) return;
                   Unit& unit = it->second;
                   if (o.failed()) {
                       unit.state = UnitState::Failed;
                       unit.lastError = o.kind == Outcome::Kind::NoFill ? "NoFill" : o.code;
                       PlacedEvents(format).OnAdLoadFailedEvent.Invoke(
                           unitId, ErrorInfo{ErrorCodeFromName(unit.lastError), o.code});
                       // Placed units retry by themselves.
                       Hub::Get().Schedule(retry, [this, unitId, format, token] {
                           auto again = units_.find(unitId);
                           // The retry runs only if nothing has replaced the failed load. If token
                           // 4 failed and DestroyBanner then set 5, the retry carrying 4 does
                           // nothing.
                           if (again != units_.end() && again->second.loadToken == token) LoadPlaced(unitId, format);
                       });
                       return;
                   }
                   unit.state = UnitState::Loaded;
                   unit.banner.loaded = true;
                   // A placed ad pays once per load: now if it is already visible, otherwise when
                   // SetPlacedVisible first shows it. Hiding and showing it again pays nothing
                   // more.
                   unit.bannerPaid = false;
                   unit.ad = MakeInfo(unit, "", Hub::Get().settings.mediation.bannerRevenue);
                   PlacedEvents(format).OnAdLoadedEvent.Invoke(unitId, unit.ad);
                   if (unit.banner.visible) {
                       unit.bannerPaid = true;
                       PlacedEvents(format).OnAdRevenuePaidEvent.Invoke(unitId, unit.ad);
                   }
               });
}

void Mediation::SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) {
    Hub::Get().Record(kSdk, "SetBannerExtraParameter", unit + " " + key + "=" + value);
    // Creates the unit if needed, without loading it, so parameters, width and colour can be set
    // before CreateBanner.
    UnitFor(unit, AdFormat::Banner).banner.extraParameters[key] = value;
}
void Mediation::SetBannerWidth(const std::string& unit, float width) {
    // The record drops the fraction, so 320.5 is written as 320, while the unit keeps the full
    // value.
    Hub::Get().Record(kSdk, "SetBannerWidth", unit + " " + std::to_string(static_cast<int>(width)));
    UnitFor(unit, AdFormat::Banner).banner.width = width;
}
void Mediation::SetBannerBackgroundColor(const std::string& unit, engine::Color color) {
    Hub::Get().Record(kSdk, "SetBannerBackgroundColor", unit);
    UnitFor(unit, AdFormat::Banner).banner.background = color;
}
void Mediation::ShowBanner(const std::string& unitId) {
    Hub::Get().Record(kSdk, "ShowBanner", unitId);
    SetPlacedVisible(unitId, AdFormat::Banner, true);
}
void Mediation::HideBanner(const std::string& unit) {
    Hub::Get().Record(kSdk, "HideBanner", unit);
    SetPlacedVisible(unit, AdFormat::Banner, false);
}
void Mediation::ShowMRec(const std::string& unitId) {
    Hub::Get().Record(kSdk, "ShowMRec", unitId);
    SetPlacedVisible(unitId, AdFormat::MRec, true);
}
void Mediation::HideMRec(const std::string& unit) {
    Hub::Get().Record(kSdk, "HideMRec", unit);
    SetPlacedVisible(unit, AdFormat::MRec, false);
}
// Showing before the ad has loaded just stores the flag, and the load's answer reads it and pays
// then. For a loaded ad, bannerPaid is set before the event is scheduled, so a second show in
// between cannot pay twice.
void Mediation::SetPlacedVisible(const std::string& unitId, AdFormat format, bool visible) {
    Unit& u = UnitFor(unitId, format);
    u.banner.visible = visible;
    if (visible && u.state == UnitState::Loaded && !u.bannerPaid) {
        u.bannerPaid = true;
        AdInfo info = u.ad;
        Hub::Get().Schedule(
            0, [this, unitId, format, info] { PlacedEvents(format).OnAdRevenuePaidEvent.Invoke(unitId, info); });
    }
}
void Mediation::UpdateBannerPosition(const std::string& unit, BannerPosition position) {
    Hub::Get().Record(kSdk, "UpdateBannerPosition", unit);
    UnitFor(unit, AdFormat::Banner).banner.position = position;
}
void Mediation::UpdateMRecPosition(const std::string& unit, BannerPosition position) {
    Hub::Get().Record(kSdk, "UpdateMRecPosition", unit);
    UnitFor(unit, AdFormat::MRec).banner.position = position;
}
// The entry stays in the table, but its placement, size and parameters go back to defaults. The
// new token drops a pending answer or retry, which would otherwise bring the banner back.
void Mediation::DestroyBanner(const std::string& unit) {
    Hub::Get().Record(kSdk, "DestroyBanner", unit);
    auto it = units_.find(unit);
    if (it == units_.end()) return;
    it->second.state = UnitState::Idle;
    it->second.banner = BannerState{};
    it->second.loadToken = ++tokens_;
}
// Returns a pointer to the live state, not a copy, or null when the id is unknown or belongs to
// another format.
const BannerState* Mediation::Banner(const std::string& unit) const {
    auto* u = FindUnit(unit);
    return u && u->format == AdFormat::Banner ? &u->banner : nullptr;
}
const BannerState* Mediation::MRec(const std::string& unit) const {
    auto* u = FindUnit(unit);
    return u && u->format == AdFormat::MRec ? &u->banner : nullptr;
}
void Mediation::ClickBanner(const std::string& unitId) { ClickPlaced(unitId, AdFormat::Banner); }
void Mediation::ClickMRec(const std::string& unitId) { ClickPlaced(unitId, AdFormat::MRec); }
void Mediation::ClickPlaced(const std::string& unitId, AdFormat format) {
    auto* u = FindUnit(unitId);
    // A click counts only on an ad that is both visible and loaded, the same test ShownPlacedAds
    // uses to list it.
    if (!u || u->format != format || !u->banner.visible || !u->banner.loaded) return;
    AdInfo info = u->ad;
    Hub::Get().Schedule(0,
                        [this, unitId, format, info] { PlacedEvents(format).OnAdClickedEvent.Invoke(unitId, info); });
}
// Lists the placed ads in the order their ids were first used, which does not change when they are
// hidden and shown again.
std::vector<Mediation::PlacedAd> Mediation::ShownPlacedAds() const {
    std::vector<PlacedAd> out;
    for (const auto& id : unitOrder_) {
        const Unit& u = units_.at(id);
        if ((u.format == AdFormat::Banner || u.format == AdFormat::MRec) && u.banner.visible && u.banner.loaded)
            out.push_back({u.format, u.banner.position, id});
    }
    return out;
}

void Mediation::ShowMediationDebugger() {
    auto& hub = Hub::Get();
    hub.Record(kSdk, "ShowMediationDebugger");
    // Avoids stacking a second debugger when one is already on top.
    if (hub.Top<DebuggerScreen>()) return;
    auto screen = std::make_shared<DebuggerScreen>();
    // Both callbacks read the members when they are called, so the screen follows later changes
    // instead of showing the state at opening.
    screen->header = [this] {
        return std::vector<std::string>{
            std::string("SDK key: ") + (sdkKey_.empty() ? "missing" : "set"),
            std::string("Initialized: ") + (initialized_ ? "yes" : "no"),
            "User id: " + userId_,
            std::string("Consent: ") + (hasConsent_ ? "granted" : "not granted"),
            "Country: " + config_.CountryCode,
        };
    };
    screen->rows = [this] {
        std::vector<DebuggerScreen::Row> out;
        for (auto& id : unitOrder_) {
            const Unit& u = units_.at(id);
            std::string state = UnitStateName(u.state);
            // Adds the reason to a failed unit, for example "Failed: NoFill".
            if (u.state == UnitState::Failed && !u.lastError.empty()) state += ": " + u.lastError;
            out.push_back({id, AdFormatName(u.format), state});
        }
        return out;
    };
    hub.Open(screen);
}

} // namespace platform::ads
