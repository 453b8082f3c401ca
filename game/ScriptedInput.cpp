#include "game/ScriptedInput.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {
bool ParseInt(const std::string& s, int& out) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) || c == '-'; }))
        return false;
    try {
        out = std::stoi(s);
        return true;
    } catch (...) {
        return false;
    }
}

engine::KeyCode KeyByName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "escape" || name == "back") return engine::KeyCode::Escape;
    if (name == "return" || name == "enter") return engine::KeyCode::Return;
    if (name == "backspace") return engine::KeyCode::Backspace;
    if (name == "space") return engine::KeyCode::Space;
    if (name == "tab") return engine::KeyCode::Tab;
    return engine::KeyCode::None;
}

int SortingOrderOf(engine::GameObject* go) {
    auto* canvas = go->GetComponentInParent<engine::ui::Canvas>(true);
    if (!canvas) return -1000000;
    auto* root = canvas->rootCanvas();
    return (root ? root : canvas)->sortingOrder();
}

void Tap(engine::Vector2 screen, int frameOffset) {
    engine::Input::InjectPointer(0, frameOffset == 0 ? engine::PointerAction::Down : engine::PointerAction::Up, screen);
}

// Window pixels (top-left origin) to screen pixels (bottom-left origin).
engine::Vector2 FromWindow(engine::Vector2 p) { return {p.x, engine::ui::UIScreen::Size().y - p.y}; }
} // namespace

bool ParseScriptedInput(const std::string& flag, const std::string& value, ScriptedInput& out, std::string& error) {
    size_t at = value.rfind('@');
    if (at == std::string::npos || at == 0 || !ParseInt(value.substr(at + 1), out.frame) || out.frame < 0) {
        error = flag + " wants <what>@<frame>, got \"" + value + "\"";
        return false;
    }
    std::string what = value.substr(0, at);
    if (flag == "--tap") {
        size_t comma = what.find(',');
        int x = 0, y = 0;
        if (comma != std::string::npos && ParseInt(what.substr(0, comma), x) && ParseInt(what.substr(comma + 1), y)) {
            out.kind = ScriptedInput::Kind::TapPoint;
            out.point = {static_cast<float>(x), static_cast<float>(y)};
        } else {
            out.kind = ScriptedInput::Kind::TapObject;
            out.text = what;
        }
        return true;
    }
    if (flag == "--key") {
        if (KeyByName(what) == engine::KeyCode::None) {
            error = "--key does not know the key \"" + what + "\"";
            return false;
        }
        out.kind = ScriptedInput::Kind::Key;
        out.text = what;
        return true;
    }
    if (flag == "--type") {
        out.kind = ScriptedInput::Kind::Type;
        out.text = what;
        return true;
    }
    error = "unknown scripted input " + flag;
    return false;
}

engine::GameObject* FindTapTarget(const std::string& name) {
    if (!engine::Runtime::HasCurrent()) return nullptr;
    engine::GameObject* best = nullptr;
    int bestOrder = 0;
    for (engine::GameObject* go : engine::Runtime::Current().allObjects()) {
        if (!go || go->name != name || !go->activeInHierarchy() || !engine::ui::RectOf(go)) continue;
        int order = SortingOrderOf(go);
        if (!best || order > bestOrder) {
            best = go;
            bestOrder = order;
        }
    }
    return best;
}

void FeedScriptedInput(const std::vector<ScriptedInput>& script, int frame) {
    for (const ScriptedInput& s : script) {
        int offset = frame - s.frame;
        switch (s.kind) {
        case ScriptedInput::Kind::TapObject:
            if (offset == 0 || offset == 1) {
                engine::GameObject* target = FindTapTarget(s.text);
                if (!target) {
                    if (offset == 0) engine::Debug::LogWarning("[Game] tap: no object " + s.text);
                    break;
                }
                engine::Vector2 centre = engine::ui::RectOf(target)->WorldRect().center();
                Tap(centre, offset);
            }
            break;
        case ScriptedInput::Kind::TapPoint:
            if (offset == 0 || offset == 1) Tap(FromWindow(s.point), offset);
            break;
        case ScriptedInput::Kind::Key:
            if (offset == 0 || offset == 1) engine::Input::InjectKey(KeyByName(s.text), offset == 0);
            break;
        case ScriptedInput::Kind::Type:
            if (offset == 0) engine::Input::InjectText(s.text);
            break;
        }
    }
}

} // namespace game
