#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {

// The frame loop holds objects by pointer only; the object model stays out of its many includers.
class Object;
class Component;
class GameObject;
using RoutineId = int;

// Points of the frame where engine modules (input, physics, tweens, rendering, ...) hook in.
enum class Phase {
    Input,          // first: pump and queue input
    PreUpdate,      // after Start, before fixed steps (main-thread queue is drained here)
    FixedStep,      // once per fixed step, after components' FixedUpdate (physics step and contacts)
    PostLateUpdate, // after LateUpdate (tweens)
    Render,         // draw
    EndOfFrame,     // after end-of-frame routines, before pending destroys and scene loads
};

// A module object owned by the runtime, created on first use and destroyed with it.
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
};

// The frame loop and the registry of every live object. One runtime is current at a time;
// tests create one per test and step it with a fixed delta.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // One frame with the given unscaled delta (seconds).
    void Step(float unscaledDelta);
    void StepFrames(int frames, float unscaledDelta = 1.f / 60.f);
    // Steps until `done` or `maxSeconds` of stepped time; true when `done` became true.
    bool StepUntil(const std::function<bool()>& done, float maxSeconds, float unscaledDelta = 1.f / 60.f);

    // Application state.
    bool isPlaying() const { return playing_; }
    bool isQuitting() const { return quitting_; }
    void SetPaused(bool paused); // delivers OnApplicationPause, then asks the stores to save on pause
    bool paused() const { return paused_; }
    void Quit(); // delivers OnApplicationQuit, asks the stores to save, stops the loop
    bool quitRequested() const { return quitRequested_; }
    int targetFrameRate = -1;

    // Hooks run at their phase every frame, in the order added. Returns an id for removal.
    int AddHook(Phase phase, std::function<void()> fn);
    void RemoveHook(int id);

    template <class T>
    T& Service() {
        auto& last = LastFound<T>();
        if (last.runtime == serial_) return *last.service;
        auto key = std::type_index(typeid(T));
        auto it = services_.find(key);
        T* found;
        if (it == services_.end()) {
            auto svc = std::make_unique<T>();
            found = svc.get();
            services_.emplace(key, std::move(svc));
            serviceOrder_.push_back(key);
        } else {
            found = static_cast<T*>(it->second.get());
        }
        last = {serial_, found};
        return *found;
    }
    template <class T>
    T* FindService() {
        auto& last = LastFound<T>();
        if (last.runtime == serial_) return last.service;
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) return nullptr;
        last = {serial_, static_cast<T*>(it->second.get())};
        return last.service;
    }

    // Routines not tied to a component (owner null) run until done or stopped.
    RoutineId StartRoutine(Routine routine, Component* owner = nullptr);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    size_t RunningRoutineCount() const;

    // Construction scope: while open, waking components is deferred until the outermost scope closes.
    void BeginConstruction();
    void EndConstruction();

    // Scene registry and loading.
    struct Scene {
        std::string name;
        int handle = 0;
        int buildIndex = -1;
        bool isLoaded = false;
        bool IsValid() const { return handle != 0; }
    };
    void RegisterScene(const std::string& name, std::function<void()> builder);
    bool HasScene(const std::string& name) const;
    const std::vector<std::string>& sceneNames() const { return sceneOrder_; }
    const Scene& activeScene() const { return activeScene_; }

    // Components by type, kept as they come and go (the searches of the loaded objects read it).
    ComponentRegistry& Registry() { return registry_; }
    // Every object in creation order (roots and children), including inactive ones.
    const std::vector<GameObject*>& allObjects() const { return objects_; }
    std::vector<GameObject*> RootObjects() const;

    // Internal (used by GameObject, Component, SceneManager).
    void RegisterObject(GameObject* go, std::unique_ptr<GameObject> owned);
    void RegisterComponent(Component* c);
    void WakeComponent(Component* c);
    void OnObjectActivated(GameObject* go);
    void OnObjectDeactivated(GameObject* go);
    void OnComponentEnabledChanged(Component* c);
    void DestroyNow(Object* obj);
    void DestroyLater(Object* obj, float delay);
    void RequestSceneLoad(const std::string& name, std::function<void()> onLoaded);
    void LoadSceneNow(const std::string& name);
    int NextSceneHandle() { return ++sceneHandleCounter_; }
    bool constructing() const { return constructionDepth_ > 0; }

    Event<Scene, int> sceneLoaded; // (scene, load mode: 0 single)
    Event<Scene> sceneUnloaded;

private:
    friend class GameObject;
    struct RoutineEntry;
    // The service of type T this thread found last, and in which runtime: modules ask for theirs
    // several times a frame, and the search compares type names. A runtime's services live as long
    // as it does; its serial changes before they go.
    template <class T>
    struct Found {
        uint64_t runtime = 0;
        T* service = nullptr;
    };
    template <class T>
    static Found<T>& LastFound() {
        thread_local Found<T> last;
        return last;
    }
    static uint64_t NextSerial();
    uint64_t serial_ = NextSerial();
    void RunRoutines(bool endOfFrame);
    void RunHooks(Phase phase);
    void FlushPendingWakes();
    void ProcessDestroyQueue();
    void CollectGarbage();
    std::vector<std::unique_ptr<GameObject>> TakeDeadObjects();
    void DestroyObjectTree(GameObject* go);
    void DestroyComponentNow(Component* c);
    void DisableComponent(Component* c);
    void EnableComponent(Component* c);
    // Components the frame loop calls in one of its per-component passes: started, enabled on an
    // active object and of a type that overrides the call, in attach order (the order of the calls).
    // Kept as components start, turn on and off and die, so a pass visits only what it calls.
    enum FramePass { kFixedUpdatePass, kUpdatePass, kLateUpdatePass, kFramePasses };
    struct FrameList {
        std::vector<std::pair<uint64_t, Component*>> items; // (attach order, component)
        uint64_t edits = 0;
    };
    void RefreshFrameLists(Component* c);
    void RunFrameList(FramePass pass, const char* what, void (Component::*call)());

    static Runtime* current_;

    bool playing_ = true;
    bool quitting_ = false;
    bool quitRequested_ = false;
    bool paused_ = false;

    std::vector<std::unique_ptr<GameObject>> ownedObjects_;
    std::vector<GameObject*> objects_;
    FrameList frameLists_[kFramePasses];
    ComponentRegistry registry_;
    uint64_t attachCount_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingWake_;
    std::vector<Object*> graveyard_; // destroyed components, freed at the end of the frame
    std::vector<GameObject*> dead_; // destroyed objects still in the object lists
    bool garbage_ = false;
    struct DelayedDestroy {
        std::weak_ptr<int> token;
        Object* obj;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    // Queued with their liveness tokens: an object freed before its turn (a scene unload taking
    // its tree) is skipped, never touched.
    struct QueuedDestroy {
        std::weak_ptr<int> token;
        Object* obj;
    };
    std::vector<QueuedDestroy> destroyQueue_;
    int constructionDepth_ = 0;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineEntry* runningRoutine_ = nullptr;
    RoutineId nextRoutineId_ = 0;

    struct Hook {
        int id;
        Phase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 0;

    std::map<std::type_index, std::unique_ptr<RuntimeService>> services_;
    std::vector<std::type_index> serviceOrder_;

    std::map<std::string, std::function<void()>> sceneBuilders_;
    std::vector<std::string> sceneOrder_;
    Scene activeScene_;
    int sceneHandleCounter_ = 0;
    struct PendingLoad {
        std::string name;
        std::function<void()> onLoaded;
    };
    std::vector<PendingLoad> pendingLoads_;
    double fixedAccumulator_ = 0;
};

// Scene loading in single mode: every object not kept across loads is destroyed, the scene's builder
// runs, then `sceneLoaded` is raised. Loads requested during a frame happen at its end.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    Event<AsyncOperation*> completed;
};

class SceneManager {
public:
    using Scene = Runtime::Scene;
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene GetActiveScene();
    static Event<Scene, int>& sceneLoaded();
};

// Application facts and controls.
class Application {
public:
    static bool isPlaying();
    static bool isQuitting();
    static void Quit();
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    static std::string persistentDataPath();
    static std::string version();
    static void SetVersion(const std::string& v);
    // 0 not reachable, 1 carrier data, 2 local network. Answered by the network module
    // (engine/net, with its override); the core itself knows nothing of the network.
    static int internetReachability();
    // Raised on pause and on quit, after the components heard it: stores that hold changes in
    // memory write them then. The preference store subscribes when it first opens.
    static Event<>& saveRequested();
};

} // namespace engine
