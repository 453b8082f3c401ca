#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
}

// The points tag over a fish.
class FishLevel : public engine::Component {
public:
    engine::Ref<engine::ui::Text> levelText;
    int curLevel = 0;  // the number shown: the fish's points truncated
    bool isPlayer = false, isBoss = false;

    void Init(int level, bool isPlayer, bool isBoss);
    // Sets the number and recolours.
    void UpdateLevel(int level);
    // Writes `curLevel` into the text.
    void RefreshColor();
    void SetActive(bool isActive);
    bool WantsUpdates() const override { return false; }

    // Grouped digits, no decimals: 12345 -> "12,345".
    static std::string FormatPoints(int value);
    // Builds the "playerLevel" template.
    static engine::GameObject* BuildTemplate(engine::Transform* parent);
};
