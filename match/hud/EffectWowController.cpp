/*
 * Answers a kill combo with one particle effect and one numbered sound: UpdateCombo lets
 * EffectIndex pick the entry to show, hides the others, and passes the same combo and list size to
 * ComboSoundName.
 */
#include "match/hud/EffectWowController.h"

#include "data/config/Constants.h"
#include "engine/core/Math.h"
#include "services/audio/AudioController.h"

void EffectWowController::OnEnable() {
    for (auto& effect : listWowEffect)
        if (effect) effect->gameObject()->SetActive(false);
}

// With 4 effects, combos 2, 3 and 5 give 0, 1 and 3, and a combo of 9 stays on 3.
int EffectWowController::EffectIndex(int countCombo, int effectCount) {
    if (effectCount <= 0) return -1;
    return engine::Mathf::Clamp(countCombo - 2, 0, effectCount - 1);
}

std::string EffectWowController::ComboSoundName(int countCombo, int effectCount) {
    // With no effects authored the sound still follows the rule, from index 0.
    int i = effectCount <= 0 ? 0 : EffectIndex(countCombo, effectCount);
    return SoundName::Combo + std::to_string(i + 2);
}

void EffectWowController::UpdateCombo(int countCombo) {
    if (countCombo == 1) return;
    int count = static_cast<int>(listWowEffect.size());
    int shown = EffectIndex(countCombo, count);
    for (int i = 0; i < count; ++i) {
        engine::ParticleSystem* effect = listWowEffect[static_cast<size_t>(i)].get();
        // An empty slot is skipped but keeps its index, so the later effects still match their
        // combos.
        if (!effect) continue;
        if (i == shown) {
            effect->gameObject()->SetActive(true);
            effect->Simulate(0, true, true);
            effect->Play(true);
        } else {
            effect->gameObject()->SetActive(false);
        }
    }
    Korvalkit::Services::AudioController::Instance()->PlaySFX(ComboSoundName(countCombo, count));
}
