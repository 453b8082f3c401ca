#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "framework/Utils/SingletonMono.h"
#include "platform/review/Review.h"

namespace Korvalkit::Services {

// Opens the store's in-app review flow; the game never learns what the player answered.
class RatingService : public SingletonMono<RatingService> {
public:
    std::shared_ptr<platform::review::ReviewManager> reviewManager;
    std::optional<platform::review::ReviewInfo> playReviewInfo;

    // The app id is not needed by the review flow.
    void Rating(const std::string& appId);
    engine::Routine RequestReview();
};

// Matches a canvas scaler to the height on wide-enough screens, half-way otherwise.
class CanvasHelper : public engine::Component {
public:
    void Awake() override;
    bool WantsUpdates() const override { return false; }
    static float MatchFor(int width, int height);
};

} // namespace Korvalkit::Services
