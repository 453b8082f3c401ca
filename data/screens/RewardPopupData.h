#pragma once
#include <functional>
#include <string>
#include <vector>

// The reward list popup's record: a title and rows drawn from the reward catalogue.
struct RewardPopupItem {
    std::string viewId; // catalogue id
    int rewardAmount = 0;
};
struct RewardPopupData {
    std::string title;
    std::vector<RewardPopupItem> data;
    std::function<void()> OnClose;
};
