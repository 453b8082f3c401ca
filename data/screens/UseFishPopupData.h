#pragma once
#include <functional>
#include <string>

// The use-item popup's record: one fish, hat, trail or ocean with a title and two answers.
struct UseFishPopupData {
    std::function<void()> OnUse;
    std::function<void()> OnClose;
    std::string Title;
    std::string UnlockId;
    std::string UnlockType; // "Fish", "Hat", "Trail" or "Ocean"
};
