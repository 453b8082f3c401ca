#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

// Base of badges whose label counts a remaining time down once per second; they hide themselves
// when the time is over or the battle pass is off.
class CountDownButton : public engine::Component {
public:
    engine::Ref<engine::ui::Text> timeLeftText;
    bool updateTimeLeft = true;
    engine::RoutineId checkTimeCoroutine = 0;

    void OnEnable() override;
    void OnDestroy() override {}
    virtual bool CheckActive();
    virtual engine::Routine ICheck();
    // Whole seconds left; the base has none.
    virtual int64_t GetTimeLeft() { return 0; }
    virtual void UpdateUI();
    bool WantsUpdates() const override { return false; }

    // "2d5h", "1h30m", "1m30s" or "45s".
    static std::string Format(int64_t seconds);
};
