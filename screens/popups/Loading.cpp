#include "screens/popups/Loading.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace engine::ui;

namespace {
Image* Panel(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Color c) {
    GameObject* go = CreateUIObject(name, parent);
    RectOf(go)->SetSizeDelta(size);
    RectOf(go)->SetLocalPosition({pos.x, pos.y, 0});
    auto* img = go->AddComponent<Image>();
    img->color = c;
    return img;
}

Text* Label(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize, Color c) {
    GameObject* go = CreateUIObject(name, parent);
    RectOf(go)->SetSizeDelta(size);
    RectOf(go)->SetLocalPosition({pos.x, pos.y, 0});
    auto* t = go->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = c;
    return t;
}

GameObject* ScreenRoot(const std::string& name, Transform* parent, int order) {
    GameObject* root = CreateUIObject(name, parent);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(order);
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    return root;
}
} // namespace

bool Loading::Show(const Korvalkit::GUI::GUIParams& parameter) {
    OnProgressChanged(0);
    if (!parameter.empty()) {
        auto* d = std::any_cast<std::shared_ptr<Data>>(&parameter[0]);
        data = d ? *d : nullptr;
    }
    if (appVersion) appVersion->SetText("Version: v_" + Application::version());
    return GUIBase::Show(parameter);
}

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
        Image* bg = Panel(root->transform(), "Background", {}, {0, 0}, Color::FromBytes(12, 52, 92));
        bg->rectTransform()->Stretch();
        Text* title = Label(root->transform(), "Title", {0, 300}, {900, 200}, 140, Color::white());
        title->SetText("REEFBITE");
        Image* track = Panel(root->transform(), "Bar", {0, -500}, {800, 56}, Color::FromBytes(8, 24, 44));
        Image* fill = Panel(track->transform(), "Fill", {}, {0, 0}, Color::FromBytes(255, 196, 40));
        fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
        auto* slider = track->gameObject()->AddComponent<Slider>();
        slider->fillRect.Reset(fill->rectTransform());
        slider->SetInteractable(false);
        screen->progressSlider.Reset(slider);
        screen->percentText.Reset(Label(root->transform(), "Percent", {0, -600}, {400, 80}, 56, Color::white()));
        screen->appVersion.Reset(Label(root->transform(), "Version", {0, -880}, {800, 60}, 36,
                                       Color::FromBytes(180, 210, 240)));
        return root;
    });
}

void LoadingAdsPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenRoot(TemplateName, parent, 200);
        root->AddComponent<LoadingAdsPopup>();
        Image* blocker = Panel(root->transform(), "Blocker", {}, {0, 0}, Color(0, 0, 0, 0.6f));
        blocker->rectTransform()->Stretch();
        Text* wait = Label(root->transform(), "Waiting", {}, {800, 120}, 64, Color::white());
        wait->SetText("...");
        return root;
    });
}
