#include "screens/map/OceanTutorial.h"

#include "data/config/ConfigHooks.h"
#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/ui/Canvas.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ScreenKit.h"
#include "screens/endgame/EndGameV2.h"
#include "screens/home/ChoseFish.h"
#include "screens/map/ChoseOceanPopup.h"
#include "screens/map/MapOcean.h"
#include "screens/map/OceanChild.h"
#include "screens/progression/GUI_ContentProgression.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;

namespace {
void SetActive(const Ref<GameObject>& go, bool value) {
    if (go) go->SetActive(value);
}

std::string Localized(const std::string& key) {
    if (!ConfigHooks::GetLocalizedString) return key;
    std::string found = ConfigHooks::GetLocalizedString(key);
    return found.find("No translation found for") == std::string::npos ? found : key;
}

// A gold arrow bobbing over the copy, so the player sees where to tap.
void AddPointer(GameObject* copy) {
    auto* rect = RectOf(copy);
    float y = (rect ? rect->sizeDelta().y / 2 : 60) + 70;
    Text* arrow = ScreenKit::Label(copy->transform(), "Pointer", {0, y}, {120, 110}, 90, ScreenKit::Palette::Gold());
    arrow->SetText("\xE2\x96\xBC"); // a triangle pointing down
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Bob";
    clip->wrapMode = WrapMode::Loop;
    clip->SetCurve("", "localPosition.y", AnimationCurve({{0, y}, {0.4f, y + 26}, {0.8f, y}}));
    arrow->gameObject()->AddComponent<Animation>()->clip = clip;
}

template <class T>
T* Screen(int id) {
    auto* gui = GUIManagerBase::instance();
    return gui ? gui->GetGUI<T>(id) : nullptr;
}
} // namespace

void OceanTutorial::Show(Placement placement, const std::string& mapId) {
    gameObject()->SetActive(true);
    for (auto* overlay : {&step1_home, &step1_endgame, &step2, &step3, &step4}) SetActive(*overlay, false);
    SetActive(control, false);
    if (girlAnimator) girlAnimator->SetTrigger("nocrown");
    if (girl2Animator) girl2Animator->SetTrigger("nocrown");
    auto* cm = GameConfigManager::Instance();
    MapData* map = cm ? cm->FishDataConfig.GetMapById(mapId) : nullptr;
    if (!map) {
        Debug::LogWarning("[Map] tutorial: no map records; the tutorial is not shown");
        Hide();
        return;
    }
    curMapId = map->Id;
    if (step3MessageText) step3MessageText->SetText(Localized("MAP_TUT_STEP_3") + " " + OceanTitle(map->Title));
    if (placement == Placement::EndGame) Step1_Endgame();
    else Step1_Home();
}

void OceanTutorial::Hide() {
    DropCopy();
    gameObject()->SetActive(false);
}

void OceanTutorial::Step1_Home() {
    auto* home = Screen<ChoseFish>(GUIName::GUI_ChoseFishHandler);
    Button* mapButton = home ? home->MapButton.get() : nullptr;
    // Opened some other way (the home carousel) the map is already open: step 1 has nothing to
    // point at, and its dim would cover the map with nothing to tap.
    if (!mapButton || !mapButton->gameObject()->activeInHierarchy()) {
        Step2();
        return;
    }
    SetActive(step1_home, true);
    CopyButton(mapButton, step1_home.get(), [this] { Step2(); });
}

void OceanTutorial::Step1_Endgame() {
    auto* end = Screen<EndGameV2>(GUIName::GUI_EndGameV2Handler);
    GameObject* button = end && end->ContentProgression ? end->ContentProgression->mapButton.get() : nullptr;
    auto* target = button && button->activeInHierarchy() ? button->GetComponent<Button>() : nullptr;
    if (!target) {
        Step2();
        return;
    }
    SetActive(step1_endgame, true);
    CopyButton(target, step1_endgame.get(), [this] { Step2(); });
}

void OceanTutorial::Step2() {
    SetActive(step1_home, false);
    SetActive(step1_endgame, false);
    SetActive(control, true);
    SetActive(step2, true);
}

void OceanTutorial::Step3() {
    SetActive(step2, false);
    SetActive(step3, true);
    auto* map = Screen<MapOcean>(GUIName::GUI_MapOceanHandler);
    if (!map) return;
    OceanChild* entry = nullptr;
    for (auto& child : map->OceanChilds)
        if (child && child->mapId == curMapId) {
            entry = child.get();
            break;
        }
    if (!entry || !entry->OceanButton) return;
    map->ScrollTo(entry->transform());
    CopyButton(entry->OceanButton.get(), step3.get(), [this] { Step4(); });
    auto* rect = RectOf(entry->gameObject());
    if (!step3Dialog || !rect) return;
    float y = rect->anchoredPosition().y;
    Debug::Log("position: " + std::to_string(y));
    Transform* marker = (y > 0 ? step3BotPosDialog : step3TopPosDialog).get();
    if (marker) step3Dialog->SetPosition(marker->position());
}

void OceanTutorial::Step4() {
    SetActive(step3, false);
    SetActive(step4, true);
    auto* map = Screen<MapOcean>(GUIName::GUI_MapOceanHandler);
    ChoseOceanPopupBase* popup = map ? map->activePopup.get() : nullptr;
    if (!popup || !popup->playButton) {
        EndTutorial();
        return;
    }
    CopyButton(popup->playButton.get(), step4.get(), [this] { EndTutorial(); });
}

void OceanTutorial::EndTutorial() {
    SetActive(step4, false);
    MapOcean::SetIsFinishTutorial(true);
    Hide();
}

void OceanTutorial::CopyButton(Button* target, GameObject* overlay, std::function<void()> next) {
    DropCopy();
    if (!target || !overlay) return;
    GameObject* copy = Instantiate(target->gameObject(), overlay->transform());
    if (!copy) return;
    copy->name = kCopyName;
    AddPointer(copy);
    copy->transform()->SetLocalScale(target->transform()->localScale());
    copy->transform()->SetPosition(target->transform()->position());
    auto* group = target->GetComponent<CanvasGroup>();
    if (!group) group = target->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    copy_.Reset(copy);
    target_.Reset(target->gameObject());
    cloneButton.Reset(copy->transform());
    originButton.Reset(target->transform());
    // After the target's own click (copied with the button): the step, then the copy goes.
    Ref<OceanTutorial> self(this);
    Ref<GameObject> mine(copy);
    if (auto* button = copy->GetComponent<Button>())
        button->onClick.AddListener([self, mine, next] {
            if (!self) return;
            if (self->copy_ == mine.get()) self->DropCopy();
            next();
        });
}

void OceanTutorial::DropCopy() {
    if (copy_) {
        copy_->SetActive(false);
        Destroy(copy_.get());
    }
    copy_.Reset();
    if (target_)
        if (auto* group = target_->GetComponent<CanvasGroup>()) group->alpha = 1;
    target_.Reset();
    cloneButton.Reset();
    originButton.Reset();
}

void OceanTutorial::Update() {
    if (cloneButton && originButton) cloneButton->SetPosition(originButton->position());
}

void OceanTutorial::OnDisable() { DropCopy(); }

void OceanTutorial::OnDestroy() { DropCopy(); }
