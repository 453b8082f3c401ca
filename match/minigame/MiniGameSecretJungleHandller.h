#pragma once
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "engine/core/Routine.h"
#include "match/minigame/MiniGameHandllerBase.h"

class Collectable;

// The secret jungle's HUD panel: a slot lights per item taken, then the mask completes and closes.
class MiniGameSecretJungleUIHandller : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> items;
    engine::Ref<engine::GameObject> maskBroken, maskFull;
    // The panel's animation state last played ("minigame_show", "active1".."active3", "minigame_complete").
    std::string playing;

    void Init();
    void Active(int index);
    void CompleteAnim();
    engine::Routine InternalComplete();
    // The panel's looks (mask, three slots), inactive, under the HUD's `parent`.
    static engine::GameObject* Build(engine::Transform* parent);

private:
    void Play(const std::string& state);
};

/*
 * The secret jungle: every time a boss enters, three items are laid out in the play area; once the
 * player's fish has taken all three it turns into the Lunar Shark legendary form.
 */
class MiniGameSecretJungleHandller : public MiniGameHandllerBase {
public:
    static constexpr const char* TemplateName = "MiniGameSecretJungleHandller";
    static constexpr float CatchSeconds = 0.35f;

    engine::Ref<Collectable> prefabItem1, prefabItem2, prefabItem3;

    std::string MinigameId() const override { return MapData::MINIGAME_SECRET_JUNGLE; }
    void Init() override;
    void OnMinigameComplete() override;
    void OnBossSpawn();
    void OnPlayerCollideCollectable(Collectable* c);
    void collectRightItem(Collectable* c);
    int CollectedCount() const { return collectedCount; }

    void OnDestroy() override;
    // The handler with its three items (kinds 104 to 106), inactive.
    static void RegisterTemplate();

private:
    MiniGameSecretJungleUIHandller* Panel() const;
    void Unsubscribe();
    int collectedCount = 0;
    int bossConnection = 0, collectConnection = 0;
};
