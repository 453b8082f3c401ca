/*
 * Fills the name tag and decides whether a flag or a crown stands beside the name. Init sets the
 * text, paints the flag and clears the rank; SetCrown on the tag then swaps flag for crown by rank
 * and hands the choice of crown to FishCrown. SetActive hides and shows the whole tag, using the
 * stored rank to know whether a crown belongs there. BuildTemplate wires up the objects these
 * methods expect.
 */
#include "match/fish/view/FishName.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "match/fish/view/FlagArt.h"
#include "framework/Utils/Pool.h"

namespace {
// Checks for an existing config manager, inactive ones included, before touching Instance().
// Without one, or when the lookup gives nothing, the country code itself is passed on for
// painting.
std::string FlagFor(const std::string& country) {
    if (!GameConfigManager::IsInstanceValid() && !engine::FindObjectOfType<GameConfigManager>(true)) return country;
    std::string flag = GameConfigManager::Instance()->FlagAssetsConfig.GetSpriteByCountryCode(country, "US");
    return flag.empty() ? country : flag;
}
} // namespace

void FishCrown::SetCrown(int rank) {
    for (size_t i = 0; i < crownList.size(); ++i)
        if (crownList[i]) crownList[i]->SetActive(static_cast<int>(i) == rank - 1);
}

void FishCrown::ReturnToPool() {
    if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
        transform()->SetParent(container, false);
    gameObject()->SetActive(false);
}

std::string FishName::GetMaxNameStr(const std::string& name, int length) {
    if (name.empty()) return "";
    size_t count = engine::ui::Utf8Length(name);
    if (static_cast<int>(count) < length) return name;
    // With length 15, a name of 14 code points stays whole and one of 20 becomes its first 13 plus
    // the dots. The max stops a length below 2 from wrapping to a huge size_t.
    return engine::ui::Utf8Prefix(name, static_cast<size_t>(std::max(0, length - 2))) + "...";
}

void FishName::Init(const std::string& displayName, const std::string& countryCode, bool) {
    country = countryCode;
    // Forgets the last owner's rank, or SetActive(true) would bring back that crown.
    rank = 0;
    if (NameText) NameText->SetText(GetMaxNameStr(displayName, MaxNameLength));
    if (FlagImage) {
        FlagImage->gameObject()->SetActive(!countryCode.empty());
        FlagArt::Paint(FlagImage.get(), FlagFor(countryCode));
    }
    if (fishCrown) fishCrown->gameObject()->SetActive(false);
    // the flag (or crown) sits just left of the name, whatever its length
    float half = NameText ? std::min(NameText->preferredWidth(), 220.f) * 0.5f : 0.f;
    if (FlagImage) engine::ui::RectOf(FlagImage.get())->SetAnchoredPosition({-half - 24, 0});
    if (fishCrown) engine::ui::RectOf(fishCrown.get())->SetAnchoredPosition({-half - 26, 4});
}

void FishName::SetCrown(int newRank) {
    rank = newRank;
    bool crowned = newRank <= 3;
    // Flag and crown share one spot, so showing one hides the other. Init turns the flag back on
    // for a tag that was crowned before.
    if (FlagImage) FlagImage->gameObject()->SetActive(!crowned);
    if (!fishCrown) return;
    fishCrown->gameObject()->SetActive(crowned);
    if (crowned) fishCrown->SetCrown(newRank);
}

void FishName::SetActive(bool isActive) {
    // Only the components are switched, so the flag object keeps the active state SetCrown gave it
    // and a crowned tag does not regain its flag.
    if (NameText) NameText->SetEnabled(isActive);
    FlagArt::SetEnabled(FlagImage.get(), isActive);
    // a crowned fish that leaves the screen takes its crown along
    if (fishCrown) fishCrown->gameObject()->SetActive(isActive && rank >= 1 && rank <= 3);
}

engine::GameObject* FishName::BuildTemplate(engine::Transform* parent) {
    using namespace engine::ui;
    engine::GameObject* root = CreateUIObject("playerName", parent);
    RectOf(root)->SetSizeDelta({260, 44});
    auto* tag = root->AddComponent<FishName>();

    engine::GameObject* flag = CreateUIObject("Flag", root->transform());
    RectOf(flag)->SetSizeDelta({34, 24});
    // A starting place only; Init moves the flag and the crown to fit the name.
    RectOf(flag)->SetAnchoredPosition({-112, 0});
    tag->FlagImage.Reset(flag->AddComponent<Image>());
    tag->FlagImage->raycastTarget = false;

    // gold, silver and bronze crowns in the flag's place
    engine::GameObject* crowns = CreateUIObject("Crown", root->transform(), false);
    RectOf(crowns)->SetAnchoredPosition({-112, 4});
    auto* crown = crowns->AddComponent<FishCrown>();
    const engine::Color tones[] = {engine::Color(1, 0.84f, 0.2f), engine::Color(0.82f, 0.85f, 0.9f),
                                   engine::Color(0.85f, 0.55f, 0.3f)};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* c = CreateUIObject("Crown" + std::to_string(i + 1), crowns->transform(), false);
        // Lower ranks get smaller bands: 40 by 16, 37 by 15, then 34 by 14.
        RectOf(c)->SetSizeDelta({40 - 3.f * i, 16 - 1.f * i});
        auto* img = c->AddComponent<Image>();
        img->color = tones[i];
        img->raycastTarget = false;
        for (int k = -1; k <= 1; ++k) { // three points over the band
            engine::GameObject* tip = CreateUIObject("Point", c->transform());
            RectOf(tip)->SetSizeDelta({9, 12});
            RectOf(tip)->SetAnchoredPosition({14.f * k, 13});
            auto* t = tip->AddComponent<Image>();
            t->color = tones[i];
            t->raycastTarget = false;
        }
        // Appended in rank order, which FishCrown::SetCrown relies on when it maps rank to index.
        crown->crownList.emplace_back(c);
    }
    tag->fishCrown.Reset(crown);

    engine::GameObject* text = CreateUIObject("Name", root->transform());
    RectOf(text)->SetSizeDelta({220, 44});
    RectOf(text)->SetAnchoredPosition({0, 0});
    auto* t = text->AddComponent<Text>();
    t->fontSize = 26;
    t->color = engine::Color::white();
    tag->NameText.Reset(t);
    return root;
}
