#include "engine/core/Runtime.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"

namespace engine {

Runtime* Runtime::current_ = nullptr;

namespace {
// User callbacks never take the frame loop down: a throwing callback is logged and skipped.
template <class F>
void Guard(const Component* c, const char* what, F&& f) {
    Contain(
        [c, what] {
            return std::string("[Engine] ") + what + " of '" + (c && c->gameObject() ? c->gameObject()->name : "?") +
                   "' threw: ";
        },
        std::forward<F>(f));
}

std::unordered_map<std::string, TemplateFactory>& Templates() {
    static std::unordered_map<std::string, TemplateFactory> t;
    return t;
}

std::string gVersion = "1.0.0";
} // namespace

struct Runtime::RoutineEntry {
    RoutineId id;
    Routine routine;
    Ref<Component> owner;
    bool hasOwner = false;
    bool stopped = false;
};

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
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    hooks_.clear();
    ownedObjects_.clear();
    if (current_ == this) current_ = nullptr;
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
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = behaviours_[i];
            if (c->destroyed_ || !c->started_ || !c->enabledCalled_) continue;
            Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
        RunHooks(Phase::FixedStep);
        t.fixedTime += fixed;
        t.inFixed = false;
        t.deltaTime = saved;
        fixedAccumulator_ -= fixed;
        ++steps;
    }
    if (steps == 16) fixedAccumulator_ = 0;

    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = behaviours_[i];
            if (c->destroyed_ || !c->started_ || !c->enabledCalled_) continue;
            Guard(c, "Update", [&] { c->Update(); });
        }
    }
    RunRoutines(false);
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = behaviours_[i];
            if (c->destroyed_ || !c->started_ || !c->enabledCalled_) continue;
            Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
        }
    }
    RunHooks(Phase::PostLateUpdate);
    RunHooks(Phase::Render);
    RunRoutines(true);
    RunHooks(Phase::EndOfFrame);

    // Timed destroys.
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> keep;
        for (auto& d : delayedDestroys_) {
            if (d.token.expired()) continue;
            if (t.time >= d.at) destroyQueue_.push_back({d.token, d.obj});
            else keep.push_back(d);
        }
        delayedDestroys_.swap(keep);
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

// ---------------- objects ----------------

void Runtime::RegisterObject(GameObject* go, std::unique_ptr<GameObject> owned) {
    go->sceneHandle_ = activeScene_.handle;
    objects_.push_back(go);
    ownedObjects_.push_back(std::move(owned));
}

void Runtime::RegisterComponent(Component* c) {
    if (c->WantsUpdates()) behaviours_.push_back(c);
}

void Runtime::WakeComponent(Component* c) {
    if (c->awoken_ || c->destroyed_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy_) return;
    // Siblings that ask to wake earlier go first (they may destroy the object before the rest wake).
    std::vector<Component*> earlier;
    for (auto& s : c->gameObject_->components_)
        if (s.get() != c && !s->awoken_ && !s->destroyed_ && s->WakeOrder() < c->WakeOrder())
            earlier.push_back(s.get());
    std::stable_sort(earlier.begin(), earlier.end(),
                     [](Component* a, Component* b) { return a->WakeOrder() < b->WakeOrder(); });
    for (auto* s : earlier) WakeComponent(s);
    if (c->awoken_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_) return;
    c->awoken_ = true;
    Guard(c, "Awake", [&] { c->Awake(); });
    if (!c->destroyed_ && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
    }
    if (!c->destroyed_ && c->WantsUpdates()) pendingStart_.push_back(c);
}

void Runtime::EnableComponent(Component* c) {
    if (c->enabledCalled_ || c->destroyed_) return;
    c->enabledCalled_ = true;
    Guard(c, "OnEnable", [&] { c->OnEnable(); });
}

void Runtime::DisableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
    StopRoutinesOf(c);
}

void Runtime::OnObjectActivated(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            if (constructing()) pendingWake_.push_back(c);
            else WakeComponent(c);
        } else if (c->enabled_) {
            EnableComponent(c);
        }
    }
}

void Runtime::OnObjectDeactivated(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (!c->destroyed_) DisableComponent(c);
    }
}

void Runtime::OnComponentEnabledChanged(Component* c) {
    if (!c->awoken_ || !c->gameObject_->activeInHierarchy_) return;
    if (c->enabled_) EnableComponent(c);
    else DisableComponent(c);
}

void Runtime::BeginConstruction() { ++constructionDepth_; }
void Runtime::EndConstruction() {
    if (constructionDepth_ > 0) --constructionDepth_;
    if (constructionDepth_ == 0) FlushPendingWakes();
}
void Runtime::FlushPendingWakes() {
    while (!pendingWake_.empty()) {
        auto batch = std::move(pendingWake_);
        pendingWake_.clear();
        for (auto* c : batch) WakeComponent(c);
    }
}

void Runtime::DestroyLater(Object* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({obj->token(), obj, Time::timeAsDouble() + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->pendingDestroy_) return;
        go->pendingDestroy_ = true;
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c->pendingDestroy_) return;
        c->pendingDestroy_ = true;
    }
    destroyQueue_.push_back({obj->token(), obj});
}

void Runtime::ProcessDestroyQueue() {
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const QueuedDestroy& q : batch)
            if (!q.token.expired()) DestroyNow(q.obj);
    }
}

void Runtime::DestroyNow(Object* obj) {
    if (!obj || !obj->alive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->destroyed_) return;
        if (auto* parent = go->transform_->parent_) {
            auto& sib = parent->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), go->transform_), sib.end());
            go->transform_->parent_ = nullptr;
        }
        DestroyObjectTree(go);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("[Engine] a Transform cannot be destroyed on its own; destroy its GameObject");
            return;
        }
        DestroyComponentNow(c);
        GameObject* go = c->gameObject_;
        if (go) {
            auto& comps = go->components_;
            for (auto it = comps.begin(); it != comps.end(); ++it) {
                if (it->get() == c) {
                    graveyard_.push_back(it->release());
                    comps.erase(it);
                    garbage_ = true;
                    break;
                }
            }
        }
    }
}

void Runtime::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    DisableComponent(c);
    c->destroyed_ = true;
    StopRoutinesOf(c);
    if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    c->KillToken();
}

void Runtime::DestroyObjectTree(GameObject* go) {
    go->destroyed_ = true;
    // Disable the whole tree first, then destroy it, children before their parent.
    std::vector<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        tree.push_back(g);
        for (auto* ch : std::vector<Transform*>(g->transform_->children_)) collect(ch->gameObject());
    };
    collect(go);
    for (auto* g : tree) {
        g->destroyed_ = true;
        if (g->activeInHierarchy_) {
            g->activeInHierarchy_ = false;
            OnObjectDeactivated(g);
        }
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        for (size_t i = 0; i < g->components_.size(); ++i) DestroyComponentNow(g->components_[i].get());
        g->KillToken();
    }
    garbage_ = true;
}

void Runtime::CollectGarbage() {
    if (!garbage_) return;
    garbage_ = false;
    auto dead = [](Component* c) { return c->destroyed_; };
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), dead), behaviours_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead), pendingStart_.end());
    pendingWake_.erase(std::remove_if(pendingWake_.begin(), pendingWake_.end(), dead), pendingWake_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](GameObject* g) { return g->destroyed_; }),
                   objects_.end());
    auto bin = std::move(graveyard_);
    graveyard_.clear();
    auto it = std::stable_partition(ownedObjects_.begin(), ownedObjects_.end(), [](auto& g) { return !g->destroyed_; });
    std::vector<std::unique_ptr<GameObject>> deadObjects;
    for (auto j = it; j != ownedObjects_.end(); ++j) deadObjects.push_back(std::move(*j));
    ownedObjects_.erase(it, ownedObjects_.end());
    for (auto* o : bin) delete o;
    deadObjects.clear();
}

std::vector<GameObject*> Runtime::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto* go : objects_)
        if (!go->destroyed_ && !go->transform_->parent_) out.push_back(go);
    return out;
}

// ---------------- routines ----------------

RoutineId Runtime::StartRoutine(Routine routine, Component* owner) {
    if (!routine.valid() || routine.done()) return 0;
    if (owner) {
        if (owner->destroyed_ || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy_) {
            Debug::LogWarning("Coroutine couldn't be started because the game object '" +
                              (owner->gameObject_ ? owner->gameObject_->name : std::string("?")) + "' is inactive!");
            return 0;
        }
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = ++nextRoutineId_;
    entry->routine = std::move(routine);
    entry->owner = owner;
    entry->hasOwner = owner != nullptr;
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    RoutineEntry* prev = runningRoutine_;
    runningRoutine_ = raw;
    raw->routine.handle().resume();
    runningRoutine_ = prev;
    auto& p = raw->routine.handle().promise();
    if (p.error) {
        LogContained("[Engine] routine threw: ", p.error);
        raw->stopped = true;
    }
    if (raw->routine.done()) raw->stopped = true;
    return raw->id;
}

void Runtime::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id) r->stopped = true;
}

void Runtime::StopRoutinesOf(const Component* owner) {
    for (auto& r : routines_)
        if (r->hasOwner && (r->owner.get() == owner || !r->owner)) r->stopped = true;
}

size_t Runtime::RunningRoutineCount() const {
    size_t n = 0;
    for (auto& r : routines_)
        if (!r->stopped) ++n;
    return n;
}

namespace {
bool WaitReady(const RoutineWait& w, bool endOfFrame) {
    using K = RoutineWait::Kind;
    if (w.kind == K::EndOfFrame) return endOfFrame && !(w.late && w.frame == Time::frameCount());
    if (endOfFrame) return false;
    if (w.kind == K::None) return true;
    if (w.frame >= Time::frameCount()) return false;
    switch (w.kind) {
    case K::Seconds: return Time::timeAsDouble() >= w.until - 1e-9;
    case K::Realtime: return Time::realtimeSinceStartupAsDouble() >= w.until - 1e-9;
    case K::Until: return !w.pred || w.pred();
    case K::While: return !w.pred || !w.pred();
    default: return true;
    }
}
bool gEndOfFramePass = false;
} // namespace

void Runtime::RunRoutines(bool endOfFrame) {
    gEndOfFramePass = endOfFrame;
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->stopped) continue;
        if (e->hasOwner && !e->owner) {
            e->stopped = true;
            continue;
        }
        auto leaf = e->routine.handle();
        while (leaf.promise().child) leaf = leaf.promise().child;
        bool ready = false;
        if (!Contain("[Engine] routine wait condition threw: ",
                     [&] { ready = WaitReady(leaf.promise().wait, endOfFrame); })) {
            e->stopped = true;
            continue;
        }
        if (!ready) continue;
        leaf.promise().wait = {};
        RoutineEntry* prev = runningRoutine_;
        runningRoutine_ = e;
        leaf.resume();
        runningRoutine_ = prev;
        auto& p = e->routine.handle().promise();
        if (p.error) {
            LogContained("[Engine] routine threw: ", p.error);
            e->stopped = true;
        }
        if (e->routine.done()) e->stopped = true;
    }
    gEndOfFramePass = false;
    if (!runningRoutine_) {
        // Destroying a frame runs destructors of its locals, which may stop other routines: loop.
        std::vector<std::unique_ptr<RoutineEntry>> dead;
        auto it = std::stable_partition(routines_.begin(), routines_.end(), [](auto& r) { return !r->stopped; });
        for (auto j = it; j != routines_.end(); ++j) dead.push_back(std::move(*j));
        routines_.erase(it, routines_.end());
        dead.clear();
    }
}

namespace detail {
void SetWait(Routine::Handle h, RoutineWait::Kind kind, double until, std::function<bool()> pred) {
    auto& w = h.promise().wait;
    w.kind = kind;
    w.until = until;
    w.frame = Time::frameCount();
    w.late = gEndOfFramePass;
    w.pred = std::move(pred);
}
void SetWaitOwned(Routine::Handle h, RoutineWait::Kind kind, std::function<bool()>* pred) {
    std::unique_ptr<std::function<bool()>> owned(pred);
    SetWait(h, kind, 0, owned ? std::move(*owned) : std::function<bool()>());
}
} // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    detail::SetWait(h, RoutineWait::Kind::Seconds, Time::timeAsDouble() + seconds, nullptr);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    detail::SetWait(h, RoutineWait::Kind::Realtime, Time::realtimeSinceStartupAsDouble() + seconds, nullptr);
}

Routine DelayedCall(std::function<void()> action, float delay, bool realtime) {
    if (realtime) co_await WaitForSecondsRealtime(delay);
    else co_await WaitForSeconds(delay);
    if (action) action();
}

// ---------------- scenes ----------------

void Runtime::RegisterScene(const std::string& name, std::function<void()> builder) {
    if (!sceneBuilders_.count(name)) sceneOrder_.push_back(name);
    sceneBuilders_[name] = std::move(builder);
}
bool Runtime::HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }

void Runtime::RequestSceneLoad(const std::string& name, std::function<void()> onLoaded) {
    pendingLoads_.push_back({name, std::move(onLoaded)});
}

void Runtime::LoadSceneNow(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) {
        Debug::LogError("[SceneManager] Scene '" + name + "' is not registered");
        return;
    }
    Scene old = activeScene_;
    for (auto* go : RootObjects())
        if (!go->dontDestroyOnLoad_) DestroyNow(go);
    sceneUnloaded.Invoke(old);
    int index = static_cast<int>(std::find(sceneOrder_.begin(), sceneOrder_.end(), name) - sceneOrder_.begin());
    activeScene_ = {name, NextSceneHandle(), index, true};
    auto builder = it->second;
    BeginConstruction();
    Contain("[SceneManager] building scene '" + name + "' threw: ", builder);
    EndConstruction();
    sceneLoaded.Invoke(activeScene_, 0);
}

void SceneManager::LoadScene(const std::string& name) { Runtime::Current().RequestSceneLoad(name, nullptr); }

namespace {
Routine AsyncLoad(std::shared_ptr<AsyncOperation> op, std::string name) {
    op->progress = 0.1f;
    co_await NextFrame();
    op->progress = 0.5f;
    co_await NextFrame();
    op->progress = 0.9f;
    auto activationAllowed = [op] { return op->allowSceneActivation; }; // named: see Routine.h
    co_await WaitUntil(activationAllowed);
    Runtime::Current().RequestSceneLoad(name, [op] {
        op->progress = 1.f;
        op->isDone = true;
        op->completed.Invoke(op.get());
    });
}
} // namespace

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    auto& rt = Runtime::Current();
    if (!rt.HasScene(name)) {
        Debug::LogError("[SceneManager] Scene '" + name + "' is not registered");
        op->isDone = true;
        return op;
    }
    rt.StartRoutine(AsyncLoad(op, name));
    return op;
}

SceneManager::Scene SceneManager::GetActiveScene() { return Runtime::Current().activeScene(); }
Event<SceneManager::Scene, int>& SceneManager::sceneLoaded() { return Runtime::Current().sceneLoaded; }

// ---------------- application ----------------

bool Application::isPlaying() { return Runtime::HasCurrent() && Runtime::Current().isPlaying(); }
bool Application::isQuitting() { return Runtime::HasCurrent() && Runtime::Current().isQuitting(); }
void Application::Quit() {
    if (Runtime::HasCurrent()) Runtime::Current().Quit();
}
void Application::SetTargetFrameRate(int fps) { Runtime::Current().targetFrameRate = fps; }
int Application::targetFrameRate() { return Runtime::Current().targetFrameRate; }
std::string Application::persistentDataPath() { return Paths::DataDir().string(); }
std::string Application::version() { return gVersion; }
void Application::SetVersion(const std::string& v) { gVersion = v; }
Event<>& Application::saveRequested() {
    static Event<> e;
    return e;
}

// ---------------- GameObject / Component ----------------

GameObject* GameObject::Create(const std::string& name, Transform* parent, bool active) {
    return CreateWith(std::make_unique<Transform>(), name, parent, active);
}

GameObject* GameObject::CreateWith(std::unique_ptr<Transform> transform, const std::string& name, Transform* parent,
                                   bool active) {
    auto& rt = Runtime::Current();
    std::unique_ptr<GameObject> owned(new GameObject(name));
    GameObject* go = owned.get();
    if (!transform) transform = std::make_unique<Transform>();
    go->transform_ = transform.get();
    transform->gameObject_ = go;
    transform->awoken_ = true;
    transform->started_ = true;
    go->components_.push_back(std::move(transform));
    go->activeSelf_ = active;
    rt.RegisterObject(go, std::move(owned));
    if (parent && parent->alive()) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
    }
    go->activeInHierarchy_ =
        active && (!go->transform_->parent_ || go->transform_->parent_->gameObject()->activeInHierarchy_);
    return go;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    auto& rt = Runtime::Current();
    rt.RegisterComponent(raw);
    if (activeInHierarchy_ && !destroyed_) {
        if (rt.constructing()) rt.pendingWake_.push_back(raw);
        else rt.WakeComponent(raw);
    }
}

void GameObject::SetActive(bool value) {
    if (destroyed_ || activeSelf_ == value) return;
    activeSelf_ = value;
    Transform* p = transform_->parent_;
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    auto& rt = Runtime::Current();
    if (now) rt.OnObjectActivated(this);
    else rt.OnObjectDeactivated(this);
    for (auto* child : std::vector<Transform*>(transform_->children_))
        if (child->alive()) child->gameObject()->RefreshActive(activeInHierarchy_);
}

GameObject* GameObject::Find(const std::string& name) {
    auto& rt = Runtime::Current();
    size_t slash = name.find('/');
    if (slash != std::string::npos) {
        std::string first = name.substr(0, slash);
        for (auto* go : rt.RootObjects()) {
            if (go->name != first || !go->activeInHierarchy_) continue;
            Transform* t = go->transform()->Find(name.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
        }
        return nullptr;
    }
    for (auto* go : rt.allObjects())
        if (!go->destroyed_ && go->activeInHierarchy_ && go->name == name) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (auto* go : Runtime::Current().allObjects())
        if (!go->destroyed_ && go->activeInHierarchy_ && go->tag == tag) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (auto* go : Runtime::Current().allObjects())
        if (!go->destroyed_ && go->activeInHierarchy_ && go->tag == tag) out.push_back(go);
    return out;
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag : none;
}
bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->tag == t; }
bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value || destroyed_) return;
    enabled_ = value;
    if (gameObject_) Runtime::Current().OnComponentEnabledChanged(this);
}

RoutineId Component::StartCoroutine(Routine routine) {
    return Runtime::Current().StartRoutine(std::move(routine), this);
}
void Component::StopCoroutine(RoutineId id) { Runtime::Current().StopRoutine(id); }
void Component::StopAllCoroutines() { Runtime::Current().StopRoutinesOf(this); }
RoutineId Component::Invoke(std::function<void()> action, float delay) {
    return StartCoroutine(DelayedCall(std::move(action), delay));
}

void Destroy(Object* obj, float delay) {
    if (obj && Runtime::HasCurrent()) Runtime::Current().DestroyLater(obj, delay);
}
void DestroyImmediate(Object* obj) {
    if (obj && Runtime::HasCurrent()) Runtime::Current().DestroyNow(obj);
}
void DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go || !go->alive()) return;
    Transform* root = go->transform()->root();
    if (root != go->transform())
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects; keeping its root");
    root->gameObject()->dontDestroyOnLoad_ = true;
}

void RegisterTemplate(const std::string& name, TemplateFactory factory) { Templates()[name] = std::move(factory); }
bool HasTemplate(const std::string& name) { return Templates().count(name) > 0; }

GameObject* Instantiate(const std::string& templateName, Transform* parent, bool worldPositionStays) {
    auto it = Templates().find(templateName);
    if (it == Templates().end()) {
        Debug::LogError("[Engine] no template named '" + templateName + "'");
        return nullptr;
    }
    auto& rt = Runtime::Current();
    rt.BeginConstruction();
    GameObject* go = nullptr;
    Contain("[Engine] template '" + templateName + "' threw: ", [&] { go = it->second(parent); });
    rt.EndConstruction();
    return go;
}

GameObject* Instantiate(const std::string& templateName, Vector3 position, float rotationZ, Transform* parent) {
    auto& rt = Runtime::Current();
    rt.BeginConstruction();
    GameObject* go = Instantiate(templateName, parent, false);
    if (go) {
        go->transform()->SetPosition(position);
        go->transform()->SetEulerZ(rotationZ);
    }
    rt.EndConstruction();
    return go;
}

namespace {
GameObject* CopyTree(const GameObject* original, Transform* parent, CloneMap& map, std::vector<Component*>& copies) {
    GameObject* go =
        GameObject::CreateWith(original->transform()->NewOfSameKind(), original->name, parent, original->activeSelf());
    go->layer = original->layer;
    go->tag = original->tag;
    go->transform()->CopyPose(*original->transform());
    map.Add(original, go);
    map.Add(original->transform(), go->transform());
    for (const auto& c : original->components()) {
        if (c.get() == original->transform() || c->destroyed()) continue;
        Component* copy = c->CloneTo(go);
        if (!copy) continue;
        if (!c->enabled()) copy->SetEnabled(false);
        map.Add(c.get(), copy);
        copies.push_back(copy);
    }
    for (Transform* child : std::vector<Transform*>(original->transform()->children()))
        if (child->alive() && !child->gameObject()->destroyed())
            CopyTree(child->gameObject(), go->transform(), map, copies);
    return go;
}
} // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original || !original->alive() || original->destroyed()) {
        Debug::LogError("[Engine] Instantiate: the object to copy is gone");
        return nullptr;
    }
    auto& rt = Runtime::Current();
    rt.BeginConstruction();
    CloneMap map;
    std::vector<Component*> copies;
    GameObject* go = CopyTree(original, parent, map, copies);
    for (Component* copy : copies) copy->RemapClone(map);
    rt.EndConstruction();
    return go;
}

std::vector<Component*> FindComponents(const std::function<bool(Component*)>& match, bool includeInactive,
                                       bool firstOnly) {
    std::vector<Component*> out;
    if (!Runtime::HasCurrent()) return out;
    for (auto* go : Runtime::Current().allObjects()) {
        if (go->destroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (auto& c : go->components()) {
            if (c->destroyed() || !match(c.get())) continue;
            out.push_back(c.get());
            if (firstOnly) return out;
        }
    }
    return out;
}

} // namespace engine
