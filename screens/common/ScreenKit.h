#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIVisualState.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUITypes.h"

// Building blocks of the screen templates: every screen is laid out in 1080x1920 reference
// units, centre origin, and drawn procedurally. Button objects are named after the action they
// call, so scripted taps and tests can find them.
namespace ScreenKit {

// The palette the screens share.
struct Palette {
    static engine::Color Deep() { return engine::Color::FromBytes(10, 44, 84); }
    static engine::Color Sea() { return engine::Color::FromBytes(18, 86, 140); }
    static engine::Color Shallow() { return engine::Color::FromBytes(34, 132, 186); }
    static engine::Color Sand() { return engine::Color::FromBytes(226, 196, 132); }
    static engine::Color Card() { return engine::Color::FromBytes(12, 36, 66, 220); }
    static engine::Color Gold() { return engine::Color::FromBytes(255, 196, 40); }
    static engine::Color Play() { return engine::Color::FromBytes(255, 140, 30); }
    static engine::Color Green() { return engine::Color::FromBytes(70, 190, 90); }
    static engine::Color Red() { return engine::Color::FromBytes(226, 64, 64); }
    static engine::Color Button() { return engine::Color::FromBytes(40, 120, 200); }
    static engine::Color Text() { return engine::Color::white(); }
    static engine::Color Dim() { return engine::Color(0, 0, 0, 0.6f); }
};

// A screen's root: a canvas at `sortingOrder` with a 1080x1920 scaler.
engine::GameObject* ScreenRoot(const std::string& name, engine::Transform* parent, int sortingOrder);

// A plain or rounded rectangle; `radius` in reference units (0: square corners).
engine::ui::Image* Panel(engine::Transform* parent, const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                         engine::Color color, float radius = 0);
// A full-screen rectangle (backdrop or the dimmer behind a popup).
engine::ui::Image* Backdrop(engine::Transform* parent, const std::string& name, engine::Color color);
// A disc of `diameter` reference units.
engine::ui::Image* Disc(engine::Transform* parent, const std::string& name, engine::Vector2 pos, float diameter,
                        engine::Color color);

// A text; with a key it follows the TextLocalization entry, also across locale changes.
engine::ui::Text* Label(engine::Transform* parent, const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                        int fontSize, engine::Color color, const std::string& key = "");
// Points an existing text at a TextLocalization entry.
void Localize(engine::ui::Text* text, const std::string& key);

// A button named `action`, with press feedback, an optional localized caption and the click action.
engine::ui::Button* MakeButton(engine::Transform* parent, const std::string& action, engine::Vector2 pos,
                               engine::Vector2 size, engine::Color color, const std::string& captionKey,
                               std::function<void()> onClick, float radius = 36);
// The caption of a button made by MakeButton (null when it has none).
engine::ui::Text* CaptionOf(engine::ui::Button* button);

// A numeric badge: a red disc with a number, for NotificationIcon.
struct BadgeParts {
    engine::GameObject* object = nullptr;
    engine::ui::Image* background = nullptr;
    engine::ui::Text* number = nullptr;
};
BadgeParts Badge(engine::Transform* parent, engine::Vector2 pos, float diameter = 64);

// A visual state whose looks show one child object each (look i shows objects[i]).
engine::ui::UIVisualState* ShowOneOf(engine::GameObject* host, const std::vector<engine::GameObject*>& objects);

// Shows text written by other players: rich text off, one line, cut at a code point with "…"
// so it fits the text's own rectangle width.
void FitOneLine(engine::ui::Text* text, const std::string& value);

// A whole number with group separators and no decimals ("N0"): 12345 -> "12,345".
std::string FormatN0(long long value);

// The screens' record rule: item 0 of a non-empty parameter array becomes the record when it is
// a `std::shared_ptr<D>`, and clears it otherwise; an empty array keeps the previous record.
template <class D>
void TakeRecord(const Korvalkit::GUI::GUIParams& parameter, std::shared_ptr<D>& record) {
    if (parameter.empty()) return;
    const auto* item = std::any_cast<std::shared_ptr<D>>(&parameter.front());
    record = item ? *item : nullptr;
}

} // namespace ScreenKit
