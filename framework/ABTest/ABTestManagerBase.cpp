/*
 * Assigns a player to an A/B test once, stores the choice in the player prefs and answers queries
 * about it. Initialize takes the test list and either draws a test and option for a new player or
 * restores the stored model and checks it against the list. Both paths fill curABTestModel, which
 * the getters prefer over the listed entry. The getters return -1 or an empty string until
 * Initialize has finished.
 */
#include "framework/ABTest/ABTestManagerBase.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "framework/Utils/PlayerPrefsHelper.h"

namespace Korvalkit::ABTest {
namespace {
constexpr const char* kNewUserKey = "CHECK_NEW_USER_FOR_AB_TEST";
constexpr const char* kCurrentKey = "ABTEST_CURRENT";
} // namespace

ABTestState ABTestModel::ToEnum(const std::string& text, ABTestState defaultValue) {
    static const std::pair<const char*, ABTestState> names[] = {{"NONE", ABTestState::NONE},
                                                                {"STOP", ABTestState::STOP},
                                                                {"RUN", ABTestState::RUN},
                                                                {"FOCUS", ABTestState::FOCUS}};
    for (const auto& [name, value] : names)
        if (text == name) return value;
    engine::Debug::LogWarning(text + " undefined");
    return defaultValue;
}

ABTestState ABTestModel::GetState() {
    // NONE doubles as "not worked out yet". Unknown text becomes STOP, so a misspelt state does
    // not start a test.
    if (cachedState_ == ABTestState::NONE) cachedState_ = ToEnum(state, ABTestState::STOP);
    return cachedState_;
}

void ABTestManagerBase::Awake() {
    // A second instance stays unregistered, and OnDestroy clears the reference only for the
    // registered one.
    if (instance_ && instance_.get() != this) {
        engine::Debug::Log("[ABTest] Must have only 1 instance!");
        return;
    }
    instance_.Reset(this);
    engine::DontDestroyOnLoad(gameObject());
}

void ABTestManagerBase::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}

void ABTestManagerBase::DebugLog(const std::string& line) const {
    if (showDebugLog) engine::Debug::Log("[ABTest] " + line);
}

int ABTestManagerBase::GetIndexRandom(const std::vector<int>& weights) {
    int sum = 0;
    for (int w : weights) sum += std::max(w, 0);
    int r = 0;
    // An injected draw is clamped into range; with no positive weight the draw stays 0.
    if (sum > 0) r = drawRandom ? std::clamp(drawRandom(sum), 0, sum - 1) : engine::Random::Range(0, sum);
    DebugLog("sum: " + std::to_string(sum));
    DebugLog("ran: " + std::to_string(r));
    int index = 0, before = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Weights 50, 30, 20 with a draw of 60 have earlier totals 0, 50 and 80, so index 1 is the
        // last that fits. If all weights are 0, the last index wins.
        if (before <= r) index = static_cast<int>(i);
        before += std::max(weights[i], 0);
    }
    return index;
}

void ABTestManagerBase::Store(const ABTestModel& model) {
    PlayerPrefsHelper::SetString(kCurrentKey, engine::json::ToJson(model).dump());
    PlayerPrefsHelper::Save();
}

void ABTestManagerBase::ChooseABTestOption(ABTestModel& model) {
    model.focusOpIdx = GetIndexRandom(model.percentOpt);
    DebugLog("model.focusOpIdx: " + std::to_string(model.focusOpIdx));
    // There can be more weights than names. An index without a name sends no callback, but the
    // choice is still stored.
    if (model.focusOpIdx < static_cast<int>(model.listOptName.size())) {
        if (OnABTestChosen) OnABTestChosen(&model);
    } else {
        engine::Debug::Log("[ABTest] EventName error");
    }
    Store(model);
}

void ABTestManagerBase::AssignNewPlayer() {
    DebugLog("new user");
    std::vector<ABTestModel*> running;
    for (auto& t : lAllABTest)
        if (t.GetState() == ABTestState::RUN) running.push_back(&t);
    if (running.empty()) return;
    int shared = 0;
    for (auto* t : running) shared += std::max(t->percentUser, 0);
    // Slot 0 is the control group and gets what the tests leave of 100: shares of 30 and 20 give
    // 50, 30, 20. Shares above 100 leave it 0, and the tests then compete by their relative
    // weights.
    std::vector<int> weights{std::max(100 - shared, 0)};
    for (auto* t : running) weights.push_back(t->percentUser);
    DebugLog("listPercent: " + std::to_string(weights.size()));
    int index = GetIndexRandom(weights);
    DebugLog("ABChoose: " + std::to_string(index));
    if (index == 0) {
        // Nothing is stored for the control group, so later starts find no test to restore.
        if (OnABTestChosen) OnABTestChosen(nullptr);
        return;
    }
    // Slot 0 shifts the tests by one, hence the minus 1. The option is drawn into this copy, so
    // the listed entry keeps its own focusOpIdx.
    curABTestModel = *running[static_cast<size_t>(index - 1)];
    ChooseABTestOption(*curABTestModel);
    DebugLog("New user choose model " + curABTestModel->abName + " focusOpIdx " +
             std::to_string(curABTestModel->focusOpIdx));
}

void ABTestManagerBase::RestoreReturningPlayer() {
    std::string stored = PlayerPrefsHelper::GetString(kCurrentKey, "");
    DebugLog("old user: " + stored);
    if (stored.empty()) return;
    ABTestModel saved;
    // Parsing is set not to throw; broken text comes back as discarded and the player goes on
    // without a test.
    auto j = engine::json::Json::parse(stored, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Debug::LogError("[ABTest] parse Json ABTEST_CURRENT error");
        return;
    }
    engine::json::ReadInto(j, saved);
    for (auto& listed : lAllABTest) {
        if (listed.abName != saved.abName) continue;
        // RUN keeps the player's stored option, while FOCUS replaces it with the listed model and
        // stores that. In another state, or when the test is no longer listed, no model becomes
        // current.
        if (listed.GetState() == ABTestState::RUN) {
            curABTestModel = saved;
            DebugLog("Old user continue model " + saved.abName + " focusIdx " + std::to_string(saved.focusOpIdx));
        } else if (listed.GetState() == ABTestState::FOCUS) {
            curABTestModel = listed;
            Store(listed);
            DebugLog("Old user update model " + saved.abName + " focusIdx " + std::to_string(saved.focusOpIdx));
        }
    }
}

void ABTestManagerBase::Initialize(std::optional<std::vector<ABTestModel>> tests, bool firebaseOk) {
    lAllABTest = tests ? std::move(*tests) : std::vector<ABTestModel>{};
    for (const auto& t : lAllABTest) DebugLog(t.abName + ": " + t.state + ", opt: " + std::to_string(t.focusOpIdx));
    bool isNew = PlayerPrefsHelper::GetInt(kNewUserKey, -1) == -1;
    if (isNew) {
        // Written whatever firebaseOk says, so the next start already counts as returning.
        PlayerPrefsHelper::SetInt(kNewUserKey, 1);
        PlayerPrefsHelper::Save();
    }
    if (isNew && firebaseOk) AssignNewPlayer();
    else RestoreReturningPlayer();
    init = true;
}

// The pointer leads into lAllABTest and is valid only until the list is replaced or resized.
ABTestModel* ABTestManagerBase::GetModelAB(const std::string& testName) {
    for (auto& t : lAllABTest)
        if (t.abName == testName) return &t;
    return nullptr;
}

int ABTestManagerBase::GetABTestOption(const std::string& testName) {
    if (!init || !isEnabled) return -1;
    ABTestModel* listed = GetModelAB(testName);
    if (!listed) return -1;
    // The player's own option comes first; others get the listed option only once the test is in
    // FOCUS.
    if (curABTestModel && curABTestModel->abName == testName) return curABTestModel->focusOpIdx;
    if (listed->GetState() == ABTestState::FOCUS) return listed->focusOpIdx;
    return -1;
}

std::string ABTestManagerBase::GetABTestData(const std::string& testName) {
    if (!init) return "";
    ABTestModel* listed = GetModelAB(testName);
    if (!listed) return "";
    const ABTestModel* model = nullptr;
    if (curABTestModel && curABTestModel->abName == testName) model = &*curABTestModel;
    else if (listed->GetState() == ABTestState::FOCUS) model = listed;
    // The index may come from stored or remote data, so it is checked against the option data
    // before use.
    if (!model || model->focusOpIdx < 0 || model->focusOpIdx >= static_cast<int>(model->listOptData.size())) return "";
    return model->listOptData[static_cast<size_t>(model->focusOpIdx)];
}

} // namespace Korvalkit::ABTest
