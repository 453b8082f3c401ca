/*
 * Builds the fish review scene in code: camera, control object with three world anchors, then a
 * canvas of labels and buttons. ReviewSceneControl holds the state; the buttons call its step
 * methods, and it receives the config pointers, anchors and caption label here. The control must
 * exist before the canvas part, which fills its caption and captures it in the callbacks.
 */
#include "game/ReviewScene.h"

#include "data/config/GameConfigManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "screens/common/ScreenKit.h"
#include "screens/review/ReviewSceneControl.h"
#include "services/ads/AdsMAXManager.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace game {

namespace {
// World heights for levels 0, 1 and 2, used for both the fish anchors and their captions, so the
// two move together.
constexpr float kAnchorY[] = {2.5f, 0.7f, -1.1f};
constexpr float kCameraSize = 4.f; // world units per half screen height

void StepButtons(Transform* r, float y, const char* caption, const char* prev, const char* next,
                 std::function<void()> onPrev, std::function<void()> onNext) {
    ScreenKit::Label(r, std::string(caption) + "Caption", {0, y}, {400, 80}, 46, Palette::Sand(), caption);
    // The first pass builds the left button at x = -340 with prev, the second the right one at 340
    // with next.
    for (bool forward : {false, true}) {
        Button* b = ScreenKit::MakeButton(r, forward ? next : prev, {forward ? 340.f : -340.f, y}, {180, 120},
                                          Palette::Button(), "", forward ? onNext : onPrev, 50);
        ScreenKit::Label(b->transform(), "Arrow", {0, 0}, {120, 100}, 64, Palette::Text())
            ->SetText(forward ? "\u25B6" : "\u25C0");
    }
}
} // namespace

void BuildReviewScene() {
    // Reached through the loading screen; nothing else of the menus belongs here.
    if (auto* gui = Korvalkit::GUI::GUIManagerBase::instance()) gui->CloseAll();
    if (auto* ads = AdsMAXManager::Instance()) ads->HideBannerAds();

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = kCameraSize;
    cam->backgroundColor = Color(0.07f, 0.27f, 0.45f, 1);
    camGo->transform()->SetPosition({0, 0, -10});

    GameObject* root = GameObject::Create("ReviewScene");
    auto* control = root->AddComponent<ReviewSceneControl>();
    // Without a config manager the control's two config pointers are left as they were.
    if (GameConfigManager::IsInstanceValid()) {
        control->FishDataConfig = &GameConfigManager::Instance()->FishDataConfig;
        control->FishAssetsConfig = &GameConfigManager::Instance()->FishAssetsConfig;
    }
    for (int level = 0; level < 3; ++level) {
        GameObject* anchor = GameObject::Create("Level_" + std::to_string(level), root->transform());
        anchor->transform()->SetPosition({0, kAnchorY[level], 0});
        // The position in this list is the growth level, so anchors must be added in level order.
        control->fishPosition.emplace_back(anchor->transform());
    }

    GameObject* canvas = ScreenKit::ScreenRoot("ReviewCanvas", nullptr, 10);
    Transform* r = canvas->transform();
    ScreenKit::MakeButton(
        r, "OnClickHome", {-400, 880}, {220, 110}, Palette::Button(), "HOME",
        [] {
            if (GameService::IsInstanceValid()) GameService::Instance()->Home();
        },
        40);
    control->caption.Reset(ScreenKit::Label(r, "AssetIds", {120, 880}, {640, 80}, 44, Palette::Text()));
    // Converts world height to canvas units, with 960 matching the camera's half height of 4:
    // level 0 at 2.5 lands at 600, level 2 at -1.1 lands at -264.
    for (int level = 0; level < 3; ++level)
        ScreenKit::Label(r, "LevelCaption_" + std::to_string(level), {-430, kAnchorY[level] * 960.f / kCameraSize},
                         {160, 60}, 40, Palette::Sand())
            ->SetText("Lv " + std::to_string(level));
    // The callbacks hold this checked reference rather than a raw pointer, so a click after the
    // control is gone does nothing.
    Ref<ReviewSceneControl> self(control);
    StepButtons(
        r, -560, "FISH", "PreFish", "NextFish",
        [self] {
            if (self) self->PreFish();
        },
        [self] {
            if (self) self->NextFish();
        });
    StepButtons(
        r, -710, "HATS", "PreHat", "NextHat",
        [self] {
            if (self) self->PreHat();
        },
        [self] {
            if (self) self->NextHat();
        });
}

} // namespace game
