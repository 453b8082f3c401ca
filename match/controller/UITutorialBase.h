#pragma once
#include <functional>

#include "engine/core/GameObject.h"

class GamePlayManager;
class FadingJoystick;

// Base of the tutorial overlays of a match. The controller hands an overlay itself and the
// callback (isFinishFinalStep, isPauseGame) the overlay calls as its steps go by.
class UITutorialBase : public engine::Component {
public:
    using FinishCallback = std::function<void(bool isFinishFinalStep, bool isPauseGame)>;

    virtual void Init(GamePlayManager* gamePlayManager, FinishCallback onFinish);
    // The overlay's own stick, which steers the player while the tutorial runs; may be none.
    virtual FadingJoystick* Joystick() const { return joystick.get(); }

    engine::Ref<FadingJoystick> joystick;

protected:
    engine::Ref<GamePlayManager> gamePlay;
    FinishCallback onFinish;
};
