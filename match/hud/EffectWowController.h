#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"

// The HUD's combo effect: one particle effect per combo step and a numbered combo sound.
class EffectWowController : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> listWowEffect;

    void OnEnable() override;
    // After a kill: a combo of 1 does nothing; otherwise shows effect countCombo − 2 (clamped)
    // and plays "Combo" + (index + 2).
    void UpdateCombo(int countCombo);

    // The index shown for a combo, −1 when there is nothing to show.
    static int EffectIndex(int countCombo, int effectCount);
    static std::string ComboSoundName(int countCombo, int effectCount);
    bool WantsUpdates() const override { return false; }
};

// Set-up marker of the endless mode; it has no behaviour of its own.
class EffectEndlessController : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
};
