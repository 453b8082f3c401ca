/*
 * Links each pick-up's template name to the function that builds it. Most builders belong to the
 * pick-up's own class; the bullet is a plain Collectable with a type set on it, so its builder
 * lives here.
 */
#include "match/arena/PickupTemplates.h"

#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "match/arena/BonusEnergy.h"
#include "match/arena/CoinChestCollect.h"
#include "match/arena/CoinCollect.h"
#include "match/arena/Magnet.h"
#include "match/arena/SushiCollect.h"

namespace {
engine::GameObject* BulletTemplate(engine::Transform* parent) {
    engine::GameObject* go = Collectable::CreatePickupObject("CollectableBullet", parent, 0.3f);
    auto* shell = go->AddComponent<engine::SpriteRenderer>();
    shell->sprite = engine::Sprite::RoundedRect(0.26f, 0.5f, 0.12f);
    shell->SetColor(engine::Color(0.95f, 0.75f, 0.2f));
    shell->sortingOrder = 3;
    go->AddComponent<Collectable>()->myCollectType = Collectable::TypeCollect::bullet;
    return go;
}
} // namespace

// Functions are handed over, not finished objects. The bullet has no TEMPLATE constant, so its
// name is a literal that must be changed here and wherever it is requested.
void PickupTemplates::Register() {
    engine::RegisterTemplate(BonusEnergy::TEMPLATE, BonusEnergy::BuildTemplate);
    engine::RegisterTemplate("CollectableBullet", BulletTemplate);
    engine::RegisterTemplate(CoinCollect::TEMPLATE, CoinCollect::BuildTemplate);
    engine::RegisterTemplate(CoinChestCollect::TEMPLATE, CoinChestCollect::BuildTemplate);
    engine::RegisterTemplate(Magnet::TEMPLATE, Magnet::BuildTemplate);
    engine::RegisterTemplate(SushiCollect::TEMPLATE, SushiCollect::BuildTemplate);
}
