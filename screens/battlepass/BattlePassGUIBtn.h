#pragma once
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

// The way into the battle pass from the home and end-of-match screens; shown only while the pass
// is on, its face only once the tutorial matches are played.
class BattlePassGUIBtn : public engine::Component {
public:
    bool isHome = true;
    engine::Ref<engine::Animator> anim;

    void OnEnable() override;
    void OpenBattlePass();
    bool WantsUpdates() const override { return false; }

private:
    engine::Routine IdleAnimation();
    engine::RoutineId animRoutine_ = 0;
};
