#pragma once
#include <string>

// Trims white space at both ends.
std::string TrimText(const std::string& text);
// Capitals of every Latin letter, accented ones included ("cá chép" -> "CÁ CHÉP"); other scripts kept.
// Capitals of every Latin letter, accented ones too ("cá chép" -> "CÁ CHÉP"); other scripts are kept.
std::string ToUpperText(const std::string& text);
// Looks `source` up (trimmed, upper-cased) in the string table: the translation upper-cased,
// or `fallback` unchanged when there is none.
std::string LocalizeOrKeep(const std::string& source, const std::string& fallback);
