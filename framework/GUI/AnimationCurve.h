#pragma once
#include <vector>

namespace Korvalkit::GUI {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

// Keyframe curve: cubic Hermite between keys, clamped to the first and last key outside them.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    void AddKey(Keyframe k);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    float Evaluate(float t) const;

private:
    std::vector<Keyframe> keys_;
};

} // namespace Korvalkit::GUI
