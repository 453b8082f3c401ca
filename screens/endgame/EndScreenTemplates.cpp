// Templates of the two end screens that carry the progression panel.
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "screens/battlepass/BattlePassGUIBtn.h"
#include "screens/common/ScreenKit.h"
#include "screens/endgame/EndGameEndless.h"
#include "screens/endgame/EndGameV2.h"
#include "screens/map/OceanChild.h"
#include "screens/progression/GUI_ContentProgression.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
// Both end screens use this order, below the 55 of the revive and extra-time popups and the 58 of
// the game-over banner.
constexpr int kEndScreenOrder = 40;

// Stretched over its parent, so a group of children can be scaled, hidden or faded as one without
// a layout of its own.
GameObject* Holder(Transform* parent, const std::string& name) {
    GameObject* go = CreateUIObject(name, parent);
    static_cast<RectTransform*>(go->transform())->Stretch();
    return go;
}

// The parts both screens share: backdrop, headline pair, the panel slot and the buttons' layer.
struct EndLayout {
    // Plain pointers for use while the template is being built; what the screen needs later is
    // copied into its references.
    GameObject* intro = nullptr;
    GameObject* win = nullptr;
    GameObject* gameover = nullptr;
    CanvasGroup* buttons = nullptr;
    Transform* buttonsTf = nullptr;
};

EndLayout BuildLayout(Transform* r, const std::string& winKey, const std::string& loseKey) {
    EndLayout l;
    ScreenKit::Backdrop(r, "Backdrop", Palette::Deep());
    ScreenKit::Disc(r, "GlowTop", {-380, 760}, 520, Color::FromBytes(34, 132, 186, 70));
    ScreenKit::Disc(r, "GlowLow", {420, -420}, 640, Color::FromBytes(18, 86, 140, 90));
    l.intro = Holder(r, "Intro");
    Transform* it = l.intro->transform();
    // Both headlines hang under one holder, so a single animated name pops whichever of them the
    // screen shows.
    GameObject* headline = Holder(it, "Headline");
    // The two labels share a position and neither is switched off here, so the screen has to pick
    // one when it shows.
    l.win = ScreenKit::Label(headline->transform(), "winGo", {0, 760}, {1000, 160}, 120, Palette::Gold(), winKey)
                ->gameObject();
    l.gameover =
        ScreenKit::Label(headline->transform(), "gameoverGo", {0, 760}, {1000, 160}, 120, Palette::Red(), loseKey)
            ->gameObject();
    // The buttons sit outside Intro, under their own CanvasGroup, so they can be hidden and faded
    // without touching the popping parts.
    GameObject* layer = Holder(r, "UserInputCanvas");
    l.buttons = layer->AddComponent<CanvasGroup>();
    l.buttonsTf = layer->transform();
    return l;
}

// The row every end screen offers under its play-again button.
template <class S>
void WaysOn(S* s, Transform* b, EndLayout& l, const std::string& retryKey) {
    // S needs the members and OnClick methods used below. The lambdas keep a plain pointer to the
    // screen, which works because the buttons are descendants of the screen's object and should
    // not outlive it.
    Button* retry = ScreenKit::MakeButton(
        b, "OnClickPlayAgain", {0, -420}, {660, 160}, Palette::Play(), retryKey, [s] { s->OnClickPlayAgain(); }, 60);
    s->retryTxt.Reset(ScreenKit::CaptionOf(retry));
    // HOME and SHOP are 310 wide with centres 340 apart, which leaves a gap of 30.
    s->homeGo.Reset(
        ScreenKit::MakeButton(
            b, "OnClickHome", {-170, -590}, {310, 130}, Palette::Button(), "HOME", [s] { s->OnClickHome(); }, 50)
            ->gameObject());
    s->shopGo.Reset(
        ScreenKit::MakeButton(
            b, "OnClickShop", {170, -590}, {310, 130}, Palette::Green(), "SHOP", [s] { s->OnClickShop(); }, 50)
            ->gameObject());
    ScreenKit::MakeButton(
        b, "OnClickSetting", {400, 880}, {220, 90}, Palette::Sea(), "SETTINGS", [s] { s->OnClickSetting(); }, 40);
    s->winGo.Reset(l.win);
    s->gameoverGo.Reset(l.gameover);
    s->UserInputCanvas.Reset(l.buttons);
}
} // namespace

void EndGameV2::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, kEndScreenOrder);
        auto* s = root->AddComponent<EndGameV2>();
        EndLayout l = BuildLayout(root->transform(), "YOU_WIN", "GAME_OVER");
        s->ContentProgression.Reset(ProgressionTemplate::Panel(l.intro->transform(), {0, 110}));
        // The names must match children of the intro object. Headline pops first and Progression
        // 0.08 s later; Progression stays last because the fish-only clip leaves out the last
        // name.
        s->EndgameCallback.Reset(EndScreen::BuildIntro(l.intro, {"Headline", "Progression"}, s->EndgameAnimController));
        Transform* b = l.buttonsTf;
        WaysOn(s, b, l, "RETRY");
        Button* map = ScreenKit::MakeButton(
            b, "OnMapOceanClicked", {-170, -725}, {310, 110}, Palette::Sea(), "OCEANS", [s] { s->OnMapOceanClicked(); },
            45);
        MapButtonCount::AddTo(map->gameObject(), {140, 40});
        // The panel shows it with the oceans and leads the map tutorial from it.
        if (s->ContentProgression) s->ContentProgression->mapButton.Reset(map->gameObject());
        s->rankingBtn.Reset(ScreenKit::MakeButton(
                                b, "OnRankingBtnClicked", {170, -725}, {310, 110}, Palette::Sea(), "RANKING",
                                [s] { s->OnRankingBtnClicked(); }, 45)
                                ->gameObject());
        // The way into the battle pass from the end of a match.
        Button* pass = ScreenKit::MakeButton(b, "OpenBattlePass", {-400, 880}, {200, 100},
                                             Color::FromBytes(220, 90, 60), "BATTLE_PASS", nullptr, 36);
        auto* passBtn = pass->gameObject()->AddComponent<BattlePassGUIBtn>();
        passBtn->isHome = false;
        // Added afterwards rather than passed to MakeButton, because the handler needs the
        // component that is put on the finished button.
        pass->onClick.AddListener([passBtn] { passBtn->OpenBattlePass(); });
        GameObject* tutorial = Holder(root->transform(), "tutorialRoot");
        s->tutorialRoot.Reset(tutorial);
        s->secretJungleTut.Reset(ScreenKit::Label(tutorial->transform(), "secretJungleTut", {0, -330}, {900, 90}, 44,
                                                  Palette::Sand(), "SECRET_JUNGLE_HINT")
                                     ->gameObject());
        // Hiding the root is enough: the hint inside is not switched off itself, so it appears
        // once the root is switched on.
        tutorial->SetActive(false);
        return root;
    });
}

void EndGameEndless::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, kEndScreenOrder);
        auto* s = root->AddComponent<EndGameEndless>();
        EndLayout l = BuildLayout(root->transform(), "ROUND_CLEARED", "GAME_OVER");
        Transform* it = l.intro->transform();
        // The four labels sit under Intro but are not named to BuildIntro, so they keep their
        // scale while the headline and panel pop. Their text is left to the screen.
        s->EndlessLevel.Reset(ScreenKit::Label(it, "EndlessLevel", {0, 650}, {900, 90}, 64, Palette::Text()));
        s->EndlessResult.Reset(ScreenKit::Label(it, "EndlessResult", {0, 580}, {900, 60}, 44, Palette::Sand()));
        s->PlayerPoint.Reset(ScreenKit::Label(it, "PlayerPoint", {-230, -295}, {440, 60}, 40, Palette::Text()));
        s->EndlesshighestPoint.Reset(
            ScreenKit::Label(it, "EndlesshighestPoint", {230, -295}, {440, 60}, 40, Palette::Gold()));
        // The panel sits a little smaller here, under the round and over the points.
        GUI_ContentProgression* panel = ProgressionTemplate::Panel(Holder(it, "Progression")->transform(), {0, 100});
        // The intro clips drive the scale of the Progression holder up to 1 and would overwrite a
        // value set there. On the panel inside, 0.8 multiplies with it: at the 1.12 peak the panel
        // is drawn at 0.896.
        panel->transform()->SetLocalScale({0.8f, 0.8f, 1});
        s->ContentProgression.Reset(panel);
        s->EndgameCallback.Reset(EndScreen::BuildIntro(l.intro, {"Headline", "Progression"}, s->EndgameAnimController));
        WaysOn(s, l.buttonsTf, l, "ENDLESS_CONTINUE");
        // This screen has no ranking button, so OCEANS takes the middle of the row.
        Button* map = ScreenKit::MakeButton(
            l.buttonsTf, "OnMapOceanClicked", {0, -725}, {310, 110}, Palette::Sea(), "OCEANS",
            [s] { s->OnMapOceanClicked(); }, 45);
        MapButtonCount::AddTo(map->gameObject(), {140, 40});
        if (s->ContentProgression) s->ContentProgression->mapButton.Reset(map->gameObject());
        return root;
    });
}
