#pragma once
#include "engine/core/GameObject.h"

namespace Korvalkit::Helper {

// Placeholder screen component kept for scenes that carry it; it does nothing.
class ScreenHelper : public engine::Component {};

} // namespace Korvalkit::Helper
