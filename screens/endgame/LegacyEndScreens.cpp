/*
 * Runs three simpler screens around the end of a match. Each Show takes its record from the
 * parameters, fills the widgets and then lets GUIBase show them; the buttons hand the result back
 * through the record's callbacks. EndGameGUI reads kills, rank and eaten fish from the live
 * player, so it has to be shown while that player still exists. GameOver closes itself from a
 * coroutine, and ExtraTimePopup offers a video whose result is settled through outcome_.
 */
#include "screens/endgame/LegacyEndScreens.h"

#include "data/config/GameConfigManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIName.h"
#include "engine/core/Time.h"
#include "match/app/GameService.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"
#include "screens/common/FishPortrait.h"
#include "framework/GUI/GUIManagerBase.h"
#include "data/user/UserDataService.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "screens/endgame/EndScreenIntro.h"
#include "services/analytics/AnalyticService.h"
#include "services/audio/AudioController.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;
using namespace engine::ui;
using EndScreen::SetActive;
using Korvalkit::GUI::GUIName;
using Korvalkit::GUI::GUIParams;
using Palette = ScreenKit::Palette;

// An empty id hides the whole cell and leaves the stored count as it was.
void GUI_EndGameHeadItem::Init(const std::string& assetId, int count) {
    if (assetId.empty()) {
        gameObject()->SetActive(false);
        return;
    }
    if (auto* icon = iconHead.get()) icon->Show(assetId);
    headCount = count;
    if (auto* t = numberHead.get()) t->SetText("x" + std::to_string(headCount));
}

void GUI_EndGameHeadItem::UpdateDoubleHeadCount() {
    // Works on the stored count, so repeated calls compound: 3 becomes 6, then 12.
    headCount *= 2;
    if (auto* t = numberHead.get()) t->SetText("x" + std::to_string(headCount));
}

bool EndGameGUI::Show(const GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    if (data) {
        SetActive(winGo.get(), data->IsWin);
        SetActive(gameoverGo.get(), !data->IsWin);
    }
    auto* flow = EndScreen::Flow();
    int session = flow ? flow->TutorialSession() : 0;
    // A positive session shows only retry, 0 only home, and a negative one both. Without a game
    // service session is 0, so home remains as the way out.
    SetActive(homeGo.get(), session <= 0);
    SetActive(retryGo.get(), session != 0);
    auto* gpm = GamePlayManager::Instance();
    // Without a match or player the numbers, fish and counters keep their previous contents.
    if (PlayerController* player = gpm ? gpm->Player.get() : nullptr) {
        if (auto* t = numberKilled.get()) t->SetText(std::to_string(player->CurKill));
        if (auto* t = numberCurRanking.get()) t->SetText(std::to_string(gpm->PlayerRanking()));
        if (auto* pos = PosClone.get()) {
            // Higher blade levels move the holder left by 0.5 each: level 1 gives -1, level 5
            // gives -3.
            pos->transform()->SetLocalPosition({(player->CurBladeLevel - 1) * -0.5f - 1.f, 0, 0});
            // The fish as it ended the match, with the hat and trail it wore, standing on the card.
            if (cloneFishBody) engine::DestroyImmediate(cloneFishBody.get());
            auto* u = UserDataService::Instance() ? UserDataService::Instance()->UserData() : nullptr;
            auto* copy = ScreenFishPreview::Create(pos->transform(), "cloneFishBody", {0, 0}, {420, 150});
            // Missing user data means empty hat and trail ids; the fish itself comes from the
            // player.
            copy->Show(player->Data.FishData.AssetId, u ? u->HatIdSelected : "", u ? u->TrailIdSelected : "");
            cloneFishBody.Reset(copy->gameObject());
        }
        // Copied into a vector so that cells can pick their entry by index; the order is that of
        // the source container.
        std::vector<std::pair<std::string, int>> heads(player->listFishHeadCollected.begin(),
                                                       player->listFishHeadCollected.end());
        for (size_t i = 0; i < listFishHead.size(); ++i) {
            GUI_EndGameHeadItem* item = listFishHead[i].get();
            if (!item) continue;
            // Runs before Init, which may hide the cell again for an empty id. With 3 heads and 5
            // cells the last two are hidden; with 7 heads the final two are not shown.
            item->gameObject()->SetActive(i < heads.size());
            if (i < heads.size()) item->Init(heads[i].first, heads[i].second);
        }
    }
    return GUIBase::Show(parameter);
}

void EndGameGUI::Hide(const GUIParams& parameter) {
    GUIBase::Hide(parameter);
    if (auto* clone = cloneFishBody.get()) engine::Destroy(clone);
    // Cleared with the object, so the next Show starts without a copy to remove.
    cloneFishBody.Reset();
}

void EndGameGUI::OnClickPlayAgain() {
    if (data && data->OnRetry) data->OnRetry();
}
void EndGameGUI::OnClickHome() {
    if (data && data->OnHome) data->OnHome();
}
void EndGameGUI::OnClickRevive() {
    if (auto* gui = Korvalkit::GUI::GUIManagerBase::instance()) gui->CloseAll();
}

bool GameOver::Show(const GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    // A timer left from an earlier showing would close this one too soon.
    if (closeRoutine_) StopCoroutine(closeRoutine_);
    closeRoutine_ = StartCoroutine(CloseAfterDelay());
    return GUIBase::Show(parameter);
}

Routine GameOver::CloseAfterDelay() {
    if (auto* audio = Korvalkit::Services::AudioController::Instance()) audio->PlaySFX("gameover", 1.f, false);
    if (auto* t = scaleTf.get()) {
        // Starts flat so the pop grows from nothing. The tween is not awaited, so with the default
        // values the 0.3 s pop runs inside the 1 s wait and the banner rests for about 0.7 s.
        t->SetLocalScale({0, 0, 1});
        Tween::Scale(t, 1.f, showAnimTime).SetEase(Ease::InOutBack);
    }
    co_await WaitForSeconds(delayHide);
    // Cleared before Close because OnClose may show the banner again, and Show would otherwise try
    // to stop this very routine.
    closeRoutine_ = 0;
    Close();
}

void GameOver::Close() {
    EndScreen::HideScreen(GUIName::GUI_GameOverHandler);
    if (data && data->OnClose) data->OnClose();
}

bool ExtraTimePopup::Show(const GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    // The popup can be shown again, so the last decision must be forgotten or the revive button
    // would no longer respond.
    outcome_.Reset();
    CountdownSkip1s = 0;
    if (auto* b = btnRevive.get()) {
        b->gameObject()->SetActive(true);
        b->SetInteractable(true);
    }
    if (auto* b = btnSkip.get()) b->gameObject()->SetActive(false);
    // Without a record the caption shows point 0 and the buttons only hide the popup.
    auto* lm = Korvalkit::Services::LocalizedManager::Instance();
    std::string x2 = lm ? lm->GetLocalizedString("X2_POINT") : "X2_POINT";
    if (auto* t = x2PointText.get()) t->SetText(x2 + " (" + std::to_string(data ? data->point : 0) + ")");
    isActiveSkip = true;
    return GUIBase::Show(parameter);
}

void ExtraTimePopup::Update() {
    GUIBase::Update();
    CountdownSkip1s += Time::deltaTime();
    // The flag makes this a single reveal per showing; without it the button would be switched on
    // again every second.
    if (CountdownSkip1s > 1.f && isActiveSkip) {
        isActiveSkip = false;
        CountdownSkip1s = 0;
        if (auto* b = btnSkip.get()) b->gameObject()->SetActive(true);
    }
}

void ExtraTimePopup::OnClickRevive() {
    // A second tap during the video, or after a decision, must not ask for another one.
    if (outcome_.decided() || outcome_.pending()) return;
    // Leaves a way out while the video is pending, even if the one-second wait has not passed yet.
    if (auto* b = btnSkip.get()) b->gameObject()->SetActive(true);
    if (auto* analytics = AnalyticService::Instance()) analytics->OnReviveClick();
    // A missing ads manager or a failed video takes the same path as the skip button.
    AskReviveVideo(
        outcome_, btnRevive.get(), Ref<Component>(this), [this] { OnClickSkip(); },
        [this] {
            if (outcome_.Decide(data ? data->OnRevive : nullptr)) Close();
        });
}

// Closes whatever Decide answers, so a missing record cannot keep the popup open.
void ExtraTimePopup::OnClickSkip() {
    outcome_.Decide(data ? data->OnSkip : nullptr);
    Close();
}

void ExtraTimePopup::Close() { EndScreen::HideScreen(GUIName::GUI_ExtraTimePopupHandler); }

void EndGameGUI::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 40);
        auto* s = root->AddComponent<EndGameGUI>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Backdrop", Palette::Deep());
        s->winGo.Reset(
            ScreenKit::Label(r, "winGo", {0, 700}, {1000, 160}, 120, Palette::Gold(), "YOU_WIN")->gameObject());
        s->gameoverGo.Reset(
            ScreenKit::Label(r, "gameoverGo", {0, 700}, {1000, 160}, 120, Palette::Red(), "GAME_OVER")->gameObject());
        Transform* card = ScreenKit::Panel(r, "Stats", {0, 200}, {900, 700}, Palette::Card(), 48)->transform();
        // Show parents the fish copy here, and shifts this holder rather than the copy.
        s->PosClone.Reset(CreateUIObject("PosClone", card));
        ScreenKit::Label(card, "KillCaption", {-220, 250}, {380, 70}, 44, Palette::Sand(), "KILL");
        s->numberKilled.Reset(ScreenKit::Label(card, "numberKilled", {-220, 160}, {380, 110}, 90, Palette::Text()));
        ScreenKit::Label(card, "RankCaption", {220, 250}, {380, 70}, 44, Palette::Sand(), "HIGHEST_RANK");
        s->numberCurRanking.Reset(
            ScreenKit::Label(card, "numberCurRanking", {220, 160}, {380, 110}, 90, Palette::Text()));
        // Five cells 160 apart run from x -320 to 320; being 140 wide they leave gaps of 20. The
        // order of adding sets which head each cell receives.
        for (int i = 0; i < 5; ++i) {
            Image* cell = ScreenKit::Panel(card, "HeadItem" + std::to_string(i), {-320.f + 160.f * i, -150}, {140, 200},
                                           Palette::Sea(), 24);
            auto* item = cell->gameObject()->AddComponent<GUI_EndGameHeadItem>();
            item->iconHead.Reset(FishPortrait::Create(cell->transform(), "iconHead", {0, 25}, {120, 120}));
            item->numberHead.Reset(
                ScreenKit::Label(cell->transform(), "numberHead", {0, -65}, {130, 60}, 40, Palette::Text()));
            s->listFishHead.emplace_back(item);
        }
        s->retryGo.Reset(ScreenKit::MakeButton(
                             r, "OnClickPlayAgain", {0, -420}, {660, 170}, Palette::Play(), "RETRY",
                             [s] { s->OnClickPlayAgain(); }, 60)
                             ->gameObject());
        s->homeGo.Reset(
            ScreenKit::MakeButton(
                r, "OnClickHome", {0, -620}, {420, 130}, Palette::Button(), "HOME", [s] { s->OnClickHome(); }, 50)
                ->gameObject());
        // An old layout's revive: it closes every screen; kept hidden, as this template has it.
        s->reviveBtn.Reset(ScreenKit::MakeButton(
                               r, "OnClickRevive", {0, -420}, {660, 170}, Palette::Green(), "REVIVE",
                               [s] { s->OnClickRevive(); }, 60)
                               ->gameObject());
        // It has the same place and size as the play-again button, so showing both would stack
        // them.
        s->reviveBtn->SetActive(false);
        return root;
    });
}

void GameOver::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 58);
        auto* s = root->AddComponent<GameOver>();
        Image* banner = ScreenKit::Panel(root->transform(), "Banner", {0, 200}, {900, 300}, Palette::Red(), 60);
        ScreenKit::Label(banner->transform(), "Title", {0, 0}, {860, 200}, 120, Palette::Text(), "GAME_OVER");
        // Scaling the banner takes its title along, as the title is its child.
        s->scaleTf.Reset(banner->transform());
        return root;
    });
}

void ExtraTimePopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 55);
        auto* s = root->AddComponent<ExtraTimePopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 60}, {860, 760}, Palette::Sea(), 48)->transform();
        ScreenKit::Label(card, "Title", {0, 270}, {760, 110}, 76, Palette::Gold(), "EXTRA_TIME");
        // No key is given because Show composes this caption from the localized text and the
        // points.
        s->x2PointText.Reset(ScreenKit::Label(card, "x2PointText", {0, 90}, {760, 100}, 60, Palette::Text()));
        s->ReviveText.Reset(
            ScreenKit::Label(card, "ReviveText", {0, -20}, {760, 80}, 42, Palette::Sand(), "EXTRA_TIME_CONTENT"));
        s->btnRevive.Reset(ScreenKit::MakeButton(
            card, "OnClickRevive", {0, -200}, {560, 150}, Palette::Green(), "WATCH_VIDEO", [s] { s->OnClickRevive(); },
            60));
        // The skip button hangs on the root rather than the card, and its zero alpha leaves just
        // the caption visible.
        s->btnSkip.Reset(ScreenKit::MakeButton(
            r, "OnClickSkip", {0, -480}, {400, 110}, Color(0, 0, 0, 0), "NO_THANKS", [s] { s->OnClickSkip(); }, 40));
        return root;
    });
}
