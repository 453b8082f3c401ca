#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Time.h"

namespace engine {

using detail::Guard;

Runtime* Runtime::current_ = nullptr;

// ---------------- Runtime ----------------

Runtime::Runtime() {
    if (current_) Debug::LogWarning("[Engine] a second runtime replaces the current one");
    current_ = this;
    Time::Reset();
    MainThread::BindToCurrentThread();
    activeScene_ = {"", NextSceneHandle(), -1, true};
}

Runtime::~Runtime() {
    playing_ = false;
    quitting_ = true;
    for (auto& r : routines_) r->stopped = true;
    routines_.clear();
    for (int guard = 0; guard < 8; ++guard) {
        auto roots = RootObjects();
        if (roots.empty()) break;
        for (auto* go : roots) DestroyNow(go);
        routines_.clear();
    }
    CollectGarbage();
    serial_ = NextSerial(); // a service's teardown that asks for another one searches, as before
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    hooks_.clear();
    ownedObjects_.clear();
    if (current_ == this) current_ = nullptr;
}

uint64_t Runtime::NextSerial() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

Runtime& Runtime::Current() {
    if (!current_) {
        // Game code may run before a runtime exists (static helpers); give it one rather than crash.
        new Runtime(); // installs itself as current; lives for the rest of the process
        Debug::LogWarning("[Engine] no runtime; created a default one");
    }
    return *current_;
}
bool Runtime::HasCurrent() { return current_ != nullptr; }

int Runtime::AddHook(Phase phase, std::function<void()> fn) {
    hooks_.push_back({++nextHookId_, phase, std::move(fn)});
    return nextHookId_;
}
void Runtime::RemoveHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}
void Runtime::RunHooks(Phase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        auto fn = hooks_[i].fn;
        Contain("[Engine] frame hook threw: ", fn);
    }
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn; }), hooks_.end());
}

void Runtime::Step(float dt) {
    if (dt < 0) dt = 0;
    auto& t = Time::Mutable();
    t.frameCount++;
    t.unscaledDeltaTime = dt;
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    t.realtime += dt;

    RunHooks(Phase::Input);

    // Start of components that woke since the last frame.
    {
        std::vector<Component*> pending;
        pending.swap(pendingStart_);
        std::vector<Component*> keep;
        for (auto* c : pending) {
            if (c->destroyed_ || c->started_) continue;
            if (c->enabledCalled_) {
                c->started_ = true;
                RefreshFrameLists(c);
                Guard(c, "Start", [&] { c->Start(); });
            } else {
                keep.push_back(c);
            }
        }
        pendingStart_.insert(pendingStart_.begin(), keep.begin(), keep.end());
    }

    MainThread::Drain();
    RunHooks(Phase::PreUpdate);

    // Fixed steps.
    fixedAccumulator_ += t.deltaTime;
    int steps = 0;
    const float fixed = t.fixedDeltaTime;
    while (fixedAccumulator_ >= fixed && steps < 16) {
        float saved = t.deltaTime;
        t.inFixed = true;
        t.deltaTime = fixed;
        RunFrameList(kFixedUpdatePass, "FixedUpdate", &Component::FixedUpdate);
        RunHooks(Phase::FixedStep);
        t.fixedTime += fixed;
        t.inFixed = false;
        t.deltaTime = saved;
        fixedAccumulator_ -= fixed;
        ++steps;
    }
    if (steps == 16) fixedAccumulator_ = 0;

    RunFrameList(kUpdatePass, "Update", &Component::Update);
    RunRoutines(false);
    RunFrameList(kLateUpdatePass, "LateUpdate", &Component::LateUpdate);
    RunHooks(Phase::PostLateUpdate);
    RunHooks(Phase::Render);
    RunRoutines(true);
    RunHooks(Phase::EndOfFrame);

    // Timed destroys.
    if (!delayedDestroys_.empty()) {
        // Kept in place, in order: the waiting ones stay, no list is built each frame.
        size_t kept = 0;
        for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
            DelayedDestroy& d = delayedDestroys_[i];
            if (d.token.expired()) continue;
            if (t.time >= d.at) destroyQueue_.push_back({d.token, d.obj});
            else {
                if (kept != i) delayedDestroys_[kept] = std::move(d);
                ++kept;
            }
        }
        delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(kept), delayedDestroys_.end());
    }
    ProcessDestroyQueue();

    if (!pendingLoads_.empty()) {
        auto loads = std::move(pendingLoads_);
        pendingLoads_.clear();
        // Only the last request of a frame takes effect, as a single-mode load replaces the scene.
        auto& last = loads.back();
        LoadSceneNow(last.name);
        for (auto& l : loads)
            if (l.onLoaded) l.onLoaded();
    }
    CollectGarbage();
}

// Visits the pass's list in attach order. A component that joins or leaves the list during the pass
// (turned on or off, destroyed) is called or skipped as it stands when the pass reaches its place;
// one attached during the pass waits for the next frame.
void Runtime::RunFrameList(FramePass pass, const char* what, void (Component::*call)()) {
    FrameList& list = frameLists_[pass];
    const uint64_t attachedBefore = attachCount_;
    size_t i = 0;
    while (i < list.items.size()) {
        auto [order, c] = list.items[i];
        if (order > attachedBefore) break;
        // The next component is read while this one runs (its object is mostly not in the cache).
        if (i + 1 < list.items.size()) __builtin_prefetch(list.items[i + 1].second);
        const uint64_t edits = list.edits;
        Guard(c, what, [&] { (c->*call)(); });
        if (list.edits == edits) {
            ++i;
            continue;
        }
        auto next = std::upper_bound(list.items.begin(), list.items.end(), order,
                                     [](uint64_t o, const std::pair<uint64_t, Component*>& e) { return o < e.first; });
        i = static_cast<size_t>(next - list.items.begin());
    }
}

void Runtime::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

bool Runtime::StepUntil(const std::function<bool()>& done, float maxSeconds, float dt) {
    float elapsed = 0;
    while (elapsed <= maxSeconds) {
        if (done()) return true;
        Step(dt);
        elapsed += dt;
    }
    return done();
}

void Runtime::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    for (auto* go : std::vector<GameObject*>(objects_)) {
        if (go->destroyed_) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_ || !c->awoken_ || !c->WantsUpdates()) continue;
            Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        }
    }
    if (paused) Application::saveRequested().Invoke();
}

void Runtime::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    quitting_ = true;
    for (auto* go : std::vector<GameObject*>(objects_)) {
        if (go->destroyed_) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_ || !c->awoken_ || !c->WantsUpdates()) continue;
            Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
        }
    }
    Application::saveRequested().Invoke();
}

} // namespace engine
