/*
 * Draws the picture of a reward given as a type word and an id. Resolve settles what the reward
 * is: it maps the word to a kind, finds the matching records and fills in a picture name and a
 * display name. Show calls it, clears the previous art and builds the new picture under a single
 * Art object, choosing the drawing by kind. A picture name still equal to Placeholder is the sign
 * that nothing was found; Show then draws a grey question mark and returns false.
 */
#include "screens/common/RewardPicture.h"

#include <algorithm>
#include <cctype>

#include "data/config/GameConfigManager.h"
#include "engine/ui/RectTransform.h"
#include "screens/common/FishPortrait.h"
#include "screens/common/ItemArt.h"
#include "screens/common/ScreenKit.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
std::string Lower(std::string s) {
    // The parameter is unsigned because tolower is undefined for negative values other than EOF,
    // which a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The kind a type word names; empty for a word no screen can draw.
std::string KindOf(const std::string& type) {
    // Lower case lets the level table's words and the lower-case ones share a kind: X2Coin becomes
    // x2coin, and Gold and coin both end as coin. Offer matches nothing and gets the placeholder.
    const std::string t = Lower(type);
    if (t == "fish") return "fish";
    if (t == "hat") return "hat";
    if (t == "trail") return "trail";
    if (t == "ocean" || t == "map") return "ocean";
    if (t == "minigame") return "minigame";
    if (t == "coin" || t == "gold") return "coin";
    if (t == "energy") return "energy";
    if (t == "noads") return "noads";
    if (t == "x2coin") return "x2coin";
    if (t == "x2fish") return "x2fish";
    if (t == "mystery") return "mystery";
    if (t == "randomfish") return "randomfish";
    return "";
}

std::string Localized(const std::string& key, const std::string& fallback) {
    auto* m = Korvalkit::Services::LocalizedManager::IsInstanceValid()
                  ? Korvalkit::Services::LocalizedManager::Instance()
                  : nullptr;
    if (!m) return fallback;
    std::string found = m->GetLocalizedString(key);
    // A result holding this phrase counts as a miss, so the player sees the fallback and not the
    // message.
    return found.empty() || found.find("No translation found for") != std::string::npos ? fallback : found;
}

// Null while no configuration instance is valid, so callers have to test the result before a
// lookup.
GameConfigManager* Config() { return GameConfigManager::IsInstanceValid() ? GameConfigManager::Instance() : nullptr; }

// "level2" -> "Level 2" in the player's language.
std::string LevelName(const std::string& level) {
    std::string digits;
    for (char c : level)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    std::string format = Localized("SHOP_LEVEL", "Level {0}");
    auto at = format.find("{0}");
    // Without digits, or with a translation that lacks the {0} mark, the raw word is returned.
    // Otherwise the mark's three characters are replaced, so level12 reads Level 12.
    if (digits.empty() || at == std::string::npos) return level;
    return format.replace(at, 3, digits);
}

Text* Mark(Transform* parent, const std::string& name, const std::string& glyph, Vector2 pos, float size, Color color) {
    Text* t = ScreenKit::Label(parent, name, pos, {size * 1.6f, size * 1.3f}, static_cast<int>(size), color);
    t->SetText(glyph);
    // The box is only 1.6 by 1.3 times the font size; overflow lets a wider text such as AD or x2
    // run past it on one line.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}

Image* Part(Transform* parent, const std::string& name, Vector2 pos, float d, Color color) {
    Image* disc = ScreenKit::Disc(parent, name, pos, d, color);
    // The picture is decoration, so touches go to what lies beneath it.
    disc->raycastTarget = false;
    return disc;
}

// A pile of three coins.
void DrawCoins(Transform* t, float d) {
    // Each entry is x, y and diameter as fractions of d. The largest coin comes last and so lies
    // over the other two: at d = 100 it is 56 wide and centred 12 above the middle.
    const Vector3 coins[] = {{-0.18f, -0.14f, 0.5f}, {0.2f, -0.12f, 0.46f}, {0.f, 0.12f, 0.56f}};
    for (const Vector3& c : coins) {
        Image* coin = Part(t, "Coin", {d * c.x, d * c.y}, d * c.z, Palette::Gold());
        Part(coin->transform(), "Inner", {0, 0}, d * c.z * 0.72f, Color::FromBytes(240, 170, 20));
        Mark(coin->transform(), "Sign", "$", {0, 0}, d * c.z * 0.42f, Palette::Deep());
    }
}

// A fish skeleton: what the match's heads and bones stand for.
void DrawFishBone(Transform* t, float d) {
    Image* spine = ScreenKit::Panel(t, "Spine", {0, 0}, {d * 0.62f, d * 0.06f}, Color::FromBytes(240, 240, 245));
    spine->raycastTarget = false;
    // Three ribs, at -0.12, 0 and 0.12 of d along the spine.
    for (int i = -1; i <= 1; ++i) {
        Image* rib = ScreenKit::Panel(t, "Rib", {d * 0.12f * i, 0}, {d * 0.05f, d * 0.3f}, Color::FromBytes(240, 240, 245));
        rib->raycastTarget = false;
    }
    Part(t, "Skull", {d * 0.34f, 0}, d * 0.24f, Color::FromBytes(240, 240, 245));
    Part(t, "Eye", {d * 0.37f, d * 0.03f}, d * 0.06f, Palette::Deep());
    Image* tail = ScreenKit::Panel(t, "Tail", {-d * 0.34f, 0}, {d * 0.12f, d * 0.26f}, Color::FromBytes(240, 240, 245),
                                   d * 0.05f);
    tail->raycastTarget = false;
}

void DrawEnergy(Transform* t, float d) {
    Part(t, "Glow", {0, 0}, d * 0.8f, Color::FromBytes(255, 230, 120, 90));
    Mark(t, "Bolt", "\xE2\x9A\xA1", {0, 0}, d * 0.5f, Palette::Gold()); // a lightning bolt
    Mark(t, "Plus", "+", {d * 0.28f, d * 0.24f}, d * 0.26f, Palette::Text());
}

void DrawNoAds(Transform* t, float d) {
    Image* card = ScreenKit::Panel(t, "Card", {0, 0}, {d * 0.62f, d * 0.44f}, Color::FromBytes(235, 240, 245), d * 0.08f);
    card->raycastTarget = false;
    Mark(card->transform(), "Ad", "AD", {0, 0}, d * 0.24f, Palette::Deep());
    Image* bar = ScreenKit::Panel(t, "Cross", {0, 0}, {d * 0.8f, d * 0.08f}, Palette::Red(), d * 0.04f);
    bar->raycastTarget = false;
    // Tilts the bar so that it strikes through the card.
    bar->transform()->SetLocalEulerZ(-35.f);
}

void DrawMystery(Transform* t, float d) {
    Image* box = ScreenKit::Panel(t, "Box", {0, -d * 0.05f}, {d * 0.6f, d * 0.5f}, Color::FromBytes(150, 80, 200), d * 0.06f);
    box->raycastTarget = false;
    Image* lid = ScreenKit::Panel(t, "Lid", {0, d * 0.22f}, {d * 0.7f, d * 0.14f}, Color::FromBytes(180, 110, 230), d * 0.04f);
    lid->raycastTarget = false;
    Mark(box->transform(), "Mark", "?", {0, 0}, d * 0.34f, Palette::Gold());
}

// The tag sits at the lower right. Callers draw it after the base picture so that it lies on top.
void DrawTimes2(Transform* t, float d) {
    Image* tag = ScreenKit::Panel(t, "Times2", {d * 0.22f, -d * 0.26f}, {d * 0.42f, d * 0.26f}, Palette::Red(), d * 0.1f);
    tag->raycastTarget = false;
    Mark(tag->transform(), "x2", "x2", {0, 0}, d * 0.18f, Palette::Text());
}
} // namespace

RewardPicture::Look RewardPicture::Resolve(const std::string& type, const std::string& id) {
    Look look;
    look.kind = KindOf(type);
    // The placeholder stands until a branch finds its record, so a failed lookup needs no handling
    // of its own.
    look.picture = Placeholder;
    GameConfigManager* cm = Config();
    // Case decides here, although KindOf ignores it: the exact word "fish" means fish bones, while
    // "Fish" from the battle pass means an animal with an id.
    if (look.kind == "fish" && type != "fish") {
        // A progression or battle-pass fish: the record is the fish.
        FishData* fish = cm ? cm->FishDataConfig.GetFishShopById(id) : nullptr;
        FishAsset* asset = fish && cm ? cm->FishAssetsConfig.FindFishAssetById(fish->AssetId) : nullptr;
        // The id may be a shop id, whose record names the asset, or the asset's own id. A fish
        // found only in the second way gets a picture but no name, since the name comes from the
        // shop record.
        if (!asset && cm) asset = cm->FishAssetsConfig.FindFishAssetById(id);
        if (asset) look.picture = asset->Body.empty() ? asset->Img : asset->Body;
        if (fish) look.name = fish->GetShopData().LocalizeName();
    } else if (look.kind == "fish") {
        // The reward lists' "fish": fish bones, the match's heads.
        look.kind = "fishbone";
        look.picture = "fish_bone";
        look.name = Localized("FISH", "Fish");
    } else if (look.kind == "hat" || look.kind == "trail") {
        bool hat = look.kind == "hat";
        HatAsset* asset = !cm ? nullptr
                          : hat ? cm->FishAssetsConfig.FindHatAssetById(id)
                                : cm->FishAssetsConfig.FindTrailAssetById(id);
        // The casts bring the hat and trail records to their common base, so that one expression
        // can yield either.
        AssetData* item = !cm ? nullptr
                          : hat ? static_cast<AssetData*>(cm->FishDataConfig.GetHatShopById(id))
                                : static_cast<AssetData*>(cm->FishDataConfig.GetTrailShopById(id));
        if (asset) look.picture = asset->Hat.empty() ? asset->Img : asset->Hat;
        if (item) look.name = item->GetShopData().LocalizeName();
    } else if (look.kind == "ocean") {
        MapData* map = cm ? cm->FishDataConfig.GetMapById(id) : nullptr;
        MapAsset* asset = map && cm ? cm->FishAssetsConfig.FindMapAssetById(map->AssetId) : nullptr;
        // As with fish, the id is tried as an asset id when no map record leads to an asset.
        if (!asset && cm) asset = cm->FishAssetsConfig.FindMapAssetById(id);
        if (asset) look.picture = asset->Img;
        if (map) look.name = map->GetShopData().LocalizeName();
    } else if (look.kind == "minigame") {
        auto [game, level] = MiniGameLeveConfig::ParseMiniGameId(id);
        // Both halves of the id must parse and a level configuration must exist for them;
        // otherwise the placeholder stays.
        bool known = cm && game && level && cm->MiniGameLeveConfig.GetLevelConfig(*game, *level);
        if (known) {
            look.picture = "minigame:" + *game + ":" + *level;
            // With the fallback texts and level2 this reads "Mini game · Level 2".
            look.name = Localized("MINI_GAME", "Mini game") + " \xC2\xB7 " + LevelName(*level);
        }
    } else if (!look.kind.empty()) {
        // Amounts and boosts: drawn from their kind alone.
        look.picture = look.kind;
        if (look.kind == "coin") look.name = Localized("COIN", "Coin");
        else if (look.kind == "energy") look.name = Localized("ENERGY", "Energy");
        else if (look.kind == "mystery" || look.kind == "randomfish") look.name = Localized("MYSTERY", "Mystery");
    }
    return look;
}

// Makes an empty, sized object; the drawing begins with the first Show.
RewardPicture* RewardPicture::Create(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = CreateUIObject(name, parent);
    RectOf(go)->SetSizeDelta(size);
    RectOf(go)->SetLocalPosition({pos.x, pos.y, 0});
    return go->AddComponent<RewardPicture>();
}

void RewardPicture::Clear() {
    // Destroyed at once, so the old art is gone before Show adds the new one.
    if (art_) DestroyImmediate(art_.get());
    art_.Reset();
}

bool RewardPicture::Show(const std::string& type, const std::string& id) {
    Clear();
    shown_ = Resolve(type, id);
    // Falls back to a 250 square when the object has no rect. Round pictures use the shorter side:
    // 300x200 gives d = 200.
    Vector2 size = RectOf(gameObject()) ? RectOf(gameObject())->sizeDelta() : Vector2{250, 250};
    float d = std::min(size.x, size.y);
    GameObject* art = CreateUIObject("Art", transform());
    RectOf(art)->SetSizeDelta(size);
    // Held before anything is drawn, so the next Clear removes whatever this call adds, the
    // placeholder included.
    art_.Reset(art);
    Transform* t = art->transform();
    const std::string& kind = shown_.kind;
    bool known = shown_.picture != Placeholder;
    if (!known) {
        Image* disc = Part(t, "placeholder", {0, 0}, d * 0.8f, Color::FromBytes(120, 130, 140));
        Mark(disc->transform(), "Mark", "?", {0, 0}, d * 0.4f, Palette::Text());
        return false;
    }
    if (kind == "fish") {
        auto* cm = Config();
        FishData* fish = cm ? cm->FishDataConfig.GetFishShopById(id) : nullptr;
        // The portrait looks up asset ids, so a shop id is translated first; an id without a shop
        // record is passed on as it is.
        FishPortrait::Create(t, "Fish", {0, 0}, {size.x, size.y * 0.8f})->Show(fish ? fish->AssetId : id);
    } else if (kind == "hat" || kind == "trail") {
        Image* item = ScreenKit::Panel(t, kind, {0, 0}, {size.x * 0.9f, size.y * 0.7f}, Color::white());
        item->raycastTarget = false;
        ItemArt::Apply(item, kind == "hat" ? ShopItemType::Hat : ShopItemType::Trail, id);
    } else if (kind == "ocean") {
        auto* cm = Config();
        MapData* map = cm ? cm->FishDataConfig.GetMapById(id) : nullptr;
        Image* disc = Part(t, "Ocean", {0, 0}, d * 0.92f, Palette::Deep());
        // The cover likewise wants the asset id and not the map's own id. It recolours the disc,
        // so the colour given above does not last.
        ItemArt::OceanCover(disc, d * 0.92f, map ? map->AssetId : id);
    } else if (kind == "minigame") {
        auto [game, level] = MiniGameLeveConfig::ParseMiniGameId(id);
        Image* disc = Part(t, "MiniGame", {0, 0}, d * 0.9f, Color::FromBytes(60, 40, 110));
        Part(disc->transform(), "Reef", {0, -d * 0.2f}, d * 0.5f, Color::FromBytes(230, 100, 140));
        Image* fish = ScreenKit::Panel(disc->transform(), "Fish", {0, d * 0.06f}, {d * 0.5f, d * 0.3f}, Color::white());
        fish->raycastTarget = false;
        ItemArt::FishShape(fish, Color::FromBytes(155, 89, 208));
        std::string digits;
        for (char c : level.value_or("")) if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        Image* badge = Part(disc->transform(), "Level", {d * 0.3f, d * 0.3f}, d * 0.3f, Palette::Gold());
        // The badge shows the digits of the level word, so level3 gives 3; a word without digits
        // shows 1.
        Mark(badge->transform(), "Number", digits.empty() ? "1" : digits, {0, 0}, d * 0.16f, Palette::Deep());
    } else if (kind == "coin") {
        DrawCoins(t, d);
    } else if (kind == "fishbone") {
        DrawFishBone(t, d);
    } else if (kind == "energy") {
        DrawEnergy(t, d);
    } else if (kind == "noads") {
        DrawNoAds(t, d);
    } else if (kind == "x2coin") {
        // The base picture shrinks to 85% to leave room for the tag: at d = 200 the coins are
        // drawn for 170, while the tag is still sized for 200.
        DrawCoins(t, d * 0.85f);
        DrawTimes2(t, d);
    } else if (kind == "x2fish") {
        DrawFishBone(t, d * 0.85f);
        DrawTimes2(t, d);
    } else if (kind == "mystery" || kind == "randomfish") {
        DrawMystery(t, d);
    }
    return true;
}
