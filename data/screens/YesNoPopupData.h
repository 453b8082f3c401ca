#pragma once
#include <functional>
#include <string>

// The yes-or-no popup's record; its callbacks decide whether the popup goes.
struct YesNoPopupData {
    std::string Title;
    std::string Content;
    std::function<void()> OnYes;
    std::function<void()> OnNo;
};
