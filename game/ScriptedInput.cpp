/*
 * Turns command-line values such as "PlayButton@30" into ScriptedInput records and replays them,
 * frame by frame, as pointer, key and text events. Parsing settles a record's kind and frame;
 * feeding subtracts that frame from the current one and acts on the difference, so the script
 * itself is never changed. Names stay plain text until the frame that needs them, when they are
 * looked up among UI objects first and world objects second. Only drags keep something between
 * frames, namely their two end points.
 */
#include "game/ScriptedInput.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {
// The character check comes first because std::stoi alone skips leading spaces and stops at
// trailing letters, so it would read "12px" as 12. Text that passes can still throw, as a lone "-"
// or a number too large for int does; the catch turns that into false and `out` keeps its value.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) || c == '-'; }))
        return false;
    try {
        out = std::stoi(s);
        return true;
    } catch (...) { return false; }
}

// The name is taken by value so it can be lower-cased in place, which makes "Escape" and "ESCAPE"
// equal. KeyCode::None stands for an unknown name, and ParseScriptedInput relies on it to refuse
// the flag.
engine::KeyCode KeyByName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "escape" || name == "back") return engine::KeyCode::Escape;
    if (name == "return" || name == "enter") return engine::KeyCode::Return;
    if (name == "backspace") return engine::KeyCode::Backspace;
    if (name == "space") return engine::KeyCode::Space;
    if (name == "tab") return engine::KeyCode::Tab;
    return engine::KeyCode::None;
}

// A nested canvas counts with the order of its root canvas. An object under no canvas gets a very
// low number, so it loses to objects on canvases with ordinary orders.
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
    // Splitting at the last '@' lets the text itself contain one: "me@home@40" gives "me@home" on
    // frame 40.
    size_t at = value.rfind('@');
    if (at == std::string::npos || at == 0 || !ParseInt(value.substr(at + 1), out.frame) || out.frame < 0) {
        error = flag + " wants <what>@<frame>, got \"" + value + "\"";
        return false;
    }
    std::string what = value.substr(0, at);
    if (flag == "--tap") {
        size_t comma = what.find(',');
        int x = 0, y = 0;
        // Both halves must be whole numbers to make a point: "640,360" is one, while "Item,2"
        // falls through and is treated as an object name.
        if (comma != std::string::npos && ParseInt(what.substr(0, comma), x) && ParseInt(what.substr(comma + 1), y)) {
            out.kind = ScriptedInput::Kind::TapPoint;
            out.point = {static_cast<float>(x), static_cast<float>(y)};
        } else {
            out.kind = ScriptedInput::Kind::TapObject;
            out.text = what;
        }
        return true;
    }
    if (flag == "--drag") {
        size_t arrow = what.find('>');
        if (arrow == std::string::npos || arrow == 0 || arrow + 1 >= what.size()) {
            error = "--drag wants <from>><to>@<frame>, got \"" + value + "\"";
            return false;
        }
        // Fills either the point or the name of one end, never both. The name left empty is what
        // later tells the feed to use the point: "10,20>Slot@5" sets `point` to 10,20 and `toText`
        // to "Slot".
        auto side = [](const std::string& part, std::string& name, engine::Vector2& point) {
            size_t comma = part.find(',');
            int x = 0, y = 0;
            if (comma != std::string::npos && ParseInt(part.substr(0, comma), x) && ParseInt(part.substr(comma + 1), y))
                point = {static_cast<float>(x), static_cast<float>(y)};
            else name = part;
        };
        out.kind = ScriptedInput::Kind::Drag;
        side(what.substr(0, arrow), out.text, out.point);
        side(what.substr(arrow + 1), out.toText, out.toPoint);
        return true;
    }
    if (flag == "--key") {
        // Checked here so that a misspelt key stops the program at start-up; the name is what gets
        // stored, and it is looked up again when fed.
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

namespace {
// "A/B": an object named B with an active object named A above it.
bool MatchesPath(engine::GameObject* go, const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return go->name == path;
    if (go->name != path.substr(slash + 1)) return false;
    std::string above = path.substr(0, slash);
    // Tries each ancestor, not just the direct parent, so levels may be left out: "Shop/Buy" also
    // matches a Buy inside a Row inside Shop. Each recursion drops the last name from the path,
    // until no slash is left.
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        if (MatchesPath(t->gameObject(), above)) return true;
    return false;
}
} // namespace

engine::GameObject* FindTapTarget(const std::string& name) {
    if (!engine::Runtime::HasCurrent()) return nullptr;
    engine::GameObject* best = nullptr;
    int bestOrder = 0;
    for (engine::GameObject* go : engine::Runtime::Current().allObjects()) {
        if (!go || !go->activeInHierarchy() || !engine::ui::RectOf(go) || !MatchesPath(go, name)) continue;
        int order = SortingOrderOf(go);
        // The `!best` test admits the first candidate whatever its order, even a negative one, so
        // the starting value of bestOrder never matters. The strict comparison keeps the earlier
        // object on a tie.
        if (!best || order > bestOrder) {
            best = go;
            bestOrder = order;
        }
    }
    return best;
}

bool ScreenPointOf(const std::string& name, const std::string& what, engine::Vector2& out) {
    if (engine::GameObject* ui = FindTapTarget(name)) {
        out = engine::ui::RectOf(ui)->WorldRect().center();
        return true;
    }
    engine::GameObject* world = nullptr;
    if (engine::Runtime::HasCurrent())
        for (engine::GameObject* go : engine::Runtime::Current().allObjects())
            if (go && go->name == name && go->activeInHierarchy()) {
                // The fallback compares the whole name, so a path such as "A/B" is only split for
                // UI objects.
                world = go;
                break;
            }
    engine::Camera* cam = world ? engine::Camera::main() : nullptr;
    if (!cam) {
        if (!what.empty()) engine::Debug::LogWarning("[Game] " + what + ": no object " + name);
        return false;
    }
    engine::Vector3 p = cam->WorldToScreenPoint(world->transform()->position());
    if (p.x < 0 || p.y < 0 || p.x > cam->pixelWidth() || p.y > cam->pixelHeight()) {
        if (!what.empty()) engine::Debug::LogWarning("[Game] " + what + ": " + name + " is off screen");
        return false;
    }
    out = {p.x, p.y};
    return true;
}

void FeedScriptedInput(const std::vector<ScriptedInput>& script, int frame) {
    for (const ScriptedInput& s : script) {
        int offset = frame - s.frame;
        switch (s.kind) {
        case ScriptedInput::Kind::TapObject:
            if (offset == 0 || offset == 1) {
                engine::Vector2 centre;
                // The target is looked up again for the release, so the release lands where the
                // object is by then. The second lookup passes an empty `what`, which keeps a
                // missing target from being logged twice.
                if (ScreenPointOf(s.text, offset == 0 ? "tap" : "", centre)) Tap(centre, offset);
            }
            break;
        case ScriptedInput::Kind::Drag:
            if (offset >= 0 && offset <= kDragFrames + 1) {
                // Both ends are read once, when the drag starts, and kept for its frames.
                static std::map<std::string, std::pair<engine::Vector2, engine::Vector2>> ends;
                const std::string key = s.text + ">" + s.toText + "@" + std::to_string(s.frame);
                auto found = ends.find(key);
                if (offset == 0) {
                    engine::Vector2 a = FromWindow(s.point), b = FromWindow(s.toPoint);
                    if ((!s.text.empty() && !ScreenPointOf(s.text, "drag", a)) ||
                        (!s.toText.empty() && !ScreenPointOf(s.toText, "drag", b))) {
                        // An end that cannot be found cancels the drag: with no entry left under
                        // this key, the following frames send neither a move nor a release.
                        if (found != ends.end()) ends.erase(found);
                        break;
                    }
                    ends[key] = {a, b};
                    engine::Input::InjectPointer(0, engine::PointerAction::Down, a);
                    break;
                }
                if (found == ends.end()) break;
                auto [a, b] = found->second;
                if (offset <= kDragFrames) {
                    // The cast avoids integer division. Offset 6 gives 0.5, the midpoint, and
                    // offset 12 gives 1, so the pointer is already at the end when offset 13
                    // releases it there.
                    float t = static_cast<float>(offset) / kDragFrames;
                    engine::Input::InjectPointer(0, engine::PointerAction::Move, a + (b - a) * t);
                } else {
                    engine::Input::InjectPointer(0, engine::PointerAction::Up, b);
                    ends.erase(found);
                }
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
