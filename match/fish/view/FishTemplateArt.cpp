/*
 * Turns colour texts into a five-colour palette and creates the sprites, particle emitters and
 * looping curves from which templates are put together. The builders attach what they make to the
 * given object and return the new component, which callers go on to adjust. No state is kept
 * between calls.
 */
#include "match/fish/view/FishTemplateArt.h"

#include "match/fish/view/DontOverrideSortOrder.h"

namespace fishart {

engine::Color ParseColor(const std::string& html, engine::Color fallback) {
    engine::Color c;
    return engine::Color::TryParseHtml(html, c) ? c : fallback;
}

// The other three shades are mixed from the two given ones. A body channel of 0.2 becomes 0.56 in
// the belly (45% toward white) and 0.14 in the dark shade (30% toward black).
Palette PaletteOf(const std::string& bodyColor, const std::string& accentColor) {
    Palette p;
    p.body = ParseColor(bodyColor, engine::Color::white());
    p.accent = ParseColor(accentColor, engine::Color::black());
    p.belly = engine::Color::Lerp(p.body, engine::Color::white(), 0.45f);
    p.dark = engine::Color::Lerp(p.body, engine::Color::black(), 0.3f);
    p.light = engine::Color::Lerp(p.accent, engine::Color::white(), 0.35f);
    return p;
}

engine::SpriteRenderer* AddSprite(engine::GameObject* parent, const std::string& name,
                                  std::shared_ptr<engine::Sprite> sprite, engine::Color color, int order,
                                  engine::Vector2 pos, bool fixedOrder) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition({pos.x, pos.y, 0});
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->SetColor(color);
    sr->sortingOrder = order;
    // A marker component: without it the sprite takes part when the body's orders are reassigned.
    if (fixedOrder) go->AddComponent<DontOverrideSortOrder>();
    return sr;
}

engine::ParticleSystem* AddParticlesOn(engine::GameObject* go, engine::Color color, int order) {
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    auto* r = go->GetComponent<engine::ParticleSystemRenderer>();
    // The renderer may already be there once the particle system is added, so a second one is
    // avoided.
    if (!r) r = go->AddComponent<engine::ParticleSystemRenderer>();
    r->sortingOrder = order;
    ps->main.startColor = color;
    ps->main.startLifetime = 0.8f;
    ps->main.startSpeed = 0.5f;
    ps->main.startSize = 0.1f;
    // Particles stay where they were emitted, so a moving fish leaves them behind as a trail.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->main.scalingMode = engine::ParticleSystemScalingMode::Hierarchy;
    ps->main.maxParticles = 120;
    ps->shape.radius = 0.1f;
    ps->emission.rateOverTime = 10;
    return ps;
}

engine::ParticleSystem* AddParticles(engine::GameObject* parent, const std::string& name, engine::Vector2 pos,
                                     engine::Color color, int order) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition({pos.x, pos.y, 0});
    return AddParticlesOn(go, color, order);
}

// The first and last keys are equal, so the loop has no jump, and the zero tangents ease each
// turning point. Wave(1.6, 0, 0.035) peaks at 0.8 seconds.
engine::AnimationCurve Wave(float period, float a, float b) {
    return engine::AnimationCurve({{0, a, 0, 0}, {period * 0.5f, b, 0, 0}, {period, a, 0, 0}});
}

} // namespace fishart
