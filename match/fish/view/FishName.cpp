#include "match/fish/view/FishName.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {
// Until flags are drawn, a country reads as a steady colour of its own.
engine::Color FlagColor(const std::string& country) {
    unsigned h = 2166136261u;
    for (unsigned char c : country) h = (h ^ c) * 16777619u;
    return engine::Color::FromBytes(static_cast<uint8_t>(90 + h % 160), static_cast<uint8_t>(90 + (h >> 8) % 160),
                                    static_cast<uint8_t>(90 + (h >> 16) % 160));
}
} // namespace

void FishName::Init(const std::string& name, const std::string& countryCode, bool) {
    country = countryCode;
    rank = 0;
    if (NameText) NameText->SetText(name);
    if (FlagImage) {
        FlagImage->gameObject()->SetActive(!countryCode.empty());
        FlagImage->color = FlagColor(countryCode);
    }
}

void FishName::SetCrown(int newRank) { rank = newRank; }

void FishName::SetActive(bool isActive) {
    if (NameText) NameText->SetEnabled(isActive);
    if (FlagImage) FlagImage->SetEnabled(isActive);
}

engine::GameObject* FishName::BuildTemplate(engine::Transform* parent) {
    using namespace engine::ui;
    engine::GameObject* root = CreateUIObject("playerName", parent);
    RectOf(root)->SetSizeDelta({260, 44});
    auto* tag = root->AddComponent<FishName>();

    engine::GameObject* flag = CreateUIObject("Flag", root->transform());
    RectOf(flag)->SetSizeDelta({34, 24});
    RectOf(flag)->SetAnchoredPosition({-112, 0});
    tag->FlagImage.Reset(flag->AddComponent<Image>());
    tag->FlagImage->raycastTarget = false;

    engine::GameObject* text = CreateUIObject("Name", root->transform());
    RectOf(text)->SetSizeDelta({220, 44});
    RectOf(text)->SetAnchoredPosition({16, 0});
    auto* t = text->AddComponent<Text>();
    t->fontSize = 26;
    t->color = engine::Color::white();
    tag->NameText.Reset(t);
    return root;
}
