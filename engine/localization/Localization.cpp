/*
 * Serves translated text and picks fonts for a fixed list of locales. A lookup goes from
 * GetLocalizedString through TryGetString to Table, which reads a JSON file on first use and keeps
 * it in gTables; a key absent in the selected locale is then tried in English. SetSelectedLocale
 * moves the selection and calls the registered handlers. The selection, handlers, tables and
 * logged misses are process-wide and guarded by gMutex, which is released before handlers run.
 */
#include "engine/localization/Localization.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::recursive_mutex gMutex;
// Index into AvailableLocales(), so 0 means English.
size_t gSelected = 0;
int gNextId = 1;
std::map<int, Localization::LocaleChanged> gHandlers;
// (table, code) -> key -> text; an empty map marks a table that could not be read.
std::map<std::pair<std::string, std::string>, std::map<std::string, std::string>> gTables;
std::set<std::pair<std::string, std::string>> gReportedMissing; // (table, key) already logged

std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The caller must hold gMutex. The returned reference survives later loads, since std::map does
// not move its nodes, but not Reload or Reset.
const std::map<std::string, std::string>& Table(const std::string& table, const std::string& code) {
    auto key = std::make_pair(table, code);
    auto it = gTables.find(key);
    if (it != gTables.end()) return it->second;
    // Storing the entry before reading makes a failure stick: the empty table answers later
    // lookups, so the file is not opened or logged again until the tables are cleared.
    auto& entries = gTables[key];
    fs::path file = Paths::AssetsDir() / "localization" / (table + "." + code + ".json");
    std::ifstream in(file);
    if (!in) {
        Debug::LogWarning("Localization: no table " + file.string());
        return entries;
    }
    // The false argument turns off exceptions, so malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("Localization: table " + file.string() + " is not a JSON object");
        return entries;
    }
    for (auto& [k, v] : doc.items()) {
        if (v.is_string()) entries[k] = v.get<std::string>();
        else Debug::LogWarning("Localization: " + file.string() + ": entry '" + k + "' is not text");
    }
    return entries;
}

fs::path FirstExisting(std::initializer_list<const char*> candidates) {
    for (const char* c : candidates) {
        // The error_code overload does not throw; a path that cannot be checked counts as absent.
        std::error_code ec;
        if (fs::exists(c, ec)) return c;
    }
    return {};
}

// Walks the whole font tree, which can be slow, so FontFor keeps the answer in a static. A missing
// folder or an error on the way ends the walk with an empty path.
fs::path FindFontNamed(const std::string& fileName) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == fileName) return it->path();
    }
    return {};
}

} // namespace

// English must stay first, because gSelected starts at 0 and Reset returns there. The list is
// never changed, so pointers and references into it stay valid.
const std::vector<Locale>& Localization::AvailableLocales() {
    static const std::vector<Locale> locales = {
        {"en", "English (en)"}, {"ja", "Japanese (ja)"}, {"ko", "Korean (ko)"}, {"vi", "Vietnamese (vi)"}};
    return locales;
}

const Locale* Localization::GetLocale(const std::string& code) {
    // Only the argument is lowered, so codes in the list must be lower case.
    std::string c = Lower(code);
    for (const Locale& l : AvailableLocales())
        if (l.code == c) return &l;
    return nullptr;
}

const Locale& Localization::SelectedLocale() {
    std::lock_guard lock(gMutex);
    return AvailableLocales()[gSelected];
}

bool Localization::SetSelectedLocale(const std::string& code) {
    const Locale* locale = GetLocale(code);
    if (!locale) {
        Debug::LogWarning("Localization: locale '" + code + "' is not offered");
        return false;
    }
    // Handlers are copied so they can run without the lock and may add or remove handlers
    // themselves. One added during the round is not called for this change.
    std::vector<std::pair<int, LocaleChanged>> handlers;
    {
        std::lock_guard lock(gMutex);
        // GetLocale returns a pointer into the same vector, so the difference is the index: "ko"
        // gives 2.
        size_t index = static_cast<size_t>(locale - AvailableLocales().data());
        // Choosing the current locale again succeeds without raising the event.
        if (index == gSelected) return true;
        gSelected = index;
        for (auto& [id, h] : gHandlers) handlers.emplace_back(id, h);
    }
    for (auto& [id, h] : handlers) {
        // A handler removed by an earlier one (its owner torn down) must not run.
        bool live;
        {
            std::lock_guard lock(gMutex);
            live = gHandlers.count(id) > 0;
        }
        if (live && h) h(*locale);
    }
    return true;
}

int Localization::AddSelectedLocaleChanged(LocaleChanged handler) {
    std::lock_guard lock(gMutex);
    int id = gNextId++;
    gHandlers[id] = std::move(handler);
    return id;
}

void Localization::RemoveSelectedLocaleChanged(int id) {
    std::lock_guard lock(gMutex);
    gHandlers.erase(id);
}

// On false, out is left untouched; an entry with empty text still counts as found.
bool Localization::TryGetString(const std::string& table, const std::string& code, const std::string& key,
                                std::string& out) {
    std::lock_guard lock(gMutex);
    const auto& entries = Table(table, Lower(code));
    auto it = entries.find(key);
    if (it == entries.end()) return false;
    out = it->second;
    return true;
}

std::string Localization::GetLocalizedString(const std::string& table, const std::string& key) {
    std::string code = SelectedLocale().code;
    std::string text;
    if (TryGetString(table, code, key, text)) return text;
    if (code != "en" && TryGetString(table, "en", key, text)) return text;
    bool first;
    {
        std::lock_guard lock(gMutex);
        // emplace reports true only for the first insertion of this table and key.
        first = gReportedMissing.emplace(table, key).second;
    }
    // Once per key and run: a missing key is a content fault to find, not a per-frame flood.
    if (first) Debug::LogWarning("[Localization] missing key '" + key + "' in " + table);
    return "No translation found for '" + key + "' in " + table;
}

FontFace Localization::FontFor(const std::string& code) {
    std::string c = Lower(code);
    if (c == "ja" || c == "ko") {
        // The search runs once per process and even an empty result is kept, so a font installed
        // later is not noticed.
        static const fs::path cjk = [] {
            fs::path p = FirstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"});
            return p.empty() ? FindFontNamed("NotoSansCJK-Regular.ttc") : p;
        }();
        if (!cjk.empty()) return {cjk, c == "ja" ? 0 : 1}; // the collection holds JP, KR, SC, TC, HK faces
        Debug::LogWarning("Localization: no CJK font found; falling back to DejaVu");
    }
    static const fs::path latin = [] {
        fs::path p = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
        return p.empty() ? FindFontNamed("DejaVuSans.ttf") : p;
    }();
    // The path is empty when DejaVu is not found either.
    return {latin, 0};
}

// Keeps gReportedMissing, so keys already logged stay quiet after a reload.
void Localization::Reload() {
    std::lock_guard lock(gMutex);
    gTables.clear();
}

// gNextId is not rewound, so an id from before the reset cannot remove a handler added after it.
void Localization::Reset() {
    std::lock_guard lock(gMutex);
    gTables.clear();
    gReportedMissing.clear();
    gHandlers.clear();
    gSelected = 0;
}

} // namespace engine
