/*
 * Shows an ocean's details with a live preview of its boss and starts the match through a
 * callback. The preview is a separate stage far from the origin, with its own camera drawing into
 * a texture that bossView displays. Show builds the stage once, swaps the boss when the map names
 * another, and ends in the base Show, which activates the popup. The golden and custom-object
 * popups run that Show first, then choose their extra objects, rescale the boss and call ShowBoss,
 * so they depend on the boss and scale it leaves behind.
 */
#include "screens/map/ChoseOceanPopup.h"

#include <algorithm>

#include "data/config/ConfigHooks.h"
#include "data/config/GameConfigManager.h"
#include "data/config/TextUtil.h"
#include "engine/core/Debug.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Utils.h"
#include "match/fish/view/FishBody.h"
#include "screens/common/ScreenKit.h"
#include "screens/map/DataProvider.h"

using namespace engine;

namespace {
// The size at which the authored boss scale (70) fills the frame.
constexpr float kReferenceBossScale = 70.f;

Vector3 NextStagePosition() {
    static int next = 0;
    // Sixteen slots, 400 apart, keep the stages out of each other's view: the fourth call gives x
    // = -11200, and the seventeenth starts again at -10000.
    int k = next++ % 16;
    return {-10000.f - 400.f * static_cast<float>(k), 10000.f, 0};
}

MapData* MapRecord(const std::string& id) {
    auto* cm = GameConfigManager::Instance();
    return cm ? cm->FishDataConfig.GetMapById(id) : nullptr;
}

std::string LineBreaks(std::string text) {
    // Turns a written backslash and n into a real line break. The replacement is one character, so
    // the search goes on right behind it.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}
} // namespace

std::string OceanTitleKey(const std::string& title) {
    std::string key = ToUpperText(DataProvider::GetMapTitle(title));
    std::replace(key.begin(), key.end(), ' ', '_');
    // A title of "Coral Bay" from GetMapTitle gives the key CORAL_BAY.
    return key;
}

std::string OceanTitle(const std::string& title) {
    std::string key = OceanTitleKey(title);
    if (!ConfigHooks::GetLocalizedString) return title;
    std::string found = ConfigHooks::GetLocalizedString(key);
    // The lookup reports a missing key inside its answer, so that text is searched for and the
    // plain title is returned instead.
    return found.find("No translation found for") == std::string::npos ? found : title;
}

// ---- base ---------------------------------------------------------------------------------------

void ChoseOceanPopupBase::Show(const std::string& id) {
    mapId = id;
    played_ = false;
    gameObject()->SetActive(true);
    Debug::Log(std::string("[Map] show ") + ClassName() + " " + id);
}

void ChoseOceanPopupBase::Hide() {
    // The callback lasts for one showing; whoever opens the popup again has to set it again.
    OnChoseOceanCallback = nullptr;
    gameObject()->SetActive(false);
}

void ChoseOceanPopupBase::OnPlayClicked() {
    // One match per showing, however quickly play is tapped again.
    if (played_ || !OnChoseOceanCallback) return;
    played_ = true;
    OnChoseOceanCallback(mapId);
}

void ChoseOceanPopupBase::OnCloseClicked() { Hide(); }

// ---- the popup with its boss ---------------------------------------------------------------------

void ChoseOceanPopup::EnsureStage() {
    if (stage_) return;
    GameObject* stage = GameObject::Create("[OceanBoss] " + gameObject()->name);
    stage->transform()->SetPosition(NextStagePosition());
    int mapUI = LayerMask::NameToLayer("MapUI");
    GameObject* holder = GameObject::Create("BossParent", stage->transform());
    GameObject* eye = GameObject::Create("Camera", stage->transform());
    auto* camera = eye->AddComponent<Camera>();
    Vector2 size = bossView && bossView->rectTransform() ? bossView->rectTransform()->sizeDelta() : Vector2{600, 360};
    float aspect = size.y > 0 ? size.x / size.y : 1.6f;
    // For frames narrower than 5:3 the half width stays at 105: a square view gives 70 * 1.5 = 105
    // for both halves. Wider ones stop at a half height of 63, so 600 by 360 shows an area of 210
    // by 126.
    camera->orthographicSize = kReferenceBossScale * std::max(0.9f, 1.5f / aspect);
    camera->backgroundColor = Color(0, 0, 0, 0);
    // A layer number becomes one bit of the mask. A missing layer is negative and cannot be
    // shifted, so the camera then draws nothing.
    camera->cullingMask = mapUI >= 0 ? 1 << mapUI : 0;
    // The frame the sprites "visible inside mask" keep to: the camera's view.
    auto* mask = stage->AddComponent<SpriteMask>();
    mask->size = {2 * camera->orthographicSize * aspect, 2 * camera->orthographicSize};
    // Half the view's size in each direction, 300 by 180 for a 600 by 360 view, and at least 8 so
    // that a tiny view still gets a usable texture.
    texture_ = std::make_shared<RenderTexture>(std::max(8, static_cast<int>(size.x / 2)),
                                               std::max(8, static_cast<int>(size.y / 2)));
    camera->targetTexture = texture_;
    stage_.Reset(stage);
    camera_.Reset(camera);
    BossParent.Reset(holder->transform());
}

void ChoseOceanPopup::Show(const std::string& id) {
    mapId = id;
    MapData* map = MapRecord(id);
    if (titleText) ScreenKit::Localize(titleText.get(), OceanTitleKey(map ? map->Title : id));
    if (messageText) messageText->SetText(LineBreaks(map ? map->Message : ""));
    float scale = map ? map->BossScale : 1.f;
    // Has to come before BossParent is used, since the first call is what creates it.
    EnsureStage();
    if (BossParent) BossParent->SetLocalScale({scale, scale, scale});
    bossScale = scale;
    std::string bossId = map ? map->BossId : "";
    // The boss object carries its id as its name, set below, so the same boss is kept and only the
    // parent's scale has changed.
    if (bossGo && bossGo->name == bossId) {
        ChoseOceanPopupBase::Show(id);
        return;
    }
    if (bossGo) DestroyImmediate(bossGo.get());
    bossGo.Reset();
    auto* cm = GameConfigManager::Instance();
    FishAsset* asset = cm && !bossId.empty() ? cm->FishAssetsConfig.FindBossAssetById(bossId) : nullptr;
    GameObject* go = asset && BossParent ? Instantiate(asset->Body, BossParent.get()) : nullptr;
    FishBody* body = go ? go->GetComponent<FishBody>() : nullptr;
    if (!body) {
        // Nothing to preview: the popup still opens, without a boss.
        Debug::LogWarning("[Map] no boss preview for '" + bossId + "' on " + id);
        if (go) DestroyImmediate(go);
    } else {
        go->name = bossId;
        // The size comes from BossParent, so the boss itself starts at 1.
        go->transform()->SetLocalScale({1, 1, 1});
        go->transform()->SetLocalPosition({0, 0, 0});
        body->Init();
        body->SetState(FishState::Idle, true);
        // Init puts the body back on "Default"; the stage's camera draws only "MapUI".
        Utils::SetLayerAllChild(go, "MapUI", true);
        bossGo.Reset(go);
    }
    ChoseOceanPopupBase::Show(id);
}

void ChoseOceanPopup::SetScale(float) {
    if (!bossGo) return;
    // Moves the scale from the parent to the boss and ignores the argument. A kept boss still has
    // its own scale from last time while Show has just scaled the parent, so without this reset a
    // scale of 70 would count twice.
    if (BossParent) BossParent->SetLocalScale({1, 1, 1});
    bossGo->transform()->SetLocalScale({bossScale, bossScale, bossScale});
}

FishBody* ChoseOceanPopup::BossBody() const { return bossGo ? bossGo->GetComponent<FishBody>() : nullptr; }

void ChoseOceanPopup::Update() {
    // Without a render device the view is switched off too, so it does not show a texture nobody
    // draws.
    bool live = RenderDevice::active() && stage_;
    if (camera_) camera_->SetEnabled(live);
    if (bossView) {
        bossView->SetEnabled(live);
        if (texture_) bossView->texture = texture_->texture();
    }
}

void ChoseOceanPopup::OnDestroy() {
    // The stage was created without a parent, so it does not go with the popup's own objects and
    // must be destroyed here.
    if (stage_) Destroy(stage_.get());
    stage_.Reset();
}

// ---- skeletal graphic ---------------------------------------------------------------------------

void ChoseOceanSpinePopup::EnsureStage() {
    // Noted before the base call, so the graphic is added only when that call built the stage.
    bool fresh = !stage_;
    ChoseOceanPopup::EnsureStage();
    if (!fresh || !stage_) return;
    GameObject* graphic = GameObject::Create("bossSpine", stage_->transform(), false);
    bossSpine.Reset(graphic->AddComponent<SkeletonAnimation>());
}

void ChoseOceanSpinePopup::ShowBoss(bool inMask) {
    // Three outcomes: no boss hides the graphic, a sprite boss is shown itself, and a skeletal
    // boss is hidden while the graphic plays in its place.
    FishBody* body = BossBody();
    if (!body) {
        if (bossSpine) bossSpine->gameObject()->SetActive(false);
        return;
    }
    if (!body->isSpine()) {
        if (bossSpine) bossSpine->gameObject()->SetActive(false);
        bossGo->SetActive(true);
        if (!inMask || !body->GetAnimator()) return;
        for (auto* sprite : body->GetAnimator()->gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
            sprite->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        return;
    }
    if (!bossSpine) return;
    GameObject* graphic = bossSpine->gameObject();
    graphic->SetActive(true);
    bossGo->SetActive(false);
    // The graphic wears a copy of the body's bones and plays the body's skeleton on them.
    for (Transform* child : std::vector<Transform*>(graphic->transform()->children()))
        DestroyImmediate(child->gameObject());
    // The prefix test takes only direct children named "bone_...", and each is copied with
    // everything below it.
    for (Transform* bone : std::vector<Transform*>(body->transform()->children()))
        if (bone->gameObject()->name.rfind("bone_", 0) == 0) Instantiate(bone->gameObject(), graphic->transform());
    // The graphic hangs on the stage and not under BossParent, so it needs the boss scale itself.
    graphic->transform()->SetLocalScale({bossScale, bossScale, bossScale});
    // Comes after the copying, so the new bones also get the layer the camera draws.
    Utils::SetLayerAllChild(graphic, "MapUI", true);
    bossSpine->skeletonDataAsset = body->GetSkeletonAnimation()->skeletonDataAsset;
    // The asset must be in place by now, as the skeleton is built from it, and the animation needs
    // that skeleton.
    bossSpine->Initialize(true);
    bossSpine->SetAnimation(0, "Idle", true);
}

void ChoseOceanGoldenPopup::Show(const std::string& id) {
    ChoseOceanPopup::Show(id);
    MapData* map = MapRecord(id);
    // Fish are matched to the map's list by object name; without a map record they are all hidden.
    for (auto& fish : goldenFish) {
        if (!fish) continue;
        bool listed = map && std::find(map->goldenFishList.begin(), map->goldenFishList.end(), fish->name) !=
                                 map->goldenFishList.end();
        fish->SetActive(listed);
    }
    SetScale(bossScale);
    ShowBoss(false);
}

void ChoseOceanCustomObjPopup::Show(const std::string& id) {
    ChoseOceanPopup::Show(id);
    MapData* map = MapRecord(id);
    for (auto& object : objects)
        if (object) object->SetActive(map && object->name == map->descriptionGameobjName);
    SetScale(bossScale);
    // Unlike the golden popup, this one keeps a sprite boss inside the stage's mask.
    ShowBoss(true);
}
