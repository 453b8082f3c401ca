/*
 * Runs the small widgets of the home screen: the promotion slider, the buttons that open screens,
 * the expandable event group and the number badges. When enabled, the slider first removes slides
 * whose feature is off and then sets up the snap carousel, which Update() turns on a timer.
 * Screens are opened by number through the GUI manager, and without a manager the click opens
 * nothing.
 */
#include "screens/home/HomeWidgets.h"

#include <string>

#include "data/battlepass/XmasBattlePassManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "services/ads/GoogleNativeAdHelper.h"

using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;

void PromoteSlider::OnEnable() {
    auto* snap = simpleScrollSnap.get();
    if (!snap) return;
    // Dots and pages stay equal in number: one dot goes with each slide taken away.
    auto dropSlides = [snap](std::vector<engine::Ref<engine::GameObject>>& slides) {
        engine::Transform* dots = snap->pagination.get();
        for (auto& slide : slides) {
            if (!slide) continue;
            int last = dots ? static_cast<int>(dots->children().size()) - 1 : -1;
            // Removal has to be immediate: the last dot is looked up again for the next slide, and
            // Setup() follows directly.
            if (dots && last >= 0) engine::DestroyImmediate(dots->children()[static_cast<size_t>(last)]->gameObject());
            engine::DestroyImmediate(slide.get());
        }
    };
    if (!NativeAdConfig::EnableNativeAd()) dropSlides(nativeAdObject);
    // A slide into a pass that is off would open nothing.
    if (!XmasBattlePassManager::EnableXmas()) dropSlides(battlePassObject);
    snap->Setup();
}

void PromoteSlider::Update() {
    auto* snap = simpleScrollSnap.get();
    // A carousel of one page, or of none, never turns.
    if (!snap || !snap->isSetup() || snap->IsPressed() || snap->NumberOfPanels() <= 1) return;
    // The timer stands still while the carousel is pressed, and the turn comes on the frame after
    // interval is reached.
    if (timer < interval) {
        timer += engine::Time::deltaTime();
        return;
    }
    timer = 0;
    snap->GoToNextPanel();
}

void ButtonOpenPopup::OnButtonClicked() {
    if (auto* gui = GUIManagerBase::instance()) gui->ShowGUI(guiName, {});
}

void ChoseFishEventButtonGroup::ToggleExpandClick() {
    if (!sevenDayRewardState) return;
    sevenDayRewardState->SetState(sevenDayRewardState->CurrentState() == 1 ? 0 : 1, true);
}

void ChoseFishEventButtonGroup::SevenDayRewardClick() {
    engine::Debug::Log("SevenDayRewardClick");
    if (auto* gui = GUIManagerBase::instance()) gui->ShowGUI(GUIName::GUI_SevenDayRewardPopupHandler, {});
}

// With a minimum of 0, a count of 0 hides the badge and 1 shows it. Hiding only clears the colour
// and the text; the object stays active.
void NotificationIcon::Init(int number) {
    bool shown = number > minimum;
    if (imgBg) imgBg->color = shown ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 0);
    if (txtNumberNotify) txtNumberNotify->SetText(shown ? std::to_string(number) : "");
}
