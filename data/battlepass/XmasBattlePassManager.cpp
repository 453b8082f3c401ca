/*
 * Applies the battle-pass rules to the pass record inside the user's save. Most operations first
 * fetch that record through UserXmasBattlePassData, which gives null while the switch is off or no
 * user data is loaded, then change it and ask UserDataService to save. The out-of-energy popup
 * runs as a coroutine, and its finished video comes back into AddEnergy.
 */
#include "data/battlepass/XmasBattlePassManager.h"

#include <any>
#include <memory>

#include "data/config/FirebaseConfig.h"
#include "data/config/GameConfigManager.h"
#include "data/config/RemoteConfig.h"
#include "data/screens/BattlePassOutOfEnergyPopupData.h"
#include "data/user/UserDataConfig.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"

namespace {

// Treats a service without loaded user data like no service, so callers need a single null check.
UserDataService* Service() {
    UserDataService* s = UserDataService::Instance();
    return (s && s->UserData()) ? s : nullptr;
}

} // namespace

bool XmasBattlePassManager::IsEnable() { return RemoteConfig::Current().EnableXmasBattlePass; }

const XmasBattlePassConfig& XmasBattlePassManager::Config() {
    static const XmasBattlePassConfig empty;
    // A hook that is set has the last word: if it returns null the result is the empty
    // configuration, not the one in GameConfigManager.
    if (UserDataConfig::BattlePass) {
        if (const XmasBattlePassConfig* c = UserDataConfig::BattlePass()) return *c;
        return empty;
    }
    if (GameConfigManager::IsInstanceValid()) return GameConfigManager::Instance()->XmasBattlePassConfig;
    return empty;
}

void XmasBattlePassManager::Awake() {
    if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
}

::UserXmasBattlePassData* XmasBattlePassManager::UserXmasBattlePassData() {
    if (!IsEnable()) return nullptr;
    UserDataService* s = Service();
    return s ? &s->UserData()->xmasBattlePassData() : nullptr;
}

bool XmasBattlePassManager::IsReachMaxLevel() {
    ::UserXmasBattlePassData* pass = UserXmasBattlePassData();
    // With the empty configuration MaxLevel is 0, so a loaded pass counts as finished and the
    // popup stays away.
    return pass && pass->unlockedLevel >= MaxLevel();
}

void XmasBattlePassManager::Init() {
    if (UserXmasBattlePassData()) engine::Debug::Log("[BattlePass] Init");
}

void XmasBattlePassManager::AddEnergy(int number) {
    ::UserXmasBattlePassData* pass = UserXmasBattlePassData();
    if (!pass) return;
    // CurentEnergy runs first so that due regeneration is booked before the addition. 130 plus 25
    // gives 155, which later reads return unclamped.
    pass->_curentEnergy = pass->CurentEnergy() + number;
    // Cannot be null here: the pass record was just obtained through the same call.
    UserDataService* s = Service();
    s->SetDirty();
    s->Save(true);
}

void XmasBattlePassManager::AddFish(int number) {
    if (!IsEnable()) return;
    if (UserDataService* s = Service()) s->AddXmasFish(number);
}

bool XmasBattlePassManager::ClaimReward(int level, bool isPremium) {
    ::UserXmasBattlePassData* pass = UserXmasBattlePassData();
    // Levels below 1 are refused because the claim list uses the sign for the track, and zero has
    // none.
    if (!pass || level < 1 || pass->unlockedLevel < level || pass->IsReceivedReward(level, isPremium)) return false;
    if (!Config().GetLevel(level, isPremium)) {
        engine::Debug::LogWarning("[BattlePass] no " + std::string(isPremium ? "premium" : "free") +
                                  " reward at level " + std::to_string(level));
        return false;
    }
    pass->ClaimRewardLevel(level, isPremium);
    // Written at once, or with the grant that holds the save: a claim is never stored without its pay.
    UserDataService* s = Service();
    s->SetDirty();
    s->Save(true);
    return true;
}

bool XmasBattlePassManager::CheckAndShowOutOfEneryPopup(std::function<void()> callback, float delay) {
    if (!IsEnable() || IsReachMaxLevel()) return false;
    ::UserXmasBattlePassData* pass = UserXmasBattlePassData();
    if (!pass || pass->CurentEnergy() >= 1) return false;
    UserDataService* s = Service();
    // The first five calls without energy only count; the sixth resets the counter and schedules
    // the popup.
    if (pass->outOfEneryPlayCount < OutOfEnergyPopupEvery) {
        ++pass->outOfEneryPlayCount;
        s->Save(false);
        return false;
    }
    pass->outOfEneryPlayCount = 0;
    s->Save(false);
    StartCoroutine(ShowOutOfEnergyPopup(std::move(callback), delay));
    return true;
}

engine::Routine XmasBattlePassManager::ShowOutOfEnergyPopup(std::function<void()> callback, float delay) {
    co_await engine::WaitForSecondsRealtime(delay);
    auto data = std::make_shared<BattlePassOutOfEnergyPopupData>();
    // Captures a copy of the callback, since the popup can outlive this coroutine, and looks the
    // manager up again when the video ends.
    data->OnFinishWatchVideo = [callback] {
        if (XmasBattlePassManager* m = XmasBattlePassManager::Instance()) m->AddEnergy(Config().rewardEnergyByAd);
        if (callback) callback();
    };
    using Korvalkit::GUI::GUIManagerBase;
    const int id = Korvalkit::GUI::GUIName::GUI_BattlePassOutOfEnergyPopupHandler;
    GUIManagerBase* gui = GUIManagerBase::instance();
    // The caller has already been told true by now; on this path the callback is not run.
    if (!gui || !gui->HandlerAt(id)) {
        engine::Debug::LogWarning("[BattlePass] out-of-energy popup is not built, request ignored");
        co_return;
    }
    gui->ShowGUI(id, {std::any(data)});
}
