/*
 * Decides whether to ask for a rating, collects one to five stars and passes good ratings on to
 * the review service. IsShowRate reads the stored state and the win count; once the popup is open,
 * OnStarClicked sets curStar and OnRateClicked acts on it. The two stored values go through static
 * caches, and their setters update the cache and the preference store together, so code that
 * writes the store directly would leave the caches stale.
 */
#include "screens/popups/Rating.h"

#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "framework/Utils/PlayerPrefsHelper.h"
#include "match/app/GameService.h"
#include "screens/common/ScreenKit.h"
#include "services/analytics/AnalyticService.h"
#include "services/rating/RatingService.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

namespace {
// Returns a reference, so the fallback must be static to outlive the call.
const FirebaseConfig& Remote() {
    static const FirebaseConfig defaults;
    auto* flow = GameService::IsInstanceValid() ? GameService::Instance() : nullptr;
    return flow ? flow->RemoteConfigOrDefault() : defaults;
}
// Searches direct children only and returns the first match, or null.
GameObject* ChildNamed(GameObject* go, const std::string& name) {
    for (Transform* child : go->transform()->children())
        if (child->gameObject()->name == name) return child->gameObject();
    return nullptr;
}
} // namespace

bool Rating::IsRated() {
    // Read from the store only while the cache is empty; a stored value other than 1 counts as not
    // rated.
    if (!isRated) isRated = PlayerPrefsHelper::GetInt("IS_RATED", 0) == 1;
    return *isRated;
}
void Rating::SetIsRated(bool value) {
    isRated = value;
    PlayerPrefsHelper::SetInt("IS_RATED", value ? 1 : 0);
    PlayerPrefsHelper::Save();
}
int Rating::CurRateStep() {
    if (!curRateStep) curRateStep = PlayerPrefsHelper::GetInt("CUR_RATE_STEP", 0);
    return *curRateStep;
}
void Rating::SetCurRateStep(int value) {
    curRateStep = value;
    PlayerPrefsHelper::SetInt("CUR_RATE_STEP", value);
    PlayerPrefsHelper::Save();
}
void Rating::ResetCache() {
    isRated.reset();
    curRateStep.reset();
}

bool Rating::IsShowRate() {
    if (IsRated() || CurRateStep() > 0) return false;
    auto* uds = UserDataService::Instance();
    int wins = uds && uds->UserData() ? uds->UserData()->WinCount : 0;
    Debug::Log("IsShowRate: WinCount: " + std::to_string(wins));
    if (wins <= 1) return false;
    // The step is stored before the answer is returned, so a true result uses up the one chance
    // whether or not the caller opens the popup. With 1 win the step stays 0 and a later call may
    // still succeed; at 2 wins it becomes 1, and later calls stop at the first check.
    SetCurRateStep(1);
    return true;
}

void Rating::LightStar(GameObject* star, bool lit) {
    if (!star) return;
    if (GameObject* on = ChildNamed(star, "active")) on->SetActive(lit);
    if (GameObject* off = ChildNamed(star, "inactive")) off->SetActive(!lit);
}

bool Rating::Show(const Korvalkit::GUI::GUIParams& parameter) {
    for (size_t i = 0; i < StarGroup.size(); ++i) {
        GameObject* star = StarGroup[i].get();
        if (!star) continue;
        LightStar(star, false);
        if (auto* button = star->GetComponent<Button>()) {
            // The same popup can be shown more than once; without this, each showing would add
            // another handler to every star.
            button->onClick.RemoveAllListeners();
            // Each handler needs its own copy of the position, taken by value.
            int index = static_cast<int>(i);
            button->onClick.AddListener([this, index] { OnStarClicked(index); });
        }
    }
    curStar = 0;
    // Rating stays blocked until a star is chosen, so the popup's own button cannot submit 0
    // stars.
    if (rateButton) rateButton->SetInteractable(false);
    return GUIBase::Show(parameter);
}

// The index counts from 0 and the rating from 1: index 2 gives 3 stars and lights positions 0 to
// 2. Choosing a lower star afterwards darkens those above it.
void Rating::OnStarClicked(int index) {
    curStar = index + 1;
    if (rateButton) rateButton->SetInteractable(curStar > 0);
    for (size_t j = 0; j < StarGroup.size(); ++j) LightStar(StarGroup[j].get(), static_cast<int>(j) <= index);
}

void Rating::OnRateClicked() {
    const FirebaseConfig& remote = Remote();
    // Ratings below the configured minimum skip the review service, but they are still logged and
    // still mark the player as having rated, so IsShowRate does not ask again.
    if (curStar >= remote.MinStarRating)
        if (auto* review = Korvalkit::Services::RatingService::Instance()) review->Rating(remote.AppId);
    if (auto* analytics = AnalyticService::Instance())
        analytics->LogEvent("rating", EventParams{{"star", curStar}}, ANALYTIC_MODULE::CLOUD);
    SetIsRated(true);
    OnCloseClicked();
}

void Rating::OnCloseClicked() {
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_RatingHandler, {});
}

void Rating::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 55);
        auto* s = root->AddComponent<Rating>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 0}, {900, 760}, Palette::Sea(), 48)->transform();
        ScreenKit::Label(card, "Title", {0, 270}, {760, 100}, 64, Palette::Gold(), "RATE_TITLE");
        ScreenKit::Label(card, "Content", {0, 170}, {780, 80}, 42, Palette::Text(), "RATE_CONTENT");
        ScreenKit::MakeButton(
            card, "OnCloseClicked", {400, 330}, {96, 96}, Palette::Red(), "CLOSE_X", [s] { s->OnCloseClicked(); }, 48);
        for (int i = 0; i < 5; ++i) {
            // The button's own background is transparent and it gets no handler here; Show
            // attaches one.
            Button* star = ScreenKit::MakeButton(card, "OnStarClicked_" + std::to_string(i), {-320.f + 160.f * i, 10},
                                                 {140, 140}, Color(0, 0, 0, 0), "", nullptr, 0);
            // Both stars fill the same spot, and LightStar finds them by the names "inactive" and
            // "active", so these must not change on one side only.
            Text* dark =
                ScreenKit::Label(star->transform(), "inactive", {0, 0}, {140, 140}, 120, Color::FromBytes(20, 50, 80));
            dark->SetText("\xE2\x98\x85"); // a star
            Text* lit = ScreenKit::Label(star->transform(), "active", {0, 0}, {140, 140}, 120, Palette::Gold());
            lit->SetText("\xE2\x98\x85");
            // The order of insertion is the star's index in OnStarClicked.
            s->StarGroup.emplace_back(star->gameObject());
        }
        s->rateButton.Reset(ScreenKit::MakeButton(
            card, "OnRateClicked", {0, -240}, {480, 130}, Palette::Play(), "RATE", [s] { s->OnRateClicked(); }, 65));
        return root;
    });
}
