/*
 * Builds the screens' UI objects in code: rectangles, discs, texts, buttons and badges, plus
 * helpers for player-written text and grouped numbers. Placed gives an object its size and
 * position, Panel, Disc and Label add one graphic to it, and MakeButton and Badge are put together
 * from those. The builders hand back what they made for the caller to adjust and keep no record of
 * it; the objects live under the parent passed in.
 */
#include "screens/common/ScreenKit.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/render/Draw2D.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeSprite.h"
#include "framework/GUI/UIHelpers.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;
using namespace engine::ui;

namespace ScreenKit {
namespace {
using engine::ui::ShapeSprite;

GameObject* Placed(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = CreateUIObject(name, parent);
    RectOf(go)->SetSizeDelta(size);
    RectOf(go)->SetLocalPosition({pos.x, pos.y, 0});
    return go;
}
} // namespace

GameObject* ScreenRoot(const std::string& name, Transform* parent, int sortingOrder) {
    GameObject* root = CreateUIObject(name, parent);
    root->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    root->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
    return root;
}

Image* Panel(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Color color, float radius) {
    auto* img = Placed(parent, name, pos, size)->AddComponent<Image>();
    img->color = color;
    if (radius > 0) img->sprite = ShapeSprite("round", size, radius);
    return img;
}

Image* Backdrop(Transform* parent, const std::string& name, Color color) {
    auto* img = CreateUIObject(name, parent)->AddComponent<Image>();
    img->rectTransform()->Stretch();
    img->color = color;
    return img;
}

Image* Disc(Transform* parent, const std::string& name, Vector2 pos, float diameter, Color color) {
    auto* img = Placed(parent, name, pos, {diameter, diameter})->AddComponent<Image>();
    img->color = color;
    img->sprite = ShapeSprite("disc", {diameter, diameter}, 0);
    return img;
}

Text* Label(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize, Color color,
            const std::string& key) {
    auto* text = Placed(parent, name, pos, size)->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->resizeTextForBestFit = true;
    text->resizeTextMaxSize = fontSize;
    // Best fit works between half the asked size and the full one: 40 gives 20 to 40.
    text->resizeTextMinSize = fontSize / 2;
    if (!key.empty()) Localize(text, key);
    return text;
}

void Localize(Text* text, const std::string& key) {
    Korvalkit::Services::LocalizeFunctions::UpdateTextWithLocalize(text, key);
}

Button* MakeButton(Transform* parent, const std::string& action, Vector2 pos, Vector2 size, Color color,
                   const std::string& captionKey, std::function<void()> onClick, float radius) {
    Image* face = Panel(parent, action, pos, size, color, radius);
    GameObject* go = face->gameObject();
    auto* button = go->AddComponent<Button>();
    button->targetGraphic.Reset(face);
    if (onClick) button->onClick.AddListener(std::move(onClick));
    auto* effect = go->AddComponent<Korvalkit::GUI::EffectButtonCtrl>();
    effect->objBtnScale.Reset(go->transform());
    if (!captionKey.empty()) {
        // Clear of the rounded ends; a long caption in another language shrinks rather than spills.
        float inset = std::max(24.f, std::min(radius, size.y * 0.5f) * 1.2f);
        // For a 400x160 button with radius 36 the inset is 43.2, which leaves 356.8 for the
        // caption; 45% of the height is 72, so the font stops at 64 and may shrink to 38.
        int font = static_cast<int>(std::min(size.y * 0.45f, 64.f));
        Text* caption = Label(go->transform(), "Caption", {0, 0}, {std::max(10.f, size.x - inset), size.y - 12}, font,
                              Palette::Text(), captionKey);
        // Taps pass through the caption to the face below, which is the button's target graphic.
        caption->raycastTarget = false;
        caption->resizeTextForBestFit = true;
        caption->resizeTextMaxSize = font;
        caption->resizeTextMinSize = std::max(10, font * 6 / 10);
    }
    return button;
}

Text* CaptionOf(Button* button) {
    if (!button) return nullptr;
    // Looks at direct children and relies on the name given in MakeButton, so the two must be
    // renamed together.
    for (Transform* child : button->transform()->children())
        if (child->gameObject()->name == "Caption") return child->GetComponent<Text>();
    return nullptr;
}

BadgeParts Badge(Transform* parent, Vector2 pos, float diameter) {
    BadgeParts parts;
    // The red is a tint, so NotificationIcon can switch the badge by its colour alone.
    parts.background = Disc(parent, "Badge", pos, diameter, Color::white());
    parts.background->tint = Palette::Red();
    parts.background->raycastTarget = false;
    parts.object = parts.background->gameObject();
    parts.number = Label(parts.object->transform(), "Number", {0, 0}, {diameter, diameter},
                         static_cast<int>(diameter * 0.6f), Palette::Text());
    return parts;
}

void FitOneLine(Text* text, const std::string& value) {
    if (!text) return;
    text->supportRichText = false;
    // Best fit goes off before measuring, as it would change the font size under the widths
    // compared below.
    text->resizeTextForBestFit = false;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    float width = text->rectTransform() ? text->rectTransform()->size().x : 0.f;
    text->SetText(value);
    // A text that has no width yet keeps the whole value, since there is nothing to fit it to.
    if (width <= 0 || text->preferredWidth() <= width) return;
    static const std::string ellipsis = "\xE2\x80\xA6";
    // The longest prefix that fits with the ellipsis: widths grow with the prefix.
    size_t lo = 0, hi = Utf8Length(value);
    while (lo < hi) {
        // Rounded up so the range shrinks at each turn: with lo 3 and hi 4 it tries 4, where
        // rounding down would try 3 and could loop for ever.
        size_t mid = (lo + hi + 1) / 2;
        text->SetText(Utf8Prefix(value, mid) + ellipsis);
        if (text->preferredWidth() <= width) lo = mid;
        else hi = mid - 1;
    }
    // Set once more, because the last length tried may have been too wide. With lo at 0 just the
    // ellipsis is left.
    text->SetText(Utf8Prefix(value, lo) + ellipsis);
}

std::string FormatN0(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: in 12345 that is at i = 2,
        // with 3 to go. The test for i > 0 keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

UIVisualState* ShowOneOf(GameObject* host, const std::vector<GameObject*>& objects) {
    auto* state = host->AddComponent<UIVisualState>();
    for (GameObject* go : objects) {
        UIVisualState::Look look;
        // A null entry still adds a look, an empty one, so look numbers keep matching the list
        // positions.
        if (go) look.show.emplace_back(go);
        state->AddLook(std::move(look));
    }
    return state;
}

} // namespace ScreenKit
