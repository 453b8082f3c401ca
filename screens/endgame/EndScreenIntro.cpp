/*
 * Builds and plays the short pop-in that the end screens share, and wraps the services they call
 * in helpers that tolerate a missing instance. BuildIntro puts an animator and a relay on one
 * object. PlayIntro fires one of two triggers, and the clip's closing event reaches the relay,
 * which runs the screen's callback. IntroGuard measures real time beside this, so a screen can
 * finish the intro itself.
 */
#include "screens/endgame/EndScreenIntro.h"

#include <memory>
#include <sstream>

#include "engine/core/Time.h"
#include "framework/GUI/GUIManagerBase.h"
#include "match/app/GameService.h"
#include "services/ads/AdsMAXManager.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;

namespace EndScreen {

namespace {
std::shared_ptr<AnimationClip> IntroClip(const std::string& name, const std::vector<std::string>& popIn) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    for (size_t i = 0; i < popIn.size(); ++i) {
        // Each part pops a little after the one before it.
        float start = 0.08f * static_cast<float>(i);
        // For the second part start is 0.08, so its scale is 0.2 at 0.08 s, 1.12 at 0.38 s and 1
        // at 0.6 s. The keys stay in time order for up to four parts; a fifth would peak at 0.62
        // s, past the closing key.
        AnimationCurve curve({{0, 0}, {start, 0.2f}, {start + 0.3f, 1.12f}, {IntroLength, 1}});
        clip->SetCurve(popIn[i], "localScale", curve);
    }
    AnimationEvent end;
    end.time = IntroLength;
    end.functionName = "OnCallbackFinishAnim";
    clip->AddEvent(end);
    return clip;
}
} // namespace

CallbackAnimEndGameV2* BuildIntro(GameObject* host, const std::vector<std::string>& popIn, Ref<Animator>& animator) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "EndgameIntro";
    AnimatorControllerLayer layer;
    layer.name = "Base";
    layer.states.push_back({"Idle", nullptr});
    layer.states.push_back({IntroWithProgress, IntroClip(IntroWithProgress, popIn)});
    // Without the progression part the panel stays out of the pop.
    std::vector<std::string> fishOnly(popIn.begin(), popIn.end() - (popIn.size() > 1 ? 1 : 0));
    // The last name is the one dropped, so the progression part must come last in popIn: Headline,
    // Progression leaves Headline. A single name is kept.
    layer.states.push_back({IntroFishOnly, IntroClip(IntroFishOnly, fishOnly)});
    layer.defaultState = "Idle";
    for (const char* trigger : {IntroWithProgress, IntroFishOnly}) {
        layer.transitions.push_back({"", trigger, {{AnimatorConditionMode::If, trigger}}});
        controller->parameters.push_back({trigger, AnimatorControllerParameterType::Trigger});
    }
    controller->layers.push_back(std::move(layer));
    auto* a = host->AddComponent<Animator>();
    a->SetController(controller);
    animator.Reset(a);
    return host->AddComponent<CallbackAnimEndGameV2>();
}

void PlayIntro(Animator* animator, bool withProgress) {
    if (!animator) return;
    animator->Rebind();
    animator->Update(0);
    animator->SetTrigger(withProgress ? IntroWithProgress : IntroFishOnly);
}

void HideButtons(ui::CanvasGroup* group) {
    if (!group) return;
    // A fade still running would otherwise raise alpha again and turn input back on at its end.
    Tween::Kill(group);
    group->alpha = 0;
    group->interactable = false;
}

void FadeInButtons(ui::CanvasGroup* group) {
    if (!group) return;
    Tween::Kill(group);
    Tween::Fade(group, 1.f, 0.2f).OnComplete([group] { group->interactable = true; });
}

void IntroGuard::Start() { started_ = Time::realtimeSinceStartupAsDouble(); }

bool IntroGuard::Overdue(bool finished) {
    if (finished || started_ < 0) return false;
    // Started at 10.0 s, the intro is overdue after 11.6 s. Clearing started_ next makes the
    // answer true once per Start.
    if (Time::realtimeSinceStartupAsDouble() - started_ <= IntroLength + 1.0) return false;
    started_ = -1;
    return true;
}

Korvalkit::GUI::GUIManagerBase* Gui() { return Korvalkit::GUI::GUIManagerBase::instance(); }

GameService* Flow() { return GameService::IsInstanceValid() ? GameService::Instance() : nullptr; }

bool TutorialRemains() {
    auto* flow = Flow();
    return flow && flow->TutorialSession() > 0;
}

void ShowBanner(bool fullWidth) {
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    ads->ShowBannerAds();
    if (fullWidth) ads->SetLimitBannerWidth(false);
}

void ShowScreen(int id, const Korvalkit::GUI::GUIParams& parameter) {
    if (auto* g = Gui()) g->ShowGUI(id, parameter);
}

void HideScreen(int id) {
    if (auto* g = Gui()) g->HideGUI(id, {});
}

std::string FormatLocalized(const std::string& key, const std::string& value) {
    auto* lm = Korvalkit::Services::LocalizedManager::Instance();
    // Without a manager the key itself is the pattern. Just the first {0} is replaced, and a
    // pattern without one drops the value.
    std::string pattern = lm ? lm->GetLocalizedString(key) : key;
    if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

std::string ShortFloat(float value) {
    std::ostringstream out;
    // The default stream format keeps six significant digits, so 1234567 comes out as 1.23457e+06.
    out << value;
    return out.str();
}

} // namespace EndScreen
