/*
 * Registers scene builders by name and replaces the active scene by running one. Load requests are
 * queued, and Step carries out the last one at the end of the frame, then calls the callbacks.
 * LoadSceneAsync adds a routine that reports progress before it queues its request.
 */
#include <algorithm>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

// ---------------- scenes ----------------

void Runtime::RegisterScene(const std::string& name, std::function<void()> builder) {
    // Registering a name again swaps the builder but keeps its place, so build indexes stay
    // stable.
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
    // Copied because the builder may register its own scene again, which would replace the
    // function while it runs.
    auto builder = it->second;
    // Components wake once the builder has finished, and Contain ensures that a throw still
    // reaches EndConstruction.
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
    // Progress stays at 0.9 for as long as allowSceneActivation is false.
    co_await WaitUntil(activationAllowed);
    // Step calls this after LoadSceneNow, so isDone turns true once the builder has run.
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
        // Marked done so that a caller polling isDone does not wait forever.
        op->isDone = true;
        return op;
    }
    // Started without an owner, so destroying the old scene's objects does not stop it. Progress
    // is already 0.1 when the caller receives `op`.
    rt.StartRoutine(AsyncLoad(op, name));
    return op;
}

SceneManager::Scene SceneManager::GetActiveScene() { return Runtime::Current().activeScene(); }
Event<SceneManager::Scene, int>& SceneManager::sceneLoaded() { return Runtime::Current().sceneLoaded; }

} // namespace engine
