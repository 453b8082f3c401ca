/*
 * Builds the bot object from parts. Register gives the engine a builder under the template's name,
 * and each build creates the object, adds its BotController and hands both to AddParts, which
 * attaches the view, a detection circle on a child object and three text labels. The bot component
 * must exist before AddParts runs, because the labels are stored on it.
 */
#include "match/bots/BotTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "match/bots/BotController.h"
#include "match/fish/view/FishRenderer.h"
#include "services/localization/LocalizedEvents.h"

namespace {
engine::TextMesh* Label(engine::GameObject* parent, const char* name, float y, int fontSize, bool active) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition({0, y, 0});
    auto* text = go->AddComponent<engine::TextMesh>();
    text->fontSize = fontSize;
    text->characterSize = 0.1f;
    text->sortingOrder = 40;
    go->AddComponent<Korvalkit::Services::LocalizedTMPFontEvent>()->text.Reset(text); // the language's face
    go->SetActive(active);
    return text;
}

engine::GameObject* Build(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(BotTemplate::Name, parent, false);
    BotTemplate::AddParts(go, go->AddComponent<BotController>());
    return go;
}
} // namespace

void BotTemplate::AddParts(engine::GameObject* go, BotController* bot) {
    FishRenderer::AddTo(go);
    engine::GameObject* detect = engine::GameObject::Create("Detection", go->transform());
    detect->tag = "Fish";
    detect->layer = engine::LayerMask::NameToLayer("Fish");
    auto* circle = detect->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(BotTemplate::DetectionRadius);
    // A trigger reports overlaps without pushing other bodies away.
    circle->SetIsTrigger(true);
    // The number over the fish is the view's points tag; this label keeps the coloured text for it.
    bot->scalePointText = Label(go, "ScalePoint", -1.1f, 14, false);
    bot->enegeryDebug = Label(go, "EnergyDebug", 1.6f, 10, false);
    bot->statusDebug = Label(go, "StatusDebug", 2.0f, 10, false);
}

void BotTemplate::Register() {
    // The check makes repeated calls harmless: a name already registered keeps its builder.
    if (!engine::HasTemplate(Name)) engine::RegisterTemplate(Name, Build);
}
