/*
 * Drives the in-match pause screen and leaves the match itself alone: resume and home run
 * callbacks in `data`, which Show takes from the parameter, so the opener decides what they do.
 * The three switches work on bool copies that Show loads from the save record and each click
 * pushes back through SettingSwitches. Clicks leave the record marked as changed, and Hide asks
 * for the save. The template builder must run before a screen exists, because it fills the refs
 * that Show and the clicks use.
 */
#include "screens/settings/PauseGame.h"

#include "data/user/UserDataService.h"
#include "engine/core/Runtime.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "screens/common/ScreenKit.h"
#include "screens/settings/SettingSwitches.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

// Reloads the copies at each showing, since the settings screen edits the same record fields in
// between.
bool PauseGame::Show(const Korvalkit::GUI::GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    SettingSwitches::Load(enableMusic, MusicState.get(), &UserData::EnableMusic);
    SettingSwitches::Load(enableSound, SoundState.get(), &UserData::EnableSound);
    SettingSwitches::Load(enableHaptic, HapticState.get(), &UserData::EnableHaptic);
    if (HomeGo) {
        auto* flow = GameService::IsInstanceValid() ? GameService::Instance() : nullptr;
        // Home stays visible when there is no game service to ask; with one, a session value of 0
        // or less shows it and 1 or more hides it.
        HomeGo->SetActive(!flow || flow->TutorialSession() <= 0);
    }
    return GUIBase::Show(parameter);
}

void PauseGame::Hide(const Korvalkit::GUI::GUIParams& parameter) {
    GUIBase::Hide(parameter);
    // Flip changes the record in memory and marks it, so a pause with several clicks asks for one
    // save here.
    if (auto* uds = UserDataService::Instance()) uds->Save(false);
}

void PauseGame::OnMusicClicked() {
    SettingSwitches::Flip(enableMusic, MusicState.get(), &UserData::EnableMusic, SettingSwitches::MusicEffect);
}
void PauseGame::OnSoundClicked() { SettingSwitches::Flip(enableSound, SoundState.get(), &UserData::EnableSound); }
void PauseGame::OnHapticClicked() {
    SettingSwitches::Flip(enableHaptic, HapticState.get(), &UserData::EnableHaptic, SettingSwitches::HapticEffect);
}

void PauseGame::OnHomeClicked() {
    // Both the record and its callback may be empty, and then the click does nothing.
    if (data && data->OnHomeClicked) data->OnHomeClicked();
}

void PauseGame::OnResumeClicked() {
    if (data && data->OnResumClicked) data->OnResumClicked();
}

void PauseGame::OnShowConfigClicked() {
    // On the fifth tap the match is resumed first and the panel opened second, so the resume
    // callback has finished by the time the panel is shown.
    SettingSwitches::CountDeveloperTap(count, [this] {
        if (data && data->OnResumClicked) data->OnResumClicked();
        if (auto* gui = GUIManagerBase::instance()) gui->ShowGUI(GUIName::GUI_GameConfigHandler, {});
    });
}

void PauseGame::RegisterTemplate() {
    // The lambda runs for each screen built; the clicks capture the component `s` of that very
    // screen, whose buttons are its own children.
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 45);
        auto* s = root->AddComponent<PauseGame>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        ScreenKit::Panel(r, "Bg", {0, 0}, {900, 900}, Palette::Sea(), 48);
        Transform* header = ScreenKit::Panel(r, "Header", {0, 380}, {900, 150}, Palette::Deep(), 48)->transform();
        ScreenKit::Label(header, "Title", {0, 0}, {700, 100}, 66, Palette::Gold(), "PAUSED");
        s->MusicState.Reset(
            SettingSwitches::SwitchRow(r, "MUSIC", "OnMusicClicked", {0, 220}, [s] { s->OnMusicClicked(); }));
        s->SoundState.Reset(
            SettingSwitches::SwitchRow(r, "SOUND", "OnSoundClicked", {0, 120}, [s] { s->OnSoundClicked(); }));
        s->HapticState.Reset(
            SettingSwitches::SwitchRow(r, "HAPTIC", "OnHapticClicked", {0, 20}, [s] { s->OnHapticClicked(); }));
        ScreenKit::MakeButton(
            r, "OnResumeClicked", {0, -160}, {560, 130}, Palette::Green(), "RESUME", [s] { s->OnResumeClicked(); }, 65);
        s->HomeGo.Reset(
            ScreenKit::MakeButton(
                r, "OnHomeClicked", {0, -320}, {560, 120}, Palette::Button(), "HOME", [s] { s->OnHomeClicked(); }, 60)
                ->gameObject());
        SettingSwitches::HiddenDeveloperButton(r, {470, -890}, [s] { s->OnShowConfigClicked(); });
        return root;
    });
}
