#pragma once
#include <functional>
#include <string>

#include "data/user/UserData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIVisualState.h"
#include "engine/ui/Widgets.h"

// What the settings and pause screens share: the switch step, its two looks and the hidden
// five-tap access to the developer panel.
namespace SettingSwitches {

// Look 0 while the setting is on, look 1 while it is off.
inline int LookOf(bool on) { return on ? 0 : 1; }

// One switch, in this order: flip the working copy, show its look, write the record field, mark the
// record changed, run the switch's own effect with the new value, play the click. An effect that
// must come before the record is written goes in `beforeWrite`.
void Flip(bool& copy, engine::ui::UIVisualState* look, bool UserData::*field,
          const std::function<void(bool)>& effect = {}, const std::function<void(bool)>& beforeWrite = {});

// Shows a switch as the record has it: the working copy takes the record's field (kept as it is
// without a record) and the look follows the copy.
void Load(bool& copy, engine::ui::UIVisualState* look, bool UserData::*field);

// Effects of the music and haptics switches.
void MusicEffect(bool on);
void HapticEffect(bool on);

// Counts taps on the hidden developer button; the fifth runs `onOpen` (then the count restarts).
// Returns whether it opened.
bool CountDeveloperTap(int& count, const std::function<void()>& onOpen);

// A row: a localized label on the left and a switch button named `action` on the right whose
// looks (on, off) are drawn as a pill with its knob at either end. Returns the switch's looks.
engine::ui::UIVisualState* SwitchRow(engine::Transform* parent, const std::string& labelKey, const std::string& action,
                                     engine::Vector2 pos, std::function<void()> onClick);

// The hidden developer button: an invisible raycast target in a corner of `parent`.
engine::ui::Button* HiddenDeveloperButton(engine::Transform* parent, engine::Vector2 pos,
                                          std::function<void()> onClick);

} // namespace SettingSwitches
