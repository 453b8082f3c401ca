/*
 * Moves values towards a target over time, with one list of live tweens that a late-frame hook
 * steps every frame. Step counts off the delay and hands the time to GotoLocal, which finishes the
 * loops crossed, applies the one under way and fires the callbacks. A sequence takes the same path
 * but passes its time on to the tweens it holds. Handles and the list share one TweenData, so
 * setters take effect in place, and a kill only marks the tween until UpdateAll drops it from the
 * list. Value tweens read their starting value at their first step, not when they are made.
 */
#include "engine/anim/Tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/StackList.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

struct TweenData {
    // What every frame's step and every kill by target read comes first, in one cache line.
    float duration = 0, delay = 0;
    // Negative means endless. SetLoops turns 0 into 1, and the length sums below also count 0 as
    // 1.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false, autoKill = true;
    // `complete` says the end was reached and is cleared again when the tween moves back before
    // its end. `killed` is final: nothing here clears it. `nested` tweens are moved by their
    // sequence, so Step and the kills by target, by id or of all tweens pass them over.
    bool started = false, playing = true, killed = false, complete = false, nested = false;
    bool isSequence = false;
    float delayElapsed = 0, elapsed = 0;
    int completedLoops = 0;
    // Used only as an identity to compare, never followed, so it may be any address. Whether the
    // tween outlives an object is decided by `lives`, not by this.
    const void* target = nullptr;
    // Goes stale once the tween leaves the lists, so RetargetTween checks that the place still
    // holds this tween before using it.
    size_t slot = 0; // its place in the manager's lists while it is there
    // The objects whose end kills it: mostly its target and one it is linked to, kept in place (no
    // list of their own to make, free and follow on every step).
    StackList<std::weak_ptr<int>, 2> lives;

    std::string id;
    // Owning the block here keeps it alive as long as the two functions that hold a bare pointer
    // to it.
    std::shared_ptr<void> state; // what `capture` and `apply` read and write, when they share one
    std::function<void()> capture;
    // `eased` has been through the ease and `raw` is the plain 0 to 1 progress. `loopOffset` is
    // the number of the loop under way for Incremental tweens and 0 for the others.
    std::function<void(float eased, float raw, int loopOffset)> apply;
    std::function<void()> onStart, onUpdate, onComplete, onKill, onStepComplete;

    // One entry of a sequence's timeline: either a tween or a callback, with the other left empty.
    // SequenceGoto tests `callback` first to tell them apart.
    struct Item {
        float start;
        std::shared_ptr<TweenData> tween;
        std::function<void()> callback;
    };
    std::vector<Item> items;
    // Where Join places its tween: the start of the last appended one, moved along when something
    // is prepended.
    float lastStart = 0;
    // The sequence time of the last visit. -1 lies before every start, so a callback at time 0
    // still counts as crossed on the first forward visit.
    float prevSeqTime = -1;

    // One expired object is enough. A tween that watches nothing is never dead and runs until it
    // ends or is killed.
    bool Dead() const {
        for (size_t i = 0; i < lives.size(); ++i)
            if (lives[i].expired()) return true;
        return false;
    }
    float Total() const {
        // Three loops of 2 seconds give 6. Infinity for endless tweens means that no elapsed time
        // reaches the end, so they do not complete by themselves.
        return loops < 0 ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(std::max(loops, 1));
    }
    // Length inside a parent sequence (endless loops count once).
    float NestedLength() const { return delay + duration * static_cast<float>(std::max(loops, 1)); }
};

namespace {

struct TweenManager : RuntimeService {
    TweenManager() {
        // The hook captures nothing and UpdateAll looks the manager up again, so it holds no
        // pointer to this object.
        hook = Runtime::Current().AddHook(Phase::PostLateUpdate,
                                          [] { Tween::UpdateAll(Time::deltaTime(), Time::unscaledDeltaTime()); });
    }
    ~TweenManager() override {
        // The runtime may no longer be current when its services go, and then there is no hook
        // list to take this one out of.
        if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook);
    }
    int hook = -1;
    std::vector<std::shared_ptr<TweenData>> active;
    // Each active tween's target, side by side with `active`: a kill by target reads only these.
    std::vector<const void*> targets;
    // Steps and kills under way: the lists only grow meanwhile (so a tween lives through its own
    // callbacks without a handle held on it) and close up when the last one ends.
    int walking = 0;
};

// Marks a step or kill as under way for its scope, so the count comes back down on every way out.
// It is a depth and not a flag because a callback may start another kill or update inside the
// first.
struct TweenWalk {
    explicit TweenWalk(TweenManager& manager) : m(manager) { ++m.walking; }
    ~TweenWalk() { --m.walking; }
    TweenManager& m;
};

TweenManager* Mgr() { return Runtime::HasCurrent() ? &Runtime::Current().Service<TweenManager>() : nullptr; }

// The target is stored twice, in the tween and in the manager's parallel list. Both must change
// together, or a kill by target would search for the old one.
void RetargetTween(TweenData& d, const void* target) {
    d.target = target;
    auto* m = Mgr();
    if (m && d.slot < m->active.size() && m->active[d.slot].get() == &d) m->targets[d.slot] = target;
}

std::shared_ptr<TweenData> NewTween(float duration, const void* target, const Object* life) {
    auto d = std::make_shared<TweenData>();
    d->duration = std::max(0.f, duration);
    d->target = target;
    // The token is held weakly, so the tween notices the object's end without keeping it alive.
    if (life) d->lives.push_back(life->token());
    if (auto* m = Mgr()) {
        // The slot is the size before the push, and both lists are pushed together so one index
        // fits both.
        d->slot = m->active.size();
        m->active.push_back(d);
        m->targets.push_back(target);
    } else {
        Debug::LogWarning("[Tween] created without a runtime; it will not run");
    }
    return d;
}

// A throwing callback is logged and the tween goes on, so one bad callback neither stalls the other
// tweens of the frame nor leaves its own tween half finished.
void Call(const std::function<void()>& fn) {
    if (fn) Contain("[Tween] callback threw: ", fn);
}

// Declared early because sequences and their tweens call each other: GotoLocal reaches
// SequenceGoto through ApplyProgress, and SequenceGoto calls GotoLocal for each child, which may
// be a sequence itself. The default argument belongs here and may not be repeated at the
// definition.
void GotoLocal(TweenData& d, float t, bool aliveNow = false);

// Brings every item to the sequence's time. Children get their local time, so one that starts at 1
// with a delay of 0.5 stands at 0.5 when the sequence is at 2.
void SequenceGoto(TweenData& s, float seqTime) {
    bool backwards = seqTime < s.prevSeqTime;
    auto visit = [&](TweenData::Item& it) {
        if (it.callback) {
            // Fires once as time passes the start: the previous time is excluded and the new one
            // included, so two neighbouring steps do not both fire it. Moving backwards fires no
            // callbacks.
            if (!backwards && s.prevSeqTime < it.start && it.start <= seqTime) Call(it.callback);
            else if (!backwards && it.start == 0 && s.prevSeqTime < 0 && seqTime >= 0) Call(it.callback);
            return;
        }
        TweenData& c = *it.tween;
        if (c.killed) return;
        float local = seqTime - it.start - c.delay;
        // A child whose turn has not come is left alone, so it does not read its starting value
        // too early. One that has started is held at 0 instead, which puts its starting pose back
        // when the sequence moves before it.
        if (local < 0 && !c.started) return;
        GotoLocal(c, std::max(local, 0.f));
    };
    // Backwards the items are visited last to first, so where two tweens drive the same value the
    // earlier one writes last and wins.
    if (backwards)
        for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) visit(*it);
    else
        for (auto& it : s.items) visit(it);
    s.prevSeqTime = seqTime;
}

// `aliveNow`: the caller saw the tween's objects alive and nothing ran since.
void ApplyProgress(TweenData& d, float p, int loop, bool aliveNow = false) {
    if (!aliveNow && d.Dead()) return;
    if (d.isSequence) {
        // A sequence passes its time on linearly. Its own ease is not applied; each child uses its
        // own.
        SequenceGoto(d, p * d.duration);
        return;
    }
    float e = EaseValue(d.ease, p);
    int offset = d.loopType == LoopType::Incremental ? loop : 0;
    if (d.apply) d.apply(e, p, offset);
}

// Moves the tween to `t` seconds past its delay (loops included), firing callbacks on the way.
// `aliveNow`: the caller saw the tween's objects alive and nothing ran since.
void GotoLocal(TweenData& d, float t, bool aliveNow) {
    float total = d.Total();
    // From here on `t` is within 0 and the total length, so a step past the end lands exactly on
    // it.
    t = std::clamp(t, 0.f, total);
    if (!d.started) {
        d.started = true;
        // The starting value is read on the first move, after any delay, so changes made to the
        // object before then are respected. This happens once: Restart leaves `started` set and
        // reuses the value.
        if (!d.Dead()) Call(d.capture);
        Call(d.onStart);
        // The callbacks just run may have destroyed the object, so the caller's check no longer
        // counts.
        aliveNow = false;
    }
    int loops = d.loops < 0 ? std::numeric_limits<int>::max() : std::max(d.loops, 1);
    // Whole loops run so far: t is at least 0 here, so truncation is the floor (and cheaper by far).
    const float duration = d.duration;
    const float laps = duration > 0 ? t / duration : 0;
    // With a duration of 2, 3 loops and `t` at 5, laps is 2.5 and two loops are finished. The
    // limit is compared before the cast because a float too large for an int has no defined
    // conversion. A zero duration counts every loop as done at once.
    int reached = duration <= 0 ? loops : static_cast<double>(laps) >= loops ? loops : static_cast<int>(laps);
    if (d.duration <= 0) t = total;
    // finish every loop crossed since the last step so sequences and callbacks see their ends
    while (d.completedLoops < reached) {
        int loop = d.completedLoops;
        // Every second yoyo loop runs from 1 back to 0, so it ends at progress 0.
        bool reversed = d.loopType == LoopType::Yoyo && (loop % 2 == 1);
        ApplyProgress(d, reversed ? 0.f : 1.f, loop, aliveNow);
        aliveNow = false;
        ++d.completedLoops;
        // The next loop begins before time 0 again, so the sequence's callbacks fire in each loop.
        // After the last loop the time is kept.
        if (d.isSequence && d.completedLoops < loops) d.prevSeqTime = -1;
        Call(d.onStepComplete);
    }
    // At the exact end the loop above has already applied the final pose, so only an unfinished
    // loop is left to place here. In the example with `t` at 5, loop 2 is at 1 of 2 seconds, which
    // is progress 0.5.
    if (t < total) {
        // Short of the end, the loop under way is the one reached, unless a callback changed the length.
        int loop = d.duration == duration ? (duration > 0 ? reached : 0)
                   : d.duration > 0       ? static_cast<int>(std::floor(t / d.duration))
                                          : 0;
        float local = t - loop * d.duration;
        float p = d.duration > 0 ? local / d.duration : 1.f;
        if (d.loopType == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
        ApplyProgress(d, p, loop, aliveNow);
        // Going back before the end lets onComplete fire again the next time the end is reached.
        d.complete = false;
    }
    d.elapsed = t;
    Call(d.onUpdate);
    if (t >= total && !d.complete) {
        d.complete = true;
        Call(d.onComplete);
    }
}

// Ends a tween for good, first jumping to its end if `complete` is set. An endless tween has no
// end to jump to and is just stopped. It stays in the manager's list until the next close-up.
void KillData(TweenData& d, bool complete) {
    if (d.killed) return;
    if (complete && !d.complete && d.loops >= 0) {
        d.delayElapsed = d.delay;
        GotoLocal(d, d.Total());
    }
    // Set before onKill runs, so a kill from inside that callback returns at once.
    d.killed = true;
    d.playing = false;
    Call(d.onKill);
}

// The first place at or after `from` whose tween has `target`, `count` when none: a plain search of
// the list of targets, as most kills by target find none among a few hundred tweens.
size_t NextWithTarget(const TweenManager& m, const void* target, size_t from, size_t count) {
    const void* const* targets = m.targets.data();
    return static_cast<size_t>(std::find(targets + from, targets + count, target) - targets);
}

// Kills the live tweens that `match(manager, place)` picks, as they stand before the first kill and
// still at their turn; most calls find none. The lists hold them through the kills' callbacks. A kill
// by target names it in `target`, so the places are searched for it first.
template <class Match>
int KillMatching(Match&& match, bool complete, const void* target = nullptr) {
    auto* m = Mgr();
    if (!m) return 0;
    TweenWalk walk(*m);
    auto live = [&](size_t i) {
        if (!match(*m, i)) return false; // first: a match by target reads only the list of targets
        const TweenData& d = *m->active[i];
        return !d.killed && !d.nested;
    };
    // The matches are gathered before any callback runs, so tweens that the callbacks create are
    // not killed along with them.
    StackList<size_t, 16> found;
    const size_t count = m->active.size(); // nothing runs while they are picked
    auto next = [&](size_t from) { return target ? NextWithTarget(*m, target, from, count) : from; };
    for (size_t i = next(0); i < count; i = next(i + 1))
        if (live(i)) found.push_back(i);
    int n = 0;
    for (size_t k = 0; k < found.size(); ++k) {
        const size_t i = found[k];
        // An earlier kill's callback may have killed this tween or put it in a sequence since it
        // was picked.
        if (!live(i)) continue;
        KillData(*m->active[i], complete);
        ++n;
    }
    return n;
}

// Drops the killed and nested tweens from the lists, keeping the order of the rest.
void CloseUpTweens(TweenManager& m) {
    // Up to the first gap every tween already stands in its own slot.
    const size_t count = m.active.size();
    // Slots are rewritten only from the first gap on. With live A, killed B and live C, C moves
    // from place 2 to 1 and both lists shrink to 2. A nested tween leaves the list here but lives
    // on in its sequence's items.
    size_t kept = 0;
    while (kept < count && !m.active[kept]->killed && !m.active[kept]->nested) ++kept;
    for (size_t i = kept; i < count; ++i) {
        TweenData& d = *m.active[i];
        if (d.killed || d.nested) continue;
        if (kept != i) {
            m.active[kept] = std::move(m.active[i]);
            m.targets[kept] = m.targets[i];
        }
        d.slot = kept++;
    }
    m.active.resize(kept);
    m.targets.resize(kept);
}

// Advances one listed tween by a frame. A paused tween returns before its objects are checked, so
// their end kills it only once it plays again.
void Step(TweenData& d, float dt) {
    if (d.killed || !d.playing || d.nested) return;
    if (d.Dead()) {
        KillData(d, false);
        return;
    }
    if (d.delayElapsed < d.delay) {
        d.delayElapsed += dt;
        if (d.delayElapsed < d.delay) return;
        // Only the time beyond the delay counts for the tween. With a delay of 0.5, 0.49 elapsed
        // and a step of 0.02, it starts at 0.01, so the delay is not stretched to a whole frame.
        dt = d.delayElapsed - d.delay;
    }
    float t = d.elapsed + dt;
    GotoLocal(d, t, true);
    if (d.complete) {
        d.playing = false;
        // With autoKill off, a finished tween stays listed but stopped, and Restart or Goto can
        // run it again.
        if (d.autoKill) KillData(d, false);
    }
}

// What a value tween reads and writes, in one block the tween owns: its two steps hold a plain pointer
// to it, small and trivially copied, so neither needs an allocation of its own.
template <class V>
struct ValueWay {
    std::function<V()> get;
    std::function<void(V)> set;
    V from{}, to{};
};

template <class V>
Tween MakeValue(std::function<V()> get, std::function<void(V)> set, V to, float duration, const void* target,
                const Object* life) {
    auto d = NewTween(duration, target, life);
    auto owned = std::make_shared<ValueWay<V>>(ValueWay<V>{std::move(get), std::move(set), V{}, to});
    ValueWay<V>* way = owned.get();
    d->state = std::move(owned);
    d->capture = [way] { way->from = way->get(); };
    d->apply = [way](float e, float, int off) {
        // The offset adds whole trips for incremental loops: from 0 to 10, in loop 2 at eased 0.5,
        // the value is 0 + 10 * 2.5 = 25.
        way->set(way->from + (way->to - way->from) * (e + static_cast<float>(off)));
    };
    return Tween(d);
}

Tween TransformTween(Transform* t, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                     float duration) {
    // A null transform gives an empty handle, and the handle's methods do nothing on one, so calls
    // can be chained without a check.
    if (!t) return {};
    return MakeValue<Vector3>(std::move(get), std::move(set), to, duration, t, t);
}

} // namespace

// ---- eases ----------------------------------------------------------------------------------

float EaseValue(Ease e, float t) {
    using namespace tweeny;
    // The curves run from 0 to 1, but the back and elastic ones leave that range on the way, so
    // setters must cope with values beyond the target. Where an end is tested first, the result
    // there is exactly 0 or 1 whatever the curve's formula gives.
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return easing::sinusoidalIn.run(t, 0.f, 1.f);
    case Ease::OutSine: return easing::sinusoidalOut.run(t, 0.f, 1.f);
    case Ease::InOutSine: return easing::sinusoidalInOut.run(t, 0.f, 1.f);
    case Ease::InQuad: return easing::quadraticIn.run(t, 0.f, 1.f);
    case Ease::Unset:
    case Ease::OutQuad: return easing::quadraticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuad: return easing::quadraticInOut.run(t, 0.f, 1.f);
    case Ease::InCubic: return easing::cubicIn.run(t, 0.f, 1.f);
    case Ease::OutCubic: return easing::cubicOut.run(t, 0.f, 1.f);
    case Ease::InOutCubic: return easing::cubicInOut.run(t, 0.f, 1.f);
    case Ease::InQuart: return easing::quarticIn.run(t, 0.f, 1.f);
    case Ease::OutQuart: return easing::quarticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuart: return easing::quarticInOut.run(t, 0.f, 1.f);
    case Ease::InQuint: return easing::quinticIn.run(t, 0.f, 1.f);
    case Ease::OutQuint: return easing::quinticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuint: return easing::quinticInOut.run(t, 0.f, 1.f);
    case Ease::InExpo: return t <= 0 ? 0.f : easing::exponentialIn.run(t, 0.f, 1.f);
    case Ease::OutExpo: return t >= 1 ? 1.f : easing::exponentialOut.run(t, 0.f, 1.f);
    case Ease::InOutExpo: return t <= 0 ? 0.f : t >= 1 ? 1.f : easing::exponentialInOut.run(t, 0.f, 1.f);
    case Ease::InCirc: return easing::circularIn.run(t, 0.f, 1.f);
    case Ease::OutCirc: return easing::circularOut.run(t, 0.f, 1.f);
    case Ease::InOutCirc: return easing::circularInOut.run(t, 0.f, 1.f);
    case Ease::InElastic: return t <= 0 ? 0.f : t >= 1 ? 1.f : easing::elasticIn.run(t, 0.f, 1.f);
    case Ease::OutElastic: return t <= 0 ? 0.f : t >= 1 ? 1.f : easing::elasticOut.run(t, 0.f, 1.f);
    case Ease::InOutElastic: return t <= 0 ? 0.f : t >= 1 ? 1.f : easing::elasticInOut.run(t, 0.f, 1.f);
    case Ease::InBack: return easing::backIn.run(t, 0.f, 1.f);
    case Ease::OutBack: return easing::backOut.run(t, 0.f, 1.f);
    case Ease::InOutBack: return easing::backInOut.run(t, 0.f, 1.f);
    case Ease::InBounce: return easing::bounceIn.run(t, 0.f, 1.f);
    case Ease::OutBounce: return easing::bounceOut.run(t, 0.f, 1.f);
    case Ease::InOutBounce: return easing::bounceInOut.run(t, 0.f, 1.f);
    }
    // Reached only by a value that is no named ease, such as one cast from a number; it acts as
    // linear.
    return t;
}

// Ignores case. An empty name gives Unset silently, while an unknown one is logged first.
Ease EaseFromName(const std::string& name) {
    // A name's place is cast straight to Ease, so this list must follow the enum's order:
    // "outquad" at place 6 becomes the Ease with value 6.
    static const char* names[] = {
        "unset",      "linear",       "insine",     "outsine",   "inoutsine", "inquad",     "outquad",   "inoutquad",
        "incubic",    "outcubic",     "inoutcubic", "inquart",   "outquart",  "inoutquart", "inquint",   "outquint",
        "inoutquint", "inexpo",       "outexpo",    "inoutexpo", "incirc",    "outcirc",    "inoutcirc", "inelastic",
        "outelastic", "inoutelastic", "inback",     "outback",   "inoutback", "inbounce",   "outbounce", "inoutbounce"};
    std::string n;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < std::size(names); ++i)
        if (n == names[i]) return static_cast<Ease>(i);
    if (!name.empty()) Debug::LogWarning("[Tween] unknown ease: " + name);
    return Ease::Unset;
}

// ---- handle ---------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease e) {
    if (d_) d_->ease = e;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (d_) {
        d_->loops = loops == 0 ? 1 : loops;
        d_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetDelay(float s) {
    if (d_) d_->delay = std::max(0.f, s);
    return *this;
}
Tween& Tween::SetUpdate(bool u) {
    if (d_) d_->unscaled = u;
    return *this;
}
Tween& Tween::SetAutoKill(bool a) {
    if (d_) d_->autoKill = a;
    return *this;
}
Tween& Tween::SetTarget(const void* t) {
    if (d_) RetargetTween(*d_, t);
    return *this;
}
Tween& Tween::SetId(const std::string& id) {
    if (d_) d_->id = id;
    return *this;
}
Tween& Tween::SetLink(const Object* o) {
    // Links add up: the end of any linked object kills the tween, besides that of the object it
    // was made for.
    if (d_ && o) d_->lives.push_back(o->token());
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (d_) d_->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (d_) d_->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (d_) d_->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (d_) d_->onKill = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (d_) d_->onStepComplete = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    if (d_) KillData(*d_, complete);
}
void Tween::Complete() {
    // With autoKill the jump to the end also kills. Without it the tween stops at its end and can
    // be restarted, and an endless one is left running.
    if (!d_ || d_->killed) return;
    if (d_->autoKill) KillData(*d_, true);
    else if (d_->loops >= 0) {
        GotoLocal(*d_, d_->Total());
        d_->playing = false;
    }
}
void Tween::Pause() {
    if (d_) d_->playing = false;
}
void Tween::Play() {
    // A finished tween does not resume from here; it needs Restart or Goto to move off its end.
    if (d_ && !d_->killed && !d_->complete) d_->playing = true;
}
void Tween::Restart() {
    if (!d_ || d_->killed) return;
    d_->delayElapsed = 0;
    d_->completedLoops = 0;
    d_->complete = false;
    d_->prevSeqTime = -1;
    // Puts the starting pose back at once. A tween that never started is left alone, so it still
    // reads its starting value when its delay is over.
    if (d_->started) GotoLocal(*d_, 0);
    d_->playing = true;
}
void Tween::Goto(float s, bool andPlay) {
    if (!d_ || d_->killed) return;
    // Going to a time counts the delay as spent, and `s` is measured from after it.
    d_->delayElapsed = d_->delay;
    // GotoLocal only counts loops upwards, so going back starts the count again. With 1-second
    // loops, going from 2.5 to 1.5 finishes loop 0 anew, onStepComplete included, and then stands
    // halfway in loop 1.
    if (s < d_->elapsed) {
        d_->completedLoops = 0;
        d_->prevSeqTime = -1;
    }
    GotoLocal(*d_, s);
    d_->playing = andPlay && !d_->complete;
}
bool Tween::IsActive() const { return d_ && !d_->killed; }
bool Tween::IsPlaying() const { return d_ && !d_->killed && d_->playing; }
bool Tween::IsComplete() const { return d_ && d_->complete; }
float Tween::Duration(bool inc) const { return !d_ ? 0 : inc ? d_->Total() : d_->duration; }
float Tween::Elapsed(bool inc) const {
    if (!d_) return 0;
    if (inc || d_->duration <= 0) return d_->elapsed;
    // The last loop is not subtracted once it is finished, so the end reads as a full loop and not
    // as 0: with three loops of 2 seconds at 6, it is 6 - 2 * 2 = 2.
    return d_->elapsed - d_->duration * std::min(d_->completedLoops, std::max(d_->loops, 1) - 1);
}
int Tween::CompletedLoops() const { return d_ ? d_->completedLoops : 0; }
const void* Tween::target() const { return d_ ? d_->target : nullptr; }

// ---- factories ------------------------------------------------------------------------------

Tween Tween::Move(Transform* t, Vector3 to, float d) {
    return TransformTween(
        t, [t] { return t->position(); }, [t](Vector3 p) { t->SetPosition(p); }, to, d);
}
// Reads the position at each step and replaces x only, so another tween can move y at the same
// time. The functions hold a bare `t`; that works because `t` is also passed as the life, and
// nothing is applied once it has ended.
Tween Tween::MoveX(Transform* t, float to, float d) {
    if (!t) return {};
    return ToFloat([t] { return t->position().x; },
                   [t](float x) {
                       auto p = t->position();
                       p.x = x;
                       t->SetPosition(p);
                   },
                   to, d, t, t);
}
Tween Tween::MoveY(Transform* t, float to, float d) {
    if (!t) return {};
    return ToFloat([t] { return t->position().y; },
                   [t](float y) {
                       auto p = t->position();
                       p.y = y;
                       t->SetPosition(p);
                   },
                   to, d, t, t);
}
Tween Tween::LocalMove(Transform* t, Vector3 to, float d) {
    return TransformTween(
        t, [t] { return t->localPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, to, d);
}
Tween Tween::LocalMoveX(Transform* t, float to, float d) {
    if (!t) return {};
    return ToFloat([t] { return t->localPosition().x; },
                   [t](float x) {
                       auto p = t->localPosition();
                       p.x = x;
                       t->SetLocalPosition(p);
                   },
                   to, d, t, t);
}
Tween Tween::LocalMoveY(Transform* t, float to, float d) {
    if (!t) return {};
    return ToFloat([t] { return t->localPosition().y; },
                   [t](float y) {
                       auto p = t->localPosition();
                       p.y = y;
                       t->SetLocalPosition(p);
                   },
                   to, d, t, t);
}
Tween Tween::Scale(Transform* t, Vector3 to, float d) {
    return TransformTween(
        t, [t] { return t->localScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, to, d);
}
Tween Tween::Scale(Transform* t, float to, float d) { return Scale(t, Vector3(to, to, to), d); }
Tween Tween::Rotate(Transform* t, float toZ, float d) {
    if (!t) return {};
    // The angle is blended as a plain number and does not take the shorter way round: from 350 to
    // 10 it passes 180 halfway.
    return ToFloat([t] { return t->eulerZ(); }, [t](float z) { t->SetEulerZ(z); }, toZ, d, t, t);
}
Tween Tween::LocalRotate(Transform* t, float toZ, float d) {
    if (!t) return {};
    return ToFloat([t] { return t->localEulerZ(); }, [t](float z) { t->SetLocalEulerZ(z); }, toZ, d, t, t);
}

// The ground path follows the eased progress and the hops follow the raw one, so setting an ease
// changes the travel but not the rhythm of the jumps.
static Tween JumpImpl(Transform* t, Vector3 to, float power, int jumps, float duration, bool local) {
    if (!t) return {};
    auto d = NewTween(duration, t, t);
    auto from = std::make_shared<Vector3>();
    jumps = std::max(1, jumps);
    d->capture = [t, from, local] { *from = local ? t->localPosition() : t->position(); };
    d->apply = [t, from, to, power, jumps, local](float e, float raw, int) {
        Vector3 p = Vector3::LerpUnclamped(*from, to, e);
        // The fraction within the current hop. With 2 jumps, raw 0.25 gives 0.5, where 4 * f * (1
        // - f) peaks at 1 and the lift is the full `power`; it is 0 at the start and end of each
        // hop.
        float f = raw * jumps - std::floor(raw * jumps);
        if (raw >= 1) f = 0;
        p.y += power * 4.f * f * (1 - f);
        if (local) t->SetLocalPosition(p);
        else t->SetPosition(p);
    };
    d->ease = Ease::Linear;
    return Tween(d);
}
Tween Tween::Jump(Transform* t, Vector3 to, float power, int n, float d) { return JumpImpl(t, to, power, n, d, false); }
Tween Tween::LocalJump(Transform* t, Vector3 to, float power, int n, float d) {
    return JumpImpl(t, to, power, n, d, true);
}

Tween Tween::PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return {};
    auto d = NewTween(duration, t, t);
    auto from = std::make_shared<Vector3>();
    d->capture = [t, from] { *from = t->localScale(); };
    d->apply = [t, from, punch, vibrato, elasticity](float, float raw, int) {
        // Falls to 0 at the end, so the scale returns to where it began. Higher elasticity fades
        // the swing sooner.
        float decay = std::pow(1 - raw, 1 + std::max(0.f, elasticity));
        // `vibrato` counts half waves, which alternate between growing and shrinking. With 10 of
        // them, raw 0.05 is the first peak; at elasticity 1 the decay there is 0.95 squared, about
        // 0.9 of the punch.
        float wave = std::sin(raw * Mathf::PI * std::max(1, vibrato));
        t->SetLocalScale(*from + punch * (wave * decay));
    };
    d->ease = Ease::Linear;
    return Tween(d);
}

Tween Tween::OrthoSize(Camera* cam, float to, float d) {
    if (!cam) return {};
    return ToFloat([cam] { return cam->orthographicSize; }, [cam](float s) { cam->orthographicSize = s; }, to, d, cam,
                   cam);
}

// `tg` is what a kill by target finds and `life` is what ends the tween. With a null `life`, the
// caller must keep whatever `g` and `s` use alive, or kill the tween in time.
Tween Tween::ToFloat(std::function<float()> g, std::function<void(float)> s, float to, float d, const void* tg,
                     const Object* life) {
    return MakeValue<float>(std::move(g), std::move(s), to, d, tg, life);
}
Tween Tween::ToVector2(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 to, float d, const void* tg,
                       const Object* life) {
    return MakeValue<Vector2>(std::move(g), std::move(s), to, d, tg, life);
}
Tween Tween::ToVector3(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 to, float d, const void* tg,
                       const Object* life) {
    return MakeValue<Vector3>(std::move(g), std::move(s), to, d, tg, life);
}
Tween Tween::ToColor(std::function<Color()> g, std::function<void(Color)> s, Color to, float d, const void* tg,
                     const Object* life) {
    auto t = NewTween(d, tg, life);
    auto from = std::make_shared<Color>();
    t->capture = [g, from] { *from = g(); };
    t->apply = [s, from, to](float e, float, int) {
        const Color& a = *from;
        s(Color(a.r + (to.r - a.r) * e, a.g + (to.g - a.g) * e, a.b + (to.b - a.b) * e, a.a + (to.a - a.a) * e));
    };
    return Tween(t);
}
Tween Tween::Virtual(float from, float to, float d, std::function<void(float)> onValue) {
    // No target and no watched object, so it is stopped through its handle, its id or KillAll
    // unless a target or link is set afterwards.
    auto t = NewTween(d, nullptr, nullptr);
    t->apply = [from, to, onValue](float e, float, int) {
        if (onValue) onValue(from + (to - from) * e);
    };
    return Tween(t);
}
Tween Tween::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    // The wait is the tween's duration, not its delay, and nothing is applied meanwhile. Even a
    // wait of 0 fires from a later step, not from within this call.
    auto t = NewTween(delay, nullptr, nullptr);
    // Its own address serves as a target no other live tween has by default, so this one call can
    // be killed through what target() returns.
    RetargetTween(*t, t.get());
    t->ease = Ease::Linear;
    t->unscaled = ignoreTimeScale;
    t->onComplete = std::move(fn);
    return Tween(t);
}

// ---- global ---------------------------------------------------------------------------------

int Tween::Kill(const void* target, bool complete) {
    // Null is the mark of tweens without a target, so it must not match them all.
    if (!target) return 0;
    return KillMatching([target](const TweenManager& m, size_t i) { return m.targets[i] == target; }, complete, target);
}
int Tween::KillById(const std::string& id, bool complete) {
    return KillMatching([&id](const TweenManager& m, size_t i) { return m.active[i]->id == id; }, complete);
}
int Tween::Complete(const void* target) {
    if (!target) return 0;
    // Goes through the kill path, so these tweens end even with autoKill off, unlike Complete on a
    // handle.
    return KillMatching([target](const TweenManager& m, size_t i) { return m.targets[i] == target; }, true, target);
}
int Tween::KillAll(bool complete) {
    return KillMatching([](const TweenManager&, size_t) { return true; }, complete);
}
bool Tween::IsTweening(const void* target) {
    auto* m = Mgr();
    if (!m || !target) return false;
    // Paused and finished tweens do not count, but one still waiting out its delay does. Tweens
    // inside a sequence are not seen here, only the sequence itself.
    for (auto& d : m->active)
        if (!d->killed && !d->nested && d->playing && d->target == target) return true;
    return false;
}
int Tween::TotalPlayingTweens() {
    auto* m = Mgr();
    if (!m) return 0;
    int n = 0;
    for (auto& d : m->active)
        if (!d->killed && !d->nested && d->playing) ++n;
    return n;
}

void Tween::UpdateAll(float scaled, float unscaled) {
    auto* m = Mgr();
    if (!m) return;
    {
        TweenWalk walk(*m);
        // Fixed before the steps, so tweens made by callbacks during this update first move in the
        // next one.
        size_t n = m->active.size();
        for (size_t i = 0; i < n && i < m->active.size(); ++i) {
            // The reference stays good when a callback makes the list grow, as the list holds
            // pointers and the tween itself does not move.
            TweenData& d = *m->active[i];
            Step(d, d.unscaled ? unscaled : scaled);
        }
    }
    // The scope above has to end first, or this update would count itself. When called from inside
    // another walk it leaves the lists alone, since the outer one still uses their places.
    if (m->walking == 0) CloseUpTweens(*m);
}

// ---- sequences ------------------------------------------------------------------------------

Sequence::Sequence() {
    // A sequence is listed like any other tween and starts at length 0; each item added stretches
    // it.
    d_ = NewTween(0, nullptr, nullptr);
    d_->isSequence = true;
    d_->ease = Ease::Linear;
}

static void SortTimeline(TweenData& s) {
    // Stable, so items with the same start keep the order they were added in, which is the order
    // their callbacks fire.
    std::stable_sort(s.items.begin(), s.items.end(),
                     [](const TweenData::Item& a, const TweenData::Item& b) { return a.start < b.start; });
}

static void Adopt(const std::shared_ptr<TweenData>& s, const Tween& t, float at) {
    auto c = t.data();
    if (!s || !c) return;
    // A started tween has already read its starting value and a nested one already has a parent
    // moving it, so neither can be taken over. A sequence cannot hold itself either.
    if (c->nested || c->started || c.get() == s.get()) {
        Debug::LogWarning("[Tween] a tween already running or nested cannot join a sequence");
        return;
    }
    c->nested = true;
    c->playing = true;
    s->items.push_back({at, c, nullptr});
    // The length is read now, so delay, loops and type must be set before joining. Placed at 1
    // with a delay of 0.5 and two loops of 2 seconds, the child ends at 5.5.
    s->duration = std::max(s->duration, at + c->NestedLength());
}

Sequence& Sequence::Append(const Tween& t) {
    if (!d_) return *this;
    // No start lies beyond the duration, so adding at the end keeps the timeline sorted without a
    // sort.
    float at = d_->duration;
    d_->lastStart = at;
    Adopt(d_, t, at);
    return *this;
}
Sequence& Sequence::Join(const Tween& t) {
    if (d_) Adopt(d_, t, d_->lastStart);
    return *this;
}
Sequence& Sequence::Insert(float at, const Tween& t) {
    if (!d_) return *this;
    Adopt(d_, t, std::max(0.f, at));
    SortTimeline(*d_); // forward playback visits the timeline in time order
    return *this;
}
Sequence& Sequence::Prepend(const Tween& t) {
    auto c = t.data();
    if (!d_ || !c) return *this;
    float len = c->NestedLength();
    // Everything already there moves back by the new tween's length, `lastStart` included, so a
    // later Join still lines up with the same tween as before.
    for (auto& it : d_->items) it.start += len;
    d_->duration += len;
    d_->lastStart += len;
    Adopt(d_, t, 0);
    SortTimeline(*d_);
    return *this;
}
Sequence& Sequence::AppendInterval(float s) {
    // Only the length grows, so the gap shows up as the later start of the next append.
    // `lastStart` stays, and a Join still goes with the last appended tween.
    if (d_) d_->duration += std::max(0.f, s);
    return *this;
}
Sequence& Sequence::PrependInterval(float s) {
    if (!d_) return *this;
    s = std::max(0.f, s);
    for (auto& it : d_->items) it.start += s;
    d_->duration += s;
    d_->lastStart += s;
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // Adds no length, so a tween appended next starts at the moment the callback fires.
    if (d_) d_->items.push_back({d_->duration, nullptr, std::move(fn)});
    return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (d_) {
        d_->items.push_back({std::max(0.f, at), nullptr, std::move(fn)});
        // Stretches the sequence to reach a callback placed after its end, which would otherwise
        // never be passed.
        d_->duration = std::max(d_->duration, at);
        SortTimeline(*d_);
    }
    return *this;
}

} // namespace engine
