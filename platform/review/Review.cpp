/*
 * Simulates the two-step store review: a request yields a ReviewInfo, and launching with it shows
 * a rate card. Both steps return an operation at once and finish it later from a closure that
 * shares ownership of it, so the caller may poll or listen. The info from a successful request has
 * to be passed to the launch, since its id is what the launch checks.
 */
#include "platform/review/Review.h"

namespace platform::review {

namespace {
constexpr const char* kSdk = "review";
// Ids start at 1, which leaves the default id 0 to mean "no valid request".
int g_infos = 0;
} // namespace

const char* ToString(ReviewErrorCode code) {
    switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    case ReviewErrorCode::StoreNotFound: return "StoreNotFound";
    case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
    }
    // Reached only by a value outside the enumerators.
    return "NoError";
}

std::shared_ptr<ReviewOperation<ReviewInfo>> ReviewManager::RequestReviewFlow() {
    auto& hub = Hub::Get();
    auto& s = hub.settings.review;
    Outcome o = hub.Begin(kSdk, "RequestReviewFlow", "", s.requestSeconds, 1.f, s.requestError);
    auto op = std::make_shared<ReviewOperation<ReviewInfo>>();
    hub.Answer(o, "review request", [op, o] {
        if (o.failed()) {
            auto code =
                o.code == "StoreNotFound" ? ReviewErrorCode::StoreNotFound : ReviewErrorCode::ErrorRequestingFlow;
            // The empty info has id 0, so launching with it despite the error ends in
            // InvalidRequest.
            op->Finish(code, ReviewInfo{});
        } else {
            op->Finish(ReviewErrorCode::NoError, ReviewInfo{++g_infos});
        }
    });
    return op;
}

std::shared_ptr<ReviewOperation<bool>> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
    auto& hub = Hub::Get();
    Outcome o = hub.Begin(kSdk, "LaunchReviewFlow", std::to_string(info.id), 0.f);
    auto op = std::make_shared<ReviewOperation<bool>>();
    // A bad id takes precedence over a failing outcome when the error code is chosen.
    if (info.id <= 0 || o.failed()) {
        auto code = info.id <= 0 ? ReviewErrorCode::InvalidRequest : ReviewErrorCode::ErrorLaunchingFlow;
        hub.Answer(o, "review launch", [op, code] { op->Finish(code, false); });
        return op;
    }
    // The operation is returned unfinished and no card opens, so a caller waiting on it needs its
    // own way out.
    if (o.kind == Outcome::Kind::Never) {
        hub.Park("review launch");
        return op;
    }
    auto card = std::make_shared<RateCard>();
    card->closeAfter = hub.settings.review.cardSeconds;
    // Finishes with true when the card closes, whatever the player chose on it.
    card->onClosed = [op] { op->Finish(ReviewErrorCode::NoError, true); };
    hub.Open(card);
    return op;
}

// The name must match the one LaunchReviewFlow passes to Begin, or launches are not counted.
int ReviewManager::LaunchCount() { return Hub::Get().CountCalls("LaunchReviewFlow"); }

} // namespace platform::review
