/*
 * Simulates the platform SDKs' timing and overlays on the engine's frame loop. Begin logs a call
 * and picks its outcome, Answer schedules or parks the reply, and Frame later runs what is due and
 * ticks the open overlays. Schedule, Park and Cancel share one id counter, and a full-screen ad
 * pauses the runtime from OpenFullScreen until its close callback.
 */
#include "platform/common/Hub.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"

namespace fs = std::filesystem;

namespace platform {

const char* AdFormatName(AdFormat f) {
    switch (f) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::AppOpen: return "APP_OPEN";
    case AdFormat::Banner: return "BANNER";
    case AdFormat::MRec: return "MREC";
    case AdFormat::Native: return "NATIVE";
    }
    return "UNKNOWN";
}

// Rounds up, so a countdown with 0.2 seconds remaining still shows 1.
int AdOverlay::secondsLeft() const { return static_cast<int>(std::ceil(remaining())); }

void AdOverlay::Tick(float dt) {
    if (!open_) return;
    elapsed += dt;
    if (!completed_ && elapsed >= duration) {
        // Set before the callback, so completion is reported once, and a close made inside
        // onCompleted already counts as completed.
        completed_ = true;
        if (onCompleted) onCompleted();
        if (autoClose) {
            Close();
            return;
        }
    }
    // A negative closeAfter turns timed closing off.
    if (closeAfter >= 0 && elapsed >= closeAfter) Close();
}

void AdOverlay::Close() {
    if (!MarkClosed()) return;
    // Passes on whether the ad ran its full duration, so a listener can tell a finished ad from
    // one closed early.
    if (onClosed) onClosed(completed_);
}

void AdOverlay::Click() {
    if (open_ && onClicked) onClicked();
}

bool ChoiceOverlay::Choose(int index) {
    if (!open_ || index < 0 || index >= static_cast<int>(choices.size())) return false;
    // Marked closed before the callback runs, so onChosen finds the choice already settled. An
    // index out of range leaves the overlay open.
    MarkClosed();
    if (onChosen) onChosen(index);
    return true;
}

void RateCard::Tick(float dt) {
    elapsed += dt;
    if (closeAfter >= 0 && elapsed >= closeAfter) Close();
}

void RateCard::Close() {
    if (MarkClosed() && onClosed) onClosed();
}

// An empty function is skipped; for others the tag goes into the message prefix, as in "[Platform]
// callback threw: ".
void SafeInvoke(const std::string& tag, const std::function<void()>& fn) {
    if (fn) engine::Contain("[" + tag + "] callback threw: ", fn);
}

Hub::Hub() {
    LoadSettings();
    // Must follow LoadSettings, since the seed comes from the settings; the same seed gives the
    // same sequence of draws.
    rng_.seed(settings.seed);
    auto& rt = engine::Runtime::Current();
    preHook_ = rt.AddHook(engine::Phase::PreUpdate, [this] { Frame(); });
    renderHook_ = rt.AddHook(engine::Phase::Render, [this] {
        if (!painter_) return;
        // Iterates over a copy, which keeps the overlays alive and the loop valid if painting
        // changes the list.
        for (auto& o : std::vector<std::shared_ptr<Overlay>>(overlays_))
            if (o->isOpen()) painter_->Paint(*o);
    });
}

Hub::~Hub() {
    // Destroyed with the runtime: its hooks go with it, and no callback may run now.
    for (auto& o : overlays_) o->MarkClosed();
}

Hub& Hub::Get() { return engine::Runtime::Current().Service<Hub>(); }

// A missing file is created from the default settings, so there is something to edit. An
// unreadable one is left on disk as it is while the defaults apply; settingsFromFile_ is set only
// after a successful load.
void Hub::LoadSettings() {
    fs::path path = engine::Paths::DataDir() / SettingsFileName();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path);
        out << engine::json::ToJsonString(settings, true) << "\n";
        if (!out) engine::Debug::LogWarning("[Platform] could not write default settings to " + path.string());
        return;
    }
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    bool ok = false;
    auto loaded = engine::json::FromJsonString<PlatformSettings>(ss.str(), &ok, "Platform");
    if (!ok) {
        engine::Debug::LogError("[Platform] " + path.string() + " is not valid settings; using defaults");
        settings = PlatformSettings{};
        return;
    }
    settings = loaded;
    settingsFromFile_ = true;
}

// The function never runs inside this call, even with a zero or negative delay: it waits for
// Frame. The returned id can be given to Cancel.
uint64_t Hub::Schedule(float delay, std::function<void()> fn) {
    uint64_t id = ++nextId_;
    pending_.push_back({id, now_ + std::max(0.f, delay), std::move(fn)});
    return id;
}

uint64_t Hub::Park(const std::string& what) {
    uint64_t id = ++nextId_;
    parked_.emplace_back(id, what);
    return id;
}

// Finds scheduled and parked requests alike, as their ids never overlap. Returns false for an
// unknown id and for a request Frame has already taken out to run.
bool Hub::Cancel(uint64_t id) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    if (it != pending_.end()) {
        pending_.erase(it);
        return true;
    }
    auto pit = std::find_if(parked_.begin(), parked_.end(), [id](const auto& p) { return p.first == id; });
    if (pit == parked_.end()) return false;
    parked_.erase(pit);
    return true;
}

void Hub::Frame() {
    // Unscaled time, so delays and ads do not follow the game's time scale.
    now_ += engine::Time::unscaledDeltaTime();
    // Take what is due now, in request order; answers scheduled meanwhile wait for a later frame.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The small tolerance keeps rounding in the summed frame times from pushing a request into
        // the next frame.
        if (it->due <= now_ + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // If request 7 with a delay of 0.2 and request 8 with 0.1 fall due in the same long frame, 7
    // still runs first.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.id < b.id; });
    for (auto& p : due) SafeInvoke("Platform", p.fn);

    float dt = engine::Time::unscaledDeltaTime();
    // The copy is taken after the due callbacks, so an overlay opened by one of them is ticked
    // this frame, while one opened during a tick waits for the next. The open check is repeated
    // because an earlier overlay's callback may have closed a later one.
    for (auto& o : std::vector<std::shared_ptr<Overlay>>(overlays_))
        if (o->isOpen()) SafeInvoke("Platform", [&] { o->Tick(dt); });
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [](auto& o) { return !o->isOpen(); }),
                    overlays_.end());
}

void Hub::Record(const std::string& sdk, const std::string& name, const std::string& args) {
    calls.push_back({sdk, name, args, now_});
}

// Matches the name alone, so calls of the same name in different SDKs are added together.
int Hub::CountCalls(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
}

// Certain results at 1 and 0 return without using a random number, so they do not shift the seeded
// sequence for other draws.
bool Hub::Draw(float probability) {
    if (probability >= 1.f) return true;
    if (probability <= 0.f) return false;
    return std::uniform_real_distribution<float>(0.f, 1.f)(rng_) < probability;
}

// A scripted outcome comes first, then a negative default latency (no answer at all), then the
// default error, and only then the fill-rate draw.
Outcome Hub::Begin(const std::string& sdk, const std::string& name, const std::string& arg, float defaultLatency,
                   float fillRate, const std::string& defaultError) {
    Record(sdk, name, arg);
    auto scripted = script.Take(sdk + "." + name, arg);
    Outcome o;
    if (scripted) {
        o = *scripted;
    } else if (defaultLatency < 0) {
        o = Outcome::Never();
    } else if (!defaultError.empty()) {
        o = Outcome::Fail(defaultError);
    } else if (!Draw(fillRate)) {
        o = Outcome::NoFill();
    }
    // A scripted outcome without a latency of its own takes the default one, with negative values
    // raised to zero.
    if (o.latency < 0) o.latency = std::max(0.f, defaultLatency);
    // Thrown directly to the caller instead of being scheduled; the call has been recorded by then
    // and still counts.
    if (o.kind == Outcome::Kind::Throw) throw SdkError(sdk + "." + name + " failed inside the SDK");
    return o;
}

void Hub::Answer(const Outcome& o, const std::string& what, std::function<void()> fn) {
    // A reply that never comes is kept only as a description under an id; fn is dropped.
    if (o.kind == Outcome::Kind::Never) Park(what);
    else Schedule(o.latency, std::move(fn));
}

void Hub::Open(std::shared_ptr<Overlay> overlay) {
    if (overlay) overlays_.push_back(std::move(overlay));
}

bool Hub::FullScreenShowing() const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [](auto& o) { return o->isOpen() && o->kind() == OverlayKind::FullScreenAd; });
}

// Refuses a null ad or a second one while another is showing, and in that case changes neither the
// pause nor the ad's callback.
bool Hub::OpenFullScreen(std::shared_ptr<AdOverlay> ad) {
    if (!ad || FullScreenShowing()) return false;
    auto& rt = engine::Runtime::Current();
    // If the game was already paused, the ad takes no ownership of the pause, so closing it does
    // not resume a game that something else stopped.
    if (!rt.paused()) {
        pausedByAd_ = true;
        rt.SetPaused(true);
    }
    auto inner = std::move(ad->onClosed);
    ad->onClosed = [this, inner](bool completed) {
        // Released before the ad's own callback, so that callback finds the ad's pause already
        // lifted.
        ReleasePause();
        if (inner) inner(completed);
    };
    Open(std::move(ad));
    return true;
}

void Hub::ReleasePause() {
    if (!pausedByAd_ || !engine::Runtime::HasCurrent()) return;
    pausedByAd_ = false;
    engine::Runtime::Current().SetPaused(false);
}

std::vector<std::shared_ptr<Overlay>> Hub::Overlays() const {
    std::vector<std::shared_ptr<Overlay>> out;
    // Closed overlays stay in the list until the end of Frame, so they have to be filtered out
    // here.
    for (auto& o : overlays_)
        if (o->isOpen()) out.push_back(o);
    return out;
}

// Takes ownership; with a null painter the render hook draws nothing.
void Hub::SetPainter(std::unique_ptr<OverlayPainter> painter) { painter_ = std::move(painter); }

} // namespace platform
