#pragma once
#include <algorithm>

namespace engine::detail {

/*
 * How widely one kind of job is spread, chosen from what each way cost the threads that waited on
 * it. The ways: the completing thread runs every part itself (0), one helper joins it (1), every
 * free helper joins it (2). The cheapest per part is kept for a hold that doubles while it stays the
 * cheapest; then the ways next to it are tried for one trial each (only those: the way two steps off
 * is the dearest to try and has never won while the one between lost), so a machine that got
 * busier or calmer is noticed and followed step by step. A way with more helpers must be clearly
 * cheaper to win (helpers take cores from the rest of the game). The kept way is judged by its
 * average over the hold, so one unlucky trial does not decide; two trials in a row that cost far
 * more than it end the hold at once: the machine changed under it.
 */
class SpreadChoice {
public:
    static constexpr int kWays = 3;

    // `open` ways from 0 (1 to 3: fewer when there is no helper or only one to call).
    explicit SpreadChoice(int open = kWays) { Reset(open); }

    void Reset(int open) {
        open_ = std::clamp(open, 1, kWays);
        current_ = open_ - 1; // start spread as widely as allowed, then try the others
        pending_ = Neighbours(current_);
        tried_ = 1 << current_;
        exploring_ = open_ > 1;
        best_ = current_;
        hold_ = kMinHold;
        held_ = dear_ = 0;
        kept_ = 0;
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
        // One dear trial may be a helper descheduled once; two in a row mean the machine changed.
        dear_ = costPerPart > kChanged * kept_ ? dear_ + 1 : 0;
        if (++held_ >= hold_ || dear_ >= 2) {
            exploring_ = true;
            pending_ = Neighbours(best_);
            tried_ = 1 << best_;
            score_[best_] = dear_ >= 2 ? costPerPart : kept_;
            return current_ = TakePending();
        }
        if (dear_ == 0) kept_ += (costPerPart - kept_) / 4;
        return current_;
    }

    static constexpr int kMinHold = 2, kMaxHold = 64;
    static constexpr double kMoreHelpers = 0.95; // a wider way must cost at most this much of a narrower one
    static constexpr double kChanged = 1.5;

private:
    int Neighbours(int way) const {
        int mask = 0;
        if (way > 0) mask |= 1 << (way - 1);
        if (way + 1 < open_) mask |= 1 << (way + 1);
        return mask;
    }

    int TakePending() {
        int way = 0;
        while (!(pending_ & (1 << way))) ++way;
        pending_ &= ~(1 << way);
        tried_ |= 1 << way;
        return way;
    }

    // Picks among the ways of this round (and the kept one), narrowest first.
    void Settle() {
        int pick = -1;
        for (int w = 0; w < open_; ++w)
            if ((tried_ & (1 << w)) && (pick < 0 || score_[w] < kMoreHelpers * score_[pick])) pick = w;
        hold_ = pick == best_ ? std::min(hold_ * 2, kMaxHold) : kMinHold;
        best_ = pick;
        kept_ = score_[pick];
        held_ = dear_ = 0;
        exploring_ = false;
        current_ = pick;
    }

    int open_ = kWays, current_ = 0, pending_ = 0, tried_ = 0, best_ = 0, hold_ = kMinHold, held_ = 0;
    bool exploring_ = false;
    double score_[kWays] = {};
    double kept_ = 0; // the kept way's cost, averaged over its trials
    int dear_ = 0;    // trials in a row that cost far more than that
};

} // namespace engine::detail
