#pragma once
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"

// Small builders shared by the procedural fish, hat and trail templates.
namespace fishart {

struct Palette {
    engine::Color body, accent, belly, dark, light;
};
// From "#RRGGBB" texts; a malformed colour falls back to white (body) or black (accent).
Palette PaletteOf(const std::string& bodyColor, const std::string& accentColor);
engine::Color ParseColor(const std::string& html, engine::Color fallback);

// A sprite on a new child at `pos`; `fixedOrder` keeps its order out of the body's re-sorting.
engine::SpriteRenderer* AddSprite(engine::GameObject* parent, const std::string& name,
                                  std::shared_ptr<engine::Sprite> sprite, engine::Color color, int order,
                                  engine::Vector2 pos, bool fixedOrder = false);
// A looping world-space emitter on a new child, or on `go` itself.
engine::ParticleSystem* AddParticles(engine::GameObject* parent, const std::string& name, engine::Vector2 pos,
                                     engine::Color color, int order);
engine::ParticleSystem* AddParticlesOn(engine::GameObject* go, engine::Color color, int order);
// A smooth loop from `a` to `b` and back over `period` seconds.
engine::AnimationCurve Wave(float period, float a, float b);

} // namespace fishart
