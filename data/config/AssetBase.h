#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

// A visual asset: sprites and templates are held by resource name.
class AssetBase {
public:
    enum class AssetStatus : int32_t { Normal = 0, Hidden = 1 };

    std::string Id;
    std::string Img;
    bool isPrefabView = false;
    AssetStatus status = AssetStatus::Normal;

    virtual ~AssetBase() = default;

    RB_FIELDS(Id, Img, isPrefabView, status)
};

// Fish and bosses.
class FishAsset : public AssetBase {
public:
    std::string Body;
    std::string Head;
    bool dontRandomBot = false;
    std::string ImgCustom;
    // What the procedural renderer draws: "#RRGGBB" colours and a silhouette name
    // ("round", "long", "shark", "flat", "eel", "puffer", ...).
    std::string bodyColor = "#FFFFFF";
    std::string accentColor = "#000000";
    std::string silhouette = "round";

    RB_FIELDS_BASE(AssetBase, Body, Head, dontRandomBot, ImgCustom, bodyColor, accentColor, silhouette)
};

// Hats and trails.
class HatAsset : public AssetBase {
public:
    std::string Hat;
    std::vector<std::string> hatLevels;
    engine::Vector3 trailLocalPos{0.6f, 0, 0};
    std::string color = "#FFFFFF"; // "#RRGGBB" tint of the procedural look

    RB_FIELDS_BASE(AssetBase, Hat, hatLevels, trailLocalPos, color)
};

class MapAsset : public AssetBase {
public:
    std::string EvnCover;
    std::string EnvPrefab;

    RB_FIELDS_BASE(AssetBase, EvnCover, EnvPrefab)
};

// Golden fish and mini-game fish.
class GoldenFishAsset : public AssetBase {
public:
    std::string FishBody;
    float weight = 1;
    std::string bodyColor = "#FFD700";

    RB_FIELDS_BASE(AssetBase, FishBody, weight, bodyColor)
};
