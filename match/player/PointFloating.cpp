/*
 * Builds a text object once and replays one rise-and-fade tween on it. Create makes the text and
 * the floater together, and each Init stops the last run before starting the next.
 */
#include "match/player/PointFloating.h"

#include <string>

#include "engine/render/Renderers.h"
#include "services/localization/LocalizedEvents.h"

void PointFloating::Init(int numberPoint, engine::Vector3 localPosition, engine::Color color) {
    // Left running, the old tween would go on moving and fading the same text against the new one.
    mSequence.Kill();
    engine::TextMesh* text = mPoint.get();
    if (!text) return;
    text->text = "+ " + std::to_string(numberPoint);
    // The caller's alpha is ignored, so the fade starts from fully opaque.
    color.a = 1;
    text->SetColor(color);
    engine::Transform* tf = transform();
    tf->SetLocalPosition(localPosition);
    engine::Sequence rise;
    rise.Append(engine::Tween::LocalMoveY(tf, localPosition.y + RiseDistance, Duration).SetEase(engine::Ease::InExpo));
    rise.Join(engine::Tween::Fade(text, 0.f, Duration).SetEase(engine::Ease::InExpo));
    rise.SetTarget(tf).SetLink(gameObject());
    rise.Play();
    mSequence = rise;
}

PointFloating* PointFloating::Create(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("PlayerPointWhenKill", parent);
    auto* text = go->AddComponent<engine::TextMesh>();
    text->fontSize = 40;
    text->characterSize = 0.1f;
    text->sortingOrder = 950;
    // Zero alpha keeps the text invisible until the first Init.
    text->SetColor(engine::Color(1, 1, 1, 0));
    go->AddComponent<Korvalkit::Services::LocalizedTMPFontEvent>()->text.Reset(text); // the language's face
    auto* floater = go->AddComponent<PointFloating>();
    floater->mPoint.Reset(text);
    return floater;
}
