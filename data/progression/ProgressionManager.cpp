/*
 * Moves the player along the progression track and keeps the saved step in line with it. Two
 * tracks are loaded, with and without mini-games, and the remote configuration picks one at each
 * use. Init needs a loaded save record: it passes the rewards of earlier levels, repairs or
 * creates the current step, then pays completed steps until an open one or the end is reached. The
 * current track entry is cached as a pointer into the track, so whatever replaces a list or
 * changes the saved level must clear it.
 */
#include "data/progression/ProgressionManager.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data/config/FirebaseConfig.h"
#include "data/config/GameConfigManager.h"
#include "data/config/RemoteConfig.h"
#include "data/user/AnalyticsHook.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "framework/Utils/PlayerPrefsHelper.h"

namespace {

const char* kTag = "[ProgressionManager]";

// Parses into a fresh object first, so an unreadable or malformed file leaves the target as it
// was.
bool LoadTrack(const std::filesystem::path& file, ProgressionConfig& target) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Debug::LogError(std::string(kTag) + " cannot read " + file.string());
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    bool ok = false;
    ProgressionConfig fresh = engine::json::FromJsonString<ProgressionConfig>(ss.str(), &ok, "ProgressionManager");
    if (!ok) {
        engine::Debug::LogError(std::string(kTag) + " " + file.filename().string() +
                                " is not a JSON object, kept the previous track");
        return false;
    }
    // Only the steps are moved over; the target keeps its pointer to the item visuals.
    target.progressions = std::move(fresh.progressions);
    return true;
}

// Gives the service only when it also has a save record, so callers can use UserData() after a
// single null check.
UserDataService* Service() {
    UserDataService* s = UserDataService::Instance();
    return (s && s->UserData()) ? s : nullptr;
}

} // namespace

void ProgressionManager::Awake() {
    // Only an object without a parent is kept across scene loads here.
    if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
    // Skipped when the tracks were loaded before this object woke, so they are not read twice.
    if (!loaded_) LoadAuthored(GameConfigManager::AuthoredDir());
}

bool ProgressionManager::LoadAuthored(const std::filesystem::path& dir) {
    bool ok = LoadTrack(dir / "progression.json", progressionDefault);
    // The &= still runs the second load when the first has failed, so one bad file does not cost
    // the other track.
    ok &= LoadTrack(dir / "progression_without_minigame.json", progressionDefaultWithoutMinigame);
    if (GameConfigManager::IsInstanceValid()) {
        FishAssetsConfig* assets = &GameConfigManager::Instance()->FishAssetsConfig;
        progressionDefault.fishAssetsConfig = assets;
        progressionDefaultWithoutMinigame.fishAssetsConfig = assets;
    }
    // A successful load replaces the list the cached entry pointed into, so it is looked up anew
    // on next use.
    _currentProgressUnlockItem = nullptr;
    // Set even when a file failed, so Awake does not try again; the return value tells of the
    // failure.
    loaded_ = true;
    return ok;
}

// The switch is read at every call, so two calls may return different tracks. A method that needs
// one track throughout should hold on to the reference.
const ProgressionConfig& ProgressionManager::progressionConfig() const {
    if (!RemoteConfig::Current().EnableMiniGame) return progressionDefaultWithoutMinigame;
    return progressionDefault;
}

// Returns the entry for the saved level, from the cache while that points into the active track.
// Null means no save record, the end of the track, or an empty track. Only a full lookup with a
// save record updates isFinish.
const ProgressionConfig::ProgressionV2* ProgressionManager::CurrentProgressItem() {
    const ProgressionConfig& config = progressionConfig();
    // The remote switch may change the track during the run: an entry of the other track is stale.
    if (_currentProgressUnlockItem) {
        const auto& list = config.progressions;
        bool inTrack = !list.empty() && _currentProgressUnlockItem >= list.data() &&
                       _currentProgressUnlockItem < list.data() + list.size();
        if (inTrack) return _currentProgressUnlockItem;
        _currentProgressUnlockItem = nullptr;
    }
    UserDataService* s = Service();
    if (!s) return nullptr;
    const int level = s->UserData()->progressionLevel;
    // The track ends once the level exceeds the number of steps: with 20 steps, level 20 is still
    // played and level 21 is finished.
    if (config.Count() < level) {
        isFinish = true;
        _currentProgressUnlockItem = nullptr;
        return nullptr;
    }
    isFinish = false;
    const ProgressionConfig::ProgressionV2* found = config.GetProgressionByLevel(level);
    // When no step carries this level number, the position stands in for it: level 3 takes index
    // 2, and level 0 takes index 0.
    if (!found) found = config.GetProgressionByIndex(std::max(level - 1, 0));
    _currentProgressUnlockItem = found;
    return found;
}

void ProgressionManager::ReplaceLevels(const std::vector<ProgressionConfig::ProgressionV2>& levels) {
    ProgressionConfig& track =
        !RemoteConfig::Current().EnableMiniGame ? progressionDefaultWithoutMinigame : progressionDefault;
    // The level number is remembered instead of the pointer, because it still has a meaning in the
    // new list. If the new list lacks that level, the cache stays null and the next lookup fills
    // it.
    const int currentLevel = _currentProgressUnlockItem ? _currentProgressUnlockItem->Level : -1;
    // The old list is freed below: nothing may keep pointing into it.
    _currentProgressUnlockItem = nullptr;
    track.progressions = levels;
    if (currentLevel >= 0) _currentProgressUnlockItem = track.GetProgressionByLevel(currentLevel);
    engine::Debug::Log(std::string(kTag) + " levels replaced: " + std::to_string(track.Count()));
}

int ProgressionManager::CurrentVersion() const { return PlayerPrefsHelper::GetInt(VersionKey, -1); }

// Saved at once, so the version is on record even if the run ends early.
void ProgressionManager::CurrentVersion(int value) {
    PlayerPrefsHelper::SetInt(VersionKey, value);
    PlayerPrefsHelper::Save();
}

// Brings the save record and the track together. It may run more than once; the catch-up over old
// levels is repeated only when asked for or not yet done.
void ProgressionManager::Init(bool catchUp) {
    UserDataService* s = Service();
    if (!s) {
        engine::Debug::LogError(std::string(kTag) + " Init without a loaded save record");
        return;
    }
    ::UserData* data = s->UserData();
    if (catchUp || !isCatchUp) {
        RecheckOldLevel();
        if (GameConfigManager::IsInstanceValid()) {
            const ProgressionConfig& config = progressionConfig();
            // The lambda borrows the local config by reference, so it must not be kept beyond this
            // call.
            GameConfigManager::Instance()->FishDataConfig.CheckAssetInProgression(
                [&config](const std::string& id) { return config.IsInProgression(id); });
        }
    }
    // With a matching version the saved step is only compared with the track. Otherwise, or when
    // there is no step, it is built anew from the track.
    if (data->currentProgression && CurrentVersion() == Version) {
        CheckCurrentProgressionWithConfig();
    } else {
        CurrentVersion(Version);
        data->progressionLevel = std::max(data->progressionLevel, 1);
        // Heads already counted carry over to the rebuilt step: 12 collected stay 12, even if the
        // target differs.
        int current = data->currentProgression ? data->currentProgression->Current : 0;
        // A level past the end of the track has no entry, so no step is created and the refresh
        // below marks the track finished.
        if (const auto* entry = progressionConfig().GetProgressionByLevel(data->progressionLevel))
            s->CreateNewProgression(current, entry->FishToNextLevel, entry->rewards);
    }
    RefreshProgressStatus();
    std::string step = data->currentProgression ? engine::json::ToJsonString(*data->currentProgression) : "null";
    engine::Debug::Log("[ProgressionManager] Init Level: " + std::to_string(data->progressionLevel) + " -> " + step);
    engine::Debug::Log(std::string("[ProgressionManager] Finish: ") + (isFinish ? "True" : "False"));
}

// Passes the rewards of the steps before the current level, for items that were added to the track
// after the player had gone by. Each reward is checked first, so a repeated run does not pass it
// again.
void ProgressionManager::RecheckOldLevel() {
    UserDataService* s = Service();
    if (!s) return;
    const ProgressionConfig& config = progressionConfig();
    const int level = s->UserData()->progressionLevel;
    UserDataService::GrantSave grant(s);
    // Goes by position, with the current step left out: at level 4 it visits indexes 0, 1 and 2.
    // Level 1 has nothing behind it, and a level past the track stops at the last step.
    for (int i = 0; level > 1 && i <= level - 2 && i < config.Count(); ++i) {
        // Copied: passing saves and may log, never touches the track.
        const auto rewards = config.progressions[static_cast<size_t>(i)].rewards;
        for (const auto& r : rewards) {
            if (r.type == FishType) {
                if (!s->IsFishPassProgresison(r.value)) s->PassProgressFish(r.value);
            } else if (r.type == HatType) {
                if (!s->IsHatPassProgression(r.value)) s->PassProgressHat(r.value);
            } else if (r.type == TrailType) {
                if (!s->IsTrailPassProgression(r.value)) s->PassTrailProgressHat(r.value);
            } else if (r.type == MiniGame) {
                if (!s->IsPassMiniGameProgress(r.value)) s->PassMiniGameProgress(r.value);
            } else if (r.type == OceanType) {
                if (!s->IsMapPassProgression(r.value)) {
                    // An ocean is passed and also unlocked, and the ocean map flag is set. The
                    // check above keeps the unlock event from being sent again.
                    s->PassProgressMap(r.value);
                    s->UnlockMap(r.value, true);
                    s->UserData()->IsActiveMapOcean = true;
                    AnalyticsHook::UnlockMap(r.value);
                }
            }
        }
    }
    isCatchUp = true;
}

// Adopts a changed target or reward list for the step in progress, while the heads collected so
// far are kept.
void ProgressionManager::CheckCurrentProgressionWithConfig() {
    UserDataService* s = Service();
    if (!s || !s->UserData()->currentProgression) return;
    ::UserData* data = s->UserData();
    const auto* entry = progressionConfig().GetProgressionByLevel(std::max(data->progressionLevel, 1));
    if (!entry) return;
    ProgressionUserInfo& step = *data->currentProgression;
    bool rebuild = false;
    if (step.Target != entry->FishToNextLevel) {
        step.Target = entry->FishToNextLevel;
        rebuild = true;
    }
    // A size difference already decides the matter, which also keeps the loop below from indexing
    // past the shorter list.
    if (step.rewards.size() != entry->rewards.size()) rebuild = true;
    for (size_t i = 0; !rebuild && i < step.rewards.size(); ++i)
        rebuild = step.rewards[i].type != entry->rewards[i].type || step.rewards[i].value != entry->rewards[i].value;
    if (rebuild) {
        step.rewards = entry->rewards;
        s->SetDirty();
        s->Save(true);
    }
    // A lower target can complete the step at once: with 35 heads, a change from 50 to 30 leaves
    // it due for payment.
    RefreshProgressStatus();
}

void ProgressionManager::RefreshProgressStatus() {
    UserDataService* s = Service();
    if (!s) return;
    ::UserData* data = s->UserData();
    // A step completed by heads is owed until here: its rewards, its coins and the next step are
    // written in one save, so a stop before it pays at the next start and a stop after never again.
    UserDataService::GrantSave grant(s);
    // Each round completes one step; the count only guards against a track that never ends.
    for (int guard = 0; guard <= progressionConfig().Count() + 1; ++guard) {
        // Asked again in each round, because the setup at the end of the previous one has moved
        // the level on.
        if (!CurrentProgressItem()) {
            if (!isFinish) SetupNextProgress(0);
            return;
        }
        if (isFinish || !s->IsCompleteProgress()) return;
        if (!data->currentProgression) return;
        const ProgressionUserInfo& step = *data->currentProgression;
        // Coins come with heads only: a step passed because its item was had another way pays none.
        if (step.Target > 0 && step.Current >= step.Target && step.FreeCoin() > 0) {
            engine::Debug::Log(std::string(kTag) + " step " + std::to_string(data->progressionLevel) + " pays " +
                               std::to_string(step.FreeCoin()) + " coins");
            s->CoinChange(step.FreeCoin(), false);
        }
        // Copied, because the setup below replaces the saved step that owns this list.
        const auto rewards = step.rewards;
        for (const auto& r : rewards) {
            if (r.type == FishType) s->PassProgressFish(r.value);
            else if (r.type == HatType) s->PassProgressHat(r.value);
            else if (r.type == TrailType) s->PassTrailProgressHat(r.value);
            else if (r.type == MiniGame) s->PassMiniGameProgress(r.value);
            else if (r.type == Coin) {
                // Paid above, with the step.
            } else if (r.type == OceanType) {
                s->PassProgressMap(r.value);
                s->UnlockMap(r.value, true);
                data->IsActiveMapOcean = true;
            } else {
                engine::Debug::LogError("unknow type " + r.type + ": " + r.value);
            }
        }
        // Runs after the rewards are passed, since it overwrites the step they came from. The save
        // follows, so the rewards and the new step are stored together.
        SetupNextProgress(data->progressionLevel + 1);
        s->Save(true);
    }
}

// Makes the given level current and creates its step with no heads counted. It marks the record as
// changed and leaves the saving to the caller.
void ProgressionManager::SetupNextProgress(int nextIndex) {
    UserDataService* s = Service();
    if (!s) return;
    ::UserData* data = s->UserData();
    data->progressionLevel = nextIndex;
    // Without this the lookup would return the old entry, since that still points into the active
    // track.
    _currentProgressUnlockItem = nullptr;
    const auto* entry = CurrentProgressItem();
    // Set by the lookup just made. Past the end there is no new step, but the raised level still
    // has to be stored.
    if (isFinish) {
        s->SetDirty();
        return;
    }
    // An empty track at level 0 gets here: it does not count as finished, yet has no entry to
    // build a step from.
    if (!entry) return;
    s->CreateNewProgression(0, entry->FishToNextLevel, entry->rewards);
    // The new step reaches storage with the next save.
    s->SetDirty();
    for (const auto& r : entry->rewards) AnalyticsHook::ProgressionLevel(data->progressionLevel, r.value);
    engine::Debug::Log("[ProgressionManager] create new Level: " + std::to_string(data->progressionLevel) +
                       " -> Target: " + std::to_string(entry->FishToNextLevel));
}

// Unlocks the item itself, as opposed to passing it in the progression. Mini-game, coin and
// unknown types do nothing here, and neither does a null reward.
void ProgressionManager::UnlockReward(const ProgressionConfig::Reward* reward) {
    if (!reward) return;
    UserDataService* s = Service();
    if (!s) return;
    if (reward->type == FishType) s->UnlockFish(reward->value);
    else if (reward->type == HatType) s->UnlockHat(reward->value);
    else if (reward->type == OceanType) s->UnlockMap(reward->value, true);
    else if (reward->type == TrailType) s->UnlockTrail(reward->value);
}
