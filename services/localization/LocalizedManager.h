#pragma once
#include <string>

#include "engine/device/Device.h"
#include "framework/Utils/SingletonMono.h"

// Minimal form of the localization service: the default locale of the device language.
// The localization issue completes this class (locale list, selection, string lookup).
class LocalizedManager : public SingletonMono<LocalizedManager> {
public:
    static std::string GetDefaultLocaleId() {
        switch (engine::Device::systemLanguage()) {
            case engine::SystemLanguage::Japanese: return "JA";
            case engine::SystemLanguage::Korean: return "KO";
            case engine::SystemLanguage::Vietnamese: return "VI";
            default: return "EN";
        }
    }
};
