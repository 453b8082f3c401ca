/*
 * Holds the switch logic and widgets that the settings and pause screens share. It keeps no state:
 * the caller owns the working copy, the look and the tap count, and names the record field by
 * member pointer, so one Flip and one Load serve every switch. Load brings copy and look in line
 * with the record when a screen opens, and Flip changes all three on a click. SwitchRow builds the
 * looks in the order LookOf numbers them, on first and off second.
 */
#include "screens/settings/SettingSwitches.h"

#include "data/user/UserDataService.h"
#include "screens/common/ScreenKit.h"
#include "services/audio/AudioController.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace SettingSwitches {

void Flip(bool& copy, UIVisualState* look, bool UserData::*field, const std::function<void(bool)>& effect,
          const std::function<void(bool)>& beforeWrite) {
    copy = !copy;
    if (look) look->SetState(LookOf(copy));
    if (beforeWrite) beforeWrite(copy);
    auto* uds = UserDataService::Instance();
    // Without a record the copy and look still turn and the effect still runs, but the choice is
    // not stored.
    if (uds && uds->UserData()) {
        uds->UserData()->*field = copy;
        uds->SetDirty();
    }
    // Runs after the record is written, so code it calls that reads the field finds the new value.
    if (effect) effect(copy);
    if (auto* audio = Korvalkit::Services::AudioController::Instance()) audio->PlaySFX("BtnPress", 1.f, false);
}

void Load(bool& copy, UIVisualState* look, bool UserData::*field) {
    auto* uds = UserDataService::Instance();
    // Load plays no sound and runs no effect, so opening a screen doesn't restart the music.
    if (UserData* u = uds ? uds->UserData() : nullptr) copy = u->*field;
    if (look) look->SetState(LookOf(copy));
}

void MusicEffect(bool on) {
    auto* audio = Korvalkit::Services::AudioController::Instance();
    if (!audio) return;
    if (on) audio->ForcePlayBgMusic("bgMusic");
    else audio->ForceStopBgMusic();
}

void HapticEffect(bool on) {
    if (!on) return;
    if (auto* audio = Korvalkit::Services::AudioController::Instance()) audio->HapticKill();
}

bool CountDeveloperTap(int& count, const std::function<void()>& onOpen) {
    if (++count < 5) return false;
    // Cleared before the callback, so the next round starts from zero whatever onOpen does.
    count = 0;
    if (onOpen) onOpen();
    return true;
}

UIVisualState* SwitchRow(Transform* parent, const std::string& labelKey, const std::string& action, Vector2 pos,
                         std::function<void()> onClick) {
    GameObject* row = CreateUIObject("Row_" + labelKey, parent);
    RectOf(row)->SetSizeDelta({760, 90});
    RectOf(row)->SetLocalPosition({pos.x, pos.y, 0});
    Text* label = ScreenKit::Label(row->transform(), "Label", {-150, 0}, {440, 80}, 48, Palette::Text(), labelKey);
    label->alignment = engine::ui::TextAnchor::MiddleLeft;
    Button* button = ScreenKit::MakeButton(row->transform(), action, {250, 0}, {180, 84}, Color(0, 0, 0, 0), "",
                                           std::move(onClick), 0);
    Transform* b = button->transform();
    // A radius of 42 is half the height of 84, which rounds the ends fully. The knob reaches 48 +
    // 35 = 83 of the 90 to the edge.
    GameObject* on = ScreenKit::Panel(b, "On", {0, 0}, {180, 84}, Palette::Green(), 42)->gameObject();
    ScreenKit::Disc(on->transform(), "Knob", {48, 0}, 70, Color::white());
    GameObject* off = ScreenKit::Panel(b, "Off", {0, 0}, {180, 84}, Color::FromBytes(90, 100, 115), 42)->gameObject();
    ScreenKit::Disc(off->transform(), "Knob", {-48, 0}, 70, Color::FromBytes(210, 214, 220));
    for (GameObject* part : {on, off})
        for (Graphic* g : part->GetComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
    button->GetComponent<Image>()->raycastTarget = true;
    return ScreenKit::ShowOneOf(row, {on, off});
}

Button* HiddenDeveloperButton(Transform* parent, Vector2 pos, std::function<void()> onClick) {
    Button* button = ScreenKit::MakeButton(parent, "OnShowConfigClicked", pos, {140, 140}, Color(0, 0, 0, 0), "",
                                           std::move(onClick), 0);
    // No press tint, so a tap on the invisible button shows nothing.
    button->transition = Transition::None;
    return button;
}

} // namespace SettingSwitches
