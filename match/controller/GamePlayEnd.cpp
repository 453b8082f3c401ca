// The end of a match: heads booked, revives, the result, the ad and the end screen.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "data/config/Constants.h"
#include "data/config/GameConfigManager.h"
#include "data/config/RemoteConfig.h"
#include "data/screens/EndGameV2Data.h"
#include "data/screens/LuckyDrawPopupData.h"
#include "data/screens/RevivePopupData.h"
#include "data/screens/TryAndOfferData.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "match/bots/BotManager.h"
#include "match/controller/EndOfMatchKit.h"
#include "match/controller/GamePlayManager.h"
#include "match/hud/HudPanels.h"
#include "match/hud/UIGamePlay.h"
#include "match/player/PlayerController.h"
#include "match/tutorial/UITutorialSecretJungle.h"
#include "services/ads/AdsMAXManager.h"
#include "services/analytics/AnalyticService.h"
#include "services/audio/AudioController.h"

using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;

using namespace endofmatch;

namespace {
// Shield time handed to RevivePlayer when a charm brings the fish back; the popup revive takes
// ReviveShieldTimeout from the config instead.
constexpr float kCharmShield = 3.f;

const GamePlayConfig& Tuning() { return GameConfigManager::Instance()->GamePlayConfig; }
} // namespace

// onDone runs on both paths: at once when no ad is due, otherwise from the ad's callback. An ad is
// due when the cooldown counter has gone strictly past AdsInterval and UserPlayedCount has reached
// AdsFirstShow; with an interval of 30, a counter of exactly 30 is still too early.
void GamePlayManager::ShowFullAds(std::function<void()> onDone) {
    auto* ads = AdsMAXManager::Instance();
    auto* uds = UserDataService::Instance();
    const FirebaseConfig& remote = RemoteConfig::Current();
    bool due = ads && uds && ads->CooldownIntervalAds > static_cast<float>(remote.AdsInterval) &&
               uds->UserPlayedCount() >= remote.AdsFirstShow;
    if (!due) {
        if (onDone) onDone();
        return;
    }
    // The waiting caller is released before the outcome is looked at, so a failed ad lets the
    // match go on too. A shown ad then raises the stored InterAdsCount by one.
    ads->ShowInterstitialAds([onDone](bool shown) {
        if (onDone) onDone();
        if (!shown) return;
        const std::string& key = PlayerPrefKeys::InterAdsCount;
        engine::PlayerPrefs::SetInt(key, engine::PlayerPrefs::GetInt(key, 0) + 1);
    });
}

// Not a plain test: a true answer has already taken one charm from the session, so ask once per
// death and follow true with a revive. Charms are refused until the tutorial is finished and while
// TutorialSession is 0 or higher.
bool GamePlayManager::CanReviveWithCharm() {
    GameService* flow = GameService::Instance();
    if (!flow->IsFinishTutorial() || flow->TutorialSession() >= 0) return false;
    if (flow->CurrentSession.reviveCharm <= 0) return false;
    --flow->CurrentSession.reviveCharm;
    return true;
}

// Shared by the charm and the popup revive, both of which reopen a match that Lose has closed. The
// charm passes countRevive as false, so it shows in revivesThisMatch but not in totalRevive, the
// number the end screen gets. Bots are moved off first so that the fish does not return in their
// midst.
void GamePlayManager::RevivePlayer(float shieldDuration, bool countRevive) {
    if (BotManager* bots = BotManager::Instance()) bots->MoveBotAwayfromPlayer();
    if (PlayerController* p = Player.get()) p->Revive(shieldDuration);
    if (countRevive) ++totalRevive;
    ++revivesThisMatch;
    // The match is open again: a later death ends it anew.
    endRoutineRunning = false;
    // Both flags are down before SetCurState invokes OnGameStateChanged, so a listener that leads
    // to another Lose is not turned away.
    matchOver = false;
    SetCurState(GameState::Playing);
    ShowUIWithState(GameState::Playing);
    PlaySfx("bgStartGame");
}

// Brings the fish back inside a match that has not ended, which is why endRoutineRunning is left
// alone here, unlike in RevivePlayer. There is no shield (0), and totalRevive does not count it.
void GamePlayManager::ReviveFromPassiveSkill() {
    PlayerController* p = Player.get();
    // Only a dead fish in a match still on comes back: the clock may have ended it meanwhile.
    if (!p || !p->isDead || matchOver || curState != GameState::Playing) {
        engine::Debug::Log("[GamePlayManager] skill revive skipped: the match is no longer on");
        return;
    }
    p->Revive(0);
    ++revivesThisMatch;
    matchOver = false;
    SetCurState(GameState::Playing);
    ShowUIWithState(GameState::Playing);
    PlaySfx("bgStartGame");
}

// Swaps the fish's data in the middle of a match. An id missing from the config changes nothing,
// so the current fish carries on. The short start immunity is added unless the fish already has
// Immortal10s, the same rule CreatePlayer follows.
void GamePlayManager::ContinuePlayerWithNewSkin(const std::string& fishId) {
    PlayerController* p = Player.get();
    std::optional<FishData> configured = GameConfigManager::Instance()->FishDataConfig.GetFishById(fishId);
    if (!p || !configured) {
        engine::Debug::LogWarning("[GamePlayManager] no fish \"" + fishId + "\" to continue with");
        return;
    }
    // The optional holds its own FishData, so the skill added below does not end up in the
    // config's entry.
    FishData data = std::move(*configured);
    auto& skills = data.Skills;
    if (std::find(skills.begin(), skills.end(), SkillEnum::Immortal10s) == skills.end())
        skills.push_back(SkillEnum::FirstPlayImmortal5s);
    p->Continue(data);
}

// Two rules decide on the offer: the played count is listed in the schedule, or it lies a whole
// number of steps past the schedule's last entry.
bool GamePlayManager::IsShowTry() const {
    const FirebaseConfig& remote = RemoteConfig::Current();
    auto* uds = UserDataService::Instance();
    if (!remote.AB_Offer || !uds) return false;
    const std::vector<int32_t>& sessions = remote.offerInfo.sessions;
    int played = uds->UserPlayedCount();
    if (std::find(sessions.begin(), sessions.end(), played) != sessions.end()) return true;
    // No schedule, no offer.
    if (sessions.empty()) return false;
    // This is the last entry, not a computed maximum, so the schedule has to be in rising order
    // for the steps to begin where the list ends.
    int last = sessions.back();
    if (last >= played) return false;
    int step = remote.offerInfo.stepOutSession;
    // With sessions {2, 5} and a step of 3 the offer comes at 2, 5, 8, 11 and so on. The step is
    // tested first because a remainder by 0 is undefined; a step of 0 or less means no offers past
    // the list.
    return step > 0 && (played - last) % step == 0;
}

// Adds the full head list on top of what BookHeads has booked. It does not look at or move
// headsBooked, so each call adds the whole count once more.
void GamePlayManager::DoubleFishHeadCollected() {
    PlayerController* p = Player.get();
    if (auto* uds = UserDataService::Instance(); uds && p)
        uds->AddFishToProgress(static_cast<int>(p->listHeadInOrder.size()));
}

// Waits until the popup has gone, so a caller that awaits this resumes after the draw. Without a
// registered popup it ends after the first second.
engine::Routine GamePlayManager::DelayLuckyDraw() {
    co_await engine::WaitForSeconds(1.f);
    if (!Registered(GUIName::GUI_LuckyDrawPopupHandler)) co_return;
    auto data = std::make_shared<LuckyDrawPopupData>();
    data->earnedCoin = _collectedCoin;
    data->earnedFish = Player ? static_cast<int>(Player->listHeadInOrder.size()) : 0;
    data->OnGetBonus = [](const LuckyDrawBonusData&) {};
    Gui()->ShowGUI(GUIName::GUI_LuckyDrawPopupHandler, {data});
    // The wait below ends as soon as the popup is not showing, so the popup first gets half a
    // second to come up.
    co_await engine::WaitForSeconds(0.5f);
    auto closed = engine::WaitUntil([] { return !Showing(GUIName::GUI_LuckyDrawPopupHandler); });
    co_await closed;
}

// Only heads not booked yet in this match: a revived match's end must not book the earlier ones again.
void GamePlayManager::BookHeads() {
    // Tutorial matches book nothing: both the finished flag and a negative TutorialSession are
    // needed to get past this point.
    GameService* flow = GameService::Instance();
    if (!flow->IsFinishTutorial() || flow->TutorialSession() >= 0) {
        engine::Debug::Log("Skip for tutorial");
        return;
    }
    auto* uds = UserDataService::Instance();
    UserData* record = Record();
    PlayerController* p = Player.get();
    if (!uds || !record || !p) return;
    // The heads, the spent fish-bone credit and the pass's fish are saved together.
    UserDataService::GrantSave grant(uds);
    size_t heads = p->listHeadInOrder.size();
    // With 12 heads booked at a first death and 20 in the list at the next end, n is 8. The
    // comparison keeps the unsigned subtraction from wrapping round should the list be shorter
    // than the booked count.
    int n = static_cast<int>(heads > headsBooked ? heads - headsBooked : 0);
    headsBooked = heads;
    if (GamePlayHooks::EnableFishBonus && GamePlayHooks::EnableFishBonus()) {
        // While the bonus is on, n no longer depends on the heads. The first booking of the match
        // gets the whole Target of the current progression, or 9999 when there is none, and later
        // bookings get 0.
        n = fishBonusBooked ? 0 : record->currentProgression ? record->currentProgression->Target : 9999;
        fishBonusBooked = true;
    }
    uds->AddFishToProgress(n);
    if (!RemoteConfig::Current().EnableXmasBattlePass) return;
    int amount = n;
    // fishBoneCreditSpent stays set until the next StartRoutine, so a match with several ends uses
    // up one credit at most. The doubling applies to the pass alone; the progress above has
    // already received the plain n.
    if (record->x2FishBoneSessions > 0 && !fishBoneCreditSpent) {
        --record->x2FishBoneSessions;
        fishBoneCreditSpent = true;
        amount = 2 * n;
    }
    uds->AddXmasFish(amount);
}

// 1 revived, 2 skipped. A missing screen, or one hidden without an answer, counts as skipped.
engine::Routine GamePlayManager::AskForRevive(std::shared_ptr<int> answer) {
    // The answer is 0 while the question is open, and EndRoutine reads it once this routine is
    // done. It is shared because the popup's callbacks hold it too and may outlive the routine.
    if (!Registered(GUIName::GUI_ReviveHandler)) {
        engine::Debug::Log("[GamePlayManager] no revive screen; counted as skipped");
        *answer = 2;
        co_return;
    }
    bool endless = IsEndless();
    int left = 0;
    if (endless) {
        // Never below 0: past the cap the run has no revive to offer.
        UserData* record = Record();
        // A cap of 3 with 1 revive used leaves 2, and 4 used gives 0 instead of -1. A missing
        // record counts as none used.
        left = std::max(0, Tuning().EndlessReviveCap - (record ? record->reviveInEndless : 0));
        if (left == 0) {
            engine::Debug::Log("[GamePlayManager] no revives left in this endless run; counted as skipped");
            *answer = 2;
            co_return;
        }
    }
    auto data = std::make_shared<RevivePopupData>();
    data->NumberOfReviveLeft = left;
    data->OnRevive = [this, answer, endless] {
        // The first answer stands; a second tap would otherwise spend another endless revive and
        // revive a living fish.
        if (*answer) return;
        *answer = 1;
        if (endless)
            if (UserData* record = Record()) {
                // The count lives on the user's record, where the check above finds it at the next
                // death.
                ++record->reviveInEndless;
                UserDataService::Instance()->Save(false);
            }
        // The match is open again before the waiting routine wakes up, so EndRoutine has nothing
        // left to do on answer 1 except leave.
        RevivePlayer(Tuning().ReviveShieldTimeout, true);
    };
    data->OnSkip = [answer] {
        if (!*answer) *answer = 2;
    };
    Gui()->ShowGUI(GUIName::GUI_ReviveHandler, {data});
    auto answered = WaitForScreen(GUIName::GUI_ReviveHandler, [answer] { return *answer != 0; });
    co_await answered;
    if (!*answer) *answer = 2;
}

// The interstitial step, bounded in real time: an ad that never answers cannot hold the match.
// The trial offer, when asked for, comes up while the ad is on its way.
engine::Routine GamePlayManager::WaitForAd(bool withOffer) {
    // Shared with the ad's callback, which can still fire after the timeout has ended this
    // routine. When no ad is due, ShowFullAds sets it at once and the loop below is skipped.
    auto done = std::make_shared<bool>(false);
    ShowFullAds([done] { *done = true; });
    // The offer is waited for in full before the time limit starts counting, so a player who
    // studies it for a minute does not use up the ad's time.
    if (withOffer) co_await OfferTrialFish();
    float waited = 0;
    while (!*done) {
        co_await engine::EndOfFrame();
        waited += engine::Time::unscaledDeltaTime();
        if (waited >= AdAnswerTimeout) {
            engine::Debug::LogWarning("[GamePlayManager] no answer from the interstitial after " +
                                      std::to_string(static_cast<int>(AdAnswerTimeout)) +
                                      " s; the match ends without it");
            *done = true; // the late answer finds it set and changes nothing
        }
    }
}

// The trial fish, when one is set, offered for a video; closed or gone without an answer ends it.
engine::Routine GamePlayManager::OfferTrialFish() {
    // StartRoutine clears this id, so an offer needs one to have been set during the current
    // match.
    if (tryFishId.empty()) co_return;
    if (!Registered(GUIName::GUI_TryAndOfferHandler)) {
        engine::Debug::Log("[GamePlayManager] no offer screen; counted as closed");
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    auto data = std::make_shared<TryAndOfferData>();
    data->PopupType = TryAndOfferData::Type::Offer;
    data->FishId = tryFishId;
    data->OnClose = [done] { *done = true; };
    // The fish's id is captured by value, so a later change to tryFishId cannot alter which fish
    // the video unlocks.
    data->OnUnlock = [done, fish = tryFishId] {
        auto* ads = AdsMAXManager::Instance();
        if (!ads) {
            *done = true;
            return;
        }
        // A failed video ends the offer as well, just without the fish. After a success the fish
        // is unlocked before it is selected, and the popup is hidden before the waiting routine is
        // released.
        ads->ShowRewardVideoAds("Unlock_Fish", [done, fish](bool success) {
            if (success)
                if (auto* uds = UserDataService::Instance()) {
                    uds->UnlockFish(fish);
                    uds->Select(fish, ShopItemType::Fish);
                    if (auto* gui = Gui()) gui->HideGUI(GUIName::GUI_TryAndOfferHandler);
                }
            *done = true;
        });
    };
    Gui()->ShowGUI(GUIName::GUI_TryAndOfferHandler, {data});
    auto answered = WaitForScreen(GUIName::GUI_TryAndOfferHandler, [done] { return *done; });
    co_await answered;
}

// Started by Lose for deaths and time-outs alike. A death passes through the charm, then the
// popup, and either one can reopen the match and end this routine early. Coins, levels, analytics
// and the end screen come after both, so a revived death leaves no result behind.
// endRoutineRunning stays up through the waits, which keeps a second end from starting.
engine::Routine GamePlayManager::EndRoutine(bool isDead) {
    if (isDead) co_await engine::WaitForSeconds(Tuning().TimeDeadAnim);
    // Booked before the revive question, so the heads are counted even if the player leaves at the
    // popup. headsBooked keeps the next end of a revived match from adding them again.
    BookHeads();

    if (isDead && CanReviveWithCharm()) {
        if (UIReviveCharm* charm = uiReviveCharm.get()) {
            charm->gameObject()->SetActive(true);
            co_await charm->Show();
        }
        RevivePlayer(kCharmShield, false);
        // No wait lies between the revive and this line, so the clock is topped up before the next
        // Update counts it. A fish that was dead when the clock reached 0 gets exactly
        // REVIVE_CHARM_TIME to play.
        timeGamePlay_ += REVIVE_CHARM_TIME;
        reviveCharmTime += REVIVE_CHARM_TIME;
        if (uiReviveCharm) uiReviveCharm->gameObject()->SetActive(false);
        co_return;
    }
    if (isDead) {
        auto answer = std::make_shared<int>(0);
        co_await AskForRevive(answer);
        if (*answer == 1) co_return; // the revive already reopened the match
    }

    auto* uds = UserDataService::Instance();
    // Reached only once no revive has reopened the match, so a match costs one coin credit however
    // often the player died.
    if (UserData* record = Record(); record && uds && record->x2CoinSessions > 0) {
        // Both stay in memory until the result's save below (or the round's, in the endless modes).
        --record->x2CoinSessions;
        uds->CoinChange(_collectedCoin, false);
    }

    // Endless rounds leave here, before the level count, the difficulty update and the result
    // events of a normal match.
    if (IsEndless()) {
        co_await EndlessRoundEnd(isDead);
        endRoutineRunning = false;
        co_return;
    }

    GameService* flow = GameService::Instance();
    // Surviving the clock is not enough for a win; the fish must also stand first. A survivor in
    // third place gets win = false, yet its event is "game_win_timeout".
    bool win = !isDead && playerRanking == 1;
    MapData* played = GameConfigManager::Instance()->FishDataConfig.GetMapById(flow->CurrentSession.MapId);
    std::string mapId = played ? played->Id : std::string();
    if (uds && flow->TutorialSession() < 0) uds->AddLevel(1, win);
    std::string result =
        isDead ? (PlayTime() < 15 ? "game_lose_15s" : "game_lose_normal") : (win ? "game_win_1st" : "game_win_timeout");
    // The result is logged twice, once plain and once with the map's id. A death after 14 seconds
    // gives "game_lose_15s", a death at 15 or later "game_lose_normal".
    Analytics(result);
    Analytics(result + "_" + mapId);
    if (uds) {
        uds->UpdateDifficultyLevel(win, PlayTime());
        uds->Save(true);
    }

    // The player leaves the roster before PlayWin, which kills every fish still in it.
    RemovePlayer(0);
    if (win) {
        co_await PlayWin(false);
    } else if (!isDead) {
        if (PlayerController* p = Player.get()) p->SetActive(false);
    }

    co_await WaitForAd(true);
    ShowEndGame(win);
    SetCurState(GameState::Pausing);
    // Half a second for the end screen to come up before ClearAll takes the fish out of the scene
    // behind it.
    co_await engine::WaitForSeconds(0.5f);
    ClearAll();
    endRoutineRunning = false;
}

// The player came through: Win, every other fish killed, then the win effect, the fish hidden and
// the music out.
engine::Routine GamePlayManager::PlayWin(bool endlessRound) {
    // Written directly instead of through SetCurState, so OnGameStateChanged does not fire for
    // Win.
    curState = GameState::Win;
    std::vector<engine::Ref<FishBehavior>> others;
    // The refs are copied first because a killed fish may leave playerList, which would break a
    // loop running over the map itself.
    for (auto& [id, fish] : playerList) others.push_back(fish);
    for (auto& fish : others)
        if (fish) fish->Killed();
    co_await engine::WaitForSeconds(0.5f);
    if (UIGame) {
        if (endlessRound) UIGame->StarWinEndlessEffect();
        else UIGame->StarWinEffect();
    }
    if (PlayerController* p = Player.get()) p->SetActive(false);
    if (auto* audio = Korvalkit::Services::AudioController::Instance()) audio->StopBgMusic();
    PlaySfx("win");
    co_await engine::WaitForSeconds(endlessRound ? 2.5f : 1.5f);
}

// Fills the end screen with the result and its three ways out. Retry replays the session when
// TutorialSession is 0 or lower, and restarts with a new skin above that. Without a registered
// screen the Home action runs by itself after a delay, so the player is not left in a finished
// match.
void GamePlayManager::ShowEndGame(bool isWin) {
    if (UITutorialSecretJungle::TutorialSecretJungle) UITutorialSecretJungle::OnEndGame();
    auto data = std::make_shared<EndGameV2Data>();
    data->IsWin = isWin;
    data->reviveTimes = totalRevive;
    data->OnHome = LeaveMatch([](GameService& flow) { flow.Home(); });
    data->OnRetry = LeaveMatch([](GameService& flow) {
        if (flow.TutorialSession() <= 0) flow.Replay();
        else flow.RestartGamePlayWithNewSkin(true);
    });
    data->OnShop = LeaveMatch([](GameService& flow) { flow.Shop(true); });
    if (!Registered(GUIName::GUI_EndGameV2Handler)) {
        engine::Debug::Log("[GamePlayManager] no end screen; going home in 2 s");
        StartCoroutine(HomeWithoutEndScreen(data->OnHome));
        return;
    }
    Gui()->ShowGUI(GUIName::GUI_EndGameV2Handler, {data});
}

// onHome is taken by value, so the routine keeps its own copy through the wait after ShowEndGame
// has returned.
engine::Routine GamePlayManager::HomeWithoutEndScreen(std::function<void()> onHome) {
    co_await engine::WaitForSeconds(NoEndScreenHomeDelay);
    onHome();
}
