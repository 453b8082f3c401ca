#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace Korvalkit::GUI {

// A keyframed clip: its length and a sampler that poses the player's object at a time.
struct AnimationClip {
    std::string name;
    float length = 0;
    std::function<void(engine::GameObject* target, float time)> sample;
};
using AnimationClipPtr = std::shared_ptr<AnimationClip>;

// Plays named clips on its object in game time.
class GUIClipPlayer : public engine::Component {
public:
    AnimationClipPtr clip; // default clip

    void AddClip(AnimationClipPtr c, const std::string& name);
    AnimationClipPtr GetClip(const std::string& name) const;
    bool Play(const std::string& name);
    bool isPlaying() const { return static_cast<bool>(playing_); }
    int clipCount() const { return static_cast<int>(clips_.size()); }
    void Update() override;

private:
    std::map<std::string, AnimationClipPtr> clips_;
    AnimationClipPtr playing_;
    float time_ = 0;
};

} // namespace Korvalkit::GUI
