#include "screens/progression/GUI_ContentProgression.h"

void GUI_ContentProgression::Init(std::function<void()> onFinishCollectHead) {
    OnFinishAnimCollectHead = std::move(onFinishCollectHead);
    if (auto* content = FishHeadContent.get()) content->SetActive(false);
    if (OnFinishAnimCollectHead) OnFinishAnimCollectHead();
}

void GUI_ContentProgression::OnHide() {}
