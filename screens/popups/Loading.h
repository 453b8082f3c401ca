#pragma once
#include <functional>
#include <memory>
#include <string>

#include "data/screens/LoadingData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// The loading screen: a bar polling the progress function of its record every frame.
class Loading : public Korvalkit::GUI::GUIBase {
public:
    using Data = LoadingData;

    engine::Ref<engine::ui::Slider> progressSlider;
    engine::Ref<engine::ui::Text> percentText;
    engine::Ref<engine::ui::Text> appVersion;
    std::shared_ptr<Data> data;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnProgressChanged(float value);
    void Update() override;

    static constexpr const char* TemplateName = "Loading";
    // Builds the screen's template (backdrop, title, bar, percentage, version line).
    static void RegisterTemplate();
};

class LoadingHandler : public Korvalkit::GUI::GUIHandlerBase {};

// A blocking overlay while a rewarded video gets ready.
class LoadingAdsPopup : public Korvalkit::GUI::GUIBase {
public:
    struct Data {};
    static constexpr const char* TemplateName = "LoadingAdsPopup";
    static void RegisterTemplate();
};

class LoadingAdsHandler : public Korvalkit::GUI::GUIHandlerBase {};
