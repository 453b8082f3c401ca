/*
 * Ties the engine's localization to the save service, the config hooks and the UI. Awake installs
 * the lookups, registers a font for each available locale and subscribes to locale changes. Init
 * then picks the starting locale and passes it to ChangeLocale, which asks the engine to select
 * it; the subscription passes the engine's change on to the UI. Text lookups without a table of
 * their own use kTable.
 */
#include "services/localization/LocalizedManager.h"

#include <cctype>

#include "data/config/ConfigHooks.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/localization/Localization.h"

namespace Korvalkit::Services {

using engine::SystemLanguage;

namespace {
std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

std::string LocalizedManager::FontName(const std::string& code) {
    engine::FontFace face = engine::Localization::FontFor(code);
    // The face index keeps locales apart that share one font collection file, where the file name
    // alone would be equal.
    return face.path.filename().string() + "#" + std::to_string(face.faceIndex);
}

const std::vector<std::pair<SystemLanguage, LocaleInfo>>& LocalizedManager::LOCALE_NAMES() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Init fills LocaleList in this order.
    static const std::vector<std::pair<SystemLanguage, LocaleInfo>> names = {
        {SystemLanguage::English, {"EN", "English (en)"}},
        {SystemLanguage::Japanese, {"JA", "Japanese (ja)"}},
        {SystemLanguage::Korean, {"KO", "Korean (ko)"}},
        {SystemLanguage::Vietnamese, {"VI", "Vietnamese (vi)"}},
    };
    return names;
}

// Scans the table for the device language: Korean gives "KO", and a language without a row gives
// "EN".
std::string LocalizedManager::GetDefaultLocaleId() {
    SystemLanguage lang = engine::Device::systemLanguage();
    for (const auto& [l, info] : LOCALE_NAMES())
        if (l == lang) return info.Id;
    return "EN";
}

void LocalizedManager::Awake() {
    // A new save record takes the device's locale.
    UserDataService::DefaultLocaleId = [] { return GetDefaultLocaleId(); };
    // Item names and localized widgets resolve through this manager.
    ConfigHooks::GetLocalizedString = [](const std::string& key) {
        return engine::Localization::GetLocalizedString(kTable, key);
    };
    engine::ui::UILocalization::SetResolver([](const std::string& table, const std::string& key) {
        // A widget that names its own table keeps it; an empty name falls back to kTable.
        return engine::Localization::GetLocalizedString(table.empty() ? kTable : table, key);
    });
    // Each locale's font, so texts that follow the locale's font (and the font events) switch with it.
    for (const engine::Locale& locale : engine::Localization::AvailableLocales())
        engine::ui::Fonts::SetLocaleFont(locale.code, FontName(locale.code));
    // A nonzero handle means the subscription exists, so a repeated Awake does not add a second
    // one and notify the UI twice.
    if (localeChanged_) return;
    localeChanged_ = engine::Localization::AddSelectedLocaleChanged([](const engine::Locale& locale) {
        engine::Debug::Log("OnSelectedLocaleChanged: " + locale.name);
        engine::ui::UILocalization::NotifyLocaleChanged(locale.code);
    });
}

void LocalizedManager::OnDestroy() {
    UserDataService::DefaultLocaleId = nullptr;
    if (localeChanged_) engine::Localization::RemoveSelectedLocaleChanged(localeChanged_);
    // Zero marks the subscription as gone, which lets a later Awake subscribe again.
    localeChanged_ = 0;
}

// The id is taken by value so that the coroutine owns its copy, and an empty one can be replaced
// by the device default.
engine::Routine LocalizedManager::Init(std::string localeId) {
    if (localeId.empty()) localeId = GetDefaultLocaleId();
    engine::Debug::Log("LocalizationManager:: " + localeId);
    // Cleared first so that a second Init does not list each locale twice.
    LocaleList.clear();
    for (const auto& entry : LOCALE_NAMES()) LocaleList.push_back(entry.second);
    // The tables load on first use; there is nothing to wait for.
    ChangeLocale(localeId);
    co_return;
}

void LocalizedManager::ChangeLocale(const std::string& localeId) {
    CurrentLocale = localeId;
    // Ids are upper case while the engine is asked in lower case, so "KO" is passed as "ko". A
    // refused locale only logs a warning.
    if (!engine::Localization::SetSelectedLocale(Lower(localeId)))
        engine::Debug::LogWarning("[LocalizedManager] no locale '" + localeId + "'; keeping " +
                                  engine::Localization::SelectedLocale().code);
}

std::string LocalizedManager::GetLocalizedString(const std::string& key) const {
    return engine::Localization::GetLocalizedString(kTable, key);
}

// Reuses the text event already on the target's object, so repeated calls change its entry instead
// of stacking components. The target is set before the entry, so any refresh that SetEntry causes
// already has it.
void LocalizeFunctions::UpdateTextWithLocalize(engine::ui::Text* target, const std::string& key,
                                               const std::string& tableName) {
    if (!target) return;
    auto* ev = target->GetComponent<LocalizedTextEvent>();
    if (!ev) ev = target->gameObject()->AddComponent<LocalizedTextEvent>();
    ev->target.Reset(target);
    ev->SetEntry(tableName, key);
}

} // namespace Korvalkit::Services
