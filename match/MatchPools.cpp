/*
 * Builds the object pools a match draws from, driven by one table of rows. Table holds the rows
 * for the whole run, AddRows extends it, and Ensure turns the rows the pool manager lacks into
 * pools. Rows added after Ensure has run get their pools only at the next Ensure call, so a mode
 * must add its rows first.
 */
#include "match/MatchPools.h"

#include "engine/core/Debug.h"
#include "framework/Utils/Pool.h"

namespace {
// The static sits inside a function, so it is built at the first call and can be used by code that
// runs before main. Rows hands it out read-only; AddRows is the writer.
std::vector<MatchPoolRow>& Table() {
    static std::vector<MatchPoolRow> rows = {
        // fish view
        {"playerName", "playerName", 12, true},
        {"playerLevel", "playerLevel", 12, true},
        {"BittenEffect", "BittenEffect", 4, true},
        // bots
        {"bot", "bot", 20, true},
        // pick-ups
        {"energy", "EnergyCollectable", 40, true},
        {"BonusEnergy", "BonusEnergy", 60, true},
        {"CollectableBullet", "CollectableBullet", 6, true},
        {"Magnet", "Magnet", 1, true},
        {"coin_collect", "coin_collect", 6, true},
        {"coin_chest", "coin_chest", 1, true},
        // remains and feathers
        {"fishMeat1", "fishMeat1", 8, true},
        {"fishMeat2", "fishMeat2", 8, true},
        {"fishMeat3", "fishMeat3", 8, true},
        {"sharkBone", "sharkBone", 3, true},
        {"redBossBone", "redBossBone", 1, true},
        {"FeatherFloating", "FeatherFloating", 4, true},
        // skill objects and shots
        {"dartFloating", "dartFloating", 8, true},
        {"dartForward", "dartForward", 4, true},
        {"dartEffectShoot", "dartEffectShoot", 4, true},
        {"inkFloating", "inkFloating", 4, true},
        {"chillyWaveFloating", "chillyWaveFloating", 4, true},
        {"trailBuffSpeedFloating", "trailBuffSpeedFloating", 8, true},
        {"trailBuffSpeed", "trailBuffSpeed", 2, true},
        {"vacuumAlgae", "vacuumAlgae", 2, true},
        {"frontShield", "frontShield", 2, true},
        {"fish_golden_bullet", "fish_golden_bullet", 6, true},
        {"Bullet", "Bullet", 6, true},
        // bosses and their challenges
        {"boss", "boss", 1, true},
        {"minigame1_item", "minigame1_item", 5, true},
        {"minigame3_item", "minigame3_item", 3, true},
        {"minigame4_item1", "minigame4_item1", 1, true},
        {"minigame4_item2", "minigame4_item2", 1, true},
    };
    return rows;
}
} // namespace

const std::vector<MatchPoolRow>& MatchPools::Rows() { return Table(); }

void MatchPools::AddRows(const std::vector<MatchPoolRow>& rows) {
    for (const auto& row : rows) {
        bool listed = false;
        // The table is searched afresh for each new row, so a name that occurs twice within the
        // argument is also added once. A new "coin_chest" row of size 5 is dropped and the listed
        // size 1 stays.
        for (const auto& r : Table()) listed = listed || r.name == row.name;
        if (!listed) Table().push_back(row);
    }
}

int MatchPools::Ensure() {
    PoolManager* pm = PoolManager::instance.get();
    if (!pm) pm = engine::FindObjectOfType<PoolManager>(true);
    if (!pm) {
        engine::Debug::LogWarning("[MatchPools] no pool manager; the match pools are left out");
        return 0;
    }
    // The manager is set up before its dictionary is read below to find the missing pools.
    if (!pm->isInited) pm->Init();
    std::vector<Pool> missing;
    for (const auto& row : Rows()) {
        // The pool is looked up by its own name and the template by templateName, which may
        // differ: pool "energy" is made from "EnergyCollectable".
        if (pm->poolsDictionary.count(row.name)) continue;
        if (!engine::HasTemplate(row.templateName)) {
            engine::Debug::LogWarning("[MatchPools] template '" + row.templateName + "' is not registered; no pool \"" +
                                      row.name + "\"");
            continue;
        }
        Pool p;
        p.name = row.name;
        p.objectToPool = row.templateName;
        p.poolType = PoolType::Single;
        p.poolSize = row.size;
        p.willGrow = row.grow;
        missing.push_back(std::move(p));
    }
    pm->AddPools(missing);
    return static_cast<int>(missing.size());
}
