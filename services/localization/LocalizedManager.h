#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/device/Device.h"
#include "engine/ui/LocalizedText.h"
#include "framework/Utils/SingletonMono.h"
#include "services/localization/LocalizedEvents.h"

namespace Korvalkit::Services {

struct LocaleInfo {
    std::string Id;     // the stored id, upper case
    std::string Locale; // a readable label
};

// Selects the locale and looks texts up in the string table.
class LocalizedManager : public SingletonMono<LocalizedManager> {
public:
    static inline const std::string kTable = "TextLocalization";
    static const std::vector<std::pair<engine::SystemLanguage, LocaleInfo>>& LOCALE_NAMES();

    std::vector<LocaleInfo> LocaleList;
    std::string CurrentLocale;

    static std::string GetDefaultLocaleId();
    // The name of the font a locale is drawn in ("NotoSansCJK-Regular.ttc#1" for ko): its file and face.
    static std::string FontName(const std::string& code);
    engine::Routine Init(std::string localeId);
    void ChangeLocale(const std::string& localeId);
    std::string GetLocalizedString(const std::string& key) const;

    void Awake() override;
    void OnDestroy() override;

private:
    int localeChanged_ = 0;
};

class LocalizeFunctions {
public:
    static void UpdateTextWithLocalize(engine::ui::Text* target, const std::string& key,
                                       const std::string& tableName = LocalizedManager::kTable);
};

} // namespace Korvalkit::Services
