#pragma once
#include <functional>
#include <string>

#include "data/screens/MapOceanPlacement.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

// The map tutorial, an overlay above the map: from the home or end screen's map button (step 1)
// through a word from the guides (step 2) to the ocean (step 3) and its play button (step 4).
// Each step shows a copy of the real button on the overlay; the real one is hidden meanwhile.
class OceanTutorial : public engine::Component, public OceanTutorialPlacement {
public:
    engine::Ref<engine::GameObject> control;
    engine::Ref<engine::Animator> girlAnimator, girl2Animator;
    engine::Ref<engine::GameObject> step1_home, step1_endgame, step2, step3, step4;
    engine::Ref<engine::ui::Text> step2MessageText, step3MessageText;
    engine::Ref<engine::Transform> step3Dialog, step3TopPosDialog, step3BotPosDialog;

    engine::Ref<engine::Transform> cloneButton, originButton;
    std::string curMapId;

    void Show(Placement placement, const std::string& mapId);
    void Hide();
    void Step1_Home();
    void Step1_Endgame();
    void Step2();
    void Step3();
    void Step4();
    void EndTutorial();

    // Every copy is named so; the real button's object carries a canvas group while it is hidden.
    static inline const std::string kCopyName = "TutorialCopy";

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Puts a copy of `target` on `overlay`; a tap runs the target's own click, then `next`.
    void CopyButton(engine::ui::Button* target, engine::GameObject* overlay, std::function<void()> next);
    // The copy goes (tapped or not) and its target is shown again.
    void DropCopy();
    engine::Ref<engine::GameObject> copy_;
    engine::Ref<engine::GameObject> target_;
};
