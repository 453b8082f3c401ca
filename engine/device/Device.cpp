/*
 * Answers questions about the machine, the user's language, the screen and the clipboard from the
 * environment, the Linux proc and sys files, POSIX calls and SDL. Values that can be set at run
 * time are kept in globals behind one mutex, and the getters return copies. Processor frequency
 * and memory size are worked out at the first call and then kept. The device identifier lives in
 * PlayerPrefs instead, so it outlasts the process.
 */
#include "engine/device/Device.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {

namespace {
constexpr const char* kDeviceIdKey = "engine.deviceUniqueIdentifier";
// Guards the changeable globals below. It is not recursive, so code that holds it must not call
// another function here that locks it.
std::mutex gMutex;
std::optional<SystemLanguage> gLanguageOverride;
std::string gGraphicsName = "SDL2 software renderer";
int gWidth = 1280, gHeight = 720;
std::optional<Rect> gSafeArea;
std::string gClipboard;

// Indexed by the value of SystemLanguage, so the order must match the enum. A language added at
// the end also needs the bound in ToString raised, or it reads as "Unknown".
const char* kNames[] = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown",    "Hindi"};
} // namespace

const char* ToString(SystemLanguage language) {
    int i = static_cast<int>(language);
    return i >= 0 && i <= 43 ? kNames[i] : "Unknown";
}

SystemLanguage Device::ParseLocale(const std::string& posix) {
    using L = SystemLanguage;
    if (posix.empty()) return L::Unknown;
    if (posix == "C" || posix == "POSIX" || posix.rfind("C.", 0) == 0) return L::English;
    std::string lang, region;
    size_t i = 0;
    // Letters up to the first other character form the language, and those after '_' or '-' the
    // region: "pt_BR.UTF-8" gives "pt" and "BR".
    while (i < posix.size() && std::isalpha(static_cast<unsigned char>(posix[i])))
        lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(posix[i++]))));
    if (i < posix.size() && (posix[i] == '_' || posix[i] == '-')) {
        ++i;
        while (i < posix.size() && std::isalpha(static_cast<unsigned char>(posix[i])))
            region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(posix[i++]))));
    }
    // Chinese is split by script. "zh_TW" is traditional by its region; in "zh-Hant-HK" the region
    // reads as "HANT", so the script is looked up in the whole text. Plain "zh" counts as
    // simplified.
    if (lang == "zh") {
        bool traditional =
            region == "TW" || region == "HK" || region == "MO" || posix.find("Hant") != std::string::npos;
        return traditional ? L::ChineseTraditional : L::ChineseSimplified;
    }
    // Several codes may share a language: "iw" and "in" are older codes for Hebrew and Indonesian,
    // and "nb" and "nn" are the two written forms of Norwegian.
    static const std::map<std::string, L> table = {
        {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},        {"be", L::Belarusian},
        {"bg", L::Bulgarian},     {"ca", L::Catalan},       {"cs", L::Czech},         {"da", L::Danish},
        {"nl", L::Dutch},         {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
        {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},        {"el", L::Greek},
        {"he", L::Hebrew},        {"iw", L::Hebrew},        {"hu", L::Hungarian},     {"is", L::Icelandic},
        {"id", L::Indonesian},    {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
        {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},    {"no", L::Norwegian},
        {"nb", L::Norwegian},     {"nn", L::Norwegian},     {"pl", L::Polish},        {"pt", L::Portuguese},
        {"ro", L::Romanian},      {"ru", L::Russian},       {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian},
        {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak},        {"sl", L::Slovenian},
        {"es", L::Spanish},       {"sv", L::Swedish},       {"th", L::Thai},          {"tr", L::Turkish},
        {"uk", L::Ukrainian},     {"vi", L::Vietnamese},    {"hi", L::Hindi}};
    auto it = table.find(lang);
    return it == table.end() ? L::Unknown : it->second;
}

SystemLanguage Device::systemLanguage() {
    {
        std::lock_guard lock(gMutex);
        if (gLanguageOverride) return *gLanguageOverride;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is set and not empty decides, even if its locale maps to
        // Unknown; later ones are then not read.
        if (v && *v) return ParseLocale(v);
    }
    return SystemLanguage::Unknown;
}

void Device::SetSystemLanguageOverride(std::optional<SystemLanguage> language) {
    std::lock_guard lock(gMutex);
    gLanguageOverride = language;
}

std::string SystemInfo::deviceUniqueIdentifier() {
    // The usual path: a stored id of the right length is returned without taking the write lock.
    if (std::string id = PlayerPrefs::GetString(kDeviceIdKey, ""); id.size() == 32) return id;
    // Made once per data folder under the store's write lock, so two games on one folder share it.
    return PlayerPrefs::UpdateString(kDeviceIdKey, [](const std::optional<std::string>& stored) {
        // Checked again inside the update, since another process may have stored an id after the
        // read above.
        if (stored && stored->size() == 32) return *stored;
        std::random_device rd;
        std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd());
        static const char* hex = "0123456789abcdef";
        std::string id;
        // Each digit takes the low four bits of one draw; the 32 digits match the length that both
        // checks ask for.
        for (int i = 0; i < 32; ++i) id.push_back(hex[rng() & 15]);
        return id;
    });
}

std::string SystemInfo::deviceModel() { return "PC"; }

std::string SystemInfo::deviceName() {
    // One byte less is offered below, so the last one stays zero and ends the text even if the
    // host name was cut.
    char host[256] = {0};
    return gethostname(host, sizeof(host) - 1) == 0 && host[0] ? host : "localhost";
}

std::string SystemInfo::operatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

// hardware_concurrency may return 0 when the count is unknown; callers get at least 1.
int SystemInfo::processorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

int SystemInfo::processorFrequency() {
    static const int mhz = [] {
        std::ifstream maxFreq("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        long khz = 0;
        // The file holds kHz: 3600000 becomes 3600 MHz.
        if (maxFreq >> khz && khz > 0) return static_cast<int>(khz / 1000);
        std::ifstream info("/proc/cpuinfo");
        std::string line;
        while (std::getline(info, line)) {
            // Without that file, the first "cpu MHz" line is used, which gives the present clock
            // and not the maximum. The fraction is dropped: 2400.5 becomes 2400.
            if (line.rfind("cpu MHz", 0) == 0) {
                auto colon = line.find(':');
                if (colon != std::string::npos) return static_cast<int>(std::atof(line.c_str() + colon + 1));
            }
        }
        return 0;
    }();
    return mhz;
}

int SystemInfo::systemMemorySize() {
    static const int mb = [] {
        std::ifstream info("/proc/meminfo");
        std::string key;
        long kb = 0;
        // Reads a name and a number per line, then skips the rest, such as the "kB" unit. A
        // MemTotal of 16384000 kB gives 16000 MB.
        while (info >> key >> kb) {
            if (key == "MemTotal:") return static_cast<int>(kb / 1024);
            info.ignore(256, '\n');
        }
        long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
        // Dividing the pages before multiplying keeps the product small: 4194304 pages of 4096
        // bytes give 4096 * 4096 / 1024 = 16384 MB. sysconf returns -1 on failure, which ends as
        // 0.
        return pages > 0 && page > 0 ? static_cast<int>(pages / 1024 * page / 1024) : 0;
    }();
    return mb;
}

std::string SystemInfo::graphicsDeviceName() {
    std::lock_guard lock(gMutex);
    return gGraphicsName;
}

void SystemInfo::SetGraphicsDeviceName(const std::string& name) {
    std::lock_guard lock(gMutex);
    gGraphicsName = name;
}

int Screen::width() {
    std::lock_guard lock(gMutex);
    return gWidth;
}
int Screen::height() {
    std::lock_guard lock(gMutex);
    return gHeight;
}

Rect Screen::safeArea() {
    std::lock_guard lock(gMutex);
    Rect full(0, 0, static_cast<float>(gWidth), static_cast<float>(gHeight));
    if (!gSafeArea) return full;
    // The right edge is clamped from x0 upward, so the width is never negative: on a 1280 wide
    // screen an area from 1300 to 1400 becomes an empty one at 1280. The height works likewise.
    float x0 = std::clamp(gSafeArea->xMin(), 0.f, full.width), x1 = std::clamp(gSafeArea->xMax(), x0, full.width);
    float y0 = std::clamp(gSafeArea->yMin(), 0.f, full.height), y1 = std::clamp(gSafeArea->yMax(), y0, full.height);
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

void Screen::SetSize(int width, int height) {
    // The earlier size stays in force, so width and height are always positive.
    if (width <= 0 || height <= 0) {
        Debug::LogWarning("Screen: ignoring size " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    std::lock_guard lock(gMutex);
    gWidth = width;
    gHeight = height;
}

void Screen::SetSafeArea(const Rect& area) {
    std::lock_guard lock(gMutex);
    // Stored as given and clamped only when read, so a later SetSize is matched against the full
    // area.
    gSafeArea = area;
}

std::string Clipboard::Get() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        char* text = SDL_GetClipboardText();
        std::string s = text ? text : "";
        // SDL hands over a copy that the caller must free with SDL_free.
        SDL_free(text);
        return s;
    }
    std::lock_guard lock(gMutex);
    return gClipboard;
}

void Clipboard::Set(const std::string& text) {
    // SDL returns 0 on success, and the local text is then left as it was.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) return;
    std::lock_guard lock(gMutex);
    gClipboard = text;
}

} // namespace engine
