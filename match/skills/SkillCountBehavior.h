#pragma once

// A per-skill counter of a fish (kills, algae, ...), created on the skill's first trigger.
class SkillCountBehavior {
public:
    float Count = 0;
    float MaxCount = 0;
};
