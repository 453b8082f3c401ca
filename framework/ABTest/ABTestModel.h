#pragma once
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace Korvalkit::ABTest {

enum class ABTestState { NONE = 0, STOP = 1, RUN = 2, FOCUS = 3 };

// One A/B test as the remote configuration describes it; stored as JSON under its field names.
class ABTestModel {
public:
    std::string abName;
    std::vector<std::string> listOptName;
    std::vector<std::string> listOptData;
    std::vector<int> percentOpt;
    int percentUser = 10;
    std::string state = "FOCUS";
    int focusOpIdx = -1;
    RB_FIELDS(abName, listOptName, listOptData, percentOpt, percentUser, state, focusOpIdx)

    // The parsed `state` (an unknown name logs "<name> undefined" and counts as STOP), cached.
    ABTestState GetState();
    // The state named exactly `text`, or `defaultValue` after the warning text + " undefined".
    static ABTestState ToEnum(const std::string& text, ABTestState defaultValue);

private:
    ABTestState cachedState_ = ABTestState::NONE; // not stored
};

} // namespace Korvalkit::ABTest
