#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

class FishBody;

// Base of the ocean detail popups, children of the map screen shown and hidden by activation.
// Play reports the ocean once per showing.
class ChoseOceanPopupBase : public engine::Component {
public:
    std::function<void(const std::string&)> OnChoseOceanCallback;
    engine::Ref<engine::ui::Button> playButton;
    std::string mapId;

    virtual void Show(const std::string& id);
    virtual void Hide();
    virtual void OnPlayClicked();
    virtual void OnCloseClicked();
    bool played() const { return played_; }
    bool WantsUpdates() const override { return false; }
    virtual const char* ClassName() const { return "ChoseOceanPopupBase"; }

private:
    bool played_ = false;
};

// The popup of an ocean: its title, description and its boss alive. The boss body is drawn on the
// "MapUI" layer by a camera of its own into the popup's frame (`bossView`).
class ChoseOceanPopup : public ChoseOceanPopupBase {
public:
    engine::Ref<engine::ui::Text> titleText, messageText;
    engine::Ref<engine::Transform> BossParent; // on the preview stage, far from any play area
    engine::Ref<engine::GameObject> bossGo;
    float bossScale = 1;
    engine::Ref<engine::ui::RawImage> bossView;

    void Show(const std::string& id) override;
    // Its argument is not used: the holder at scale 1, the preview at `bossScale`.
    void SetScale(float scale);
    FishBody* BossBody() const;
    const char* ClassName() const override { return "ChoseOceanPopup"; }

    void Update() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return true; }

protected:
    // The preview stage: `BossParent` and the camera drawing it.
    virtual void EnsureStage();
    engine::Ref<engine::GameObject> stage_;
    engine::Ref<engine::Camera> camera_;
    std::shared_ptr<engine::RenderTexture> texture_;
};

// The detail popups with a skeletal boss graphic beside the sprite preview.
class ChoseOceanSpinePopup : public ChoseOceanPopup {
public:
    engine::Ref<engine::SkeletonAnimation> bossSpine;
    // Shows the skeletal graphic or the preview; with `inMask`, a sprite preview is drawn only
    // inside the stage's mask.
    void ShowBoss(bool inMask);

protected:
    void EnsureStage() override;
};

// Golden-fish oceans: the golden fish of the ocean beside its boss.
class ChoseOceanGoldenPopup : public ChoseOceanSpinePopup {
public:
    std::vector<engine::Ref<engine::GameObject>> goldenFish; // each named by a golden-fish id
    void Show(const std::string& id) override;
    const char* ClassName() const override { return "ChoseOceanGoldenPopup"; }
};

// Oceans with a description of their own: one of the description objects beside the boss.
class ChoseOceanCustomObjPopup : public ChoseOceanSpinePopup {
public:
    std::vector<engine::Ref<engine::GameObject>> objects; // each named by a description id
    void Show(const std::string& id) override;
    const char* ClassName() const override { return "ChoseOceanCustomObjPopup"; }
};

// The localized title of an ocean: its title (after the variant swap) upper-cased, blanks as "_".
std::string OceanTitleKey(const std::string& title);
std::string OceanTitle(const std::string& title);
