/*
 * Answers id, form and random queries over the configured item lists, scanning in list order so
 * that the first match wins. Fish and boss lookups meant for a match hand out clones. The shop,
 * legendary, mini fish and map lookups return pointers into the vectors instead, so a write
 * through them changes the loaded config, and replacing or resizing a list leaves them dangling.
 * Beside the queries stand two tools: one gathers shop names for the clipboard, the other rewrites
 * unlock types in place.
 */
#include "data/config/FishDataConfig.h"

#include "data/config/TextUtil.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/device/Device.h"

namespace {

// The pointer aims at the vector's own element, so it must not be kept across a change of the
// list's size. With duplicate ids the later entries can't be reached.
template <class T>
T* FindExact(std::vector<T>& list, const std::string& id) {
    for (auto& item : list)
        if (item.Id == id) return &item;
    return nullptr;
}

// Twin for const callers such as HasMap and GetFishById, which may not hand out a writable record.
template <class T>
const T* FindExact(const std::vector<T>& list, const std::string& id) {
    for (const auto& item : list)
        if (item.Id == id) return &item;
    return nullptr;
}

// There is no default case: a value outside the listed ones leaves the switch and reads "Unknown"
// in the log.
const char* UnlockTypeName(ShopUnlockType t) {
    switch (t) {
    case ShopUnlockType::Progression: return "Progression";
    case ShopUnlockType::VideoReward: return "VideoReward";
    case ShopUnlockType::Free: return "Free";
    case ShopUnlockType::Lock: return "Lock";
    case ShopUnlockType::Coin: return "Coin";
    case ShopUnlockType::BattlePass: return "BattlePass";
    }
    return "Unknown";
}

} // namespace

FishDataConfig::FishDataConfig() = default;
FishDataConfig::~FishDataConfig() = default;
FishDataConfig::FishDataConfig(const FishDataConfig&) = default;
FishDataConfig::FishDataConfig(FishDataConfig&&) noexcept = default;
FishDataConfig& FishDataConfig::operator=(const FishDataConfig&) = default;
FishDataConfig& FishDataConfig::operator=(FishDataConfig&&) noexcept = default;

std::optional<FishData> FishDataConfig::GetFishById(const std::string& id) const {
    // Clone keeps the configured record apart from what the caller does to its copy; an unknown id
    // gives nullopt and logs nothing.
    if (const FishData* f = FindExact(FishDatas, id)) return f->Clone();
    return std::nullopt;
}

std::optional<FishData> FishDataConfig::GetBossById(const std::string& id) const {
    if (const FishData* f = FindExact(BossDatas, id)) return f->Clone();
    return std::nullopt;
}

FishData* FishDataConfig::GetFishShopById(const std::string& id) { return FindExact(FishDatas, id); }

// The position in shop order, or -1 when the id is absent, so check it before using it as an
// index.
int FishDataConfig::GetFishIndexById(const std::string& id) const {
    for (size_t i = 0; i < FishDatas.size(); ++i)
        if (FishDatas[i].Id == id) return static_cast<int>(i);
    return -1;
}

LegendaryFishData* FishDataConfig::GetLegendaryFishById(const std::string& id) {
    return FindExact(LegendaryFishDatas, id);
}

// Forms aren't checked for uniqueness: when two entries share one, the earlier entry is returned.
LegendaryFishData* FishDataConfig::GetLegendaryFishByForm(LegendaryFormType form) {
    for (auto& l : LegendaryFishDatas)
        if (l.form == form) return &l;
    return nullptr;
}

HatData* FishDataConfig::GetHatShopById(const std::string& id) { return FindExact(HatDatas, id); }
TrailData* FishDataConfig::GetTrailShopById(const std::string& id) { return FindExact(TrailDatas, id); }

MiniFishData* FishDataConfig::GetMiniFishById(const std::string& id) {
    for (auto& m : MiniFishDatas)
        if (m.Id == id) return &m;
    return nullptr;
}

// A non-null result doesn't prove that the id exists, because an unknown one yields entry 0. Ask
// HasMap when the difference matters.
MapData* FishDataConfig::GetMapById(const std::string& id) {
    if (MapData* m = FindExact(MapDatas, id)) return m;
    engine::Debug::LogError("Didn't found this map, id: " + id);
    return MapDatas.empty() ? nullptr : &MapDatas[0];
}

bool FishDataConfig::HasMap(const std::string& id) const { return FindExact(MapDatas, id) != nullptr; }
bool FishDataConfig::HasHat(const std::string& id) const { return FindExact(HatDatas, id) != nullptr; }
bool FishDataConfig::HasTrail(const std::string& id) const { return FindExact(TrailDatas, id) != nullptr; }
// Wider than the fish lookups: a legendary id passes here, yet GetFishById and GetFishShopById
// search FishDatas alone and may still find nothing for it.
bool FishDataConfig::HasFish(const std::string& id) const {
    return FindExact(FishDatas, id) != nullptr || FindExact(LegendaryFishDatas, id) != nullptr;
}

std::optional<FishData> FishDataConfig::RandomFish() const {
    // An empty list has no valid index, so it must leave before the draw. The size is then passed
    // as the upper bound, which relies on Range excluding it: three fish give indices 0 to 2.
    if (FishDatas.empty()) return std::nullopt;
    return FishDatas[engine::Random::Range(0, static_cast<int>(FishDatas.size()))].Clone();
}

std::optional<FishData> FishDataConfig::RandomBoss() const {
    if (BossDatas.empty()) return std::nullopt;
    return BossDatas[engine::Random::Range(0, static_cast<int>(BossDatas.size()))].Clone();
}

LegendaryFishData* FishDataConfig::RandomLegendaryFish() {
    if (LegendaryFishDatas.empty()) {
        engine::Debug::LogError("[FishDataConfig] no legendary fish authored");
        return nullptr;
    }
    return &LegendaryFishDatas[engine::Random::Range(0, static_cast<int>(LegendaryFishDatas.size()))];
}

MiniFishData* FishDataConfig::GetMiniFishRandom() {
    if (MiniFishDatas.empty()) {
        engine::Debug::LogError("null data here");
        return nullptr;
    }
    return &MiniFishDatas[engine::Random::Range(0, static_cast<int>(MiniFishDatas.size()))];
}

std::vector<std::string> FishDataConfig::GetFishTutorial() const {
    std::vector<std::string> ids;
    // Takes the first eight in shop order, or fewer when the list is shorter, so reordering
    // FishDatas changes the result.
    for (size_t i = 0; i < FishDatas.size() && i < 8; ++i) ids.push_back(FishDatas[i].Id);
    return ids;
}

std::string FishDataConfig::CopyAllFishAndHatName() const {
    std::string text;
    for (size_t i = 0; i < FishDatas.size(); ++i) {
        if (i) text += "\n";
        text += ToUpperText(TrimText(FishDatas[i].ShopData.Name));
    }
    // Joins the two lists, since neither loop writes a newline after its last name. Fish A and B
    // with hat C give A, B, C on three lines; without fish the text starts with a blank line.
    text += "\n";
    for (size_t i = 0; i < HatDatas.size(); ++i) {
        if (i) text += "\n";
        text += ToUpperText(TrimText(HatDatas[i].ShopData.Name));
    }
    engine::Clipboard::Set(text);
    engine::Debug::Log(text);
    return text;
}

bool FishDataConfig::CheckAssetInProgression(const std::function<bool(const std::string&)>& isInProgression) {
    // Calling an empty std::function throws, so a missing predicate counts as no change.
    if (!isInProgression) return false;
    bool changed = false;
    auto check = [&](AssetData& item, const char* kind) {
        ShopItem& shop = item.GetShopData();
        // Free items stay free even when the track hands them out.
        if (shop.UnlockType == ShopUnlockType::Free) return;
        if (!isInProgression(item.Id)) return;
        // Already right, so it neither logs nor sets the changed flag; a second run with the same
        // predicate therefore returns false.
        if (shop.UnlockType == ShopUnlockType::Progression) return;
        engine::Debug::Log(std::string("[Update] ") + kind + ": " + item.Id +
                           " UnlockType: " + UnlockTypeName(shop.UnlockType) + " -> Progression");
        shop.UnlockType = ShopUnlockType::Progression;
        changed = true;
    };
    // Legendary fish, mini fish and maps aren't visited and keep their unlock type.
    for (auto& f : FishDatas) check(f, "fish");
    for (auto& f : BossDatas) check(f, "fish");
    for (auto& h : HatDatas) check(h, "hat");
    for (auto& t : TrailDatas) check(t, "hat");
    engine::Debug::Log(std::string("[CheckAssetInProgression] DONE! Has changed FishDataConfig: ") +
                       (changed ? "True" : "False"));
    return changed;
}
