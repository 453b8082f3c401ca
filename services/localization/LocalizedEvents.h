#pragma once
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LocalizedText.h"

namespace Korvalkit::Services {

// Components that keep a widget's text or font following the selected locale.

// Keeps a plain UI text showing its entry.
class LocalizedTextEvent : public engine::ui::LocalizedText {
public:
    engine::Ref<engine::ui::Text> text; // taken from this object when empty
    void Start() override;
    void UpdateString(const std::string& value) override;
};

// Keeps a 3D text-mesh text showing its entry.
class LocalizedTMPEvent : public engine::ui::LocalizedText {
public:
    engine::Ref<engine::TextMesh> text;
    void Start() override;
    void UpdateString(const std::string& value) override;
};

// Keeps a UI text-mesh text showing its entry.
class LocalizedTMPUIEvent : public engine::ui::LocalizedText {
public:
    engine::Ref<engine::ui::Text> text;
    void Start() override;
    void UpdateString(const std::string& value) override;
};

// A font per locale code; a locale without its own entry gets the engine's font for it.
class LocalizedFont {
public:
    std::map<std::string, std::string> fonts;
    std::string Get(const std::string& locale) const;
};
// The same for text-mesh texts, whose font is chosen by a locale's face.
class TMPLocalizedFont : public LocalizedFont {};

// Hands the asset of the selected locale to UpdateAsset when enabled and at every locale change.
template <class Reference>
class LocalizedAssetEvent : public engine::Component {
public:
    Reference AssetReference;

    // Hands over the asset of the selected locale again.
    void RefreshAsset() { UpdateAsset(AssetReference.Get(engine::ui::Fonts::CurrentLocale())); }
    virtual void UpdateAsset(const std::string& asset) = 0;

    void OnEnable() override {
        if (!connection_)
            connection_ = engine::ui::UILocalization::LocaleChanged().Add(
                [self = engine::Ref<LocalizedAssetEvent>(this)](const std::string&) {
                    if (self) self->RefreshAsset();
                });
        RefreshAsset();
    }
    void OnDisable() override {
        if (connection_) engine::ui::UILocalization::LocaleChanged().Remove(connection_);
        connection_ = 0;
    }
    bool WantsUpdates() const override { return false; }

private:
    int connection_ = 0;
};

// Gives a plain UI text the selected locale's font.
class LocalizedFontEvent : public LocalizedAssetEvent<LocalizedFont> {
public:
    engine::Ref<engine::ui::Text> text;
    void UpdateAsset(const std::string& font) override;
    // The names of the object and its parents from the root down, joined with "/".
    static std::string GetPath(const engine::Transform* transform);
};

// Gives a 3D text-mesh text the selected locale's face.
class LocalizedTMPFontEvent : public LocalizedAssetEvent<TMPLocalizedFont> {
public:
    engine::Ref<engine::TextMesh> text;
    void UpdateAsset(const std::string& font) override;
};

// Gives a UI text-mesh text the selected locale's font.
class LocalizedTMPUIFontEvent : public LocalizedAssetEvent<TMPLocalizedFont> {
public:
    engine::Ref<engine::ui::Text> text;
    void UpdateAsset(const std::string& font) override;
};

} // namespace Korvalkit::Services
