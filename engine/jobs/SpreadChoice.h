#pragma once
#include <algorithm>

namespace engine::detail {

/*
 * How widely one kind of job is spread, chosen from what each way cost the threads that waited on
 * it. The ways: the completing thread runs every part itself (0), one helper joins it (1), every
 * free helper joins it (2). Each way open is tried for one trial; the cheapest per part is kept for
 * a hold that doubles while it stays the cheapest, then the others are tried again, so a machine
 * that got busier or calmer is noticed. A way with more helpers must be clearly cheaper to win
 * (helpers take cores from the rest of the game). A trial that costs far more than the kept way's
 * record ends the hold at once: the machine changed under it.
 */
class SpreadChoice {
public:
    static constexpr int kWays = 3;

    // `open` ways from 0 (1 to 3: fewer when there is no helper or only one to call).
    explicit SpreadChoice(int open = kWays) { Reset(open); }

    void Reset(int open) {
        open_ = std::clamp(open, 1, kWays);
        current_ = open_ - 1; // start spread as widely as allowed, then try the others
        pending_ = (1 << open_) - 1 - (1 << current_);
        exploring_ = open_ > 1;
        best_ = current_;
        hold_ = kMinHold;
        held_ = 0;
        for (double& s : score_) s = 0;
    }

    int current() const { return current_; }
    int open() const { return open_; }

    // Ends the current way's trial with what it cost per part; returns the way for the next trial.
    int Next(double costPerPart) {
        score_[current_] = costPerPart;
        if (open_ == 1) return current_;
        if (exploring_) {
            if (pending_ != 0) return current_ = TakePending();
            Settle();
            return current_;
        }
        if (++held_ >= hold_ || costPerPart > kChanged * bestScore_) {
            exploring_ = true;
            pending_ = ((1 << open_) - 1) & ~(1 << best_);
            return current_ = TakePending();
        }
        bestScore_ = costPerPart;
        return current_;
    }

    static constexpr int kMinHold = 2, kMaxHold = 32;
    static constexpr double kMoreHelpers = 0.9; // a wider way must cost at most this much of a narrower one
    static constexpr double kChanged = 1.5;

private:
    int TakePending() {
        int way = 0;
        while (!(pending_ & (1 << way))) ++way;
        pending_ &= ~(1 << way);
        return way;
    }

    void Settle() {
        int pick = 0;
        for (int w = 1; w < open_; ++w)
            if (score_[w] < kMoreHelpers * score_[pick]) pick = w;
        hold_ = pick == best_ ? std::min(hold_ * 2, kMaxHold) : kMinHold;
        best_ = pick;
        bestScore_ = score_[pick];
        held_ = 0;
        exploring_ = false;
        current_ = pick;
    }

    int open_ = kWays, current_ = 0, pending_ = 0, best_ = 0, hold_ = kMinHold, held_ = 0;
    bool exploring_ = false;
    double score_[kWays] = {};
    double bestScore_ = 0;
};

} // namespace engine::detail
