#pragma once

namespace game {
// Connects the seams the lower layers leave open to the services that answer them. Call once per
// runtime, before the first scene starts.
void Wire();
} // namespace game
