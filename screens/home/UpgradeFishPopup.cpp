/*
 * Shows a fish at its first two growth levels and passes the player's choice to the callbacks in
 * the data record. RegisterTemplate builds the object tree and wires the buttons and preview
 * holders, which Show refills on each opening. The flag answered_ lets just one of OnPlay and
 * OnUpgrade run per showing, while videoPending_ holds back a second video request until
 * OnCompletedAds has run. Closing hides the popup without calling either callback.
 */
#include "screens/home/UpgradeFishPopup.h"

#include "data/config/GameConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "match/fish/view/FishBody.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "services/ads/AdsMAXManager.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
void ClearChildren(Transform* holder) {
    if (!holder) return;
    // Walks a copy of the list, because destroying a child changes the holder's own list during
    // the loop.
    std::vector<Transform*> children = holder->children();
    for (Transform* child : children) DestroyImmediate(child->gameObject());
}

// The preview of one growth level under its holder: glowing, without the aura.
void PlacePreview(Transform* holder, const std::string& fishId, int level) {
    if (!holder) return;
    // The holder's own size decides the preview's; 300 by 200 stands in for a holder without a
    // RectTransform.
    Vector2 size = RectOf(holder->gameObject()) ? RectOf(holder->gameObject())->sizeDelta() : Vector2{300, 200};
    ScreenFishPreview* preview = ScreenFishPreview::Create(holder, "Preview", {0, 0}, size);
    preview->Show(fishId, "", "", level);
    if (FishBody* body = preview->Body()) {
        body->SetActiveGlow(true);
        body->SetActiveAura(false);
    }
}
} // namespace

bool UpgradeFishPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    answered_ = false;
    videoPending_ = false;
    // Emptied before the lookup, so an unknown fish leaves both frames blank instead of showing
    // the fish of the last opening.
    ClearChildren(lv1Parent.get());
    ClearChildren(lv2Parent.get());
    auto* cm = GameConfigManager::Instance();
    if (data && cm && cm->FishAssetsConfig.FindFishAssetById(data->fishId)) {
        // Levels count from 0 here, so the frame captioned LEVEL_1 gets level 0 and the other gets
        // level 1.
        PlacePreview(lv1Parent.get(), data->fishId, 0);
        PlacePreview(lv2Parent.get(), data->fishId, 1);
    }
    return GUIBase::Show(parameter);
}

void UpgradeFishPopup::OnPlayBtnClick() {
    if (answered_ || !data || !data->OnPlay) return;
    // Set before the call, so a tap that arrives while the callback runs is already refused. A
    // record without OnPlay returns earlier and does not use up the answer.
    answered_ = true;
    data->OnPlay();
}

void UpgradeFishPopup::OnUpgradeBtnClick() {
    // One video at a time; a failed one leaves the popup usable.
    if (answered_ || videoPending_) return;
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    // Raised before the request, since a callback that came during the call would otherwise clear
    // the flag first and leave it stuck on. Play stays available while the video is pending.
    videoPending_ = true;
    // The video can outlast the popup; the Ref reads as empty once the popup is destroyed, where a
    // captured pointer would dangle.
    Ref<UpgradeFishPopup> self(this);
    ads->ShowRewardVideoAds("UpgradeFish", [self](bool success) {
        if (self) self->OnCompletedAds(success);
    });
}

void UpgradeFishPopup::OnCompletedAds(bool success) {
    // Cleared ahead of the checks, so a failed video can be asked for again. If play was chosen
    // meanwhile, answered_ stops OnUpgrade here.
    videoPending_ = false;
    if (answered_ || !success || !data || !data->OnUpgrade) return;
    answered_ = true;
    data->OnUpgrade();
}

void UpgradeFishPopup::OnCloseBtnClick() { GUIBase::Hide({}); }

void UpgradeFishPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 50);
        auto* popup = root->AddComponent<UpgradeFishPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 40}, {940, 1060}, Palette::Sea(), 48)->transform();
        ScreenKit::Panel(card, "Header", {0, 440}, {940, 150}, Palette::Deep(), 48);
        ScreenKit::Label(card, "Title", {0, 440}, {760, 110}, 64, Palette::Gold(), "UPGRADE_TITLE");
        ScreenKit::MakeButton(
            card, "OnCloseBtnClick", {400, 440}, {96, 96}, Palette::Red(), "CLOSE_X",
            [popup] { popup->OnCloseBtnClick(); }, 48);

        // Two frames: the fish now, and the fish grown by one level.
        const struct {
            const char* name;
            float x;
            const char* key;
        } frames[] = {{"Level1", -225, "LEVEL_1"}, {"Level2", 225, "LEVEL_2"}};
        // The sign of x also picks the holder: -225 fills lv1Parent and 225 fills lv2Parent. At
        // 400 wide the frames end at -25 and start at 25, which leaves the gap for the arrow.
        for (const auto& f : frames) {
            Transform* frame = ScreenKit::Panel(card, f.name, {f.x, 120}, {400, 420}, Palette::Deep(), 36)->transform();
            ScreenKit::Label(frame, "Caption", {0, 160}, {360, 70}, 48, Palette::Text(), f.key);
            GameObject* holder = CreateUIObject("Holder", frame);
            RectOf(holder)->SetSizeDelta({340, 240});
            RectOf(holder)->SetLocalPosition({0, -30, 0});
            (f.x < 0 ? popup->lv1Parent : popup->lv2Parent).Reset(holder->transform());
        }
        ScreenKit::Label(card, "Arrow", {0, 120}, {60, 80}, 64, Palette::Gold())->SetText(">");

        Button* watch = ScreenKit::MakeButton(card, "OnUpgradeBtnClick", {0, -230}, {760, 150}, Palette::Green(),
                                              "UPGRADE_WATCH", [popup] { popup->OnUpgradeBtnClick(); });
        // A sentence, not a word: set smaller than the play caption so it keeps a margin.
        if (Text* caption = ScreenKit::CaptionOf(watch)) caption->fontSize = caption->resizeTextMaxSize = 46;
        ScreenKit::MakeButton(card, "OnPlayBtnClick", {0, -410}, {760, 150}, Palette::Play(), "PLAY",
                              [popup] { popup->OnPlayBtnClick(); });
        return root;
    });
}
