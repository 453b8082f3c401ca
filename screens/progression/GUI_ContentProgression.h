#pragma once
#include <functional>

#include "engine/core/GameObject.h"

// The progression panel the end screens carry.
class GUI_ContentProgression : public engine::Component {
public:
    engine::Ref<engine::GameObject> FishHeadContent;
    std::function<void()> OnFinishAnimCollectHead;
    bool isFinishAnimEndgame = false;

    void Init(std::function<void()> onFinishCollectHead);
    void FinishAnimEndgame() { isFinishAnimEndgame = true; }
    void OnHide();
};

// Marks the end screens' progression part; no behaviour of its own.
class CollectProgressionEndgame : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
};
