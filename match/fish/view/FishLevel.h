#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Text;
}

// The points tag over a fish.
class FishLevel : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txtLevel;
    int curLevel = 0;

    void Init(int level, bool isPlayer, bool isBoss);
    // Writes `curLevel` into the text.
    void UpdateLevel();
    void RefreshColor();
    void SetActive(bool isActive);
    bool IsPlayer() const { return isPlayer; }
    bool IsBoss() const { return isBoss; }
    bool WantsUpdates() const override { return false; }

    // Builds the "playerLevel" template.
    static engine::GameObject* BuildTemplate(engine::Transform* parent);

private:
    bool isPlayer = false, isBoss = false;
};
