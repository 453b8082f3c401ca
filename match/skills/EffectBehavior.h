#pragma once
#include <functional>
#include <string>

class FishBehavior;

// A named status effect laid on a fish by another (stun, slow-down).
class EffectBehavior {
public:
    struct EffectName {
        static inline const std::string DECREASE_SPEED = "decrease_speed";
        static inline const std::string STUN = "stun";
    };

    float duration = 0;
    std::function<void(FishBehavior*)> OnUpdate;
    std::function<void(FishBehavior*)> OnEnd;
};
