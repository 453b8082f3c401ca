#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "match/goldenfish/GoldenFish.h"

namespace engine::ui {
class Text;
class UIVisualState;
} // namespace engine::ui
class PlayerController;

// The points tag over a fish: green when the player can eat it, red when it can eat the player.
// A tag of another fish follows the player's points only while it is enabled; its handler holds a
// weak handle to the tag, so a returned or destroyed tag is never called.
class FishLevel : public engine::Component {
public:
    static inline const char* GREEN = "<color=#34eb3a>";
    static inline const char* RED = "<color=#eb4034>";

    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::UIVisualState> boosterVS; // one look per booster value
    int curLevel = 0;                                 // the number shown: the fish's points truncated
    bool isPlayer = false, isBoss = false;

    void Init(int level, bool isPlayer, bool isBoss);
    // Sets the number and recolours.
    void UpdateLevel(int level);
    void RefreshColor();
    void ActiveBooster(bool active, GoldenFish::GoldenFishBooster booster);
    void DoHitBulletEffect();
    void SetActive(bool isActive);
    bool WantsUpdates() const override { return false; }
    void OnDisable() override;

    // Grouped digits, no decimals: 12345 -> "12,345".
    static std::string FormatPoints(int value);
    // Builds the "playerLevel" template.
    static engine::GameObject* BuildTemplate(engine::Transform* parent);

private:
    void Unsubscribe();
    engine::Ref<PlayerController> followed;
    int connection = 0;
};
