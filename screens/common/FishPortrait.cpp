/*
 * Turns a fish id, or a ready look, into a UI picture. ShowWithHat finds the asset record and
 * passes it to ShowLook, which prefers a snapshot of the fish's body template and otherwise tints
 * a silhouette and shows a separate fin and eye. The unshaded colours are stored apart from the
 * shade, so a shade may be set before or after the look. The child images come from Create;
 * without a body image ShowLook returns false.
 */
#include "screens/common/FishPortrait.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Renderers.h"
#include "engine/ui/RectTransform.h"
#include "match/fish/view/FishBody.h"
#include "screens/common/ItemArt.h"
#include "screens/common/ScreenKit.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Silhouettes keep the proportions the match draws them with.
float HeightRatio(const std::string& silhouette) {
    if (silhouette == "long" || silhouette == "eel") return 0.32f;
    if (silhouette == "shark") return 0.45f;
    if (silhouette == "flat") return 0.75f;
    if (silhouette == "puffer" || silhouette == "round") return 0.7f;
    return 0.55f;
}

// The sprite's size follows the same ratio as the shape: a shark at 0.45 becomes 448 by 201.6.
// Null without a render device or texture.
ui::SpritePtr FishSprite(float heightRatio) {
    if (!RenderDevice::active()) return nullptr;
    auto shape = engine::Sprite::Fish(3.5f, 3.5f * heightRatio);
    TextureHandle tex = shape ? shape->texture() : nullptr;
    if (!tex) return nullptr;
    return std::make_shared<ui::Sprite>(ui::Sprite{"fish", {448, 448 * heightRatio}, tex});
}

// The fish's body template at level 0, wearing `hat`, as the match draws it.
ui::SpritePtr BodyPicture(const FishAsset& asset, const std::string& hat, Vector2 frame) {
    // Null here sends ShowLook to the silhouette.
    if (asset.Body.empty() || !HasTemplate(asset.Body)) return nullptr;
    auto* cm = GameConfigManager::Instance();
    const HatAsset* hatAsset = cm && !hat.empty() ? cm->FishAssetsConfig.FindHatAssetById(hat) : nullptr;
    std::string bodyName = asset.Body;
    auto build = [bodyName, hatAsset](Transform* parent) {
        GameObject* copy = Instantiate(bodyName, parent);
        FishBody* body = copy ? copy->GetComponentInChildren<FishBody>(true) : nullptr;
        if (body) {
            body->SetLevel(0);
            body->SetActiveAura(false);
            if (hatAsset) body->InitHat(hatAsset);
        }
        return copy;
    };
    // Half the reference size: one texel per pixel of the 540x960 window.
    Vector2 pixels{std::max(16.f, frame.x / 2), std::max(16.f, frame.y / 2)};
    // Wide frames need less height to hold the same length. A 300x200 frame has aspect 1.5, so
    // half is about 0.97 and the view about 2.9 units wide; from an aspect of about 1.81 on, the
    // minimum of 0.8 applies.
    float aspect = frame.y > 0 ? frame.x / frame.y : 1.6f;
    // Room for the longest body (about 2.5 units) and a hat above it.
    float half = std::max(0.8f, 1.45f / aspect);
    // Snapshot returns the kept picture for a known key, so whatever changes the picture has to be
    // part of it: here the asset, the hat and the pixel size.
    std::string key = "fish:" + asset.Id + ":" + hat + ":" + std::to_string(static_cast<int>(pixels.x)) + "x" +
                      std::to_string(static_cast<int>(pixels.y));
    return ItemArt::Snapshot(key, build, pixels, half, {0, hatAsset ? 0.15f : 0.f});
}
} // namespace

FishPortrait* FishPortrait::Create(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = CreateUIObject(name, parent);
    RectOf(go)->SetSizeDelta(size);
    RectOf(go)->SetLocalPosition({pos.x, pos.y, 0});
    auto* portrait = go->AddComponent<FishPortrait>();
    portrait->body.Reset(ScreenKit::Panel(go->transform(), "Body", {0, 0}, size, Color::white()));
    portrait->body->preserveAspect = true;
    portrait->body->raycastTarget = false;
    // Fin and eye are children of the body, so they follow the scale ShowLook gives it.
    portrait->fin.Reset(ScreenKit::Panel(portrait->body->transform(), "Fin", {-size.x * 0.05f, size.y * 0.22f},
                                         {size.x * 0.18f, size.y * 0.1f}, Color::white(), size.y * 0.05f));
    portrait->fin->raycastTarget = false;
    portrait->eye.Reset(ScreenKit::Disc(portrait->body->transform(), "Eye", {size.x * 0.28f, size.y * 0.06f},
                                        size.y * 0.12f, Color::FromBytes(20, 20, 30)));
    portrait->eye->raycastTarget = false;
    return portrait;
}

bool FishPortrait::Show(const std::string& id, int growthLevel) { return ShowWithHat(id, "", growthLevel); }

bool FishPortrait::ShowWithHat(const std::string& id, const std::string& hat, int growthLevel) {
    hatId = hat;
    fishId = id;
    level = growthLevel;
    auto* cm = GameConfigManager::Instance();
    FishAsset* asset = cm ? cm->FishAssetsConfig.FindFishAssetById(id) : nullptr;
    // Bosses have their own table, searched only when the fish table has no such id.
    if (!asset) asset = cm ? cm->FishAssetsConfig.FindBossAssetById(id) : nullptr;
    gameObject()->SetActive(asset != nullptr);
    if (!asset) return false;
    return ShowLook(*asset, growthLevel);
}

bool FishPortrait::ShowLook(const FishAsset& asset, int growthLevel) {
    level = growthLevel;
    gameObject()->SetActive(true);
    if (!body) return false;
    Color bodyColor = Color::white(), accent = Color::black();
    Color::TryParseHtml(asset.bodyColor, bodyColor);
    Color::TryParseHtml(asset.accentColor, accent);
    auto* frame = RectOf(gameObject());
    ui::SpritePtr own = BodyPicture(asset, hatId, frame ? frame->sizeDelta() : Vector2{300, 200});
    // The body's own picture carries its fins, eye and colours.
    if (fin) fin->gameObject()->SetActive(!own);
    // The snapshot already has its colours. White as the base leaves them unchanged, while the
    // shade can still darken them.
    if (eye) eye->gameObject()->SetActive(!own);
    if (own) {
        body->sprite = own;
        bodyColor = Color::white();
        accent = Color::white();
    } else {
        body->sprite = FishSprite(HeightRatio(asset.silhouette));
    }
    bodyColor_ = bodyColor;
    accent_ = accent;
    // Applies the shade already in force to the new base colours.
    SetShade(shade);
    // A grown fish fills more of its frame.
    float scale = 0.8f + 0.1f * static_cast<float>(std::clamp(growthLevel, 0, 2));
    // Levels 0, 1 and 2 give 0.8, 0.9 and 1.0; the clamp keeps other levels within that range.
    body->transform()->SetLocalScale({scale, scale, 1});
    return true;
}

// Multiplies the stored base colours, not the displayed ones, so repeated calls do not add up.
// Alpha stays as it was, and the eye is left unshaded.
void FishPortrait::SetShade(Color s) {
    shade = s;
    auto mul = [&s](Color c) { return Color(c.r * s.r, c.g * s.g, c.b * s.b, c.a); };
    if (body) body->color = mul(bodyColor_);
    if (fin) fin->color = mul(accent_);
}
