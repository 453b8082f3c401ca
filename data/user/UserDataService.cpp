/*
 * Keeps the player's record in memory, changes it and writes it to PlayerPrefs as one JSON string.
 * Game facts such as which items exist come from the small lookup functions at the top, which ask
 * a UserDataConfig hook first and the loaded configuration manager second. Changing methods edit
 * userData and then call Save, forced or only when marked dirty; a living GrantSave delays that
 * write until the last hold ends. The play count, first day of play and offered fish lie outside
 * the record, under their own PlayerPrefs keys, and are cached after first use.
 */
#include "data/user/UserDataService.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

#include "data/config/GameConfigManager.h"
#include "data/user/AnalyticsHook.h"
#include "data/user/DateTimeUtil.h"
#include "data/user/UserDataConfig.h"
#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Runtime.h"
#include "engine/core/Random.h"
#include "engine/device/Device.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/Utils/MessageBus.h"
#include "framework/Utils/PlayerPrefsHelper.h"

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The configuration manager when one is loaded; never created from here.
GameConfigManager* Manager() {
    if (GameConfigManager::IsInstanceValid()) return GameConfigManager::Instance();
    // The runtime is checked before the search, so code running without an engine gets null, and
    // the lookups below then give their empty or default answers.
    return engine::Runtime::HasCurrent() ? engine::FindObjectOfType<GameConfigManager>() : nullptr;
}

// The first fish in configuration order counts as the starting one. No value means neither hook
// nor configuration could answer, and CreateNewUserData then puts in its own fallback id.
std::optional<std::string> FirstFishId() {
    if (UserDataConfig::FirstFishId) return UserDataConfig::FirstFishId();
    GameConfigManager* m = Manager();
    if (!m || m->FishDataConfig.FishDatas.empty()) return std::nullopt;
    return m->FishDataConfig.FishDatas.front().Id;
}

std::optional<std::string> FirstMapId() {
    if (UserDataConfig::FirstMapId) return UserDataConfig::FirstMapId();
    GameConfigManager* m = Manager();
    if (!m || m->FishDataConfig.MapDatas.empty()) return std::nullopt;
    return m->FishDataConfig.MapDatas.front().Id;
}

// Tells whether the configuration knows the item. The Unlock methods ask this first, so with
// neither hook nor manager nothing can be unlocked.
bool HasItem(const std::string& id, ShopItemType type) {
    if (UserDataConfig::HasItem) return UserDataConfig::HasItem(id, type);
    GameConfigManager* m = Manager();
    if (!m) return false;
    const FishDataConfig& c = m->FishDataConfig;
    switch (type) {
    case ShopItemType::Fish: return c.HasFish(id);
    case ShopItemType::Hat: return c.HasHat(id);
    case ShopItemType::Trail: return c.HasTrail(id);
    case ShopItemType::Map: return c.HasMap(id);
    default: return false;
    }
}

// Returns an empty string for an unknown map, which UnlockMap takes as having nothing to log.
std::string MapTrackingEvent(const std::string& id) {
    if (UserDataConfig::MapTrackingEvent) return UserDataConfig::MapTrackingEvent(id);
    GameConfigManager* m = Manager();
    if (m)
        for (const auto& map : m->FishDataConfig.MapDatas)
            if (map.Id == id) return map.unlock_tracking_event;
    return std::string();
}

std::vector<std::string> LegendaryFishIds() {
    if (UserDataConfig::LegendaryFishIds) return UserDataConfig::LegendaryFishIds();
    std::vector<std::string> ids;
    if (GameConfigManager* m = Manager())
        for (const auto& f : m->FishDataConfig.LegendaryFishDatas) ids.push_back(f.Id);
    return ids;
}

// Ids of the fish or maps that progression hands out outside any special map event. Other item
// types give an empty list from the configuration. CheckNewData compares the result with what the
// player has passed.
std::vector<std::string> ProgressionOfferIds(ShopItemType type) {
    if (UserDataConfig::ProgressionOfferIds) return UserDataConfig::ProgressionOfferIds(type);
    std::vector<std::string> ids;
    GameConfigManager* m = Manager();
    if (!m) return ids;
    if (type == ShopItemType::Fish) {
        for (const auto& f : m->FishDataConfig.FishDatas)
            if (f.ShopData.MapEvent == MapEvent::Default && f.ShopData.UnlockType == ShopUnlockType::Progression)
                ids.push_back(f.Id);
    } else if (type == ShopItemType::Map) {
        for (const auto& map : m->FishDataConfig.MapDatas)
            if (map.ShopData.MapEvent == MapEvent::Default &&
                (map.ShopData.MapUnlockType == MapUnlockType::Progression ||
                 map.ShopData.MapUnlockType == MapUnlockType::ProgressionSkipReward))
                ids.push_back(map.Id);
    }
    return ids;
}

const GamePlayConfig& GamePlay() {
    // Static, because the function returns a reference that must outlive the call. A reference
    // into the manager's own configuration holds just as long as the manager does, so use it at
    // once and don't store it.
    static const GamePlayConfig defaults;
    if (UserDataConfig::GamePlay) {
        // A hook that is set but returns null leads to the defaults; the manager is not asked in
        // that case.
        if (const GamePlayConfig* c = UserDataConfig::GamePlay()) return *c;
        return defaults;
    }
    GameConfigManager* m = Manager();
    return m ? m->GamePlayConfig : defaults;
}

// The battle pass's levels: the hook when set, else the loaded configuration manager.
const XmasBattlePassConfig& BattlePass() {
    static const XmasBattlePassConfig empty;
    const XmasBattlePassConfig* c = nullptr;
    if (UserDataConfig::BattlePass) c = UserDataConfig::BattlePass();
    else if (GameConfigManager* m = Manager()) c = &m->XmasBattlePassConfig;
    return c ? *c : empty;
}

// Writes the form that FishOffered splits again at each colon, so an id must not contain one. For
// example, an empty entry followed by "koi" becomes ":koi", which reads back as the same two
// entries.
std::string JoinIds(const std::vector<std::string>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) out += (i ? ":" : "") + ids[i];
    return out;
}

} // namespace

// ---- life and saving ----

UserDataService::UserDataService() = default;
UserDataService::~UserDataService() = default;

// The validity test comes first so that asking about the service does not go on to Instance() when
// there is none.
bool UserDataService::IsInited() { return IsInstanceValid() && Instance() && Instance()->isInited; }

bool UserDataService::GamePlayIsPlaying() const { return GamePlayManagerExists && GamePlayManagerExists(); }

void UserDataService::CreateNewUserData() {
    // The base call has to come first: the next statement writes through userData without a null
    // check and relies on the record being there.
    UserDataServiceBase::CreateNewUserData();
    userData->SetDefault(FirstFishId().value_or("shark"), FirstMapId().value_or("default"),
                         DefaultLocaleId ? DefaultLocaleId() : std::string("EN"));
}

// Holds are counted, so grants may nest: an inner hold that ends leaves the count above zero and
// the outermost one does the writing. A null service makes the hold do nothing.
UserDataService::GrantSave::GrantSave(UserDataService* service) : service_(service) {
    if (service_) ++service_->grantHolds_;
}

UserDataService::GrantSave::~GrantSave() {
    // The count drops before it is tested. With two holds the inner end goes from 2 to 1 and
    // returns; the outer goes from 1 to 0 and writes, provided a save was asked for meanwhile.
    if (!service_ || --service_->grantHolds_ > 0 || !service_->heldSave_) return;
    // Cleared before saving so that the next grant starts without a leftover request. The count is
    // already 0 here, so Save goes through to the write.
    service_->heldSave_ = false;
    service_->Save(true);
}

void UserDataService::Save(bool force) {
    // An unforced save of an unmarked record ends here, even during a hold, and so leaves no
    // request behind. Code that relies on Save(false) must call SetDirty first.
    if (!userData || (!isDirty && !force)) return;
    if (grantHolds_ > 0) {
        // Written with the rest of the grant when its hold ends.
        isDirty = true;
        heldSave_ = true;
        return;
    }
    // Cleared before the write and set again if the write fails, so a later unforced save tries
    // once more.
    isDirty = false;
    std::string json = userData->ToJson();
    engine::PlayerPrefs::SetString(USER_DATA_PREF, json);
    if (!engine::PlayerPrefs::Save()) {
        isDirty = true;
        engine::Debug::LogError("[UserDataService] the record could not be saved; it stays marked changed");
        return;
    }
    // A summary, not the record: it can be large and holds the player's own texts.
    engine::Debug::Log("-----> save! Level " + std::to_string(userData->Level) + ", Coin " +
                       std::to_string(userData->Coin) + ", " + std::to_string(json.size()) + " bytes");
}

// ---- counters and start-up steps ----

int UserDataService::UserPlayedCount() {
    // A cached value of -1 means not read yet. Storage is read on the first call, and
    // SetUserPlayedCount keeps cache and storage equal afterwards.
    if (userPlayedCount == -1) userPlayedCount = PlayerPrefsHelper::GetInt(USER_PLAYED_COUNT, 0);
    return userPlayedCount;
}

void UserDataService::SetUserPlayedCount(int value) {
    userPlayedCount = value;
    PlayerPrefsHelper::SetInt(USER_PLAYED_COUNT, value);
    PlayerPrefsHelper::Save();
}

// Time since the first day of play as a fraction of days: 129600 seconds give 1.5. The first call
// ever stores today's date; later calls in the same run use the cached start.
double UserDataService::DayUserPlayed() {
    engine::DateTime now = DateTimeUtil::UtcNow();
    if (!PlayerPrefsHelper::HasKey(DAY_USER_PLAYED)) {
        // In the run that creates the key the count starts at this exact moment, while later runs
        // start from the stored short date, so the fraction can differ between them.
        dateUserLogined = now;
        PlayerPrefsHelper::SetString(DAY_USER_PLAYED, now.ToShortDateString());
        PlayerPrefsHelper::Save();
    }
    if (!dateUserLogined) {
        std::string text = PlayerPrefsHelper::GetString(DAY_USER_PLAYED, now.ToShortDateString());
        engine::DateTime parsed;
        if (engine::DateTime::TryParse(text, parsed)) {
            dateUserLogined = parsed;
        } else {
            // Unreadable text is replaced by today's date. The count restarts, but the next run
            // finds a date it can parse.
            engine::Debug::LogWarning("[UserDataService] unreadable " + DAY_USER_PLAYED + " \"" + text +
                                      "\", counting from today");
            dateUserLogined = now.Date();
            PlayerPrefsHelper::SetString(DAY_USER_PLAYED, now.ToShortDateString());
            PlayerPrefsHelper::Save();
        }
    }
    return static_cast<double>(dateUserLogined->SecondsUntil(now)) / 86400.0;
}

// Counts from date to date, so the time of day plays no part: a first day three dates back gives
// 259200 / 86400 = 3. It parses the stored text itself instead of using the cached start, which
// may carry a time of day.
int UserDataService::CalendarDaysPlayed() {
    DayUserPlayed(); // stores the first day when there is none yet
    engine::DateTime today = DateTimeUtil::UtcNow().Date();
    engine::DateTime first;
    if (!engine::DateTime::TryParse(PlayerPrefsHelper::GetString(DAY_USER_PLAYED, today.ToShortDateString()), first))
        return 0;
    int64_t days = first.Date().SecondsUntil(today) / 86400;
    // A device clock set back before the first day gives a negative difference, reported as 0.
    return days > 0 ? static_cast<int>(days) : 0;
}

void UserDataService::SetDay2() { setLoginDay(2); }

// Moves the first day of play back by the given number of days, in cache and storage alike, so
// DayUserPlayed shows the change at once: setLoginDay(2) makes it return about 2.
void UserDataService::setLoginDay(int day) {
    dateUserLogined = DateTimeUtil::UtcNow().AddDays(-day);
    PlayerPrefsHelper::SetString(DAY_USER_PLAYED, dateUserLogined->ToShortDateString());
    PlayerPrefsHelper::Save();
}

void UserDataService::CheckAndConvertOldData() {
    // The flag lives in the record and is saved by force below, so the step runs once per record
    // and not once per start.
    if (!userData || userData->IsConvertedOldData) return;
    engine::Debug::Log("ConvertOlDataHere");
    userData->IsConvertedOldData = true;
    Save(true);
}

const std::vector<std::string>& UserDataService::FishOffered() {
    if (!fishOffered) {
        fishOffered.emplace();
        std::stringstream ss(PlayerPrefsHelper::GetString(FISH_OFFERED, ""));
        std::string part;
        while (std::getline(ss, part, ':')) fishOffered->push_back(part);
        // Nothing stored yields a single empty entry, so callers never receive an empty list from
        // here.
        if (fishOffered->empty()) fishOffered->push_back("");
    }
    return *fishOffered;
}

void UserDataService::AddFishOffer(const std::string& fishId) {
    if (!fishOffered) fishOffered.emplace();
    if (fishId.empty() || Contains(*fishOffered, fishId)) return;
    fishOffered->push_back(fishId);
    PlayerPrefsHelper::SetString(FISH_OFFERED, JoinIds(*fishOffered));
    PlayerPrefsHelper::Save();
}

// ---- settings ----

bool UserDataService::UpdateName(const std::string& newName) {
    if (!userData) return false;
    // The name is kept twice, as PlayerName in the record and as userName in the leaderboard
    // entry. The result tells whether the leaderboard copy changed, not whether the name was
    // stored.
    userData->PlayerName = newName;
    Save(true);
    if (!userData->leaderboardData) UpdateNewWeeklyData();
    if (userData->leaderboardData->userName == newName) return false;
    userData->leaderboardData->userName = newName;
    // True asks subscribers to upload at once, while a changed fish is announced with false in
    // UpdateLeaderboardFishId.
    LeaderboardRecordChanged.Invoke(true);
    return true;
}

void UserDataService::SetUserName(const std::string& newName) {
    if (userData) userData->PlayerName = newName;
}

void UserDataService::SetLocale(const std::string& localeId) {
    if (!userData) return;
    userData->LocaleId = localeId;
    // Without this mark the unforced save below would return without writing, unless something
    // else had already marked the record.
    SetDirty();
    Save(false);
}

// ---- items ----

void UserDataService::UnlockFish(const std::string& id) {
    if (id.empty() || !userData) return;
    // Unknown and already owned fish stop here, so the list holds no duplicates and the analytics
    // event is sent once per unlock. The hat, trail and map versions follow the same rule.
    if (!HasItem(id, ShopItemType::Fish) || IsFishUnlocked(id)) return;
    AnalyticsHook::Log("unlockfish_" + id, AnalyticsHook::CLOUD);
    RequestUpdateShop = true;
    userData->listFishUnlocked.push_back(id);
    Save(true);
}

void UserDataService::UnlockHat(const std::string& id) {
    if (!userData || !HasItem(id, ShopItemType::Hat) || IsHatUnlocked(id)) return;
    AnalyticsHook::Log("unlockhat_" + id, AnalyticsHook::CLOUD);
    RequestUpdateShop = true;
    userData->listHatUnlocked.push_back(id);
    Save(true);
}

void UserDataService::UnlockTrail(const std::string& id) {
    if (!userData || !HasItem(id, ShopItemType::Trail) || IsTrailUnlocked(id)) return;
    AnalyticsHook::Log("unlocktrails_" + id, AnalyticsHook::CLOUD);
    RequestUpdateShop = true;
    userData->listTrailUnlocked.push_back(id);
    Save(true);
}

// Saves before it logs, and logEvent false leaves out the analytics event alone; the unlock and
// the shop refresh request still happen.
void UserDataService::UnlockMap(const std::string& id, bool logEvent) {
    if (!userData || !HasItem(id, ShopItemType::Map) || IsMapUnlocked(id)) return;
    RequestUpdateShop = true;
    userData->listMapUnlocked.push_back(id);
    Save(true);
    if (!logEvent) return;
    std::string tracking = MapTrackingEvent(id);
    if (!tracking.empty()) AnalyticsHook::Log("unlock_ocean_" + tracking, AnalyticsHook::CLOUD);
}

// Picks the unlock method by type and ignores empty ids and other types. Maps unlocked through
// here do log their event.
void UserDataService::Unlock(const std::string& id, ShopItemType type) {
    if (id.empty()) return;
    switch (type) {
    case ShopItemType::Fish: UnlockFish(id); break;
    case ShopItemType::Hat: UnlockHat(id); break;
    case ShopItemType::Map: UnlockMap(id, true); break;
    case ShopItemType::Trail: UnlockTrail(id); break;
    default: break;
    }
}

bool UserDataService::IsFishUnlocked(const std::string& id) const {
    return userData && Contains(userData->listFishUnlocked, id);
}
bool UserDataService::IsHatUnlocked(const std::string& id) const {
    return userData && Contains(userData->listHatUnlocked, id);
}
bool UserDataService::IsTrailUnlocked(const std::string& id) const {
    return userData && Contains(userData->listTrailUnlocked, id);
}
bool UserDataService::IsMapUnlocked(const std::string& id) const {
    return userData && Contains(userData->listMapUnlocked, id);
}

bool UserDataService::IsUnlocked(const std::string& id, ShopItemType type) const {
    if (id.empty()) return false;
    switch (type) {
    case ShopItemType::Fish: return IsFishUnlocked(id);
    case ShopItemType::Hat: return IsHatUnlocked(id);
    case ShopItemType::Map: return IsMapUnlocked(id);
    case ShopItemType::Trail: return IsTrailUnlocked(id);
    default: return false;
    }
}

bool UserDataService::IsUnlockAnyLegendFish() const {
    bool any = false;
    engine::Contain("[UserDataService] IsUnlockAnyLegendFish: ", [&] {
        for (const auto& id : LegendaryFishIds())
            if (IsFishUnlocked(id)) any = true;
    });
    return any;
}

namespace {
// Appends once and reports whether the list changed.
bool AddPass(std::vector<std::string>& list, const std::string& id, bool refuseEmpty) {
    // With refuseEmpty false an empty id is stored like any other, once.
    if ((refuseEmpty && id.empty()) || Contains(list, id)) return false;
    list.push_back(id);
    return true;
}
} // namespace

void UserDataService::PassProgressFish(const std::string& id) {
    if (userData && AddPass(userData->listFishPassProgression, id, true)) Save(true);
}
void UserDataService::PassProgressHat(const std::string& id) {
    if (userData && AddPass(userData->listHatPassProgression, id, true)) Save(true);
}
void UserDataService::PassTrailProgressHat(const std::string& id) {
    if (userData && AddPass(userData->listTrailPassProgression, id, true)) Save(true);
}
void UserDataService::PassMiniGameProgress(const std::string& id) {
    if (userData && AddPass(userData->listMiniGamePassProgression, id, true)) Save(true);
}
void UserDataService::PassProgressMap(const std::string& id) {
    // Maps are the one kind here that accepts an empty id. IsMapPassProgression then finds it,
    // although IsPassProgression turns empty ids away for each type.
    if (userData && AddPass(userData->listMapPassProgression, id, false)) Save(true);
}

bool UserDataService::IsFishPassProgresison(const std::string& id) const {
    return userData && Contains(userData->listFishPassProgression, id);
}
bool UserDataService::IsHatPassProgression(const std::string& id) const {
    return userData && Contains(userData->listHatPassProgression, id);
}
bool UserDataService::IsMapPassProgression(const std::string& id) const {
    return userData && Contains(userData->listMapPassProgression, id);
}
bool UserDataService::IsTrailPassProgression(const std::string& id) const {
    return userData && Contains(userData->listTrailPassProgression, id);
}
bool UserDataService::IsPassMiniGameProgress(const std::string& id) const {
    return !id.empty() && userData && Contains(userData->listMiniGamePassProgression, id);
}

bool UserDataService::IsPassProgression(const std::string& id, ShopItemType type) const {
    if (id.empty()) return false;
    switch (type) {
    case ShopItemType::Fish: return IsFishPassProgresison(id);
    case ShopItemType::Hat: return IsHatPassProgression(id);
    case ShopItemType::Map: return IsMapPassProgression(id);
    case ShopItemType::Trail: return IsTrailPassProgression(id);
    default: return false;
    }
}

// ---- selection ----

void UserDataService::Select(const std::string& id, ShopItemType type) {
    if (!userData) return;
    switch (type) {
    case ShopItemType::Fish:
        if (id.empty() || id == userData->FishIdSelected) return;
        userData->FishIdSelected = id;
        // Copies the fish into the leaderboard entry before the save below, so one write covers
        // both fields.
        UpdateLeaderboardFishId(id);
        break;
    case ShopItemType::Hat:
        if (id == userData->HatIdSelected) return;
        userData->HatIdSelected = id;
        break;
    case ShopItemType::Map:
        if (id.empty() || id == userData->MapIdSelected) return;
        userData->MapIdSelected = id;
        break;
    case ShopItemType::Trail:
        if (id == userData->TrailIdSelected) return;
        userData->TrailIdSelected = id;
        break;
    default: return;
    }
    Save(true);
    OnSelectedChanged.Invoke();
}

bool UserDataService::UpdateLeaderboardFishId(const std::string& id) {
    if (id.empty() || !userData) return false;
    // Creates the entry when there is none: UpdateNewWeeklyData goes through GetMyUserPoint, which
    // fills it by SetUserID. The dereference on the next line depends on this.
    if (!userData->leaderboardData) UpdateNewWeeklyData();
    if (userData->leaderboardData->fishId == id) return false;
    userData->leaderboardData->fishId = id;
    // This method does not save the new fish itself. Select does so right after; any other caller
    // has to see to it.
    LeaderboardRecordChanged.Invoke(false);
    return true;
}

std::string UserDataService::GetMapIdSelected() const {
    if (userData && !userData->MapIdSelected.empty()) return userData->MapIdSelected;
    return FirstMapId().value_or("default");
}

// ---- progression step ----

void UserDataService::CreateNewProgression(int current, int target,
                                           const std::vector<ProgressionConfig::Reward>& rewards) {
    if (!userData) return;
    ProgressionUserInfo step;
    step.Current = current;
    step.Target = target;
    step.Last = 0;
    step.rewards = rewards;
    userData->currentProgression = std::move(step);
}

// A step is complete when its counter reaches the target, or earlier if the player already owns or
// has passed the reward. With Current 3 and Target 10 it is still complete once the fish it offers
// is unlocked.
bool UserDataService::IsCompleteProgress() const {
    if (!userData || !userData->currentProgression) return false;
    const ProgressionUserInfo& p = *userData->currentProgression;
    const std::string type = p.Type();
    const std::string id = p.UnlockId();
    if (type == ProgressionConfig::FishType) {
        if (IsFishUnlocked(id) || IsFishPassProgresison(id)) return true;
    } else if (type == ProgressionConfig::HatType) {
        if (IsHatUnlocked(id) || IsHatPassProgression(id)) return true;
    } else if (type == ProgressionConfig::TrailType) {
        if (IsTrailUnlocked(id) || IsTrailPassProgression(id)) return true;
    } else if (type == ProgressionConfig::OceanType) {
        if (IsMapUnlocked(id) || IsMapPassProgression(id)) return true;
    } else if (type == ProgressionConfig::MiniGame) {
        // Mini games have no unlocked list, so the passed list alone decides. Types not named here
        // fall through to the counter.
        if (IsPassMiniGameProgress(id)) return true;
    }
    return p.Current >= p.Target;
}

void UserDataService::AddFishToProgress(int numberofFish) {
    if (!userData || !userData->currentProgression) {
        engine::Debug::Log("currentProgression is NULL");
        return;
    }
    ProgressionUserInfo& p = *userData->currentProgression;
    // Last keeps the value from before this addition, so both the old and the new count can be
    // read afterwards.
    p.Last = p.Current;
    // The result stays between 0 and Target: 8 plus 5 with a target of 10 gives 10. The inner max
    // keeps the upper bound from falling below 0, since std::clamp needs its bounds in order.
    p.Current = std::clamp(p.Current + numberofFish, 0, std::max(0, p.Target));
    // Marked so the unforced save writes the new counter.
    SetDirty();
    Save(false);
}

void UserDataService::ClearProgression() {
    if (!userData) return;
    userData->progressionLevel = 1;
    userData->currentProgression.reset();
    // Takes back what progression gave and leaves items gained in other ways: unlocked a, b, c
    // with passed b leaves a, c. The passed list must be cleared last, because the removal reads
    // it.
    auto strip = [](std::vector<std::string>& unlocked, std::vector<std::string>& passed) {
        unlocked.erase(std::remove_if(unlocked.begin(), unlocked.end(),
                                      [&](const std::string& id) { return Contains(passed, id); }),
                       unlocked.end());
        passed.clear();
    };
    strip(userData->listFishUnlocked, userData->listFishPassProgression);
    strip(userData->listMapUnlocked, userData->listMapPassProgression);
    strip(userData->listHatUnlocked, userData->listHatPassProgression);
    strip(userData->listTrailUnlocked, userData->listTrailPassProgression);
    userData->listMiniGamePassProgression.clear();
}

// Reports whether progression offers fish or maps the player has not passed yet. It changes
// nothing, and goes through both lists to the end so that each missing item is logged.
bool UserDataService::CheckNewData() const {
    if (!userData) return false;
    bool found = false;
    for (const auto& id : ProgressionOfferIds(ShopItemType::Fish))
        if (!Contains(userData->listFishPassProgression, id)) {
            engine::Debug::LogError("Found New Fish");
            found = true;
        }
    for (const auto& id : ProgressionOfferIds(ShopItemType::Map))
        if (!Contains(userData->listMapPassProgression, id)) {
            engine::Debug::LogError("Found New Map");
            found = true;
        }
    return found;
}

// ---- watched-video counters ----

int UserDataService::GetRewardAdUnlockCount(const std::string& id, ShopItemType type) const {
    if (!userData) return 0;
    for (const auto& r : userData->listRewardAdUnlock)
        if (r.id == id && r.type == type) return r.count;
    return 0;
}

bool UserDataService::IsRewardAdUnlock(const std::string& id, ShopItemType type, int require) const {
    int count = GetRewardAdUnlockCount(id, type);
    // The second test matters when require is 0 or less: an item with no counted video still is
    // not unlocked.
    return count >= require && count >= 1;
}

// Keeps one counter per pair of id and type, so a fish and a hat with the same id count apart. The
// first call for a pair starts its counter at value.
void UserDataService::CountRewardAdUnlock(const std::string& id, ShopItemType type, int value) {
    if (!userData) return;
    auto& list = userData->listRewardAdUnlock;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const RewardAdUnlock& r) { return r.id == id && r.type == type; });
    if (it != list.end()) {
        it->count += value;
    } else {
        RewardAdUnlock r;
        r.id = id;
        r.type = type;
        r.count = value;
        list.push_back(r);
    }
    Save(true);
}

// ---- coins ----

void UserDataService::CoinChange(int changeAmount, bool force) {
    // A negative amount takes coins away. Without force the change is only marked and waits for a
    // later save, but listeners hear of it either way.
    if (!userData) return;
    userData->Coin += changeAmount;
    SetDirty();
    if (force) Save(true);
    engine::Contain("[UserDataService] CoinChanged: ",
                    [] { MessageBus::Annouce(Message(MessageBusType::CoinChanged)); });
}

void UserDataService::CollectChest(int coinAmount) {
    if (!userData) return;
    // The time is set before CoinChange, which marks the record dirty, so the next save writes the
    // time and the coins together.
    userData->lastTimeCollectChest = DateTimeUtil::UtcNow().ToString();
    CoinChange(coinAmount, false);
}

bool UserDataService::CanSpawnChest() const {
    // The stored switch skips the draw and makes the answer always true.
    if (PlayerPrefsHelper::GetInt("GameConfig_EnableCheatChest", 0) > 0) return true;
    return engine::Random::Range(0, 100) <= 30;
}

// ---- level and difficulty ----

void UserDataService::AddLevel(int level, bool isWin) {
    if (!userData) return;
    if (isWin) {
        userData->Level += level;
        userData->WinCount += 1;
    } else if (userData->LoseMatch > 1 && userData->Level > 0) {
        userData->Level -= level;
        userData->LoseMatch = 0;
    }
    SetDirty();
    Save(false);
}

void UserDataService::UpdateDifficultyLevel(bool isWin, float timePlayed) {
    if (!userData) return;
    const BotSpawnConfig& s = GamePlay().BotSpawnConfig;
    std::ostringstream t;
    t << timePlayed;
    engine::Debug::Log(std::string("UpdateDifficultyLevel: isWin: ") + (isWin ? "True" : "False") +
                       " timePlayed: " + t.str());
    // Index of the last spawn rule set, the ceiling for DifficultyLevel: 5 sets give 4. The cast
    // to int comes before the subtraction, so an empty list gives -1, raised to 0, and not a huge
    // unsigned number.
    int last = std::max(0, static_cast<int>(s.SpawnRulesByLevels.size()) - 1);
    if (isWin) {
        userData->LoseMatch = 0;
        userData->DifficultyLevel = std::min(userData->DifficultyLevel + 1, last);
    } else if (timePlayed < s.decreaseDifficultyLevelWhenLoseDuration) {
        userData->LoseMatch += 1;
        // LoseMatch is not reset here, so once the threshold is met each further short loss takes
        // off another step, down to 0, until a win or AddLevel clears the count.
        if (userData->LoseMatch >= s.decreaseDificultyLevelWhenLoseTime)
            userData->DifficultyLevel = std::max(userData->DifficultyLevel - 1, 0);
    }
    Save(false);
}

std::vector<BotSpawnConfig::BotSpawnRule> UserDataService::GetCurrentBotSpawnRules() const {
    return GamePlay().BotSpawnConfig.GetBotSpawnRuleByLevel(userData ? userData->DifficultyLevel : 0);
}

float UserDataService::GetScaleSpeed() const {
    const GamePlayConfig& c = GamePlay();
    float level = static_cast<float>(userData ? userData->Level : 0);
    return std::min(c.MinScaleSpeed + c.StepScaleSpeed * level, c.MaxScaleSpeed);
}

// ---- endless run ----

void UserDataService::AddEndlessMiniFish(const std::string& id) {
    if (!userData) return;
    userData->listEndlessMiniFish.push_back(id);
    Save(true);
}

// A run that is neither finished nor at the level cap is just saved. Otherwise it is reported and
// then cleared, in that order, because the report reads levelEndless, which the reset sets to 0.
void UserDataService::CheckEndlessData() {
    if (!userData) return;
    if (!userData->isFinishEndless && userData->levelEndless < GamePlay().EndlessCapLevel) {
        Save(true);
        return;
    }
    // A run that ended by reaching the cap is reported with isPlayingEndless true; a finished run
    // keeps the value it had.
    if (!userData->isFinishEndless) userData->isPlayingEndless = true;
    FireEndEndlessEvent();
    ResetEndlessdData();
    Save(true);
}

void UserDataService::FireEndEndlessEvent() {
    if (!userData || userData->isFireEventEndless) return;
    // Set and saved with the record so that one run is reported once, even across a restart.
    // ResetEndlessdData clears it for the next run.
    userData->isFireEventEndless = true;
    AnalyticsHook::EndlessEnd(userData->levelEndless, userData->isPlayingEndless);
    Save(true);
}

void UserDataService::ResetEndlessdData() {
    if (!userData) return;
    userData->levelEndless = 0;
    userData->isFinishEndless = false;
    userData->pointEndless = 0;
    userData->reviveInEndless = 0;
    userData->isPlayingEndless = false;
    userData->isFireEventEndless = false;
    userData->listEndlessMiniFish.clear();
}

// ---- leaderboard record ----

std::string UserDataService::UID() const {
    return (userData && userData->leaderboardData) ? userData->leaderboardData->userId : std::string();
}

int UserDataService::CurrentWeek() const {
    // -1 stands for having no leaderboard entry yet.
    return (userData && userData->leaderboardData) ? userData->leaderboardData->week : -1;
}

// Replaces the whole entry, so the score restarts at 0 in the current week.
void UserDataService::SetUserID(const std::string& uniqueIdentifier, const std::string& userName) {
    if (!userData) return;
    UserPoint p(uniqueIdentifier, userName, 0, DateTimeUtil::CurrentTimestamp());
    p.week = DateTimeUtil::CurrentWeekCount();
    userData->leaderboardData = std::move(p);
    Save(true);
}

// Creates the entry on first use from the device identifier and the player's name, which also
// forces a save. The result is null just when no record is loaded, and it points into the record,
// so the caller does not own it.
UserPoint* UserDataService::GetMyUserPoint() {
    if (!userData) return nullptr;
    if (!userData->leaderboardData) SetUserID(engine::SystemInfo::deviceUniqueIdentifier(), userData->PlayerName);
    return &*userData->leaderboardData;
}

// Starts the current week with a score of 0 but keeps the entry's identity and fish. Other methods
// also call it to create a missing entry.
void UserDataService::UpdateNewWeeklyData() {
    UserPoint* p = GetMyUserPoint();
    if (!p) return;
    p->point = 0;
    p->timestamp = DateTimeUtil::CurrentTimestamp();
    p->week = DateTimeUtil::CurrentWeekCount();
    Save(true);
}

// Takes the given score as it is, even when it is lower than the stored one; UpdateBestPoint is
// the method that only lets it rise.
void UserDataService::SyncLeaderboardData(int64_t point, int64_t timestamp) {
    UserPoint* p = GetMyUserPoint();
    if (!p) return;
    p->point = point;
    p->timestamp = timestamp;
    Save(true);
}

bool UserDataService::UpdateBestPoint(int point) {
    if (!userData) return false;
    if (!userData->leaderboardData) UpdateNewWeeklyData();
    UserPoint& p = *userData->leaderboardData;
    if (p.point >= point) return false;
    p.point = point;
    Save(true);
    return true;
}

// ---- battle-pass fish ----

void UserDataService::AddXmasFishWithoutReset(int amount) {
    if (!userData) return;
    const XmasBattlePassConfig& c = BattlePass();
    UserXmasBattlePassData& pass = userData->xmasBattlePassData();
    const int levelBefore = pass.unlockedLevel;
    // At the highest level the call ends before any energy is spent or anything is saved.
    if (c.maxLevel < levelBefore + 1) return;

    int energy = pass.CurentEnergy();
    // Each fish added costs one energy, so energy limits the gain: 5 energy and an amount of 8 add
    // 5 and leave 0. A negative amount adds nothing.
    int added = std::max(0, std::min(energy, amount));
    pass.CurrentFish += added;
    pass._curentEnergy = energy - added;

    // Rounded down, so day 0 covers the first 24 hours counted by DayUserPlayed.
    int day = static_cast<int>(std::floor(DayUserPlayed()));
    if (pass._curentEnergy <= 0)
        AnalyticsHook::Log("Out_of_energy_lv" + std::to_string(levelBefore) + "_d" + std::to_string(day),
                           AnalyticsHook::CLOUD);

    // The level is worked out anew from the fish total, so one call can pass several levels and
    // the order of the list does not matter. If levels 1, 2 and 3 need 10, 25 and 60 fish, a total
    // of 30 gives level 2.
    int reached = 0;
    for (const auto& lv : c.progressions)
        if (lv.FishToNextLevel <= pass.CurrentFish) reached = std::max(reached, lv.Level);

    if (reached != levelBefore) {
        AnalyticsHook::Log("bp_level_" + std::to_string(reached), AnalyticsHook::CLOUD);
        if (day == 0) AnalyticsHook::Log("d0_bp_level_" + std::to_string(reached), AnalyticsHook::CLOUD);
        UnlockLevelBp(reached);
    }
    Save(true);
}

void UserDataService::UnlockLevelBp(int newLevel) {
    // Sets the level in memory only; AddXmasFishWithoutReset saves right after calling this.
    if (userData) userData->xmasBattlePassData().unlockedLevel = newLevel;
}
