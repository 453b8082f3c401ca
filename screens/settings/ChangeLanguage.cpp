/*
 * Lets the player pick a language from a list of rows and applies it on confirmation. Show fills
 * or reuses one row per locale and marks the saved one; a tapped row reports through onChildAction
 * to OnChildAction, which moves the border. childSelected holds the pending pick: OnOkeClicked
 * saves and applies it, OnCloseClicked throws it away. Each row carries two marks, a tick for the
 * saved or confirmed language and a border for the current pick.
 */
#include "screens/settings/ChangeLanguage.h"

#include "data/config/TextUtil.h"
#include "data/user/UserDataService.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ScreenKit.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Korvalkit::Services::LocalizedManager;
using Korvalkit::Services::LocalizedTextEvent;
using Palette = ScreenKit::Palette;

// ---- row ----
void LanguageChild::Init(const std::string& localeId) {
    // Rows are reused between openings, so marks from the previous one have to be cleared first.
    if (borderGo) borderGo->SetActive(false);
    if (stickGo) stickGo->SetActive(false);
    currentLocaleId_ = localeId;
    gameObject()->name = "LanguageChild_" + localeId;
    if (!languageText) return;
    // Built at run time: every table carries the four entries (each language's own name).
    const std::string key = std::string("CHANGE_LANGUAGE_") + ToUpperText(localeId);
    if (auto* ev = languageText->GetComponent<LocalizedTextEvent>()) ev->SetEntry(LocalizedManager::kTable, key);
}

// Passes itself along, so the picker learns which row was tapped without the row knowing the
// picker.
void LanguageChild::OnChildClicked() {
    if (onChildAction) onChildAction(this);
}

void LanguageChild::Selected(bool isSelected) {
    if (stickGo) stickGo->SetActive(isSelected);
}

void LanguageChild::Focused(bool isFocused) {
    if (borderGo) borderGo->SetActive(isFocused);
}

void LanguageChild::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        // The button is made without a handler because the row component does not exist yet; the
        // listener is added once it does.
        Button* row = ScreenKit::MakeButton(parent, TemplateName, {0, 0}, {720, 120}, Palette::Deep(), "", nullptr, 30);
        auto* child = row->gameObject()->AddComponent<LanguageChild>();
        Ref<LanguageChild> ref(child);
        // The reference is checked at click time, so a click after the component is gone does
        // nothing.
        row->onClick.AddListener([ref] {
            if (ref) ref->OnChildClicked();
        });
        auto* layout = row->gameObject()->AddComponent<LayoutElement>();
        // The preferred size is what the list's vertical layout group reads when it stacks the
        // rows.
        layout->preferredHeight = 120;
        layout->preferredWidth = 720;
        // The border extends 8 beyond the 720 by 120 button on every side, and the inner panel
        // covers its middle, leaving a ring 12 wide. As first sibling it is drawn behind the label
        // and the tick, and with raycasts off neither panel takes the taps meant for the row.
        Image* border = ScreenKit::Panel(row->transform(), "Border", {0, 0}, {736, 136}, Palette::Gold(), 38);
        border->raycastTarget = false;
        border->transform()->SetAsFirstSibling();
        ScreenKit::Panel(border->transform(), "Inner", {0, 0}, {712, 112}, Palette::Deep(), 28)->raycastTarget = false;
        child->borderGo.Reset(border->gameObject());
        Text* label =
            ScreenKit::Label(row->transform(), "Label", {-40, 0}, {520, 90}, 56, Palette::Text(), "CHANGE_LANGUAGE_EN");
        child->languageText.Reset(label);
        Image* tick = ScreenKit::Disc(row->transform(), "Tick", {290, 0}, 80, Palette::Green());
        tick->raycastTarget = false;
        ScreenKit::Label(tick->transform(), "Check", {0, 0}, {80, 80}, 52, Color::white())->SetText("\xE2\x9C\x93");
        child->stickGo.Reset(tick->gameObject());
        return row->gameObject();
    });
}

// ---- picker ----
bool ChangeLanguage::Show(const Korvalkit::GUI::GUIParams& parameter) {
    // All rows go dark first and the loop turns on one per locale, so surplus rows stay hidden
    // when the list has become shorter.
    for (auto& row : childList)
        if (row) row->SetActive(false);
    auto* manager = LocalizedManager::Instance();
    auto* uds = UserDataService::Instance();
    std::string saved = uds && uds->UserData() ? uds->UserData()->LocaleId : "";
    const std::vector<Korvalkit::Services::LocaleInfo> locales =
        manager ? manager->LocaleList : std::vector<Korvalkit::Services::LocaleInfo>{};
    for (size_t i = 0; i < locales.size(); ++i) {
        // A row that already exists is used again. An empty slot within the list is refilled in
        // place, and only an index past the end adds an entry, so row i keeps belonging to locale
        // i.
        GameObject* row = i < childList.size() ? childList[i].get() : nullptr;
        if (!row) {
            // Without a content object the rows are placed directly under the picker.
            row = engine::Instantiate(languageChildPrefab, content ? content.get() : transform(), false);
            if (!row) continue;
            if (i < childList.size()) childList[i].Reset(row);
            else childList.emplace_back(row);
        }
        auto* child = row->GetComponent<LanguageChild>();
        if (!child) continue;
        child->Init(locales[i].Id);
        child->onChildAction = [this](LanguageChild* c) { OnChildAction(c); };
        if (locales[i].Id == saved) {
            // The saved language is also the initial pick, so pressing OK without a tap confirms
            // it again.
            childSelected.Reset(child);
            child->Selected(true);
            child->Focused(true);
        }
        row->SetActive(true);
    }
    return GUIBase::Show(parameter);
}

void ChangeLanguage::OnChildAction(LanguageChild* child) {
    // Only the border moves. The tick stays on the saved language until OK is pressed, and tapping
    // the same row twice leaves it focused.
    if (childSelected) childSelected->Focused(false);
    childSelected.Reset(child);
    if (child) child->Focused(true);
}

void ChangeLanguage::OnOkeClicked() {
    // With no pick nothing is saved or changed, and the screen just hides. Otherwise the locale id
    // given to the row in Init goes to the user data first and then to the localization manager.
    if (LanguageChild* child = childSelected.get()) {
        child->Selected(true);
        if (auto* uds = UserDataService::Instance()) uds->SetLocale(child->CurrentLocaleId());
        if (auto* manager = LocalizedManager::Instance()) manager->ChangeLocale(child->CurrentLocaleId());
    }
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_ChangeLanguageHandler, {});
}

void ChangeLanguage::OnCloseClicked() {
    // Forgets the pick without saving it; the next Show selects the row of the saved locale again.
    childSelected.Reset();
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_ChangeLanguageHandler, {});
}

void ChangeLanguage::RegisterTemplate() {
    // Registers the row template along with the picker's own, so one call covers both.
    LanguageChild::RegisterTemplate();
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 46);
        auto* s = root->AddComponent<ChangeLanguage>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        ScreenKit::Panel(r, "Bg", {0, 0}, {880, 1000}, Palette::Sea(), 48);
        Transform* header = ScreenKit::Panel(r, "Header", {0, 430}, {880, 150}, Palette::Deep(), 48)->transform();
        ScreenKit::Label(header, "Title", {0, 0}, {640, 100}, 64, Palette::Gold(), "LANGUAGE");
        ScreenKit::MakeButton(
            header, "OnCloseClicked", {370, 0}, {96, 96}, Palette::Red(), "CLOSE_X", [s] { s->OnCloseClicked(); }, 48);
        GameObject* list = CreateUIObject("Content", r);
        RectOf(list)->SetSizeDelta({760, 620});
        RectOf(list)->SetLocalPosition({0, 0, 0});
        auto* layout = list->AddComponent<VerticalLayoutGroup>();
        // Four rows take 4 * 120 + 3 * 30 = 570, which fits the list's height of 620; a fifth
        // would overflow it.
        layout->spacing = 30;
        layout->childAlignment = engine::ui::TextAnchor::UpperCenter;
        // Show puts the rows under this object, so the layout group above arranges them.
        s->content.Reset(list->transform());
        ScreenKit::MakeButton(
            r, "OnOkeClicked", {0, -390}, {460, 130}, Palette::Play(), "OK", [s] { s->OnOkeClicked(); }, 65);
        return root;
    });
}
