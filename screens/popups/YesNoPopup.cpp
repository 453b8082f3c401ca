/*
 * Asks the player a yes-or-no question and passes the answer to whoever opened it. The template
 * builds the card once per instance, Show fills its title and content from a shared record, and
 * the two buttons run that record's callbacks. Nothing here closes the popup after an answer.
 */
#include "screens/popups/YesNoPopup.h"

#include "engine/core/Runtime.h"
#include "screens/common/ScreenKit.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

// With no parameter, one of another type or a null record, the earlier record and its texts stay,
// and the base Show still runs.
bool YesNoPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    // Only a record of its own type replaces the one kept.
    if (!parameter.empty())
        if (const auto* d = std::any_cast<std::shared_ptr<Data>>(&parameter.front()); d && *d) {
            popupData = *d;
            if (title) title->SetText(popupData->Title);
            if (content) content->SetText(popupData->Content);
        }
    return GUIBase::Show(parameter);
}

void YesNoPopup::OnYesClicked() {
    // Without a record or a callback the click does nothing.
    if (popupData && popupData->OnYes) popupData->OnYes();
}

void YesNoPopup::OnNoClicked() {
    if (popupData && popupData->OnNo) popupData->OnNo();
}

void YesNoPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 60);
        // The button lambdas hold s as a plain pointer; it is a component of the same root the
        // buttons hang under.
        auto* s = root->AddComponent<YesNoPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 0}, {860, 600}, Palette::Sea(), 48)->transform();
        s->title.Reset(ScreenKit::Label(card, "Title", {0, 200}, {760, 100}, 64, Palette::Gold()));
        s->content.Reset(ScreenKit::Label(card, "Content", {0, 50}, {780, 140}, 46, Palette::Text()));
        ScreenKit::MakeButton(
            card, "OnNoClicked", {-200, -180}, {340, 130}, Palette::Button(), "NO", [s] { s->OnNoClicked(); }, 65);
        ScreenKit::MakeButton(
            card, "OnYesClicked", {200, -180}, {340, 130}, Palette::Red(), "YES", [s] { s->OnYesClicked(); }, 65);
        return root;
    });
}
