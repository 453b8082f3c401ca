/*
 * Stages a search for opponents. Show unpacks the match's names, BuildRows pairs them with rows
 * and random delays, and the rows then count down in their own Update. A row that reveals calls
 * back into OnRowReported, and once the count reaches the number of rows built, Complete runs
 * OnCompleted. Losing the network pushes the waiting rows through the same path early. Row objects
 * are reused between shows, so showNumber ties a callback to the show that made it, and isInvoked
 * limits completion to once per show.
 */
#include "match/app/RandomNationality.h"

#include <exception>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "match/fish/view/FlagArt.h"
#include "services/ads/AdsMAXManager.h"
#include "services/analytics/AnalyticService.h"
#include "services/localization/LocalizedManager.h"

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// "US" stands in at two levels: as the lookup's own fallback code, and again here when there is no
// config manager or the lookup yields an empty name. The result is therefore never empty.
std::string FlagOf(const std::string& countryCode) {
    auto* cm = GameConfigManager::IsInstanceValid() ? GameConfigManager::Instance() : nullptr;
    std::string flag = cm ? cm->FlagAssetsConfig.GetSpriteByCountryCode(countryCode, "US") : std::string();
    return flag.empty() ? "US" : flag;
}
} // namespace

// ---- one row ----

void RandomPlayerChild::Init(const std::string& countryCode, const std::string& playerName, float timeAppear,
                             std::function<void()> onCompleteCallback) {
    SetActive(LoadingGo, true);
    SetActive(WaitingGo, true);
    if (FlagImage) FlagImage->gameObject()->SetActive(false);
    if (PlayerNameText) PlayerNameText->gameObject()->SetActive(false);
    flagName = FlagOf(countryCode);
    FlagArt::Paint(FlagImage.get(), flagName);
    if (PlayerNameText) PlayerNameText->SetText(playerName);
    onComplete = std::move(onCompleteCallback);
    // Starts from the spinner's present rotation, so a reused row turns on from where it stood
    // instead of jumping.
    angle = LoadingGo ? engine::Vector3{0, 0, LoadingGo->transform()->localEulerZ()} : engine::Vector3{};
    currentTime = timeAppear;
    // Cleared last: until Init has run, isStop is true and both Update and ForceStop leave the row
    // alone.
    isStop = false;
}

void RandomPlayerChild::Update() {
    if (isStop) return;
    try {
        angle.z -= 100.f * engine::Time::deltaTime();
        if (LoadingGo) LoadingGo->transform()->SetLocalEulerZ(angle.z);
        // The timer reveals a row only when it crosses from above zero to zero or below, so
        // timeAppear must be positive. A row started at zero would keep spinning until ForceStop.
        if (currentTime <= 0) return;
        currentTime -= engine::Time::deltaTime();
        if (currentTime > 0) return;
        // Set before the callback runs, so a ForceStop arriving from inside it returns at once and
        // the row cannot report twice.
        isStop = true;
        Reveal();
        // The callback is moved to a local and the member emptied before the call, so the row no
        // longer holds it while it runs. The explicit nullptr is needed because a moved-from
        // std::function has an unspecified value.
        auto callback = std::move(onComplete);
        onComplete = nullptr;
        if (callback) callback();
        else if (auto* a = AnalyticService::Instance()) a->LogEvent("error_matching_dataN3", ANALYTIC_MODULE::CLOUD);
    } catch (const std::exception& e) {
        if (auto* a = AnalyticService::Instance())
            a->LogEvent("error_matching_dataN4", {{"msg", std::string(e.what())}}, ANALYTIC_MODULE::CLOUD);
    }
}

void RandomPlayerChild::Reveal() {
    SetActive(LoadingGo, false);
    SetActive(WaitingGo, false);
    if (FlagImage) FlagImage->gameObject()->SetActive(true);
    if (PlayerNameText) PlayerNameText->gameObject()->SetActive(true);
}

void RandomPlayerChild::ForceStop() {
    if (isStop) return;
    if (!onComplete)
        if (auto* a = AnalyticService::Instance()) a->LogEvent("error_matching_dataN5", ANALYTIC_MODULE::CLOUD);
    isStop = true;
    // A forced row shows its opponent like one that revealed on time.
    Reveal();
    auto callback = std::move(onComplete);
    onComplete = nullptr;
    if (callback) callback();
}

// ---- the screen ----

void RandomNationality::Report(const std::string& event) {
    if (auto* a = AnalyticService::Instance()) a->LogEvent(event, ANALYTIC_MODULE::CLOUD);
}

bool RandomNationality::Show(const Korvalkit::GUI::GUIParams& parameter) {
    if (!parameter.empty()) {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, and data
        // then becomes null. With an empty parameter list data is not touched, so the previous
        // show's names and callback are used again.
        const auto* item = std::any_cast<std::shared_ptr<Data>>(&parameter.front());
        data = item ? *item : nullptr;
    }
    if (data) {
        BuildRows();
        currentTime = 0;
        isInvoked = false;
        trackingTime = 0;
        isTrack4s = isTrack10s = false;
    } else {
        Report("error_matching_dataN");
    }
    return GUIBase::Show(parameter);
}

void RandomNationality::BuildRows() {
    successCount = 0;
    // From here on, callbacks made for earlier shows no longer match and are ignored by
    // OnRowReported.
    ++showNumber;
    rowsThisShow = 0;
    for (const NameInfo& entry : data->botNames) {
        size_t i = static_cast<size_t>(rowsThisShow);
        // Fills the list by position: an existing row is reused, a slot whose row is gone is
        // refilled, and a new row is appended past the end. After a show of 5 names, one of 8
        // reuses rows 0 to 4 and creates 5 to 7.
        if (i >= playerList.size() || !playerList[i]) {
            engine::GameObject* go = engine::Instantiate(PlayerPrefab, PlayerParent.get(), false);
            auto* row = go ? go->GetComponent<RandomPlayerChild>() : nullptr;
            if (!row) {
                engine::Debug::LogError("[RandomNationality] no row template \"" + PlayerPrefab + "\"");
                // The rows built so far still make a valid show, because completion counts
                // rowsThisShow and not the number of names. If the first row fails, the count
                // stays 0 and Update completes the show.
                break;
            }
            go->transform()->SetLocalScale({1, 1, 1});
            if (i < playerList.size()) playerList[i] = row;
            else playerList.emplace_back(row);
        }
        RandomPlayerChild* row = playerList[i].get();
        // Copied to a local so that the lambda keeps this show's number; reading the member at
        // call time would always match.
        int show = showNumber;
        row->Init(entry.Country, entry.Name, engine::Random::Range(MinAppear, MaxAppear),
                  [this, show] { OnRowReported(show); });
        row->gameObject()->SetActive(true);
        ++rowsThisShow;
    }
    startCheckInternet = true;
}

void RandomNationality::OnRowReported(int show) {
    // A row still holding a callback of an earlier show reports to a list that is gone.
    if (show != showNumber) return;
    ++successCount;
    if (!data || !data->OnCompleted) Report("error_matching_dataN2");
    if (successCount > rowsThisShow) Report("error_matching_wrong1");
    if (successCount >= rowsThisShow) Complete();
}

void RandomNationality::Complete() {
    if (!data || isInvoked) return;
    startCheckInternet = false;
    // Marked before OnCompleted runs, so a call back into Complete from there does nothing.
    isInvoked = true;
    if (data->OnCompleted) data->OnCompleted();
}

void RandomNationality::Update() {
    GUIBase::Update();
    float dt = engine::Time::deltaTime();
    currentTime += 2.f * dt;
    // The counter gains 2 per second and wraps past 3, so a dot is added about every half second:
    // at 1.4 the title ends in one dot, at 2.4 in two.
    if (currentTime > 3.f) currentTime = 0;
    if (TitleText) {
        auto* loc = Korvalkit::Services::LocalizedManager::IsInstanceValid()
                        ? Korvalkit::Services::LocalizedManager::Instance()
                        : nullptr;
        std::string title = loc ? loc->GetLocalizedString("MATCHING") : std::string("Matching");
        TitleText->SetText(title + std::string(static_cast<size_t>(currentTime), '.'));
    }
    // No opponents drawn: nothing will ever report, so the show completes on its own.
    if (data && rowsThisShow == 0 && !isInvoked) Complete();
    if (startCheckInternet && engine::Application::internetReachability() == 0) {
        // Switched off before the loop so the rows are forced once per show. The last forced row
        // normally completes the show within this same frame.
        startCheckInternet = false;
        for (int i = 0; i < rowsThisShow && i < static_cast<int>(playerList.size()); ++i)
            if (RandomPlayerChild* row = playerList[static_cast<size_t>(i)].get()) row->ForceStop();
    }
    if (isInvoked) return;
    trackingTime += dt;
    // Rows reveal within MaxAppear, 2.5 seconds, so a wait beyond 4 seconds is out of the
    // ordinary. The flag keeps the event to one per show.
    if (trackingTime > 4.f && !isTrack4s) {
        isTrack4s = true;
        Report("matching_too_long_4s");
    }
    if (trackingTime > 10.f && !isTrack10s) {
        isTrack10s = true;
        Report("matching_too_long_10s");
    }
}

void RandomNationality::OnEndShowing() {
    GUIBase::OnEndShowing();
    if (auto* ads = AdsMAXManager::Instance()) ads->ShowBannerAds();
}

void RandomNationality::Hide(const Korvalkit::GUI::GUIParams& parameter) {
    // Covers the whole list, not just this show's rows, so that a shorter show afterwards has no
    // leftover rows visible.
    for (auto& row : playerList)
        if (row) row->gameObject()->SetActive(false);
    GUIBase::Hide(parameter);
}
