#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "framework/GUI/GUITypes.h"

namespace Korvalkit::GUI {
class GUIManagerBase;
}
class GameService;

// The relay the end screens' intro clips call at their last frame.
class CallbackAnimEndGameV2 : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::function<void()> CallBackAction;
    void Init(std::function<void()> callbackFinishAnim) { CallBackAction = std::move(callbackFinishAnim); }
    void OnCallbackFinishAnim() {
        if (CallBackAction) CallBackAction();
    }
    void OnAnimationEvent(const engine::AnimationEvent& e) override {
        if (e.functionName == "OnCallbackFinishAnim") OnCallbackFinishAnim();
    }
    bool WantsUpdates() const override { return false; }
};

// What the end screens share: the intro animator, the buttons' fade and the guard that finishes an
// intro whose end event never came.
namespace EndScreen {

constexpr const char* IntroWithProgress = "FishAndProgress";
constexpr const char* IntroFishOnly = "Fish";
// Length of both intro clips, in seconds.
constexpr float IntroLength = 0.6f;

// An animator on `host` with the two triggered intro clips, each scaling the children named in
// `popIn` from small to full size and ending with the relay's event. Returns the relay on `host`.
CallbackAnimEndGameV2* BuildIntro(engine::GameObject* host, const std::vector<std::string>& popIn,
                                  engine::Ref<engine::Animator>& animator);
// Restarts the intro: rebound, sampled at 0, then the trigger.
void PlayIntro(engine::Animator* animator, bool withProgress);

// Buttons' layer hidden and inert until FadeInButtons.
void HideButtons(engine::ui::CanvasGroup* group);
void FadeInButtons(engine::ui::CanvasGroup* group);

// Finishes an intro itself once its end event is overdue (clip length plus 1 s of real time).
class IntroGuard {
public:
    void Start();
    // True once, when the intro is overdue and has not finished.
    bool Overdue(bool finished);

private:
    double started_ = -1;
};

Korvalkit::GUI::GUIManagerBase* Gui();
GameService* Flow();
// Whether tutorial matches remain (the home and shop buttons wait for the last one).
bool TutorialRemains();
void ShowBanner(bool fullWidth);
void ShowScreen(int id, const Korvalkit::GUI::GUIParams& parameter = {});
void HideScreen(int id);

// What the match tutorial's screens lend the end screens; unset until those screens exist.
struct Hooks {
    // A secret-jungle tutorial match has just been played.
    static inline std::function<bool()> SecretJungleHintDue;
    // Opens the NPC dialogue for the ocean: its first step marks it seen, `onClose` runs when it closes.
    static inline std::function<void(const std::string& mapId, std::function<void()> onClose)> ShowNpcDialogue;
    // Whether the endless game-over hint is due, and how to open it for a round.
    static inline std::function<bool()> CanShowGameOverTutorial;
    static inline std::function<void(int round)> ShowEndlessGameOverHint;
    static void Reset() {
        SecretJungleHintDue = nullptr;
        ShowNpcDialogue = nullptr;
        CanShowGameOverTutorial = nullptr;
        ShowEndlessGameOverHint = nullptr;
    }
};

// A localized pattern with its "{0}" filled in.
std::string FormatLocalized(const std::string& key, const std::string& value);
// A float in its shortest default text form: 12.5, 40.
std::string ShortFloat(float value);

inline void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

} // namespace EndScreen
