/*
 * Runs the game on a fixed-step clock, feeds it pointer, key and text input, and collects what
 * goes wrong in a Faults record. The constructor isolates global state (data folder, environment,
 * clock, random seed) and Boot creates the runtime, so booting must come before stepping or input.
 * Input methods inject events and call StepOne, which advances the runtime and then runs Watch,
 * while log lines arrive separately through OnLine. Walk ties this together for one test: it
 * builds a journey, runs the player's steps and expects an empty record from Finish.
 */
#include "tests/journey/Journey.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "data/config/RemoteConfig.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/localization/Localization.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIManagerBase.h"
#include "game/ScriptedInput.h"
#include "game/Scenes.h"
#include "match/app/GameService.h"
#include "platform/cloud/App.h"
#include "platform/cloud/RemoteConfig.h"
#include "screens/home/ChoseFish.h"
#include "screens/popups/Rating.h"
#include "services/cloud/FirebaseManager.h"
#include "tests/journey/Guards.h"

namespace journey {
namespace {
using Korvalkit::GUI::GUIHandlerBase;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIStatus;

// Held while a log line is recorded, the journey's allow-list grows or the log is searched. It is
// not recursive, so code that holds it must not call Logged or AllowError, nor log a line that
// comes back to OnLine.
std::mutex gLogMutex;
// Set by the constructor and cleared by the destructor. Journeys replace process-wide state such
// as the clock and the data folder, so two at once would overwrite each other's set-up.
Journey* gLive = nullptr;

// The canvas is part of the test because ShownHandlers sorts by it without checking for null
// again.
bool OnScreen(const GUIHandlerBase* h) {
    return h && (h->status == GUIStatus::Showing || h->status == GUIStatus::Showed) && h->HasScreen() &&
           h->guiCanvas;
}

// Shown screens, lowest first (ties keep the registry's order).
std::vector<GUIHandlerBase*> ShownHandlers() {
    std::vector<GUIHandlerBase*> out;
    auto* gui = GUIManagerBase::instance();
    if (!gui) return out;
    for (auto& ref : gui->listHandler)
        if (GUIHandlerBase* h = ref.get(); OnScreen(h)) out.push_back(h);
    // The stable sort makes the last entry well defined: of two screens with equal sorting order,
    // the one later in the registry counts as the top.
    std::stable_sort(out.begin(), out.end(), [](GUIHandlerBase* a, GUIHandlerBase* b) {
        return a->guiCanvas->sortingOrder() < b->guiCanvas->sortingOrder();
    });
    return out;
}

GUIHandlerBase* TopHandler() {
    auto shown = ShownHandlers();
    return shown.empty() ? nullptr : shown.back();
}

// Climbs from the object to its root and puts each parent's name in front, giving for example
// "Canvas/Panel/Button". Null gives "(nothing)", so fault messages can pass a raycast result
// straight in.
std::string PathOf(engine::GameObject* go) {
    std::string path;
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        path = t->gameObject()->name + (path.empty() ? "" : "/" + path);
    return path.empty() ? "(nothing)" : path;
}

// Accepts either direction of descent, since a ray may hit a label inside the wanted button, or
// the handler may sit on a parent of the named object.
bool Related(engine::GameObject* a, engine::GameObject* b) {
    return a && b && (a == b || a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform()));
}

// Window pixels (top-left origin) to screen pixels (bottom-left origin).
engine::Vector2 FromWindow(float x, float y) { return {x, engine::ui::UIScreen::Size().y - y}; }

// Decides which time-out applies when no screen is on top: kSceneTimeOut here, kNoScreenTimeOut
// elsewhere. "MiniGame" is matched as a prefix, so numbered or suffixed scene names count too.
bool IsPlayScene(const std::string& scene) {
    return scene == "GamePlay" || scene.rfind("MiniGame", 0) == 0 || scene == "ReviewScene";
}

// A graphic that puts something visible inside the window.
bool Draws(const engine::ui::Graphic* g) {
    // EffectiveColor is tested rather than the object's state alone, so a graphic that is active
    // but faded below 2% opacity counts as not drawn.
    if (!g || !g->isActiveAndEnabled() || g->EffectiveColor().a < 0.02f) return false;
    if (auto* text = dynamic_cast<const engine::ui::Text*>(g); text && text->text().empty()) return false;
    auto* rt = g->rectTransform();
    if (!rt) return false;
    engine::Rect r = rt->WorldRect();
    engine::Vector2 size = engine::ui::UIScreen::Size();
    // A partial overlap with the window is enough. A graphic at x -50 with width 40 ends at -10
    // and fails; with width 60 it ends at 10 and passes.
    return r.width > 0.5f && r.height > 0.5f && r.x < size.x && r.y < size.y && r.x + r.width > 0 && r.y + r.height > 0;
}
} // namespace

// A list added to Faults has to be summed here and printed in Describe, or its findings would
// neither fail a journey nor be explained.
size_t Faults::Count() const {
    return errorLines.size() + missingKeys.size() + deadTaps.size() + emptyScreens.size() + escape.size() +
           stuck.size() + unknownScreens.size();
}

std::string Faults::Describe() const {
    std::ostringstream out;
    auto list = [&out](const char* what, const std::vector<std::string>& lines) {
        for (const auto& l : lines) out << "  " << what << ": " << l << "\n";
    };
    list("error line", errorLines);
    list("missing key", missingKeys);
    list("dead tap", deadTaps);
    list("empty screen", emptyScreens);
    list("escape", escape);
    list("stuck", stuck);
    list("unknown screen", unknownScreens);
    return out.str();
}

// The order matters: the data folder is in place before preferences are written, resets come
// before the listener so their log lines are not recorded, and `prepare` runs last, on a complete
// set-up. No runtime exists yet when this returns.
Journey::Journey(Start start) : start_(std::move(start)) {
    if (gLive) ADD_FAILURE() << "two journeys at once";
    gLive = this;
    std::string name = "journey";
    if (auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised test names may hold slashes. Replacing whatever is not a letter or digit keeps
    // the name a single folder component.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    dir_ = std::filesystem::temp_directory_path() / ("rb_journey_" + std::to_string(getpid()) + "_" + name);
    // The process id keeps parallel runs apart, but an id can be reused, so leftovers under the
    // same name are removed first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Closed before the data folder changes, so a store opened on the previous folder does not
    // stay in use.
    engine::PlayerPrefs::Close();
    engine::Paths::SetDataDir(dir_);

    setenv("REEFBITE_OFFLINE", "1", 1);
    setenv("REEFBITE_GEO_URL", "http://127.0.0.1:9/", 1); // refused at once
    unsetenv("REEFBITE_REMOTE_CONFIG_URL");
    if (start_.devPasscode.empty()) unsetenv("REEFBITE_DEV_PASSCODE");
    else setenv("REEFBITE_DEV_PASSCODE", start_.devPasscode.c_str(), 1);
    if (start_.online) engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    GameService::Hooks::Reset();
    platform::cloud::App::ResetForTests();
    platform::cloud::RemoteConfig::DefaultInstance().ResetForTests();
    // These statics outlive a runtime. Without the resets, a journey would start with flags and
    // callbacks left by the test that ran before it in the same process.
    FirebaseManager::isFirebaseAnalyticInitSuccess = false;
    FirebaseManager::onRemoteConfigFetchComplete = nullptr;
    ::RemoteConfig::Reset();
    ChoseFish::ChoseFishOpened = false;
    Rating::ResetCache();
    // Each journey draws the numbers a fresh game draws (where the shop puts its ad cell, …),
    // whatever ran before it in this process.
    engine::Random::InitState(engine::Random::kDefaultSeed);
    engine::Localization::Reset();
    engine::ui::UIScreen::SetSize(540, 960);

    int64_t base = start_.clock.SecondsSinceYear1();
    // The wall clock is start + days moved on + stepped time cut to whole seconds: after one
    // AdvanceDays(1) and 90.5 stepped seconds it reads start + 86490. The lambda captures `this`,
    // so the destructor must clear it.
    engine::DateTime::SetUtcNowOverride([this, base] {
        return engine::DateTime::FromSecondsSinceYear1(base + clockOffset_ + static_cast<int64_t>(elapsed_));
    });
    listener_ = engine::Debug::AddListener(
        [this](engine::LogLevel level, const std::string& line) { OnLine(static_cast<int>(level), line); });

    // Written before `prepare` runs, so a journey can overwrite these two values with its own.
    if (start_.returningPlayer) {
        engine::PlayerPrefs::SetInt("IsFinishTutorial", 1);
        engine::PlayerPrefs::SetInt("USER_PLAYED_COUNT", start_.matchesPlayed);
    }
    if (start_.prepare) start_.prepare();
    engine::PlayerPrefs::Save();
}

Journey::~Journey() {
    // The runtime goes first, while the clock, the listener and the data folder are still there
    // for its shutdown. Requests then get a bounded wait before the store closes and the listener,
    // which points at this object, is removed.
    rt_.reset();
    engine::WebRequest::WaitIdle(2.f);
    engine::PlayerPrefs::Close();
    engine::Debug::RemoveListener(listener_);
    engine::DateTime::ClearUtcNowOverride();
    engine::Reachability::ClearOverride();
    unsetenv("REEFBITE_DEV_PASSCODE");
    engine::Localization::Reset();
    GameService::Hooks::Reset();
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    gLive = nullptr;
}

// Each line is kept for Logged, whatever its level. Missing-key lines are sorted out first, so
// they count at any level and no allow-list can excuse them. Other lines count at error level
// only, unless the shared list or this journey's own list has a matching fragment.
void Journey::OnLine(int level, const std::string& line) {
    std::lock_guard lock(gLogMutex);
    log_.push_back(line);
    if (IsMissingKeyLine(line)) {
        faults_.missingKeys.push_back(line);
        return;
    }
    if (level != static_cast<int>(engine::LogLevel::Error) || ErrorAllowed(line)) return;
    for (const auto& [fragment, reason] : allowed_)
        if (line.find(fragment) != std::string::npos) return;
    // `top_` is the screen found by the last Watch, so an error logged during a step names the
    // screen that was on top before that step.
    faults_.errorLines.push_back(line + "  (top: " + top_ + ")");
}

// Works from now on only: a matching line that was already recorded as a fault stays one, so call
// this before the step that logs it.
void Journey::AllowError(const std::string& fragment, const std::string& reason) {
    std::lock_guard lock(gLogMutex);
    allowed_.emplace_back(fragment, reason);
}

bool Journey::Logged(const std::string& fragment) const {
    std::lock_guard lock(gLogMutex);
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

// Also serves as a restart: the old runtime is destroyed and the store closed before a new one is
// built, so the game reads its data from disk again. Elapsed time, log lines and faults carry over
// from one boot to the next.
bool Journey::Boot() {
    rt_.reset();
    engine::PlayerPrefs::Close();
    engine::Time::Reset();
    rt_ = std::make_unique<engine::Runtime>();
    game::RegisterScenes(*rt_);
    rt_->LoadSceneNow("Initial");
    return WaitUntil([] { return GameService::IsInstanceValid() && GameService::Instance()->startupDone; }, 30.f,
                     "start-up");
}

bool Journey::BootHome() { return Boot() && WaitFor("ChoseFish", 10.f); }

// Needs a live record to change, so it boots once if none is loaded. The second boot then reads
// the changed record back as a new session would.
bool Journey::PrepareRecord(const std::function<void(::UserData&)>& change) {
    if (!Record() && !Boot()) return false;
    ::UserData* record = Record();
    if (!record) return false;
    change(*record);
    // Must come before the next Boot, which tears down the runtime; the change would otherwise
    // exist in memory only.
    UserDataService::Instance()->Save(true);
    // Start-up may open something other than home (the map tutorial of a new ocean).
    return Boot() && WaitUntil([this] { return !Top().empty() && Top() != "Loading"; }, 10.f, "the first screen");
}

// Time is added before the guards run, so they judge the frame just finished. `rt_` is null until
// Boot, so stepping earlier would crash.
void Journey::StepOne() {
    rt_->Step(kDt);
    elapsed_ += kDt;
    Watch();
}

void Journey::Step(int frames) {
    for (int i = 0; i < frames; ++i) StepOne();
}

// Adding 0.5 rounds to the nearest frame: 0.5 s gives 15 steps. A plain cast could lose a frame
// when the division lands just under a whole number. Anything shorter than half a frame gives no
// step.
void Journey::Seconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

// Tests before stepping, so a condition that already holds costs no time, and once more after the
// last step. Even with `seconds` 0 one frame runs. A time-out fails the test only when `what` is
// given; otherwise the caller has to act on the false result.
bool Journey::WaitUntil(const std::function<bool()>& done, float seconds, const std::string& what) {
    for (float waited = 0; waited <= seconds; waited += kDt) {
        if (done()) return true;
        StepOne();
    }
    if (done()) return true;
    if (!what.empty())
        ADD_FAILURE() << "waited " << seconds << " s for " << what << "; top: '" << Top() << "', scene "
                      << Scene() << ", buttons: " << ::testing::PrintToString(Buttons());
    return false;
}

bool Journey::WaitFor(const std::string& screen, float seconds) {
    return WaitUntil([&] { return Top() == screen; }, seconds, "screen " + screen);
}

bool Journey::WaitForScene(const std::string& scene, float seconds) {
    // The scene's name alone is not enough: a loading screen may still cover it, and taps would
    // land there.
    return WaitUntil([&] { return Scene() == scene && Top().empty(); }, seconds, "scene " + scene);
}

bool Journey::WaitForObject(const std::string& name, float seconds) {
    engine::Vector2 p;
    return WaitUntil([&] { return game::ScreenPointOf(name, "", p); }, seconds, "object " + name);
}

std::string Journey::Top() const {
    GUIHandlerBase* h = TopHandler();
    return h ? h->guiName : "";
}

std::vector<std::string> Journey::Shown() const {
    std::vector<std::string> out;
    for (GUIHandlerBase* h : ShownHandlers()) out.push_back(h->guiName);
    return out;
}

bool Journey::IsShown(const std::string& screen) const {
    auto shown = Shown();
    return std::find(shown.begin(), shown.end(), screen) != shown.end();
}

std::string Journey::Scene() const { return engine::SceneManager::GetActiveScene().name; }

// Lists the same kind of buttons that Tap can press, by object name, and goes into the failure
// messages of WaitUntil and Tap. It does not test whether something covers them.
std::vector<std::string> Journey::Buttons() const {
    std::vector<std::string> out;
    GUIHandlerBase* h = TopHandler();
    engine::GameObject* root = h ? h->guiObject.get() : nullptr;
    if (!root) return out;
    for (auto* b : root->GetComponentsInChildren<engine::ui::Button>())
        if (b->isActiveAndEnabled() && b->IsInteractable()) out.push_back(b->gameObject()->name);
    return out;
}

std::vector<std::string> Journey::Texts(const std::string& under) const {
    std::vector<std::string> out;
    engine::GameObject* root = nullptr;
    if (under.empty()) {
        GUIHandlerBase* h = TopHandler();
        root = h ? h->guiObject.get() : nullptr;
    } else {
        root = game::FindTapTarget(under);
    }
    if (!root) return out;
    for (auto* t : root->GetComponentsInChildren<engine::ui::Text>())
        if (t->isActiveAndEnabled() && !t->text().empty()) out.push_back(t->text());
    return out;
}

bool Journey::HasText(const std::string& fragment) const {
    for (const auto& t : Texts())
        if (t.find(fragment) != std::string::npos) return true;
    return false;
}

::UserData* Journey::Record() const {
    return UserDataService::IsInited() ? UserDataService::Instance()->UserData() : nullptr;
}

int Journey::Coins() const {
    ::UserData* r = Record();
    // -1 keeps "no record loaded" apart from a player who has 0 coins.
    return r ? r->Coin : -1;
}

// Shifts the wall clock without stepping, so no frame runs and the guards' time-outs, which use
// `elapsed_`, do not move. A negative count would turn the clock back.
void Journey::AdvanceDays(int days) { clockOffset_ += static_cast<int64_t>(days) * 86400; }

engine::DateTime Journey::Now() const { return engine::DateTime::UtcNow(); }

// Judges the tap first and sends it afterwards, because the press itself may change what lies
// under the point. A failed check records a dead tap, yet the input still goes in, as it would
// from a finger.
void Journey::Press(engine::Vector2 screen, const std::string& what, const std::string& target, bool world) {
    engine::GameObject* hit = engine::ui::EventSystem::Current().Raycast(screen);
    engine::GameObject* taker = engine::ui::EventSystem::HandlerObject<engine::ui::IPointerClickHandler>(hit);
    // Some objects react to the press and have no click handler; they count as taking the tap too.
    if (!taker) taker = engine::ui::EventSystem::HandlerObject<engine::ui::IPointerDownHandler>(hit);
    engine::GameObject* wanted = target.empty() ? nullptr : game::FindTapTarget(target);
    auto* selectable = taker ? taker->GetComponent<engine::ui::Selectable>() : nullptr;
    // The checks exclude each other, so one tap adds at most one fault: a disabled control, then
    // nobody to take it, then the wrong taker. A world tap may hit no UI at all, but a UI object
    // that blocks it without handling it still makes it dead.
    if (selectable && !selectable->IsInteractable()) {
        faults_.deadTaps.push_back(what + " lands on " + PathOf(taker) + ", which cannot be pressed now (top: " + Top() + ")");
    } else if (!taker && !(world && !hit)) {
        faults_.deadTaps.push_back(what + " lands on " + PathOf(hit) + ", which takes no tap (top: " + Top() + ")");
    } else if (wanted && !Related(taker, wanted)) {
        faults_.deadTaps.push_back(what + " is covered by " + PathOf(hit) + " (top: " + Top() + ")");
    }
    lastInput_ = elapsed_;
    engine::Input::InjectPointer(0, engine::PointerAction::Down, screen);
    // Down and up need separate frames so the game sees a press before its release.
    StepOne();
    engine::Input::InjectPointer(0, engine::PointerAction::Up, screen);
    StepOne();
    lastInput_ = elapsed_;
}

bool Journey::CanTap(const std::string& name) const {
    engine::Vector2 p;
    if (!game::ScreenPointOf(name, "", p)) return false;
    engine::GameObject* ui = game::FindTapTarget(name);
    auto* button = ui ? ui->GetComponent<engine::ui::Selectable>() : nullptr;
    if (button && !button->IsInteractable()) return false;
    // ...and in view: a carousel page or a list row may have to come round first.
    engine::GameObject* hit = engine::ui::EventSystem::Current().Raycast(p);
    // A scene object has no UI target, so being on screen is enough for it. A UI target must also
    // be what the ray hits, or a relative of it.
    return !ui || Related(hit, ui);
}

bool Journey::Tap(const std::string& name) {
    // A player taps once the button is there and can be pressed (screens fade their buttons in).
    engine::Vector2 p;
    auto ready = [&] { return CanTap(name); };
    // No description is passed, so a time-out here does not fail the test by itself; the dead tap
    // recorded below carries the details instead.
    if (!WaitUntil(ready, 8.f)) {
        std::string why = "no such button to press";
        if (game::ScreenPointOf(name, "", p))
            why = "it stays covered by " + PathOf(engine::ui::EventSystem::Current().Raycast(p)) +
                  " or cannot be pressed";
        faults_.deadTaps.push_back("tap " + name + ": " + why + " (top: " + Top() + ", buttons: " +
                                   ::testing::PrintToString(Buttons()) + ")");
        return false;
    }
    // `p` is still unset on this path, since CanTap looked the point up in a variable of its own.
    // The look-up follows the last step, so it gives the current position.
    game::ScreenPointOf(name, "", p);
    size_t before = faults_.deadTaps.size();
    const bool ui = game::FindTapTarget(name) != nullptr;
    Press(p, "tap " + name, ui ? name : "", !ui);
    // Press returns nothing, so a longer list is the sign that it found the tap dead.
    return faults_.deadTaps.size() == before;
}

bool Journey::TapAt(float x, float y) {
    size_t before = faults_.deadTaps.size();
    std::ostringstream what;
    what << "tap at " << x << "," << y;
    // Without a target the "covered" check is skipped, and as this is not a world tap, a point
    // with no UI under it counts as dead.
    Press(FromWindow(x, y), what.str(), "");
    return faults_.deadTaps.size() == before;
}

void Journey::DragPoints(float x0, float y0, float x1, float y1, int frames) {
    engine::Vector2 a = FromWindow(x0, y0), b = FromWindow(x1, y1);
    lastInput_ = elapsed_;
    engine::Input::InjectPointer(0, engine::PointerAction::Down, a);
    StepOne();
    // Starts at 1 so the last move lands exactly on the end point. With 12 frames each move covers
    // a twelfth of the way; with 0 there are no moves and the release alone happens at the end
    // point.
    for (int i = 1; i <= frames; ++i) {
        engine::Input::InjectPointer(0, engine::PointerAction::Move, a + (b - a) * (static_cast<float>(i) / frames));
        StepOne();
    }
    engine::Input::InjectPointer(0, engine::PointerAction::Up, b);
    StepOne();
    lastInput_ = elapsed_;
}

void Journey::Drag(const std::string& from, const std::string& to, int frames) {
    engine::Vector2 a, b;
    if (!game::ScreenPointOf(from, "", a) || !game::ScreenPointOf(to, "", b)) {
        faults_.deadTaps.push_back("drag " + from + " > " + to + ": an end is not on screen (top: " + Top() + ")");
        return;
    }
    // ScreenPointOf gives bottom-left coordinates while DragPoints expects window points, so y is
    // flipped here and flipped back there.
    float h = engine::ui::UIScreen::Size().y;
    DragPoints(a.x, h - a.y, b.x, h - b.y, frames);
}

void Journey::Hold(float x, float y, float seconds) {
    engine::Vector2 p = FromWindow(x, y);
    engine::Input::InjectPointer(0, engine::PointerAction::Down, p);
    for (float t = 0; t < seconds; t += kDt) {
        // Renewed each frame because a held finger is input: a hold longer than a screen's
        // time-out must not count as stuck.
        lastInput_ = elapsed_;
        StepOne();
        engine::Input::InjectPointer(0, engine::PointerAction::Move, p);
    }
    engine::Input::InjectPointer(0, engine::PointerAction::Up, p);
    StepOne();
    lastInput_ = elapsed_;
}

void Journey::Pinch(float x, float y, float fromGap, float toGap, int frames) {
    // Each finger stands half the gap from the centre: around x 270 with a gap of 100 they are at
    // 220 and 320. Both keep the same y.
    auto finger = [&](int id, float gap) { return FromWindow(x + (id == 0 ? -gap : gap) / 2, y); };
    lastInput_ = elapsed_;
    for (int id : {0, 1}) engine::Input::InjectPointer(id, engine::PointerAction::Down, finger(id, fromGap));
    StepOne();
    for (int i = 1; i <= frames; ++i) {
        float gap = fromGap + (toGap - fromGap) * (static_cast<float>(i) / frames);
        // Both fingers move before the step, so no frame sees a gap with only one of them updated.
        for (int id : {0, 1}) engine::Input::InjectPointer(id, engine::PointerAction::Move, finger(id, gap));
        StepOne();
    }
    for (int id : {0, 1}) engine::Input::InjectPointer(id, engine::PointerAction::Up, finger(id, toGap));
    StepOne();
    lastInput_ = elapsed_;
}

void Journey::Type(const std::string& text) {
    lastInput_ = elapsed_;
    engine::Input::InjectText(text);
    StepOne();
}

void Journey::Steer(float degrees, float seconds) {
    engine::Vector2 a = FromWindow(270, 700);
    float rad = degrees * 3.14159265f / 180.f;
    // The finger ends 90 pixels from its start at screen point (270, 260): 0 degrees leads to
    // (360, 260), 90 degrees to (270, 350), since screen y grows upwards.
    engine::Vector2 b = a + engine::Vector2{std::cos(rad), std::sin(rad)} * 90.f;
    engine::Input::InjectPointer(0, engine::PointerAction::Down, a);
    StepOne();
    for (float t = 0; t < seconds; t += kDt) {
        // Slides out over the first 0.2 s and then stays: at 0.1 s the finger is halfway, 45
        // pixels out. A shorter steer is released at the full distance without having moved all
        // the way.
        float k = std::min(1.f, t / 0.2f);
        engine::Input::InjectPointer(0, engine::PointerAction::Move, a + (b - a) * k);
        lastInput_ = elapsed_;
        StepOne();
    }
    engine::Input::InjectPointer(0, engine::PointerAction::Up, b);
    StepOne();
    lastInput_ = elapsed_;
}

void Journey::Key(const std::string& name) {
    game::ScriptedInput key;
    std::string error;
    if (!game::ParseScriptedInput("--key", name + "@0", key, error)) {
        ADD_FAILURE() << error;
        return;
    }
    // Taken before the key is fed, since the key may close the screen and the rule to check
    // belongs to the one that received it.
    const std::string before = Top();
    lastInput_ = elapsed_;
    for (int f = 0; f < 2; ++f) {
        game::FeedScriptedInput({key}, f);
        StepOne();
    }
    lastInput_ = elapsed_;
    if (key.text != "escape" && key.text != "back") return;
    const ScreenRule* rule = RuleFor(before);
    // Screens whose rule is Nothing, and screens without a rule, are not checked here. For the
    // rest a change of top within 3 s passes, which includes another screen opening above.
    if (!rule || rule->escape != EscapeDoes::Back) return;
    // The screen's back takes it off the top (a hide animation may run first).
    bool left = WaitUntil([&] { return Top() != before; }, 3.f);
    if (!left) faults_.escape.push_back("Escape on " + before + " does nothing");
}

// The cheap guards run on each step: arrival of a new top screen, unknown names and time-outs.
// `top_`, `topSince_` and the reported lists carry state between steps, so one lasting problem is
// not recorded on every frame.
void Journey::Watch() {
    std::string top = Top();
    if (top != top_) {
        top_ = top;
        topSince_ = elapsed_;
        stuckReported_ = false;
        // A screen enters `seen_` on its first arrival only, so an unknown one is reported once
        // however often it returns.
        if (!top.empty() && std::find(seen_.begin(), seen_.end(), top) == seen_.end()) {
            seen_.push_back(top);
            if (!RuleFor(top)) faults_.unknownScreens.push_back(top);
        }
    }
    // A screen (or no screen) on top past its time-out while the player gave no input.
    float timeOut = 0;
    // A screen without a rule keeps a time-out of 0 and is never called stuck; it has already been
    // reported as unknown.
    if (top.empty()) timeOut = IsPlayScene(Scene()) ? kSceneTimeOut : kNoScreenTimeOut;
    else if (const ScreenRule* rule = RuleFor(top)) timeOut = rule->timeOut;
    // Counts from the later of arrival and last input. LoadingAdsPopup arriving at 20 s with an
    // input at 25 s is still for 16 s at 41 s, past its limit of 15.
    float still = elapsed_ - std::max(topSince_, lastInput_);
    if (timeOut > 0 && still > timeOut && !stuckReported_) {
        std::ostringstream what;
        what << (top.empty() ? "no screen" : top) << " on top for " << static_cast<int>(still) << " s in scene "
             << Scene() << " (time-out " << timeOut << " s)";
        faults_.stuck.push_back(what.str());
        stuckReported_ = true; // once per arrival on top
    }
    // The checks below walk many objects, so they run on every fifteenth step, which is each half
    // second of stepped time.
    if (++watchFrame_ % 15 != 0) return;
    // The screen on top draws something inside the window once its show has run.
    GUIHandlerBase* h = TopHandler();
    // The one-second delay leaves room for a show animation that starts transparent or outside the
    // window. A screen reported as empty is not examined again in this journey.
    if (h && elapsed_ - topSince_ > 1.f &&
        std::find(reportedEmpty_.begin(), reportedEmpty_.end(), top) == reportedEmpty_.end()) {
        engine::GameObject* root = h->guiObject.get();
        bool draws = false;
        if (root)
            for (auto* g : root->GetComponentsInChildren<engine::ui::Graphic>())
                if ((draws = Draws(g))) break;
        if (!draws) {
            reportedEmpty_.push_back(top);
            faults_.emptyScreens.push_back(top + " draws nothing in the window");
        }
    }
    // No text drawn is a key that no table has.
    for (engine::GameObject* go : rt_->allObjects()) {
        if (!go || !go->activeInHierarchy()) continue;
        auto* text = go->GetComponent<engine::ui::Text>();
        if (!text || !text->isActiveAndEnabled() || !IsMissingKeyText(text->text())) continue;
        // The path is part of the identity: the same key drawn by two objects gives two entries,
        // while one object gives one entry however long it stays.
        std::string what = text->text() + " (drawn by " + PathOf(go) + ")";
        if (std::find(reportedMissingText_.begin(), reportedMissingText_.end(), what) != reportedMissingText_.end())
            continue;
        reportedMissingText_.push_back(what);
        faults_.missingKeys.push_back(what);
    }
}

Faults Journey::Finish() {
    // Two more frames let the effects of the last input, such as a logged error, reach the guards
    // before the result is copied out.
    Step(2);
    return faults_;
}

} // namespace journey

namespace journey {
// The journey lives for this call only, so its destructor restores the global state before the
// next test starts. A failed check inside `walk` does not prevent the final guard check unless it
// throws.
void Walk(const Start& start, const std::function<void(Journey&)>& walk) {
    Journey g(start);
    walk(g);
    Faults f = g.Finish();
    EXPECT_EQ(f.Count(), 0u) << "guards broken:\n" << f.Describe() << "screens seen: "
                             << ::testing::PrintToString(g.screensSeen());
}
} // namespace journey

namespace journey {
namespace {
class JourneyCase : public ::testing::Test {
public:
    explicit JourneyCase(const Entry* entry) : entry_(entry) {}
    void TestBody() override { Walk(entry_->start, entry_->walk); }

private:
    // Points into the registered table and is not owned.
    const Entry* entry_;
};
} // namespace

// GoogleTest calls each factory when its test runs and deletes the case it returns. `e` refers to
// the row itself, not to a copy, so the table must not be resized after this. Registration has to
// happen before RUN_ALL_TESTS.
bool RegisterJourneys(const std::vector<Entry>& table, const char* file) {
    for (const Entry& e : table)
        ::testing::RegisterTest("Journey", e.name, nullptr, nullptr, file, __LINE__,
                                [&e]() -> ::testing::Test* { return new JourneyCase(&e); });
    return true;
}
} // namespace journey
