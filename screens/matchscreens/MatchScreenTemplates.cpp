#include "screens/matchscreens/MatchScreenTemplates.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "match/app/RandomNationality.h"
#include "match/tutorial/EndlessTutorial.h"
#include "screens/common/ScreenKit.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
// A guide character: a round face with eyes and a smile, the tail below.
GameObject* Guide(Transform* parent, const std::string& name, Vector2 at, Color body) {
    GameObject* guide = ScreenKit::Disc(parent, name, at, 260, body)->gameObject();
    for (float x : {-48.f, 48.f}) {
        Transform* eye = ScreenKit::Disc(guide->transform(), "eye", {x, 30}, 66, Color::white())->transform();
        ScreenKit::Disc(eye, "pupil", {6, -4}, 30, Color::FromBytes(30, 40, 70));
    }
    ScreenKit::Panel(guide->transform(), "smile", {0, -56}, {84, 16}, Color::FromBytes(150, 50, 90), 8);
    ScreenKit::Disc(guide->transform(), "tail", {0, -170}, 130, Color::FromBytes(80, 200, 190));
    return guide;
}

// A speech bubble with its text and a button that moves on.
Text* Bubble(Transform* parent, const std::string& name, Vector2 at, const std::string& action,
             std::function<void()> onClick, Transform** bubbleOut = nullptr) {
    Transform* bubble = ScreenKit::Panel(parent, name, at, {860, 420}, Color(1, 1, 1, 0.95f), 40)->transform();
    Text* text = ScreenKit::Label(bubble, "Message", {0, 60}, {780, 240}, 46, Color::FromBytes(30, 40, 70));
    ScreenKit::MakeButton(bubble, action, {0, -140}, {360, 110}, Palette::Play(), "CONTINUE", std::move(onClick), 40);
    if (bubbleOut) *bubbleOut = bubble;
    return text;
}

void RegisterRow() {
    RegisterTemplate(RandomPlayerChild::TemplateName, [](Transform* parent) {
        GameObject* root =
            ScreenKit::Panel(parent, RandomPlayerChild::TemplateName, {0, 0}, {820, 118}, Palette::Card(), 30)
                ->gameObject();
        auto* row = root->AddComponent<RandomPlayerChild>();
        Transform* r = root->transform();
        GameObject* spinner = ScreenKit::Disc(r, "Loading", {-330, 0}, 84, Color(1, 1, 1, 0.25f))->gameObject();
        ScreenKit::Disc(spinner->transform(), "Notch", {0, 30}, 26, Palette::Gold());
        row->LoadingGo = spinner;
        row->WaitingGo = ScreenKit::Label(r, "Waiting", {60, 0}, {600, 90}, 44, Color(1, 1, 1, 0.5f))->gameObject();
        row->WaitingGo->GetComponent<Text>()->SetText("...");
        row->FlagImage = ScreenKit::Panel(r, "Flag", {-330, 0}, {120, 80}, Color::white(), 8);
        row->PlayerNameText = ScreenKit::Label(r, "Name", {60, 0}, {600, 90}, 48, Palette::Text());
        row->FlagImage->gameObject()->SetActive(false);
        row->PlayerNameText->gameObject()->SetActive(false);
        return root;
    });
}

void RegisterMatching() {
    RegisterTemplate(RandomNationality::TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(RandomNationality::TemplateName, parent, 40);
        auto* s = root->AddComponent<RandomNationality>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Bg", Palette::Deep());
        s->TitleText = ScreenKit::Label(r, "Title", {0, 760}, {900, 130}, 84, Palette::Gold());
        GameObject* list = CreateUIObject("Players", r);
        RectOf(list)->SetSizeDelta({840, 1340});
        RectOf(list)->SetLocalPosition({0, -40, 0});
        auto* layout = list->AddComponent<VerticalLayoutGroup>();
        layout->spacing = 14;
        layout->childAlignment = engine::ui::TextAnchor::UpperCenter;
        s->PlayerParent = list->transform();
        return root;
    });
}

void RegisterEndless() {
    RegisterTemplate(EndlessTutorial::TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(EndlessTutorial::TemplateName, parent, 62);
        auto* s = root->AddComponent<EndlessTutorial>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());

        GameObject* play = CreateUIObject("GamePlay", r);
        RectOf(play)->Stretch();
        Guide(play->transform(), "Guide", {-260, 260}, Color::FromBytes(255, 140, 170));
        s->gamePlayMessage =
            Bubble(play->transform(), "Dialog", {0, -240}, "OnGamePlayFinished", [s] { s->OnGamePlayFinished(); });
        s->gamePlayGroup = play;

        GameObject* over = CreateUIObject("GameOver", r);
        RectOf(over)->Stretch();
        Guide(over->transform(), "Guide", {-260, 260}, Color::FromBytes(255, 140, 170));
        Transform* page1 = nullptr;
        s->gameOverMessage = Bubble(
            over->transform(), "Step1", {0, -240}, "OnGameOverStep1Finished", [s] { s->OnGameOverStep1Finished(); },
            &page1);
        Transform* page2 = nullptr;
        Text* tip = Bubble(
            over->transform(), "Step2", {0, -240}, "OnGameOverStep2Finished", [s] { s->OnGameOverStep2Finished(); },
            &page2);
        tip->SetText("Each round the ocean gets tougher.\nGrow fast and keep out of the big mouths!");
        s->gameOverStep1 = page1->gameObject();
        s->gameOverStep2 = page2->gameObject();
        s->gameOverGroup = over;
        play->SetActive(false);
        over->SetActive(false);
        return root;
    });
}

void RegisterNpc() {
    RegisterTemplate(NpcTutorial::TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(NpcTutorial::TemplateName, parent, 62);
        auto* s = root->AddComponent<NpcTutorial>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Guide(r, "Girl", {-250, 300}, Color::FromBytes(255, 140, 170));
        Guide(r, "Girl2", {250, 300}, Color::FromBytes(140, 170, 255));
        Transform* page1 = nullptr;
        Bubble(
            r, "Step1", {0, -300}, "OnStep1Finished", [s] { s->OnStep1Finished(); }, &page1)
            ->SetText("This ocean holds a special event!\nLook out for what only lives here.");
        Transform* page2 = nullptr;
        Bubble(
            r, "Step2", {0, -300}, "OnStep2Finished", [s] { s->OnStep2Finished(); }, &page2)
            ->SetText("Play it again to win its rewards.\nGood luck out there!");
        s->step1 = page1->gameObject();
        s->step2 = page2->gameObject();
        page2->gameObject()->SetActive(false);
        return root;
    });
}
} // namespace

namespace MatchScreenTemplates {
void RegisterAll() {
    RegisterRow();
    RegisterMatching();
    RegisterEndless();
    RegisterNpc();
}
} // namespace MatchScreenTemplates
