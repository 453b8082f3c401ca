/*
 * Runs the platform's review flow as a coroutine in two waits, first for the review info and then
 * for the launched dialog, and picks a canvas scaler's match value from the screen shape.
 */
#include "services/rating/RatingService.h"

#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"

namespace Korvalkit::Services {

void RatingService::Rating(const std::string&) { StartCoroutine(RequestReview()); }

engine::Routine RatingService::RequestReview() {
    // Each request gets its own manager, so two quick requests never share one.
    auto manager = std::make_shared<platform::review::ReviewManager>();
    reviewManager = manager;
    auto request = manager->RequestReviewFlow();
    auto requestDone = [request] { return request->IsDone(); }; // named: see engine/core/Routine.h
    co_await engine::WaitUntil(requestDone);
    // An error ends the flow quietly, before playReviewInfo is set or anything is launched.
    if (request->Error() != platform::review::ReviewErrorCode::NoError) co_return;
    playReviewInfo = request->GetResult();
    auto launch = manager->LaunchReviewFlow(*playReviewInfo);
    auto launchDone = [launch] { return launch->IsDone(); };
    co_await engine::WaitUntil(launchDone);
    playReviewInfo.reset();
}

// Landscape needs an aspect of 1.5, portrait or square about 0.667: 1920x1080 (1.78) gives 1,
// 1024x768 (1.33) gives 0.5, 1080x1920 (0.56) gives 0.5.
float CanvasHelper::MatchFor(int width, int height) {
    if (height <= 0) return 0.5f;
    float threshold = width > height ? 1.5f : 0.6666667f;
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    return aspect >= threshold ? 1.f : 0.5f;
}

void CanvasHelper::Awake() {
    if (auto* scaler = GetComponent<engine::ui::CanvasScaler>())
        scaler->matchWidthOrHeight = MatchFor(engine::Screen::width(), engine::Screen::height());
}

} // namespace Korvalkit::Services
