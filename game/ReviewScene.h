#pragma once

namespace game {
// The art-review scene: a fish at growth levels 0 to 2 with a hat, and buttons to step through
// fish and hats, and home.
void BuildReviewScene();
} // namespace game
