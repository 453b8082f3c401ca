#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "platform/common/Hub.h"

namespace platform::review {

enum class ReviewErrorCode { NoError, ErrorRequestingFlow, ErrorLaunchingFlow, StoreNotFound, InvalidRequest };
const char* ToString(ReviewErrorCode code);

struct ReviewInfo {
    int id = 0;
};

// An asynchronous store operation; `IsDone` turns true on a later frame.
template <class T>
class ReviewOperation {
public:
    bool IsDone() const { return done_; }
    ReviewErrorCode Error() const { return error_; }
    const T& GetResult() const { return result_; }
    engine::Event<> Completed;
    void Finish(ReviewErrorCode error, T result) {
        if (done_) return;
        done_ = true;
        error_ = error;
        result_ = std::move(result);
        Completed.Invoke();
    }

private:
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    T result_{};
};

// Local stand-in of the store's in-app review flow. Launching records the launch and shows a small
// "rate" card; the caller never learns what the player did.
class ReviewManager {
public:
    std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow();
    std::shared_ptr<ReviewOperation<bool>> LaunchReviewFlow(const ReviewInfo& info);
    static int LaunchCount();
};

} // namespace platform::review
