#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "match/fish/FishState.h"

class FishBody;

// Shows one fish with a hat and a trail on a screen: its own copy of the fish's body template
// under `FishParent`, with the rarity glow, visual level 0 and the screen layout of hat and trail.
class FishRenderTexture : public engine::Component {
public:
    engine::Ref<engine::GameObject> FishParent;
    bool isOnUI = false;
    bool useAnimation = true; // the body idles and rushes in a loop

    void Init(const std::string& fishId, const std::string& hatId, const std::string& trailId) {
        ChangeFish(fishId, hatId, trailId);
    }
    // An unknown fish (or a template without a body) leaves no fish shown. `state` is accepted
    // from callers and has no effect.
    void ChangeFish(const std::string& fishId, const std::string& hatId, const std::string& trailId,
                    FishState state = FishState::Idle);
    void SetLevel(int level);
    // No fish shown.
    void Clear() { RemoveCopy(); }
    engine::GameObject* FishCopy() const { return fishGo.get(); }
    FishBody* Body() const;
    bool WantsUpdates() const override { return false; }

private:
    void RemoveCopy();
    engine::Ref<engine::GameObject> fishGo;
};
