/*
 * Copies data records and resolves map names and modes; a ConfigHooks function can replace a map's
 * title or mode, and an unset one leaves the record's own value.
 */
#include "data/config/AssetData.h"

#include "data/config/ConfigHooks.h"
#include "data/config/TextUtil.h"
#include "engine/core/Json.h"

FishData FishData::Clone() const {
    FishData copy;
    engine::json::OverwriteFromJsonValue(engine::json::ToJson(*this), copy);
    return copy;
}

LegendaryFishData LegendaryFishData::Clone() const {
    LegendaryFishData copy;
    copy.Id = Id;
    copy.Prefab = Prefab;
    copy.Skills = Skills;
    return copy;
}

HatData HatData::Clone() const {
    HatData copy;
    copy.Id = Id;
    copy.AssetId = AssetId;
    return copy;
}

std::string MapData::LocalizeName() const {
    // Without a hook, both arguments of LocalizeOrKeep are Title.
    std::string title = ConfigHooks::GetMapTitle ? ConfigHooks::GetMapTitle(Title) : Title;
    return LocalizeOrKeep(title, Title);
}

::MapMode MapData::GetMapMode() const { return ConfigHooks::GetMapMode ? ConfigHooks::GetMapMode(MapMode) : MapMode; }
