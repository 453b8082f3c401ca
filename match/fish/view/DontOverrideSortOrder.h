#pragma once
#include "engine/core/GameObject.h"

// Marks a sprite whose sorting order the body must keep as authored.
class DontOverrideSortOrder : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
};
