/*
 * Lays out two copies of a text side by side and, if one copy is wider than this component's own
 * box, slides both each frame. SetSongNameAndInit has to run first, since Update returns early
 * until bInitDone is set.
 */
#include "framework/Helper/MovingTextHelper.h"

#include "engine/ui/RectTransform.h"

namespace Korvalkit::Helper {

using engine::ui::RectOf;

void MovingTextHelper::SetSongNameAndInit(const std::string& text) {
    songName = text;
    if (!text1 || !text2) return;
    text1->SetText(text);
    text2->SetText(text);
    textWidth = text1->preferredWidth();
    v2Text1 = {0, 0};
    v2Text2 = {textWidth, 0};
    if (auto* r = RectOf(text1.get())) r->SetAnchoredPosition(v2Text1);
    if (auto* r = RectOf(text2.get())) r->SetAnchoredPosition(v2Text2);
    text1->gameObject()->SetActive(true);
    text2->gameObject()->SetActive(true);
    auto* own = RectOf(this);
    // Without a RectTransform of its own there is no box to measure against, so the text stays
    // still.
    bNeedScroll = own && textWidth > own->rect().width;
    text2->gameObject()->SetActive(bNeedScroll);
    bInitDone = true;
}

void MovingTextHelper::Update() {
    if (!bInitDone || !bNeedScroll || !text1 || !text2) return;
    for (engine::Vector2* v : {&v2Text1, &v2Text2}) {
        v->x -= 1;
        if (v->x < -textWidth) v->x = textWidth;
    }
    if (auto* r = RectOf(text1.get())) r->SetAnchoredPosition(v2Text1);
    if (auto* r = RectOf(text2.get())) r->SetAnchoredPosition(v2Text2);
}

} // namespace Korvalkit::Helper
