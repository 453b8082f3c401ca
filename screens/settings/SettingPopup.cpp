/*
 * Runs the settings screen: six switches over the save record, a small preview of the two match
 * controls, and the ways out to the language picker and the developer panel. Show copies the
 * record into the bools and sets every look; a click then goes through SettingSwitches::Flip,
 * which updates copy, look and record together. The swap switch also reorders the preview, whose
 * left and right follow from sibling order. Hide asks for the save, so leaving through OK, back or
 * the language button ends in the same place.
 */
#include "screens/settings/SettingPopup.h"

#include "data/user/UserDataService.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ScreenKit.h"
#include "screens/settings/SettingSwitches.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

// Brings the whole screen in line with the record before the base class shows it, so no switch
// appears in the state of an earlier showing.
bool SettingPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    SettingSwitches::Load(enableMusic, MusicState.get(), &UserData::EnableMusic);
    SettingSwitches::Load(enableSound, SoundState.get(), &UserData::EnableSound);
    SettingSwitches::Load(enableHaptic, HapticState.get(), &UserData::EnableHaptic);
    SettingSwitches::Load(enableDynamicController, ControllerState.get(), &UserData::EnableDynamicController);
    SettingSwitches::Load(enableDynamicBooster, BoosterState.get(), &UserData::EnableDynamicBooster);
    SettingSwitches::Load(swapControllerBooster, SwapControllerBoosterState.get(),
                          &UserData::EnableSwapControllerBooster);
    // Must follow the load of swapControllerBooster, which it reads.
    OrderControls();
    if (ControllerGroup) ControllerGroup->SetActive(true);
    if (SwapGroup) SwapGroup->SetActive(true);
    // Resets the height to the 825 the template gives it and keeps whatever width the panel has.
    if (Bg) Bg->rectTransform()->SetSizeDelta({Bg->rectTransform()->sizeDelta().x, 825});
    return GUIBase::Show(parameter);
}

void SettingPopup::Hide(const Korvalkit::GUI::GUIParams& parameter) {
    GUIBase::Hide(parameter);
    // The clicks have already written their fields to the record in memory; this one call covers
    // all of them.
    if (auto* uds = UserDataService::Instance()) uds->Save(false);
}

// Puts the control that belongs on the left in front. With swap off the stick gets index 0 and the
// booster falls to 1; with swap on it is the other way round. Moving one of the two is enough,
// because they are the only children of their parent. The index test avoids touching the hierarchy
// when the order is already right.
void SettingPopup::OrderControls() {
    Transform* first = swapControllerBooster ? BoosterRoot.get() : ControllerRoot.get();
    if (first && first->GetSiblingIndex() != 0) first->SetAsFirstSibling();
}

void SettingPopup::OnMusicClicked() {
    SettingSwitches::Flip(enableMusic, MusicState.get(), &UserData::EnableMusic, SettingSwitches::MusicEffect);
}
void SettingPopup::OnSoundClicked() { SettingSwitches::Flip(enableSound, SoundState.get(), &UserData::EnableSound); }
void SettingPopup::OnHapticClicked() {
    SettingSwitches::Flip(enableHaptic, HapticState.get(), &UserData::EnableHaptic, SettingSwitches::HapticEffect);
}
void SettingPopup::OnControllerClicked() {
    SettingSwitches::Flip(enableDynamicController, ControllerState.get(), &UserData::EnableDynamicController);
}
void SettingPopup::OnBoosterClicked() {
    SettingSwitches::Flip(enableDynamicBooster, BoosterState.get(), &UserData::EnableDynamicBooster);
}

void SettingPopup::OnSwapClicked() {
    // The reorder goes in as `beforeWrite`, with an empty effect before it. Flip has turned the
    // copy by then, so OrderControls reads the new value, while the record still holds the old
    // one.
    SettingSwitches::Flip(swapControllerBooster, SwapControllerBoosterState.get(),
                          &UserData::EnableSwapControllerBooster, {}, [this](bool) { OrderControls(); });
}

void SettingPopup::OnClickOK() {
    // Hiding goes through the manager under the handler's name, the same route the language button
    // takes.
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_SettingHandler, {});
}

void SettingPopup::OnChangeLanguageClicked() {
    auto* gui = GUIManagerBase::instance();
    if (!gui) return;
    // This screen is hidden before the picker is asked for, so the two don't stand over each other
    // and the hide request goes out first.
    gui->HideGUI(GUIName::GUI_SettingHandler, {});
    gui->ShowGUI(GUIName::GUI_ChangeLanguageHandler, {});
}

void SettingPopup::OnShowConfigClicked() {
    // `count` lives in the component, so the taps add up across calls; four of them do nothing
    // visible and the fifth runs the lambda.
    SettingSwitches::CountDeveloperTap(count, [this] {
        if (data && data->OnResumClicked) data->OnResumClicked();
        if (auto* gui = GUIManagerBase::instance()) gui->ShowGUI(GUIName::GUI_GameConfigHandler, {});
    });
}

void SettingPopup::RegisterTemplate() {
    // Builds the hierarchy and stores the refs the other methods need. Positions are relative to
    // the parent, with y growing upwards.
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 45);
        auto* s = root->AddComponent<SettingPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        ScreenKit::Panel(r, "Frame", {0, -20}, {960, 1480}, Palette::Deep(), 56);
        s->Bg.Reset(ScreenKit::Panel(r, "Bg", {0, 150}, {900, 825}, Palette::Sea(), 48));
        Transform* header = ScreenKit::Panel(r, "Header", {0, 635}, {900, 150}, Palette::Deep(), 48)->transform();
        ScreenKit::Label(header, "Title", {0, 0}, {700, 100}, 66, Palette::Gold(), "SETTINGS");

        s->MusicState.Reset(
            SettingSwitches::SwitchRow(r, "MUSIC", "OnMusicClicked", {0, 490}, [s] { s->OnMusicClicked(); }));
        s->SoundState.Reset(
            SettingSwitches::SwitchRow(r, "SOUND", "OnSoundClicked", {0, 390}, [s] { s->OnSoundClicked(); }));
        s->HapticState.Reset(
            SettingSwitches::SwitchRow(r, "HAPTIC", "OnHapticClicked", {0, 290}, [s] { s->OnHapticClicked(); }));

        // The group sits at y 140 and its rows at +50 and -50, so they land at 190 and 90 and
        // continue the 100 step of the rows above (490, 390, 290).
        GameObject* controls = CreateUIObject("ControllerGroup", r);
        RectOf(controls)->SetSizeDelta({760, 200});
        RectOf(controls)->SetLocalPosition({0, 140, 0});
        s->ControllerGroup.Reset(controls);
        s->ControllerState.Reset(SettingSwitches::SwitchRow(
            controls->transform(), "DYNAMIC_STICK", "OnControllerClicked", {0, 50}, [s] { s->OnControllerClicked(); }));
        s->BoosterState.Reset(SettingSwitches::SwitchRow(controls->transform(), "DYNAMIC_BOOSTER", "OnBoosterClicked",
                                                         {0, -50}, [s] { s->OnBoosterClicked(); }));

        // Its row lands at -70 + 70 = 0, below the row at 90, and leaves the lower part of the
        // group for the preview.
        GameObject* swap = CreateUIObject("SwapGroup", r);
        RectOf(swap)->SetSizeDelta({760, 240});
        RectOf(swap)->SetLocalPosition({0, -70, 0});
        s->SwapGroup.Reset(swap);
        s->SwapControllerBoosterState.Reset(SettingSwitches::SwitchRow(
            swap->transform(), "SWAP_CONTROLS", "OnSwapClicked", {0, 70}, [s] { s->OnSwapClicked(); }));
        // The two controls as the match lays them out: the first sibling takes the left side.
        GameObject* sides = CreateUIObject("ControlSides", swap->transform());
        RectOf(sides)->SetSizeDelta({520, 120});
        RectOf(sides)->SetLocalPosition({0, -50, 0});
        // The layout group places its children by sibling order, which is what lets OrderControls
        // swap sides without setting positions. Two discs of 110 with a gap of 200 need 420 of the
        // 520 width.
        auto* layout = sides->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 200;
        layout->childAlignment = engine::ui::TextAnchor::MiddleCenter;
        Image* stick = ScreenKit::Disc(sides->transform(), "ControllerRoot", {0, 0}, 110, Color(1, 1, 1, 0.25f));
        ScreenKit::Disc(stick->transform(), "Thumb", {0, 0}, 56, Color::white());
        Image* booster = ScreenKit::Disc(sides->transform(), "BoosterRoot", {0, 0}, 110, Palette::Play());
        ScreenKit::Label(booster->transform(), "Bolt", {0, 0}, {100, 100}, 60, Color::white())->SetText("\xE2\x9A\xA1");
        // These refs must point at the direct children of the layout, because OrderControls
        // changes their index under that parent.
        s->ControllerRoot.Reset(stick->transform());
        s->BoosterRoot.Reset(booster->transform());

        ScreenKit::MakeButton(
            r, "OnChangeLanguageClicked", {0, -390}, {620, 110}, Palette::Button(), "LANGUAGE",
            [s] { s->OnChangeLanguageClicked(); }, 55);
        ScreenKit::MakeButton(
            r, "OnClickOK", {0, -590}, {440, 130}, Palette::Play(), "OK", [s] { s->OnClickOK(); }, 65);
        SettingSwitches::HiddenDeveloperButton(r, {470, -890}, [s] { s->OnShowConfigClicked(); });
        return root;
    });
}
