#pragma once

// The "bot" template: the fish entity with its view, a detection circle tagged "Fish" on the
// "Fish" layer, the scale-point label and the two debug labels.
namespace engine {
class GameObject;
}
class BotController;

namespace BotTemplate {
constexpr const char* Name = "bot";
constexpr float DetectionRadius = 0.8f;
void Register();
// The bot's view, detection circle and labels on `go`, whose bot component is `bot`.
void AddParts(engine::GameObject* go, BotController* bot);
} // namespace BotTemplate
