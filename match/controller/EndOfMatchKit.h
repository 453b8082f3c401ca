#pragma once
// What the end of a normal match and the end of an endless round share: screens by id, the save
// record, analytics and the way an end screen leaves the match. For the controller's own files.
#include <functional>
#include <memory>
#include <string>

#include "data/user/UserDataService.h"
#include "engine/core/Routine.h"
#include "framework/GUI/GUIManagerBase.h"
#include "match/app/GameService.h"
#include "match/controller/GamePlayManager.h"
#include "services/analytics/AnalyticService.h"
#include "services/audio/AudioController.h"

namespace endofmatch {

inline Korvalkit::GUI::GUIManagerBase* Gui() { return Korvalkit::GUI::GUIManagerBase::instance(); }

inline bool Registered(int id) {
    auto* gui = Gui();
    return gui && gui->HandlerAt(id);
}

inline bool Showing(int id) {
    auto* gui = Gui();
    Korvalkit::GUI::GUIHandlerBase* h = gui ? gui->HandlerAt(id) : nullptr;
    return h && (h->status == Korvalkit::GUI::GUIStatus::Showing || h->status == Korvalkit::GUI::GUIStatus::Showed);
}

inline UserData* Record() {
    auto* uds = UserDataService::Instance();
    return uds ? uds->UserData() : nullptr;
}

inline void Analytics(const std::string& name) {
    if (auto* a = AnalyticService::Instance()) a->LogEvent(name, ANALYTIC_MODULE::CLOUD);
}

inline void PlaySfx(const char* name) {
    if (auto* audio = Korvalkit::Services::AudioController::Instance()) audio->PlaySFX(name, 1.f, false);
}

// An end screen's action: the match objects back to their pools first, then `then`.
inline std::function<void()> LeaveMatch(std::function<void(GameService&)> then) {
    return [then = std::move(then)] {
        if (GamePlayManager* m = GamePlayManager::Instance()) m->ClearAll();
        then(*GameService::Instance());
    };
}

// Waits until `answered` holds; a screen that is no longer up without an answer counts as answered,
// so a popup closed some other way never holds the match. Build it in its own statement and await
// the named wait: a capturing temporary inside a co_await expression is destroyed twice by g++ 12.
inline engine::WaitUntil WaitForScreen(int id, std::function<bool()> answered) {
    return engine::WaitUntil([id, answered = std::move(answered)] { return answered() || !Showing(id); });
}

} // namespace endofmatch
