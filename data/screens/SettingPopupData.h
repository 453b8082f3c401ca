#pragma once
#include <functional>

// The settings screen's record; its openers pass none, so the callbacks stay unset.
struct SettingPopupData {
    std::function<void()> OnHomeClicked;
    std::function<void()> OnResumClicked;
};
