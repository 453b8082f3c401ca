#pragma once
#include <algorithm>
#include <cmath>

namespace engine::detail {

/*
 * How widely one kind of job is spread, chosen from what each way cost the threads that waited on
 * it. The ways: the completing thread runs every part itself (0), one helper joins it (1), every
 * free helper joins it (2). The cheapest per part is kept for a hold that doubles while it stays the
 * cheapest; then the ways next to it are tried for one trial each (only those: the way two steps off
 * is the dearest to try and has never won while the one between lost), so a machine that got
 * busier or calmer is noticed and followed step by step. A way with more helpers must be clearly
 * cheaper to win (helpers take cores from the rest of the game).
 *
 * Trials are noisy (a helper descheduled, another program's burst), so the kept way is judged by
 * its average over the hold, and a way tried against it must beat that by more than the kept way's
 * own trials stray from it; one that wins must win a second trial too before it is kept. A way
 * that lost by far is left out of the next few rounds (one, two, four, then eight) while the kept
 * way costs what it did then. The hold ends early when the kept way's recent trials drift from its
 * longer average (parts that grow), and at once when two trials in a row cost far more than it:
 * the machine changed under it, and whatever is then cheaper is taken without a second trial.
 */
class SpreadChoice {
public:
    static constexpr int kWays = 3;

    // `open` ways from 0 (1 to 3: fewer when there is no helper or only one to call).
    explicit SpreadChoice(int open = kWays) { Reset(open); }

    void Reset(int open) {
        open_ = std::clamp(open, 1, kWays);
        current_ = best_ = open_ - 1; // start spread as widely as allowed, then try the others
        pending_ = Neighbours(current_);
        tried_ = 1 << current_;
        exploring_ = open_ > 1;
        fresh_ = true;
        changed_ = confirming_ = false;
        hold_ = kMinHold;
        held_ = dear_ = 0;
        kept_ = noise_ = last_ = slow_ = 0;
        for (int w = 0; w < kWays; ++w) score_[w] = lostTo_[w] = 0, skip_[w] = backoff_[w] = 0;
    }

    int current() const { return current_; }
    int open() const { return open_; }
    // True while the kept way runs (not a trial of another way): its cost may then be sampled.
    bool holding() const { return !exploring_; }

    // Ends the current way's trial with what it cost per part; returns the way for the next trial.
    int Next(double costPerPart) {
        if (open_ == 1) return current_;
        if (exploring_) {
            if (confirming_) return Confirm(costPerPart);
            score_[current_] = costPerPart;
            if (pending_ != 0) return current_ = TakePending();
            return Settle();
        }
        // One dear trial may be a helper descheduled once; two in a row mean the machine changed.
        dear_ = costPerPart > kChanged * kept_ ? dear_ + 1 : 0;
        if (dear_ >= 2) return Explore(costPerPart, true);
        if (dear_ == 0) {
            // From one trial to the next, so parts that grow steadily do not count as noise.
            if (last_ > 0 && kept_ > 0)
                noise_ += (std::min(0.7 * std::abs(costPerPart - last_) / kept_, kMaxNoise) - noise_) / 8;
            kept_ += (costPerPart - kept_) / 4;
            slow_ += (costPerPart - slow_) / 16;
        }
        last_ = costPerPart;
        // A kept way whose cost keeps moving one way (parts that grow, a machine that fills up or
        // calms down) is tried against its neighbours at once: its recent trials stray from the
        // longer average.
        bool moved = std::abs(kept_ - slow_) > kDrift * slow_;
        if (++held_ >= hold_ || moved) return Explore(kept_, false);
        return current_;
    }

    static constexpr int kMinHold = 2, kMaxHold = 64;
    static constexpr double kMoreHelpers = 0.95; // a wider way must cost at most this much of a narrower one
    static constexpr double kChanged = 1.5;
    static constexpr double kFar = 1.25;   // a way that cost this much more than the kept one sits out
    static constexpr int kMaxSkip = 8;     // rounds at most
    static constexpr double kDrift = 0.1;  // a kept way's cost that moves by this share has changed
    static constexpr double kMaxNoise = 0.25;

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

    // The hold is over: the ways next to the kept one are tried, those that lost by far lately only
    // when the machine changed.
    int Explore(double keptCost, bool changed) {
        score_[best_] = keptCost;
        changed_ = changed;
        pending_ = 0;
        int next = Neighbours(best_);
        for (int w = 0; w < open_; ++w) {
            if (!(next & (1 << w))) continue;
            // It sits out only while the kept way costs what it cost when that way lost to it.
            bool same = std::abs(keptCost - lostTo_[w]) <= kDrift * lostTo_[w];
            if (!changed && same && skip_[w] > 0) --skip_[w];
            else pending_ |= 1 << w;
        }
        if (pending_ == 0) { // every neighbour lost by far lately: hold on
            Keep();
            return current_;
        }
        exploring_ = true;
        tried_ = 1 << best_;
        return current_ = TakePending();
    }

    // Whether way `a` at cost `ca` is to be preferred to way `b` at cost `cb`: the narrower unless
    // the wider is clearly cheaper. `margin` widens the band the kept way `b` wins in.
    static bool Better(int a, double ca, int b, double cb, double margin) {
        if (a > b) return ca < kMoreHelpers * (1 - margin) * cb;
        return ca * kMoreHelpers * (1 + margin) <= cb;
    }

    // A round of trials is over: the kept way stays unless another beats it by more than its noise.
    int Settle() {
        double margin = fresh_ ? 0 : noise_;
        int pick = -1; // among the ways that beat the kept one, the narrowest that is not dearer
        for (int w = 0; w < open_; ++w) {
            if (w == best_ || !(tried_ & (1 << w))) continue;
            bool far = score_[w] > kFar * score_[best_];
            backoff_[w] = far ? std::min(std::max(1, 2 * backoff_[w]), kMaxSkip) : 0;
            skip_[w] = backoff_[w];
            lostTo_[w] = score_[best_];
            if (!Better(w, score_[w], best_, score_[best_], margin)) continue;
            if (pick < 0 || Better(w, score_[w], pick, score_[pick], 0)) pick = w;
        }
        if (pick < 0) {
            Keep();
        } else if (fresh_ || changed_ || kChanged * score_[pick] < score_[best_]) {
            Switch(pick, score_[pick]);
        } else {
            confirming_ = true; // once more, before the kept way is given up
            current_ = pick;
        }
        return current_;
    }

    int Confirm(double costPerPart) {
        confirming_ = false;
        double mean = (score_[current_] + costPerPart) / 2;
        if (Better(current_, mean, best_, score_[best_], noise_)) Switch(current_, mean);
        else Keep();
        return current_;
    }

    void Keep() {
        hold_ = std::min(hold_ * 2, kMaxHold);
        kept_ = slow_ = score_[best_];
        Hold(best_);
    }

    void Switch(int way, double cost) {
        hold_ = kMinHold;
        kept_ = slow_ = cost;
        for (int w = 0; w < kWays; ++w) skip_[w] = backoff_[w] = 0;
        Hold(way);
    }

    void Hold(int way) {
        if (way != best_) last_ = 0;
        best_ = current_ = way;
        held_ = dear_ = 0;
        exploring_ = fresh_ = changed_ = false;
    }

    int open_ = kWays, current_ = 0, pending_ = 0, tried_ = 0, best_ = 0, hold_ = kMinHold, held_ = 0;
    bool exploring_ = false, fresh_ = true, changed_ = false, confirming_ = false;
    double score_[kWays] = {};
    int skip_[kWays] = {}, backoff_[kWays] = {}; // rounds a way sits out, and how many it sat out last
    double lostTo_[kWays] = {};                  // what the kept way cost when that way lost by far
    double kept_ = 0;  // the kept way's cost, averaged over its trials
    double noise_ = 0; // how far its trials stray from that, as a share of it
    double last_ = 0;  // its last trial's cost
    double slow_ = 0;  // its cost averaged over more trials
    int dear_ = 0;     // trials in a row that cost far more than that
};

} // namespace engine::detail
