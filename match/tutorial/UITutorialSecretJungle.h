#pragma once
#include "match/controller/UITutorialBase.h"

// The secret-jungle tutorial overlay. Its flag says that the tutorial's match is running.
class UITutorialSecretJungle : public UITutorialBase {
public:
    static inline bool TutorialSecretJungle = false;
};
