/*
 * Turns the three saved switches into one active stick and one active boost button, then copies
 * placement rectangles onto them and their roots. The Current and Select references are rewritten
 * on each refresh, so JoystickInfo follows the latest choice. With no save record the fixed
 * controls are used, unswapped.
 */
#include "match/hud/UIControllerManager.h"

#include "data/user/UserDataService.h"
#include "framework/Utils/Utils.h"

namespace {
void SetActive(engine::ui::RectTransform* rect, bool on) {
    if (rect) rect->gameObject()->SetActive(on);
}
void Place(engine::ui::RectTransform* control, engine::ui::RectTransform* from) {
    if (control && from) Utils::CopyRectTransform(control, from);
}
} // namespace

void UIControllerManager::RefreshControllerStatus() {
    bool dynamicStick = false, dynamicBooster = false, swap = false;
    if (auto* uds = UserDataService::Instance())
        if (UserData* record = uds->UserData()) {
            dynamicStick = record->EnableDynamicController;
            dynamicBooster = record->EnableDynamicBooster;
            swap = record->EnableSwapControllerBooster;
        }

    // The unused control is switched off before the chosen one is switched on, so a changed
    // setting does not leave both showing.
    SetActive((dynamicStick ? FixedJoystick : DynamicJoystick).get(), false);
    CurrentJoystick = dynamicStick ? DynamicJoystick : FixedJoystick;
    SetActive(CurrentJoystick.get(), true);
    CurJoystickSelect.Reset(
        CurrentJoystick ? CurrentJoystick->gameObject()->GetComponentInChildren<FadingJoystick>(true) : nullptr);

    SetActive((dynamicBooster ? FixedSpeedBtn : DynamicSpeedBtn).get(), false);
    CurrentSpeedBtn = dynamicBooster ? DynamicSpeedBtn : FixedSpeedBtn;
    SetActive(CurrentSpeedBtn.get(), true);
    CurSpeedBtnSelect.Reset(
        CurrentSpeedBtn ? CurrentSpeedBtn->gameObject()->GetComponentInChildren<engine::ui::Button>(true) : nullptr);

    // Swapping exchanges the templates, not the controls: with swap on, the stick takes
    // Speedlocation and its roots DefaultSpeedPos. Both the dynamic and fixed roots are placed,
    // whichever variant is active.
    engine::ui::RectTransform* stickSpot = (swap ? Speedlocation : JoystickLocation).get();
    engine::ui::RectTransform* speedSpot = (swap ? JoystickLocation : Speedlocation).get();
    engine::ui::RectTransform* stickRoot = (swap ? DefaultSpeedPos : DefaultJoystickPos).get();
    engine::ui::RectTransform* speedRoot = (swap ? DefaultJoystickPos : DefaultSpeedPos).get();
    Place(CurrentJoystick.get(), stickSpot);
    Place(CurrentSpeedBtn.get(), speedSpot);
    Place(RootDynamicJoystick.get(), stickRoot);
    Place(RootFixedJoystick.get(), stickRoot);
    Place(RootSpeedBtnDynamic.get(), speedRoot);
    Place(RootFixedSpeedBtn.get(), speedRoot);
}
