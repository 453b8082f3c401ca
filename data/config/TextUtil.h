#pragma once
#include <string>

// Trims white space at both ends.
std::string TrimText(const std::string& text);
std::string ToUpperText(const std::string& text);
// Looks `source` up (trimmed, upper-cased) in the string table: the translation upper-cased,
// or `fallback` unchanged when there is none.
std::string LocalizeOrKeep(const std::string& source, const std::string& fallback);
