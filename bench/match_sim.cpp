// Whole matches, headless and offline, on the stepped clock: a scripted player steers the stick by
// injected pointer events; it skips every revive offer and closes the mini-fish popups. One line per
// match; the same seed gives the same lines but the timings. With --endless the matches are
// consecutive rounds of one endless run started through the flow, one line each; the player taps
// through the endless hint and the mini-fish popup (not with --no-answers), and a round that never
// reaches play ends the program with exit code 1 and the reason.
//   bench_match_sim [--matches N] [--map ID] [--seconds S] [--seed N] [--endless] [--snake] [--no-answers]
// With --snake every fish is a snake; the line then ends with the chains' figures: the most
// segments listed at once, sushi left, segments cut, returns of a segment already returned and
// segments found in two lists at a frame end (both of the last two must stay 0).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

#include "BenchPlayer.h"
#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "game/Scenes.h"
#include "game/ScriptedInput.h"
#include "framework/Utils/XRandom.h"
#include "match/app/GameService.h"
#include "match/bots/BotFairness.h"
#include "match/bots/BotManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/goldenfish/GoldenFishController.h"
#include "match/player/PlayerController.h"
#include "screens/endgame/RevivePopup.h"
#include "screens/popups/BonusMiniFishPopup.h"
#include "modes/snake/ISnakePlayer.h"
#include "modes/snake/SnakeBehaviour.h"
#include "modes/snake/Trail.h"
#include "modes/snake/TrailMovement.h"

namespace {
using engine::Vector2;
constexpr float kDt = 1.f / 60.f;
constexpr float kFleeRange = 8, kRushRange = 3;
const Vector2 kStickCentre{145, 165}; // screen pixels: the HUD's stick, bottom left
constexpr float kStickReach = 90;

struct Options {
    int matches = 3;
    std::string map = "default";
    float seconds = 120;
    long seed = 1;
    bool endless = false;
    bool snake = false;
    bool answers = true; // --no-answers: the player leaves the hint and the popups up
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--matches" && next(v)) o.matches = std::atoi(v.c_str());
        else if (a == "--map" && next(v)) o.map = v;
        else if (a == "--seconds" && next(v)) o.seconds = static_cast<float>(std::atof(v.c_str()));
        else if (a == "--seed" && next(v)) o.seed = std::atol(v.c_str());
        else if (a == "--endless") o.endless = true;
        else if (a == "--snake") o.snake = true;
        else if (a == "--no-answers") o.answers = false;
        else {
            std::cerr
                << "usage: bench_match_sim [--matches N] [--map ID] [--seconds S] [--seed N] [--endless] [--snake]"
                         " [--no-answers]\n";
            return false;
        }
    }
    return true;
}

// Toward the nearest fish it may eat, away from a bigger one close by, else to the nearest pellet.
struct Steering {
    Vector2 direction;
    bool rush = false;
};

Steering Decide(GamePlayManager* gp, PlayerController* player) {
    Vector2 me(player->transform()->position());
    float nearestThreat = kFleeRange, nearestPrey = std::numeric_limits<float>::max();
    Vector2 away, prey;
    bool threatened = false, hunting = false;
    for (const auto& [id, ref] : gp->PlayerList()) {
        FishBehavior* fish = ref.get();
        if (!fish || fish == player || fish->isDead || !fish->gameObject()->activeInHierarchy()) continue;
        Vector2 at(fish->transform()->position());
        float d = Vector2::Distance(at, me);
        if (player->CanEat(fish)) {
            if (d < nearestPrey) nearestPrey = d, prey = at, hunting = true;
        } else if (d < nearestThreat) {
            nearestThreat = d, away = me - at, threatened = true;
        }
    }
    if (threatened) return {away.normalized(), false};
    if (hunting) return {(prey - me).normalized(), nearestPrey < kRushRange};
    float nearest = std::numeric_limits<float>::max();
    Vector2 pellet = me + Vector2{1, 0};
    for (auto* child : gp->transform()->children()) {
        engine::GameObject* go = child->gameObject();
        if (!go->activeSelf() || go->name != "energy") continue;
        float d = Vector2::Distance(Vector2(child->position()), me);
        if (d < nearest) nearest = d, pellet = Vector2(child->position());
    }
    return {(pellet - me).normalized(), false};
}

struct Result {
    int frames = 0, fish = 0, kills = 0, rank = 0, heads = 0;
    int pelletsPeak = 0;            // most live energy pellets at once
    std::string result = "none";    // win, timeout or lose, from the result event
    std::string error;              // why the round could not be played; empty when it was
    int booked = 0;                 // heads booked by the end of the match
    int bosses = 0, bossesLeft = 0; // bosses that came in and went out again
    int golden = 0, minigames = 0;  // golden fish spawned, boss challenges laid out
    int revives = 0, bullets = 0;   // the player's revives, bullet pick-ups placed
    double simMs = 0;
    BotFairness bots;
    // Endless: the round in its run (1 first), its length, and the run after it.
    int round = 0, levelAfter = 0, miniFish = 0;
    float length = 0, pointsCarried = 0;
    int segmentsPeak = 0, sushi = 0, cuts = 0, doubleReturns = 0, sharedSegments = 0;
};

// A finger that taps the screens' buttons by name: down on one frame, up on the next, then a rest
// while the screen goes away, as a player's hand would.
class Finger {
public:
    static constexpr int kId = 1;         // the stick keeps finger 0
    static constexpr int kRestFrames = 30; // half a second between taps
    // Presses on `name` unless the finger is busy; false when no such button is on screen.
    bool Tap(const std::string& name) {
        if (busy_ > 0) return true;
        if (!game::ScreenPointOf(name, "", at_)) return false;
        engine::Input::InjectPointer(kId, engine::PointerAction::Down, at_);
        busy_ = kRestFrames;
        return true;
    }
    // Call once per frame, before the step: lifts the finger the frame after it pressed.
    void Frame() {
        if (busy_ == 0) return;
        if (busy_ == kRestFrames) engine::Input::InjectPointer(kId, engine::PointerAction::Up, at_);
        --busy_;
    }

private:
    Vector2 at_;
    int busy_ = 0;
};

// The player's answers to the screens a match or a round opens around play: the endless hint and
// the mini-fish popup are tapped through; every revive offer is skipped.
void AnswerPopups(Finger& finger) {
    using Korvalkit::GUI::GUIName;
    auto* gui = Korvalkit::GUI::GUIManagerBase::instance();
    if (!gui) return;
    if (gui->IsShowed(GUIName::GUI_ReviveHandler))
        if (auto* revive = gui->GetGUI<RevivePopup>(GUIName::GUI_ReviveHandler)) revive->OnClickSkip();
    if (gui->IsShowed(GUIName::GUI_EndlessTutorialHandler)) finger.Tap("OnGamePlayFinished");
    else if (gui->IsShowed(GUIName::GUI_BonusMiniFishHandler)) finger.Tap("OnCloseClicked");
}

// Starts the next endless round through the flow; null when no match scene came up.
GamePlayManager* StartEndlessRound(engine::Runtime& rt) {
    engine::Ref<GamePlayManager> previous(GamePlayManager::Instance());
    GameService::Instance()->ContinueEndless();
    for (int n = 0; n < 600; ++n) {
        if (!previous && GamePlayManager::Instance()) return GamePlayManager::Instance();
        rt.Step(kDt);
    }
    return nullptr;
}

// Longest wait, in game seconds, from a round's scene to its play: hint, mini fish and countdown.
constexpr float kRoundStartSeconds = 60;

// Segments listed by the match's snakes now; `shared` counts those in more than one list.
// Checked after every frame, so it reuses one sorted buffer rather than building a set each time.
int ListedSegments(GamePlayManager* gp, int& shared) {
    static std::vector<Trail*> seen;
    seen.clear();
    for (const auto& [id, ref] : gp->PlayerList()) {
        auto* snake = dynamic_cast<ISnakePlayer*>(ref.get());
        TrailMovement* list = snake ? snake->TrailMovement() : nullptr;
        if (!list) continue;
        for (const auto& t : list->Trails())
            if (t && !t->isHead) seen.push_back(t.get());
    }
    std::sort(seen.begin(), seen.end());
    for (size_t i = 1; i < seen.size(); ++i) shared += seen[i] == seen[i - 1];
    return static_cast<int>(seen.size());
}

Result PlayOne(engine::Runtime& rt, const Options& o, int index) {
    Result r;
    engine::Random::InitState(static_cast<uint32_t>(o.seed + index));
    XRandom::Seed(static_cast<uint32_t>(o.seed + index)); // the weighted draws (golden kinds) too
    GameService* gs = GameService::Instance();
    const auto& kinds = GameConfigManager::Instance()->FishDataConfig.FishDatas;
    if (kinds.empty()) {
        r.error = "no fish content was read (is the assets folder there?)";
        return r;
    }
    gs->CurrentSession.MapId = o.map;
    gs->CurrentSession.PlayerName = "Player1";
    gs->CurrentSession.FishId = kinds.front().Id;
    if (MapData* map = GameConfigManager::Instance()->FishDataConfig.GetMapById(o.map))
        map->PlayTime = static_cast<int>(o.seconds);
    // What the match flow does before a match: this run's bot kinds and names.
    GameConfigManager::Instance()->BotLevelConfig.RandomBotAppear(100);
    GameConfigManager::Instance()->BotNameConfig.RandomNewBotName("us");

    bool cleared = false;
    int listener = engine::Debug::AddListener([&](engine::LogLevel, const std::string& line) {
        if (line.find("----> ReturnToPool2") != std::string::npos) cleared = true;
        if (line.find("EventName: game_win_1st |") != std::string::npos) r.result = "win";
        if (line.find("EventName: game_win_timeout |") != std::string::npos) r.result = "timeout";
        if (line.find("EventName: game_lose_15s |") != std::string::npos ||
            line.find("EventName: game_lose_normal |") != std::string::npos)
            r.result = "lose";
    });
    const int sushiBefore = SnakeBehaviour::sushiSpawned, cutsBefore = SnakeBehaviour::cuts;
    const int returnsBefore = Trail::ignoredReturns;
    auto start = std::chrono::steady_clock::now();
    UserData* run = UserDataService::Instance()->UserData();
    GamePlayManager* gp = nullptr;
    if (o.endless) {
        r.round = run->levelEndless + 1;
        r.length = GamePlayManager::EndlessRoundLength(run->levelEndless);
        gp = StartEndlessRound(rt);
        if (!gp) r.error = "the match scene never came up";
    } else {
        rt.LoadSceneNow("GamePlay");
        gp = GamePlayManager::Instance();
    }
    bool touching = false, played = false;
    Vector2 lastAt;
    // The bench's own work each frame (the stand-in player's choice, the tallies after the step)
    // is not the game's: it is timed apart and left out of sim_ms.
    std::chrono::steady_clock::duration benchSide{};
    Finger finger;
    const int cap = static_cast<int>(((o.endless ? r.length : o.seconds) + 60) / kDt);
    const int startCap = static_cast<int>(kRoundStartSeconds / kDt);
    while (gp && !cleared && r.frames < cap) {
        played = played || gp->CurState() == GameState::Playing;
        if (o.endless && !played && r.frames >= startCap) {
            r.error = "never reached Playing in " + std::to_string(static_cast<int>(kRoundStartSeconds)) +
                      " s (state " + GameStateName(gp->CurState()) + ")";
            break;
        }
        finger.Frame();
        if (o.answers) AnswerPopups(finger);
        PlayerController* player = gp ? gp->Player.get() : nullptr;
        if (gp && player && gp->CurState() == GameState::Playing && player->IsInited()) {
            auto choosing = std::chrono::steady_clock::now();
            Steering s = Decide(gp, player);
            benchSide += std::chrono::steady_clock::now() - choosing;
            // The ring comes under the first touch; the finger then leans the way to go. A finger
            // that stays put sends nothing, as a real one would.
            Vector2 at = kStickCentre + s.direction * kStickReach;
            if (!touching) {
                engine::Input::InjectPointer(0, engine::PointerAction::Down, kStickCentre);
                lastAt = kStickCentre;
                touching = true;
            } else if (Vector2::Distance(at, lastAt) > 1) {
                engine::Input::InjectPointer(0, engine::PointerAction::Move, at);
                lastAt = at;
            }
            gp->OnRushAction(s.rush);
        } else if (touching) {
            engine::Input::InjectPointer(0, engine::PointerAction::Up, kStickCentre);
            touching = false;
        }
        rt.Step(kDt);
        ++r.frames;
        auto tallying = std::chrono::steady_clock::now();
        if (gp && gp->CurState() == GameState::Playing)
            if (BotManager* bots = BotManager::Instance()) r.bots.Frame(*bots, kDt);
        if (BotManager* bots = BotManager::Instance()) {
            r.bosses = bots->bossesEntered, r.bossesLeft = bots->bossesLeft;
            r.minigames = bots->minigamesLaidOut;
            if (auto* golden = bots->GetComponent<GoldenFishController>()) r.golden = golden->spawnedCount;
        }
        if (gp) {
            int alive = 0;
            for (const auto& [id, fish] : gp->PlayerList()) alive += fish && !fish->isDead;
            r.fish = std::max(r.fish, alive);
            int pellets = 0;
            for (auto* child : gp->transform()->children())
                pellets += child->gameObject()->activeSelf() && child->gameObject()->name == "energy";
            r.pelletsPeak = std::max(r.pelletsPeak, pellets);
            if (o.snake) r.segmentsPeak = std::max(r.segmentsPeak, ListedSegments(gp, r.sharedSegments));
        }
        benchSide += std::chrono::steady_clock::now() - tallying;
    }
    r.simMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start - benchSide).count();
    r.sushi = SnakeBehaviour::sushiSpawned - sushiBefore;
    r.cuts = SnakeBehaviour::cuts - cutsBefore;
    r.doubleReturns = Trail::ignoredReturns - returnsBefore;
    engine::Debug::RemoveListener(listener);
    if (gp && gp->Player) {
        r.kills = gp->Player->CurKill;
        r.heads = static_cast<int>(gp->Player->listHeadInOrder.size());
    }
    if (gp) r.rank = gp->PlayerRanking();
    if (gp) r.booked = static_cast<int>(gp->HeadsBooked());
    if (gp) r.revives = gp->revivesThisMatch, r.bullets = gp->bulletsSpawned;
    if (o.endless) {
        r.result = run->isFinishEndless ? "lose" : "win";
        r.levelAfter = run->levelEndless;
        r.miniFish = static_cast<int>(run->listEndlessMiniFish.size());
        r.pointsCarried = run->pointEndless;
    }
    if (touching) engine::Input::InjectPointer(0, engine::PointerAction::Up, kStickCentre);
    return r;
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    BenchPlayer player("match_sim");
    if (o.snake) {
        GameService::PlaySnake = true;
        engine::PlayerPrefs::SetInt("GameplaySnakeTut", 1); // the snake tutorial once seen
    }
    int rc = 0;
    {
        engine::Runtime rt;
        if (!BenchPlayer::Boot(rt)) {
            std::cerr << "start-up did not finish\n";
            rc = 1;
        }
        double frames = 0, ms = 0;
        for (int i = 0; rc == 0 && i < o.matches; ++i) {
            Result r = PlayOne(rt, o, i);
            if (!r.error.empty()) {
                std::cerr << "round=" << r.round << " error: " << r.error << "\n";
                rc = 1;
                break;
            }
            frames += r.frames;
            ms += r.simMs;
            if (o.endless)
                std::printf("round=%d length_s=%.0f level_after=%d mini_fish=%d points_carried=%.0f ", r.round,
                            r.length, r.levelAfter, r.miniFish, r.pointsCarried);
            std::printf(
                "match=%d frames=%d sim_ms=%.1f ms_per_frame=%.4f fish=%d kills=%d player_rank=%d"
                " pellets_peak=%d pellets_max=%d player_kills=%d head_list=%d"
                " bots_peak=%d bots_max=%d curbot_end=%d rulebots_end=%d bot_wall_pct=%.2f"
                " bot_jitter_per_min=%.2f bot_flee_pct=%.1f bot_chase_pct=%.1f result=%s heads=%d"
                " bosses=%d bosses_left=%d golden=%d minigames=%d revives=%d bullets=%d hunted_pct=%.1f",
                i, r.frames, r.simMs, r.simMs / std::max(1, r.frames), r.fish, r.kills, r.rank, r.pelletsPeak,
                GameConfigManager::Instance()->GamePlayConfig.MaxEnergy, r.kills, r.heads, r.bots.peak, r.bots.maxBot,
                r.bots.curBotEnd, r.bots.ruleBotsEnd, r.bots.WallPct(), r.bots.JitterPerMin(kDt),
                BotFairness::Pct(r.bots.fleeOk, r.bots.fleeUpdates), BotFairness::Pct(r.bots.chasesOk, r.bots.chases),
                r.result.c_str(), r.booked, r.bosses, r.bossesLeft, r.golden, r.minigames, r.revives, r.bullets,
                r.bots.HuntedPct());
            if (o.snake)
                std::printf(" snake=1 segments_peak=%d sushi=%d cuts=%d double_returns=%d shared_segments=%d",
                            r.segmentsPeak, r.sushi, r.cuts, r.doubleReturns, r.sharedSegments);
            std::printf("\n");
            std::fflush(stdout);
        }
        if (rc == 0 && ms > 0)
            std::printf("# speed: %.0fx real time ((frames / 60) / (sim_ms / 1000))\n",
                        (frames / 60.0) / (ms / 1000.0));
    }
    return rc;
}
