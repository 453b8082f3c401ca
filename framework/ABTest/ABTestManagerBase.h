#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/ABTest/ABTestModel.h"

namespace Korvalkit::ABTest {

// Puts players into A/B tests and remembers the choice on the device: a new player joins one running
// test (or the control group) by weighted chance and one option within it; a returning player keeps
// the stored option while the test runs and takes the decided one once it is in FOCUS.
class ABTestManagerBase : public engine::Component {
public:
    // A new player's assignment: the test, or null for the control group.
    static inline std::function<void(const ABTestModel*)> OnABTestChosen;
    static ABTestManagerBase* instance() { return instance_.get(); }

    bool showDebugLog = false;
    bool isEnabled = true;
    bool init = false;
    std::vector<ABTestModel> lAllABTest;
    std::optional<ABTestModel> curABTestModel;
    // Draws r in [0, sum) for the weighted picks; engine Random by default.
    std::function<int(int sum)> drawRandom;

    void Awake() override;
    void OnDestroy() override;

    void Initialize(std::optional<std::vector<ABTestModel>> tests, bool firebaseOk);
    ABTestModel* GetModelAB(const std::string& name);
    int GetABTestOption(const std::string& name);
    std::string GetABTestData(const std::string& name);
    void ChooseABTestOption(ABTestModel& model);
    // The last index whose running total of earlier weights is at most the draw; negative weights
    // count as 0 (they come from remote text); 0 for an empty list.
    int GetIndexRandom(const std::vector<int>& weights);

private:
    void DebugLog(const std::string& line) const;
    void AssignNewPlayer();
    void RestoreReturningPlayer();
    static void Store(const ABTestModel& model);

    static inline engine::Ref<ABTestManagerBase> instance_;
};

} // namespace Korvalkit::ABTest
