/*
 * Gives the skill tests a prepared world and helpers to put chosen skills into it. SetUp builds on
 * the fish fixture, and its order matters: templates are registered before the pools that name
 * them, and the mini fish list is complete before its own templates and pools are made. A test
 * then passes a record from WithSkills to SpawnFish, steps time and collects the live results with
 * Active.
 */
#pragma once
#include "match/fish/FishFixture.h"
#include "match/pickups/Collectable.h"
#include "match/skills/MinifishBehavior.h"
#include "match/skills/Shots.h"
#include "match/skills/SkillObjects.h"

// The fish fixture with the skill objects' templates and pools, three test mini fish ("flash" with
// a two-step ladder, "sushi", "robot") and their pools.
class SkillTest : public FishTest {
protected:
    void SetUp() override {
        FishTest::SetUp();
        // Speed 3 for 3 s lets a forward dart travel 9 units; tests work out its positions from
        // these values.
        Tuning().DartForwardSpeed = 3;
        Tuning().DartForwardTimeout = 3;
        SkillObjects::RegisterTemplates();
        // Each pool has the same name as its template. The 2 is not a ceiling: the rush test has
        // three floating darts active at once.
        for (const char* name :
             {"dartFloating", "dartForward", "dartEffectShoot", "inkFloating", "chillyWaveFloating",
              "trailBuffSpeedFloating", "trailBuffSpeed", "vacuumAlgae", "frontShield", "fish_golden_bullet", "Bullet"})
            AddPool(name, name, 2);
        auto& minis = GameConfigManager::Instance()->FishDataConfig.MiniFishDatas;
        // The list belongs to the shared config, so its earlier entries are removed to leave just
        // these three.
        minis.clear();
        minis.push_back(Mini("mini_flash", {SkillEnum::MiniFlashFish1, SkillEnum::MiniFlashFish2}));
        minis.push_back(Mini("mini_sushi", {SkillEnum::MiniSushiFish1}));
        minis.push_back(Mini("mini_robot", {SkillEnum::MiniRobotFish1}));
        MinifishBehavior::RegisterTemplates(minis);
        MinifishBehavior::EnsurePools(minis);
    }

    static MiniFishData Mini(const std::string& id, std::vector<SkillEnum> ladder) {
        MiniFishData d;
        d.Id = id;
        d.Name = id;
        d.ListBonusSkills = std::move(ladder);
        return d;
    }

    // Makes a record whose name comes from its id. Without a minis argument the fish has no mini
    // fish.
    static FishBase WithSkills(int id, std::vector<SkillEnum> skills, std::vector<std::string> minis = {}) {
        FishBase b = Record(id, "fish" + std::to_string(id));
        b.FishData.Skills = std::move(skills);
        b.ListMiniFishId = std::move(minis);
        return b;
    }

    static bool Holds(const FishBehavior* f, SkillEnum s) {
        const auto& l = f->Data.FishData.Skills;
        return std::find(l.begin(), l.end(), s) != l.end();
    }

    // Where a fish's mouth is now.
    static engine::Vector2 MouthOf(FishBehavior* f) { return f->GetFishBody()->mouth->transform()->position(); }

    // Returns the objects of one type that are live now, or an empty list. Pools keep idle objects
    // switched off, and testing activeInHierarchy also leaves out those under an inactive parent.
    template <class T>
    static std::vector<T*> Active() {
        std::vector<T*> out;
        for (T* t : engine::FindObjectsOfType<T>())
            if (t->gameObject()->activeInHierarchy()) out.push_back(t);
        return out;
    }
};
