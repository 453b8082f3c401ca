#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

class FishBody;
class FishPortrait;
class FishRenderTexture;

// A fish shown on a screen: the fish's own body (`FishRenderTexture`) drawn by a camera of its own
// into a render texture that a raw image shows. The body and its camera sit far from every play
// area, on the "UI" layer only that camera draws. Without a render device, or for a fish without a
// body, a flat portrait stands in.
class ScreenFishPreview : public engine::Component {
public:
    engine::Ref<engine::ui::RawImage> FishRenderImg;
    engine::Ref<FishRenderTexture> FishRender;
    engine::Ref<FishPortrait> fallback;
    std::string fishId;
    int level = 0;

    // Shows the fish with its hat and trail (empty ids: none) at a visual level.
    void Show(const std::string& id, const std::string& hatId = "", const std::string& trailId = "",
              int growthLevel = 0);
    // Shows a copy of the template `templateName` alone (an item's preview object) instead of a fish,
    // drawn like the fish on the "UI" layer. An unknown template is logged and shows nothing.
    bool ShowObject(const std::string& templateName);
    // The shown preview object; none while a fish (or nothing) is shown.
    engine::GameObject* Object() const { return object_.get(); }
    // Shows nothing.
    void Clear();
    // The shown body; none while the portrait stands in.
    FishBody* Body() const;
    // The body is drawn (otherwise the portrait is).
    bool ShowsBody() const;

    void Update() override;
    void OnDestroy() override;

    // Builds a preview filling `size` reference units under `parent`.
    static ScreenFishPreview* Create(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                                     engine::Vector2 size);

private:
    void EnsureRig();
    engine::Ref<engine::GameObject> rig_;
    engine::Ref<engine::Camera> camera_;
    std::shared_ptr<engine::RenderTexture> texture_;
    engine::Ref<engine::GameObject> object_;
    void RemoveObject();
    void ShowLive(bool live);
};
