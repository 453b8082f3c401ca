#include "match/controller/GamePlayManager.h"

#include <string>

#include "engine/core/Debug.h"

engine::Ref<GamePlayManager> GamePlayManager::instance_;

GamePlayManager* GamePlayManager::Instance() { return instance_.get(); }

void GamePlayManager::SetCurState(GameState value) {
    if (value == curState) return;
    engine::Debug::Log(std::string("CurState:: ") + GameStateName(curState));
    curState = value;
    OnGameStateChanged.Invoke(value);
}

void GamePlayManager::Awake() { instance_.Reset(this); }

void GamePlayManager::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}
