#pragma once
#include <functional>
#include <string>

#include "data/config/ShopItem.h"

// What the records ask of services that live above the data layer. Those services install
// these when they start; unset ones fall back to the record's own values.
struct ConfigHooks {
    // Localized text of a key; a missing translation contains "No translation found for".
    static inline std::function<std::string(const std::string&)> GetLocalizedString;
    // Title swap of the alternative look.
    static inline std::function<std::string(const std::string&)> GetMapTitle;
    // The application-flow service's view of a map's mode.
    static inline std::function<::MapMode(::MapMode)> GetMapMode;
    // Progression level of the save record held by the user-data service; 0 while none.
    static inline std::function<int()> GetProgressionLevel;

    static void Reset() {
        GetLocalizedString = nullptr;
        GetMapTitle = nullptr;
        GetMapMode = nullptr;
        GetProgressionLevel = nullptr;
    }
};
