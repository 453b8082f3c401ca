/*
 * Components that pick between two looks inside OnEnable, asking GameService at that moment. A
 * switch that changes while an object stays enabled therefore shows only after its next enable.
 */
#include "screens/map/IosSwaps.h"

#include "match/app/GameService.h"

namespace {
// Each set is active exactly when its side of the switch is the current one.
void ShowSide(const std::vector<engine::Ref<engine::GameObject>>& normal,
              const std::vector<engine::Ref<engine::GameObject>>& swap) {
    bool ios = GameService::IosVersion();
    for (const auto& go : normal)
        if (go) go->SetActive(!ios);
    // Runs second, so an object listed in both sets ends up following the swap side.
    for (const auto& go : swap)
        if (go) go->SetActive(ios);
}
} // namespace

void ChoseFishIOS_Skin::OnEnable() {
    if (state) state->SetState(GameService::IosVersion() ? 1 : 0, true);
}

void IosSkinBgChange::OnEnable() {
    bool ios = GameService::IosVersion();
    if (img) img->sprite = ios ? swap : normal;
    if (!ios) return;
    for (const auto& go : disableObjects)
        if (go) go->SetActive(false);
}

void MapOceanIOS::OnEnable() { ShowSide(normalOcean, swapOcean); }
void MermaidIOS::OnEnable() { ShowSide(normal, swap); }

bool DeactiveOnIOS::ShouldDeactive() const { return GameService::IosVersion(); }
