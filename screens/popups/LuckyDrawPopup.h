#pragma once
#include <optional>
#include <string>

// What the lucky draw last gave, for the end screen's bonus heads. The lucky draw fills it when it
// lands; until then it stays empty and the bonus step is skipped.
class LuckyDrawPopup {
public:
    struct Reward {
        std::string type;
        float value = 0;
        int total = 0;
    };
    static inline std::optional<Reward> lastReward;
};
