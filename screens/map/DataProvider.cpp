/*
 * Trades two fixed ids, or two fixed titles, for each other by exact match while the switch is on.
 * The one-argument forms read the switch at each call, so callers get the current look's value.
 */
#include "screens/map/DataProvider.h"

#include "match/app/GameService.h"

namespace {
bool IosSkin() { return GameService::IosVersion(); }
// Works in both directions; other strings come back unchanged.
std::string Swap(const std::string& v, const std::string& a, const std::string& b) {
    if (v == a) return b;
    if (v == b) return a;
    return v;
}
} // namespace

std::string DataProvider::GetMapAssetId(const std::string& id, bool iosSkin) {
    return iosSkin ? Swap(id, "atlantic", "lostsector") : id;
}
std::string DataProvider::GetMapTitle(const std::string& title, bool iosSkin) {
    return iosSkin ? Swap(title, "Atlantic Ocean", "LOST_SECTOR") : title;
}
std::string DataProvider::GetMapAssetId(const std::string& id) { return GetMapAssetId(id, IosSkin()); }
std::string DataProvider::GetMapTitle(const std::string& title) { return GetMapTitle(title, IosSkin()); }
