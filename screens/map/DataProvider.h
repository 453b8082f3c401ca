#pragma once
#include <string>

// Swaps of the alternative look: two oceans trade their art and titles while it is on.
class DataProvider {
public:
    static std::string GetMapAssetId(const std::string& id);
    static std::string GetMapTitle(const std::string& title);
    // Same as above with the switch given (the two above read it from the app flow).
    static std::string GetMapAssetId(const std::string& id, bool iosSkin);
    static std::string GetMapTitle(const std::string& title, bool iosSkin);
};
