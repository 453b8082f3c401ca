/*
 * Turns differences between frames into totals: Frame compares each living bot that is not a boss
 * with the Track it stored for it one call earlier, adds to the counters and then overwrites the
 * Track. A bot's first frame only fills its Track, so wall, turn and flee figures start with its
 * second. A chase stays open in the Track until the target changes or the bot is gone, and is then
 * judged once. The percentages and rates are worked out from the totals on request.
 */
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/core/Time.h"
#include "match/arena/EnvironmentManager.h"
#include "match/bots/BotController.h"
#include "match/bots/BotManager.h"

// Figures of a match's bots, for the match simulation and its tests; nothing in a match uses it.
// How fair the bots were, watched from outside: it reads positions, headings, targets and the
// bots' two counters once per frame of play and changes nothing.
struct BotFairness {
    // Distance from a bound, in world units, within which a bot that hardly moves counts as stuck
    // at the wall.
    static constexpr float kWallBand = 0.3f;
    // What the last frame left behind for one bot. A dist0 above zero doubles as the mark of an
    // open chase, and lastBigTurn starts at -10 so that a first turn is not taken for a quick
    // second one.
    struct Track {
        engine::Vector2 pos, dir;
        bool seen = false;
        int steers = 0, contacts = 0;
        float lastBigTurn = -10;
        engine::Ref<FishBehavior> prey;
        float dist0 = 0, lastDist = 0;
        int kills0 = 0;
        float size = 0; // the scale point at the end of the last frame
    };
    std::map<int, Track> tracks;
    // Totals over all bots together: ten bots watched for 60 frames give 600 liveFrames. Each "Ok"
    // counter is the part of its partner that went well.
    long liveFrames = 0, wallFrames = 0, jitters = 0, fleeUpdates = 0, fleeOk = 0, chases = 0, chasesOk = 0;
    long huntingFrames = 0; // frames a bot spent with the player as its target
    int peak = 0, maxBot = 0, curBotEnd = 0, ruleBotsEnd = 0;
    float clock = 0;

    // Closes the open chase, if there is one. It succeeds when the prey is gone and the bot's
    // kills rose, or when the gap shrank: from 6 to 4 is a success, from 6 to 7 without a kill is
    // not.
    void EndChase(Track& t, const BotController& bot) {
        if (!t.prey && t.dist0 == 0) return;
        FishBehavior* prey = t.prey.get();
        bool eaten = (!prey || prey->isDead) && bot.CurKill > t.kills0;
        ++chases;
        chasesOk += eaten || t.lastDist < t.dist0;
        t.prey.Reset();
        t.dist0 = 0;
    }

    void Frame(BotManager& m, float dt) {
        clock += dt;
        EnvironmentManager* env = EnvironmentManager::Instance();
        int ruleAlive = 0;
        // Sizes as the frame began: a bot decides somewhere inside the frame, so a fish counts as
        // bigger only when it was so at both ends (one that grew after the bot's turn does not).
        std::map<int, float> sizeBefore;
        for (const auto& [id, t] : tracks)
            if (t.seen) sizeBefore[id] = t.size;
        // A fish without a size from the last frame is judged by its present size alone. With both
        // known, 120 against 100 now but 90 against 100 before is not bigger.
        auto biggerAtBothEnds = [&](int oid, const BotController& o, int id, const BotController& me) {
            if (o.ScalePoint() <= me.ScalePoint()) return false;
            auto a = sizeBefore.find(oid), b = sizeBefore.find(id);
            return a == sizeBefore.end() || b == sizeBefore.end() || a->second > b->second;
        };
        for (auto& [id, ref] : m.botList) {
            BotController* bot = ref.get();
            if (!bot || bot->isDead || !bot->IsInited()) continue;
            if (bot->Data.IsBoss) continue;
            ++ruleAlive;
            Track& t = tracks[id];
            engine::Vector2 p = bot->CurPosition(), d = bot->CurDirection;
            ++liveFrames;
            huntingFrames += bot->curTargetType == TargetEnum::Player;
            if (t.seen && env) {
                bool nearWall = p.x <= env->MinXBound() + kWallBand || p.x >= env->MaxXBound() - kWallBand ||
                                p.y <= env->MinYBound() + kWallBand || p.y >= env->MaxYBound() - kWallBand;
                // Stuck means moving less than a tenth of a full step: at speed 5 and dt 0.02 the
                // full step is 0.1, so anything below 0.01 counts.
                if (nearWall && engine::Vector2::Distance(p, t.pos) < 0.1f * bot->MoveSpeed() * dt) {
                    ++wallFrames;
                    if (std::getenv("WALL_TRACE"))
                        std::fprintf(stderr,
                                     "wall id=%d t=%.1f type=%d avoid=%d n=%zu pos(%.2f,%.2f) next(%.2f,%.2f) "
                                     "dir(%.2f,%.2f) speed=%.3f pause=%.2f\n",
                                     id, clock, (int)bot->curTargetType, bot->ShouldAvoid(),
                                     bot->trackingAvoidFishes.size(), p.x, p.y, bot->nextPosition.x,
                                     bot->nextPosition.y, d.x, d.y, bot->TotalSpeed(), bot->timeDelayInput);
                }
                // A turn away from a touched body is forced, so it neither counts as jitter nor
                // renews lastBigTurn.
                bool contact = bot->contactTurns != t.contacts;
                if (!contact && t.dir.sqrMagnitude() > 0 && d.sqrMagnitude() > 0 &&
                    engine::Vector2::Dot(t.dir, d) < 0) {
                    // A negative dot product is a turn of more than 90 degrees. Such turns at 3.0,
                    // 3.6 and 4.2 seconds give two jitters, since each is compared with the one
                    // before it.
                    if (clock - t.lastBigTurn <= 1.f) ++jitters;
                    t.lastBigTurn = clock;
                }
            }
            // Judged only on frames in which the bot steered; in between it merely keeps an older
            // heading.
            if (t.seen && bot->steerUpdates != t.steers && bot->ShouldAvoid()) {
                // The nearest bigger fish in the bot's avoid range (the player is not fled).
                FishBehavior* nearest = nullptr;
                // Starts at the avoid range and shrinks to the nearest distance found, so fish out
                // of range are never picked.
                float best = bot->BotLevel.AvoidRange;
                for (auto& [oid, oref] : m.botList) {
                    BotController* o = oref.get();
                    if (!o || o == bot || o->isDead || !o->IsInited() || !biggerAtBothEnds(oid, *o, id, *bot)) continue;
                    float od = engine::Vector2::Distance(o->CurPosition(), p);
                    if (od <= best) best = od, nearest = o;
                }
                if (nearest) {
                    ++fleeUpdates;
                    // Swimming sideways passes: a threat at offset (3,0) and a heading of (0,1)
                    // give 0. Only a heading with some part toward the threat fails.
                    bool ok = engine::Vector2::Dot(d, nearest->CurPosition() - p) <= 0;
                    fleeOk += ok;
                    if (!ok && std::getenv("FLEE_TRACE"))
                        std::fprintf(stderr,
                                     "flee id=%d t=%.2f type=%d pos(%.2f,%.2f) dir(%.2f,%.2f) prev(%.2f,%.2f) "
                                     "threat(%.2f,%.2f) d=%.2f listed=%zu since_turn=%.2f\n",
                                     id, clock, (int)bot->curTargetType, p.x, p.y, d.x, d.y, t.dir.x, t.dir.y,
                                     nearest->CurPosition().x, nearest->CurPosition().y, best,
                                     bot->trackingAvoidFishes.size(), engine::Time::time() - bot->lastAboutTurn);
                }
            }
            // Chases of a smaller fish.
            FishBehavior* prey = nullptr;
            if ((bot->curTargetType == TargetEnum::Fish || bot->curTargetType == TargetEnum::Player) &&
                bot->CurTargetCollider)
                prey = bot->CurTargetCollider->GetComponentInParent<FishBehavior>(true);
            // The old chase must close before the next test, so that a bot switching prey can open
            // its new chase in the same frame.
            if (t.dist0 > 0 && prey != t.prey.get()) EndChase(t, *bot);
            // Only a smaller prey opens a chase, but one that outgrows the bot later does not end
            // it.
            if (prey && t.dist0 == 0 && prey->ScalePoint() < bot->ScalePoint()) {
                t.prey.Reset(prey);
                t.dist0 = t.lastDist = engine::Vector2::Distance(prey->CurPosition(), p);
                t.kills0 = bot->CurKill;
            } else if (prey && t.prey.get() == prey && !prey->isDead) {
                t.lastDist = engine::Vector2::Distance(prey->CurPosition(), p);
            }
            // Stored last, because the tests above need the values of the previous frame.
            t.pos = p;
            t.dir = d;
            t.steers = bot->steerUpdates;
            t.contacts = bot->contactTurns;
            t.size = bot->ScalePoint();
            t.seen = true;
        }
        // A bot gone since the last frame (eaten, or its object reused) ends its chase and its track.
        for (auto it = tracks.begin(); it != tracks.end();) {
            auto b = m.botList.find(it->first);
            if (b == m.botList.end() || !b->second || b->second->isDead) {
                if (it->second.dist0 > 0) {
                    // Here the chase is judged by distance alone, without looking at kills.
                    ++chases;
                    chasesOk += it->second.lastDist < it->second.dist0;
                }
                it = tracks.erase(it);
            } else {
                ++it;
            }
        }
        peak = std::max(peak, m.RuleBotsAlive());
        maxBot = m.maxBot();
        curBotEnd = m.CurBot;
        ruleBotsEnd = ruleAlive;
    }

    // With nothing to count the result is 100, so a match without flee updates reads as fully
    // successful; HuntedPct and WallPct guard against this and give 0.
    static double Pct(long a, long b) {
        return b > 0 ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 100.0;
    }
    double HuntedPct() const { return liveFrames > 0 ? Pct(huntingFrames, liveFrames) : 0; }
    double WallPct() const { return liveFrames > 0 ? 100.0 * wallFrames / static_cast<double>(liveFrames) : 0; }
    // Minutes are summed over the bots and dt must be the step the frames ran with: 2400 live
    // frames of 0.05 seconds are 2 minutes, so 6 jitters give 3 per minute.
    double JitterPerMin(float dt) const {
        double minutes = static_cast<double>(liveFrames) * dt / 60.0;
        return minutes > 0 ? jitters / minutes : 0;
    }
};
