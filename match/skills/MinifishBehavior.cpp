/*
 * Keeps a companion fish swimming near its parent and builds the templates and pools such fish
 * come from. Init and NewParent both attach it through UpdateParentData, which changes the
 * parent's skills and assigns the index, and then RefreshAnglePos, which turns that index into a
 * place in the formation. Update steers toward that place, or toward random points near a dead
 * parent, and does nothing until Init has succeeded. RegisterTemplates has to run before
 * EnsurePools, which skips names without a template.
 */
#include "match/skills/MinifishBehavior.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishBody.h"
#include "match/skills/Shots.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// A triangle wave between 0 and `l`.
float Wave(float u, float l) { return l - std::abs(std::fmod(u, 2 * l) - l); }

// Turns `from` toward `to` (degrees) by at most `step`, the shorter way round.
float TurnToward(float from, float to, float step) {
    // The difference is folded into -180 to 180. From 350 to 10 it is -340, which becomes 20, so a
    // step of 5 gives 355 instead of turning back through 180.
    float diff = std::fmod(to - from, 360.f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    if (std::abs(diff) <= step) return to;
    return from + (diff > 0 ? step : -step);
}
} // namespace

bool MinifishBehavior::Init(FishBehavior* newParent, const std::string& id) {
    parent = newParent;
    // The record is looked up just once per object. A reused object keeps its first record
    // whatever id is passed, which fits a pool that holds one kind.
    if (!Data) {
        MiniFishData* record = GameConfigManager::Instance()->FishDataConfig.GetMiniFishById(id);
        if (!record) {
            engine::Debug::LogWarning("[Minifish] no mini fish \"" + id + "\"; it stays out");
            parent = nullptr;
            return false;
        }
        Data = *record;
    }
    if (engine::Transform* root = Root.get()) {
        root->SetLocalEulerZ(0);
        rootAngles = Vector3(0, 0, 0);
    }
    rendererAngles = Vector3(0, 0, 90);
    if (GameObject* body = FishBody.get()) body->transform()->SetLocalEulerZ(90);
    // UpdateParentData must run first because it sets the index that RefreshAnglePos reads. The
    // other way round, the fish would take the place of its old index.
    UpdateParentData();
    RefreshAnglePos();
    isInit = true;
    return true;
}

void MinifishBehavior::NewParent(FishBehavior* newParent) {
    parent = newParent;
    UpdateParentData();
    RefreshAnglePos();
}

void MinifishBehavior::UpdateParentData() {
    FishBehavior* p = parent.get();
    if (!p || !Data) return;
    const auto& ladder = Data->ListBonusSkills;
    auto& skills = p->Data.FishData.Skills;
    int last = static_cast<int>(ladder.size()) - 1;
    int found = -1;
    // The ladder runs from weakest to strongest, and the search stops at the lowest rung the
    // parent has. With a ladder A, B, C, a parent without any of them gains A, one with A has it
    // replaced by B, and one with just C stays as it is.
    for (int i = 0; i <= last && found < 0; ++i)
        if (std::find(skills.begin(), skills.end(), ladder[i]) != skills.end()) found = i;
    if (found >= 0 && found == last) {
        engine::Debug::Log("Is max level = " + std::to_string(found) + " ?= " + std::to_string(last));
    } else if (found >= 0) {
        skills.erase(std::find(skills.begin(), skills.end(), ladder[found]));
        skills.push_back(ladder[found + 1]);
    } else if (!ladder.empty()) {
        skills.push_back(ladder[0]);
    }
    // The size is read before the fish is appended, so the index equals the number of companions
    // already in the list, starting at 0.
    index = static_cast<int>(p->ListMiniFish.size());
    p->ListMiniFish.emplace_back(this);
}

void MinifishBehavior::RefreshAnglePos() {
    static constexpr float kAngles[3] = {-60, 0, 60};
    static constexpr float kLag[3] = {0.2f, 0.4f, 0.2f};
    int slot = index % 3;
    offsetAngle = kAngles[slot];
    // Each group of three follows more slowly than the one before, and the middle place lags most.
    // Index 0 gives -60 degrees and 0.5 s; index 4 gives slot 1, 0 degrees and 2 * 0.3 + 0.4 = 1.0
    // s.
    smoothTime = static_cast<float>(index / 3 + 1) * 0.3f + kLag[slot];
}

void MinifishBehavior::StopUpdate() {
    isInit = false;
    parent = nullptr;
}

void MinifishBehavior::Update() {
    FishBehavior* p = parent.get();
    if (!isInit || !p) return;
    float dt = engine::Time::deltaTime();
    Vector3 here = transform()->position();
    Vector2 target;
    if (p->isDead) {
        Vector2 pos(here.x, here.y);
        // A zero RandomPos means no point has been picked yet. A new one, within 1 unit of the
        // dead parent, is drawn at the start and whenever the fish comes within 0.2 of the last.
        if (RandomPos.sqrMagnitude() == 0 || Vector2::Distance(pos, RandomPos) < 0.2f)
            RandomPos = p->CurPosition() + engine::Random::insideUnitCircle();
        target = RandomPos;
    } else {
        Vector2 v = Utils::Rotate(p->CurDirection, offsetAngle);
        float t = engine::Time::time();
        Vector2 at = p->CurPosition();
        // The base point lies 1.5 units behind the parent along the rotated direction. The waves
        // add 0 to 1 in x and -1.5 to 1.5 in y, so for a parent at the origin heading along +x
        // with no offset angle, the target moves between -1.5 and -0.5 in x.
        target = Vector2(at.x - 1.5f * v.x + Wave(t, 1), at.y - 1.5f * v.y + Wave(2 * t, 3) - 1.5f);
    }
    Vector3 next = engine::Mathf::SmoothDamp(here, Vector3(target.x, target.y, 0), velocity, smoothTime, dt);
    transform()->SetPosition(next);

    // The heading is taken from the new position, so the fish faces the way it still has to go.
    Vector2 d = Vector2(target.x - next.x, target.y - next.y).normalized();
    float a = Utils::ToAngle(d);
    rootAngles.z = TurnToward(rootAngles.z, a, GameConfigManager::Instance()->GamePlayConfig.RotateSpeed * dt);
    if (engine::Transform* root = Root.get()) root->SetLocalEulerZ(rootAngles.z);
    rendererAngles.y = rootAngles.z > 0 && rootAngles.z < 180 ? 180 : 0;
    if (GameObject* body = FishBody.get()) {
        // A y turn of 180 draws as a flip of x.
        Vector3 s = body->transform()->localScale();
        // Taking abs first keeps the sign from toggling on successive frames and preserves the
        // size of the scale.
        s.x = std::abs(s.x) * (rendererAngles.y == 180 ? -1.f : 1.f);
        body->transform()->SetLocalScale(s);
    }
}

// ---- templates and pools ----

void MinifishBehavior::RegisterTemplates(const std::vector<MiniFishData>& minifish) {
    int n = 0;
    for (const MiniFishData& data : minifish) {
        std::string name = data.Id + POOL_SUFFIX;
        bool robot = data.Id.find("robot") != std::string::npos;
        static const engine::Color kColors[6] = {{0.55f, 0.85f, 1, 1}, {1, 0.85f, 0.3f, 1}, {0.6f, 0.6f, 0.7f, 1},
                                                 {0.85f, 0.95f, 1, 1}, {1, 0.6f, 0.5f, 1},  {0.9f, 0.7f, 1, 1}};
        // Colours follow list order and repeat after six, so the seventh mini fish looks like the
        // first.
        engine::Color color = kColors[n++ % 6];
        // The values are captured by copy because the factory runs later, when the loop's
        // variables are gone.
        engine::RegisterTemplate(name, [name, robot, color](engine::Transform* parent) {
            GameObject* go = GameObject::Create(name, parent, false);
            auto* mini = go->AddComponent<MinifishBehavior>();
            GameObject* root = GameObject::Create("Root", go->transform());
            GameObject* body = GameObject::Create("FishBody", root->transform());
            auto* sprite = body->AddComponent<engine::SpriteRenderer>();
            sprite->sprite = engine::Sprite::Fish(0.9f, 0.5f);
            sprite->SetColor(color);
            sprite->sortingOrder = 8;
            mini->Root = root->transform();
            mini->FishBody = body;
            if (robot) {
                auto* gun = body->AddComponent<RobotFish>();
                // The leading :: is needed because the member FishBody hides the class of the same
                // name here.
                gun->fishBody = body->AddComponent<::FishBody>();
                GameObject* muzzle = GameObject::Create("Muzzle", body->transform());
                muzzle->transform()->SetLocalPosition(Vector3(0.5f, 0, 0));
                gun->spawnBulletPoints.emplace_back(muzzle->transform());
                // The flash is added in the same order as its muzzle, since RobotFish::Shoot pairs
                // the two lists by index.
                gun->effectShoot.emplace_back(Bullet::BuildMuzzleFlash(muzzle, engine::Color(0.5f, 0.95f, 1, 1)));
            }
            return go;
        });
    }
}

int MinifishBehavior::EnsurePools(const std::vector<MiniFishData>& minifish) {
    PoolManager* pm = PoolManager::instance.get();
    if (!pm) return 0;
    if (!pm->isInited) pm->Init();
    std::vector<Pool> missing;
    for (const MiniFishData& data : minifish) {
        std::string name = data.Id + POOL_SUFFIX;
        // Names that already have a pool are skipped, so a second call adds nothing for them.
        if (pm->poolsDictionary.count(name) || !engine::HasTemplate(name)) continue;
        Pool p;
        p.name = name;
        p.objectToPool = name;
        p.poolSize = 2;
        p.willGrow = true;
        missing.push_back(std::move(p));
    }
    pm->AddPools(missing);
    return static_cast<int>(missing.size());
}
