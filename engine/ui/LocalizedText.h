#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Where localized texts come from: a resolver (table, key) -> text and a locale-changed notice.
struct UILocalization {
    using Resolver = std::function<std::string(const std::string& table, const std::string& key)>;
    static void SetResolver(Resolver r);
    // The key itself when no resolver is set.
    static std::string Resolve(const std::string& table, const std::string& key);
    // Tells every localized text to look its entry up again (and texts to take the locale's font).
    static void NotifyLocaleChanged(const std::string& locale);
    static Event<const std::string&>& LocaleChanged();
};

// Keeps a Text showing the entry (table, key) in the selected locale.
class LocalizedText : public Component {
public:
    std::string table;
    std::string key;
    Ref<Text> target; // null: the Text on this object
    // Raised with the resolved text after each lookup.
    Event<const std::string&> onUpdateString;

    void SetEntry(const std::string& t, const std::string& k);
    // Looks the entry up again and hands the text to UpdateString.
    void RefreshString();
    // Shows a looked-up text: sets the target Text and raises onUpdateString. Components that show
    // it in another widget extend this.
    virtual void UpdateString(const std::string& value);
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

private:
    int connection_ = 0;
};

} // namespace engine::ui
