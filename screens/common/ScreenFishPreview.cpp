/*
 * Draws one fish or item far off in the world with a camera of its own and shows the texture in a
 * UI image. Create makes just the UI half, the image and the fallback portrait; the first Show or
 * ShowObject builds the body's parent, the camera and the texture through EnsureRig. The two calls
 * replace each other's content, then switch the live picture on or off. Update hands the texture
 * to the image, and OnDestroy removes the rig, which is not a child of the preview.
 */
#include "screens/common/ScreenFishPreview.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/RectTransform.h"
#include "framework/Utils/Utils.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRenderTexture.h"
#include "match/fish/view/ShopPrefabCustomItemView.h"
#include "screens/common/FishPortrait.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Each preview gets its own spot, far from any play area and from the other previews.
Vector3 NextRigPosition() {
    static int next = 0;
    // The counter wraps at 64: the first rig stands at x 10000, the second at 10040, the
    // sixty-fourth at 12520, and the next one takes 10000 again.
    int k = next++ % 64;
    return {10000.f + 40.f * static_cast<float>(k), 10000.f, 0};
}
} // namespace

ScreenFishPreview* ScreenFishPreview::Create(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = CreateUIObject(name, parent);
    RectOf(go)->SetSizeDelta(size);
    RectOf(go)->SetLocalPosition({pos.x, pos.y, 0});
    auto* image = go->AddComponent<RawImage>();
    image->raycastTarget = false;
    image->SetEnabled(false);
    auto* preview = go->AddComponent<ScreenFishPreview>();
    preview->FishRenderImg.Reset(image);
    preview->fallback.Reset(FishPortrait::Create(go->transform(), "Portrait", {0, 0}, size));
    return preview;
}

void ScreenFishPreview::EnsureRig() {
    // Built once and kept: later shows swap the content but not the camera or texture, so a later
    // resize of the preview does not reach them.
    if (rig_) return;
    Vector2 size = RectOf(gameObject()) ? RectOf(gameObject())->sizeDelta() : Vector2{400, 240};
    GameObject* rig = GameObject::Create("[FishPreview] " + gameObject()->name);
    rig->transform()->SetPosition(NextRigPosition());
    GameObject* fish = GameObject::Create("Fish", rig->transform());
    auto* render = rig->AddComponent<FishRenderTexture>();
    render->FishParent.Reset(fish);
    render->isOnUI = true;
    GameObject* eye = GameObject::Create("Camera", rig->transform());
    auto* camera = eye->AddComponent<Camera>();
    // A 400x240 frame gives aspect 1.67 and a camera size of 0.96, a square one 1.6, and a very
    // wide one stops at 0.95. A zero height takes 1.6 instead of dividing by zero.
    float aspect = size.y > 0 ? size.x / size.y : 1.6f;
    // Room for the longest body (about 2.5 units) and a grown look, whatever the frame's shape.
    camera->orthographicSize = std::max(0.95f, 1.6f / aspect);
    camera->backgroundColor = Color(0, 0, 0, 0);
    int uiLayer = LayerMask::NameToLayer("UI");
    // Without a UI layer the mask is empty and the camera draws nothing, rather than shifting by a
    // negative number.
    camera->cullingMask = uiLayer >= 0 ? 1 << uiLayer : 0;
    // Half the reference size: one texel per pixel of the 540x960 window.
    texture_ = std::make_shared<RenderTexture>(std::max(8, static_cast<int>(size.x / 2)),
                                               std::max(8, static_cast<int>(size.y / 2)));
    camera->targetTexture = texture_;
    rig_.Reset(rig);
    camera_.Reset(camera);
    FishRender.Reset(render);
}

void ScreenFishPreview::Show(const std::string& id, const std::string& hatId, const std::string& trailId,
                             int growthLevel) {
    fishId = id;
    level = growthLevel;
    EnsureRig();
    RemoveObject();
    if (FishRender) {
        FishRender->Init(id, hatId, trailId);
        if (growthLevel != 0) FishRender->SetLevel(growthLevel);
    }
    // Asked after Init, because the answer depends on whether FishRender holds a body now.
    bool live = ShowsBody();
    ShowLive(live);
    if (fallback) {
        fallback->gameObject()->SetActive(!live);
        if (!live) fallback->Show(id, growthLevel);
    }
}

bool ScreenFishPreview::ShowObject(const std::string& templateName) {
    fishId.clear();
    EnsureRig();
    if (FishRender) FishRender->Clear();
    RemoveObject();
    if (fallback) fallback->gameObject()->SetActive(false);
    Transform* holder = FishRender && FishRender->FishParent ? FishRender->FishParent->transform() : nullptr;
    GameObject* copy = holder && HasTemplate(templateName) ? Instantiate(templateName, holder) : nullptr;
    if (!copy) {
        Debug::LogError("[ScreenFishPreview] no template '" + templateName + "'; nothing shown");
        ShowLive(false);
        return false;
    }
    // An item alone is a fraction of a body's size: shown larger to fill the frame.
    copy->transform()->SetLocalScale({2.5f, 2.5f, 1});
    copy->transform()->SetLocalPosition({0, 0, 0});
    // The camera's mask covers the UI layer alone, so a copy left on its template's own layer
    // could stay unseen.
    Utils::SetLayerAllChild(copy, "UI", true);
    ShopPrefabCustomItemView::InitAllUnder(copy, true);
    object_.Reset(copy);
    ShowLive(RenderDevice::active());
    return true;
}

void ScreenFishPreview::RemoveObject() {
    if (object_) DestroyImmediate(object_.get());
    object_.Reset();
}

void ScreenFishPreview::ShowLive(bool live) {
    if (FishRenderImg) FishRenderImg->SetEnabled(live);
    // Image and camera switch together: a disabled camera does no drawing, and the image does not
    // keep an old picture on screen.
    if (camera_) camera_->SetEnabled(live);
}

void ScreenFishPreview::Clear() {
    fishId.clear();
    RemoveObject();
    if (FishRender) FishRender->Clear();
    ShowLive(false);
    if (fallback) fallback->gameObject()->SetActive(false);
}

FishBody* ScreenFishPreview::Body() const { return FishRender ? FishRender->Body() : nullptr; }

bool ScreenFishPreview::ShowsBody() const { return Body() && RenderDevice::active(); }

void ScreenFishPreview::Update() {
    // The texture exists once a device does; pick it up when it appears.
    if (FishRenderImg && texture_) FishRenderImg->texture = texture_->texture();
}

void ScreenFishPreview::OnDestroy() {
    if (rig_) Destroy(rig_.get());
    rig_.Reset();
}
