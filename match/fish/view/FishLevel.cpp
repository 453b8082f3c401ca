#include "match/fish/view/FishLevel.h"

#include <cstdlib>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

std::string FishLevel::FormatPoints(int value) {
    std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void FishLevel::Init(int level, bool player, bool boss) {
    isPlayer = player;
    isBoss = boss;
    curLevel = level;
    RefreshColor();
}

void FishLevel::UpdateLevel(int level) {
    curLevel = level;
    RefreshColor();
}

void FishLevel::RefreshColor() {
    if (levelText) levelText->SetText(FormatPoints(curLevel));
}

void FishLevel::SetActive(bool isActive) {
    if (levelText) levelText->SetEnabled(isActive);
}

engine::GameObject* FishLevel::BuildTemplate(engine::Transform* parent) {
    using namespace engine::ui;
    engine::GameObject* root = CreateUIObject("playerLevel", parent);
    RectOf(root)->SetSizeDelta({200, 40});
    auto* tag = root->AddComponent<FishLevel>();
    auto* t = root->AddComponent<Text>();
    t->fontSize = 28;
    t->color = engine::Color::white();
    tag->levelText.Reset(t);
    return root;
}
