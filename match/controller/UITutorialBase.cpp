/*
 * Keeps the controller and the finish callback for the tutorial overlays built on it.
 */
#include "match/controller/UITutorialBase.h"

#include "match/controller/GamePlayManager.h"
#include "match/hud/FadingJoystick.h"

void UITutorialBase::Init(GamePlayManager* gamePlayManager, FinishCallback callback) {
    gamePlay.Reset(gamePlayManager);
    onFinish = std::move(callback);
}
