/*
 * Looks up texts by table and key and hands them to Text components, on enabling and again at each
 * locale change, which reaches enabled components through one shared event.
 */
#include "engine/ui/LocalizedText.h"

namespace engine::ui {

namespace {
// Created on first use, so it can be set during static initialization.
UILocalization::Resolver& resolver() {
    static UILocalization::Resolver r;
    return r;
}
} // namespace

void UILocalization::SetResolver(Resolver r) { resolver() = std::move(r); }
std::string UILocalization::Resolve(const std::string& table, const std::string& key) {
    return resolver() ? resolver()(table, key) : key;
}
Event<const std::string&>& UILocalization::LocaleChanged() {
    static Event<const std::string&> e;
    return e;
}
void UILocalization::NotifyLocaleChanged(const std::string& locale) {
    // Set before the event so that listeners already see the new locale.
    Fonts::SetCurrentLocale(locale);
    LocaleChanged().Invoke(locale);
}

void LocalizedText::SetEntry(const std::string& t, const std::string& k) {
    table = t;
    key = k;
    RefreshString();
}

void LocalizedText::RefreshString() {
    // Without a key the Text keeps its content and onUpdateString stays silent.
    if (key.empty()) return;
    UpdateString(UILocalization::Resolve(table, key));
}

void LocalizedText::UpdateString(const std::string& value) {
    Text* t = target ? target.get() : GetComponent<Text>();
    if (t) t->SetText(value);
    onUpdateString.Invoke(value);
}

void LocalizedText::OnEnable() {
    // Zero means not connected, which prevents a second subscription.
    if (!connection_)
        connection_ = UILocalization::LocaleChanged().Add([self = Ref<LocalizedText>(this)](const std::string&) {
            if (self) self->RefreshString();
        });
    // Catches up with locale changes missed while disabled.
    RefreshString();
}

void LocalizedText::OnDisable() {
    if (connection_) UILocalization::LocaleChanged().Remove(connection_);
    connection_ = 0;
}

} // namespace engine::ui
