#include "data/config/TextUtil.h"

#include <cctype>

#include "data/config/ConfigHooks.h"

std::string TrimText(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

std::string ToUpperText(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string LocalizeOrKeep(const std::string& source, const std::string& fallback) {
    if (!ConfigHooks::GetLocalizedString) return fallback;
    std::string result = ConfigHooks::GetLocalizedString(ToUpperText(TrimText(source)));
    if (result.find("No translation found for") != std::string::npos) return fallback;
    return ToUpperText(result);
}
