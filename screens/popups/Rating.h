#pragma once
#include <optional>
#include <vector>

#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// The star-rating prompt, and the stored once-only decision whether to ask at all.
class Rating : public Korvalkit::GUI::GUIBase {
public:
    struct Data {};

    // Caches of "IS_RATED" and "CUR_RATE_STEP", filled on first read and on every write.
    static inline std::optional<bool> isRated;
    static inline std::optional<int> curRateStep;

    std::vector<engine::Ref<engine::GameObject>> StarGroup; // each with children "active" and "inactive"
    engine::Ref<engine::ui::Button> rateButton;
    int curStar = 0;

    static bool IsRated();
    static void SetIsRated(bool value);
    static int CurRateStep();
    static void SetCurRateStep(int value);
    // Whether to ask now: once, the first time the win count is above 1. Reading may advance the step.
    static bool IsShowRate();
    // Drops both caches, so the next read goes to the preference store (a new data folder in tests).
    static void ResetCache();

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnStarClicked(int index);
    void OnRateClicked();
    void OnCloseClicked();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { OnCloseClicked(); }

    static constexpr const char* TemplateName = "Rating";
    static void RegisterTemplate();

private:
    void LightStar(engine::GameObject* star, bool lit);
};

class RatingHandler : public Korvalkit::GUI::GUIHandlerBase {};
