#pragma once
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// The engine's language list, in its classic order.
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
    Hindi = 43,
};

const char* ToString(SystemLanguage language);

// Facts about the machine, read once where they are costly.
class SystemInfo {
public:
    // Made once (random) and kept in the preference store.
    static std::string deviceUniqueIdentifier();
    static std::string deviceModel();
    static std::string deviceName();
    static std::string operatingSystem();
    static int processorCount();
    static int processorFrequency(); // MHz, 0 when unknown
    static int systemMemorySize();   // MB
    static std::string graphicsDeviceName();
    static void SetGraphicsDeviceName(const std::string& name); // the renderer reports itself
};

class Device {
public:
    // From LC_ALL, then LC_MESSAGES, then LANG ("ja_JP.UTF-8" -> Japanese). Unset: Unknown.
    static SystemLanguage systemLanguage();
    static SystemLanguage ParseLocale(const std::string& posixLocale);
    static void SetSystemLanguageOverride(std::optional<SystemLanguage> language);
};

// Screen size and safe area in pixels, as the window reports them.
class Screen {
public:
    static int width();
    static int height();
    static Rect safeArea();
    static void SetSize(int width, int height);
    // The safe area is clamped to the screen; by default it is the whole screen.
    static void SetSafeArea(const Rect& area);
};

// The system clipboard when a video subsystem is up, otherwise a process-local one.
class Clipboard {
public:
    static std::string Get();
    static void Set(const std::string& text);
};

} // namespace engine
