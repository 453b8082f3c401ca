#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// One row of the language picker: the language's own name, a frame when marked and a tick for
// the locale in use. Its object is named "LanguageChild_" + the locale id.
class LanguageChild : public engine::Component {
public:
    std::function<void(LanguageChild*)> onChildAction;
    engine::Ref<engine::GameObject> borderGo, stickGo;
    engine::Ref<engine::ui::Text> languageText;

    const std::string& CurrentLocaleId() const { return currentLocaleId_; }
    void Init(const std::string& localeId);
    void OnChildClicked();
    void Selected(bool isSelected);
    void Focused(bool isFocused);
    bool WantsUpdates() const override { return false; }

    static constexpr const char* TemplateName = "LanguageChild";
    static void RegisterTemplate();

private:
    std::string currentLocaleId_;
};

// The language picker: one row per offered locale; confirming stores the marked locale and
// switches every text at once.
class ChangeLanguage : public Korvalkit::GUI::GUIBase {
public:
    engine::Ref<engine::Transform> content;
    std::string languageChildPrefab = LanguageChild::TemplateName;
    std::vector<engine::Ref<engine::GameObject>> childList;
    engine::Ref<LanguageChild> childSelected;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBackKeyAndroid() override { OnCloseClicked(); }
    void OnChildAction(LanguageChild* child);
    void OnOkeClicked();
    void OnCloseClicked();

    static constexpr const char* TemplateName = "ChangeLanguage";
    static void RegisterTemplate();
};

class ChangeLanguageHandler : public Korvalkit::GUI::GUIHandlerBase {};
