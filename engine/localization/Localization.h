#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct Locale {
    std::string code; // "en", "ja", "ko", "vi"
    std::string name; // "English (en)"
};

// A font file and the face to open in it (CJK collections hold several faces).
struct FontFace {
    std::filesystem::path path;
    int faceIndex = 0;
};

// String tables by key per locale, read from assets/localization/<Table>.<code>.json
// (one JSON object of key to text), and the selected locale.
class Localization {
public:
    static constexpr const char* kDefaultTable = "TextLocalization";
    using LocaleChanged = std::function<void(const Locale&)>;

    static const std::vector<Locale>& AvailableLocales();
    // Null when the code is not offered (codes compare case-insensitively).
    static const Locale* GetLocale(const std::string& code);

    static const Locale& SelectedLocale();
    // Selects an offered locale and raises the changed event; false (nothing changes) otherwise.
    static bool SetSelectedLocale(const std::string& code);

    static int AddSelectedLocaleChanged(LocaleChanged handler);
    static void RemoveSelectedLocaleChanged(int id);

    // Text of `key` in the selected locale; a key missing there is looked up in English; a key
    // missing everywhere gives "No translation found for '<key>' in <table>" and logs the warning
    // "[Localization] missing key '<key>' in <table>", once per key until `Reset`.
    static std::string GetLocalizedString(const std::string& table, const std::string& key);
    static std::string GetLocalizedString(const std::string& key) { return GetLocalizedString(kDefaultTable, key); }
    static bool TryGetString(const std::string& table, const std::string& code, const std::string& key,
                             std::string& out);

    // Font for a locale: DejaVu for Latin scripts, Noto CJK for Japanese and Korean.
    static FontFace FontFor(const std::string& code);

    // Drops the loaded tables (after the assets folder changes).
    static void Reload();
    // Back to English, no handlers, no tables; for tests.
    static void Reset();
};

} // namespace engine
