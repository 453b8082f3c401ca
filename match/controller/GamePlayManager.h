#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "match/controller/GameState.h"
#include "match/controller/UIName.h"

/*
 * The match controller: one per "GamePlay" scene, reachable through Instance() while that scene
 * is loaded. It owns the match state machine; fishes, bots, pick-ups and the HUD read it.
 */
class GamePlayManager : public engine::Component {
public:
    // The controller of the loaded match scene; null outside a match. Set on wake, cleared on destroy.
    static GamePlayManager* Instance();

    // Raised by the CurState setter with the new state (subscribers run inside the write).
    engine::Event<GameState> OnGameStateChanged;

    engine::Ref<::UIName> UIName;

    GameState CurState() const { return curState; }
    // Same value: nothing. Otherwise logs "CurState:: " + previous name, stores, raises the event.
    void SetCurState(GameState value);

    // Coins the player picked up in this match.
    int collectedCoin() const { return _collectedCoin; }
    void SetcollectedCoin(int value) { _collectedCoin = value; }

    void Awake() override;
    void OnDestroy() override;

protected:
    // Written directly (no event) where the match ends: End and Win.
    GameState curState = GameState::Ready;
    int _collectedCoin = 0;

private:
    static engine::Ref<GamePlayManager> instance_;
};
