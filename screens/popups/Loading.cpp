/*
 * Shows loading progress as a bar and a percentage, and builds a separate overlay that holds only
 * waiting dots. Show sets both readouts to zero before it takes the new record; after that Update
 * asks the record's GetProgress for a fraction each frame and hands it to OnProgressChanged.
 * Without a record or a progress function the readouts keep their last value.
 */
#include "screens/popups/Loading.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "screens/common/ScreenKit.h"

using namespace engine;
using namespace engine::ui;

using ScreenKit::Label;
using ScreenKit::Panel;
using ScreenKit::ScreenRoot;

bool Loading::Show(const Korvalkit::GUI::GUIParams& parameter) {
    OnProgressChanged(0);
    ScreenKit::TakeRecord(parameter, data);
    if (appVersion) appVersion->SetText("Version: v_" + Application::version());
    return GUIBase::Show(parameter);
}

// Expects a fraction from 0 to 1 and does not clamp it; Update does that before calling. The
// percentage is cut, not rounded, so 0.999 reads 99% and 100% appears only when the value reaches
// 1.
void Loading::OnProgressChanged(float value) {
    if (progressSlider) progressSlider->SetValue(value);
    if (percentText) percentText->SetText(std::to_string(static_cast<int>(std::trunc(value * 100.f))) + "%");
}

void Loading::Update() {
    GUIBase::Update();
    if (data && data->GetProgress) OnProgressChanged(Mathf::Clamp01(data->GetProgress()));
}

void Loading::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenRoot(TemplateName, parent, 100);
        auto* screen = root->AddComponent<Loading>();
        ScreenKit::Backdrop(root->transform(), "Background", Color::FromBytes(12, 52, 92));
        Text* title = Label(root->transform(), "Title", {0, 300}, {900, 200}, 140, Color::white());
        title->SetText("REEFBITE");
        Image* track = Panel(root->transform(), "Bar", {0, -500}, {800, 56}, Color::FromBytes(8, 24, 44));
        Image* fill = Panel(track->transform(), "Fill", {}, {0, 0}, Color::FromBytes(255, 196, 40));
        // The fill is created with zero size; anchors at opposite corners stretch it over the
        // track.
        fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
        auto* slider = track->gameObject()->AddComponent<Slider>();
        slider->fillRect.Reset(fill->rectTransform());
        // Display only: a touch must not drag the bar away from the reported progress.
        slider->SetInteractable(false);
        screen->progressSlider.Reset(slider);
        screen->percentText.Reset(Label(root->transform(), "Percent", {0, -600}, {400, 80}, 56, Color::white()));
        screen->appVersion.Reset(
            Label(root->transform(), "Version", {0, -880}, {800, 60}, 36, Color::FromBytes(180, 210, 240)));
        return root;
    });
}

void LoadingAdsPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenRoot(TemplateName, parent, 200);
        root->AddComponent<LoadingAdsPopup>();
        ScreenKit::Backdrop(root->transform(), "Blocker", ScreenKit::Palette::Dim());
        Text* wait = Label(root->transform(), "Waiting", {}, {800, 120}, 64, Color::white());
        wait->SetText("...");
        return root;
    });
}
