#pragma once
#include <functional>

// A timed effect of a fish keyed by skill; `EndDuration` runs once when the time runs out.
class SkillEffectBehavior {
public:
    float SkillDuration = 0;
    std::function<void()> EndDuration;
};
