/*
 * Hands out reusable copies of templates, so that objects are deactivated and reused instead of
 * being built each time. PoolManager owns named pools, builds their first copies in Init or
 * AddPools and finds them by name. A Pool searches its copies for a free one and calls back into
 * PoolManager's static add methods when it may grow. PoolSimple does the same for a single
 * template without a manager. No list of free objects is kept: an inactive copy is free, so
 * deactivating an object is what returns it.
 */
#include "framework/Utils/Pool.h"

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {
// With `hierarchy`, an object that is itself active but sits under an inactive parent counts as
// free; without it, only the object's own flag matters.
bool InUse(GameObject* go, bool hierarchy) { return hierarchy ? go->activeInHierarchy() : go->activeSelf(); }
void Place(GameObject* go, std::optional<engine::Vector3> position) {
    if (position) go->transform()->SetPosition(*position);
}
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
} // namespace

// ---- PoolManager ----

Transform* PoolManager::ContainerFor(const Pool& pool) const {
    // The pool's own container wins over the manager's shared one; with neither, the copy is
    // instantiated with a null parent.
    if (pool.objectsContainer) return pool.objectsContainer.get();
    return objectsContainer ? objectsContainer->transform() : nullptr;
}

GameObject* PoolManager::MakeCopy(Pool& pool, const std::string& templateName) {
    GameObject* go = engine::Instantiate(templateName, ContainerFor(pool));
    if (!go)
        engine::Debug::LogError("[PoolManager] template " + Quoted(templateName) + " could not be built for pool " +
                                Quoted(pool.name));
    return go;
}

void PoolManager::Reindex() {
    poolsDictionary.clear();
    // The index holds addresses of elements in `pools`, so it must be rebuilt if those elements
    // ever move.
    for (auto& p : pools) poolsDictionary.emplace(p.name, &p); // the first of a name wins
}

void PoolManager::Init() {
    if (!instance) return;
    // The shared container must exist before the pools are filled, because MakeCopy parents the
    // copies to it.
    if (!objectsContainer) objectsContainer.Reset(GameObject::Create("[PooledObjects]"));
    Reindex();
    for (auto& p : pools) InitializePool(p);
    isInited = true;
}

void PoolManager::InitializePool(Pool& pool) {
    if (pool.poolType == PoolType::Single) PrewarmSingle(pool);
    else PrewarmMultiple(pool);
}

void PoolManager::PrewarmSingle(Pool& pool) {
    // Clearing forgets the old copies but does not destroy them; a caller that wants them gone
    // calls ClearPool first.
    pool.pooledObjects.clear();
    if (pool.objectToPool.empty()) {
        engine::Debug::LogError("[PoolManager] There's no attached prefab at pool: " + Quoted(pool.name));
        return;
    }
    for (int i = 0; i < pool.poolSize; ++i) {
        GameObject* go = MakeCopy(pool, pool.objectToPool);
        if (!go) return;
        // Prewarmed and grown copies share one counter. From 0, a pool of two gets the suffixes "
        // 0" and " 1" and leaves the counter at 2; the next grown copy increments first and
        // becomes " e3".
        go->name = go->name + " " + std::to_string(createdObjectsAmount++);
        go->SetActive(false);
        pool.pooledObjects.emplace_back(go);
    }
}

void PoolManager::PrewarmMultiple(Pool& pool) {
    pool.multiPooledObjects.clear();
    for (auto& templateName : pool.objectsToPoolList) {
        std::vector<Ref<GameObject>> list;
        if (templateName.empty()) {
            engine::Debug::LogError("[PoolManager] There's not attached prefab at pool: " + Quoted(pool.name));
        } else {
            for (int i = 0; i < pool.poolSize; ++i) {
                GameObject* go = MakeCopy(pool, templateName);
                // Gives up on this template only; the loop goes on to the others.
                if (!go) break;
                go->name = go->name + " " + std::to_string(createdObjectsAmount++);
                go->SetActive(false);
                list.emplace_back(go);
            }
        }
        // A list is added even when the template is empty or failed to build, so that
        // multiPooledObjects[i] keeps matching objectsToPoolList[i].
        pool.multiPooledObjects.push_back(std::move(list));
    }
}

// The first call may come before any manager has set itself as the instance, so one is looked up
// in the scene and initialized here. `instance` must be set before Init, which returns at once
// without it. An unknown name gives null.
Pool* PoolManager::GetPoolByName(const std::string& poolName) {
    if (!instance) {
        auto* found = engine::FindObjectOfType<PoolManager>();
        if (!found) return nullptr;
        instance.Reset(found);
        found->Init();
    }
    auto it = instance->poolsDictionary.find(poolName);
    return it == instance->poolsDictionary.end() ? nullptr : it->second;
}

void PoolManager::AddPools(const std::vector<Pool>& newPools) {
    if (!instance) return;
    for (auto& p : newPools) {
        // The index is updated inside the loop, so a name repeated within newPools is skipped too,
        // and the first one stays.
        if (poolsDictionary.count(p.name)) continue;
        pools.push_back(p);
        // Stores the address of the element just added, so appending to `pools` must leave the
        // earlier elements where they are.
        poolsDictionary.emplace(p.name, &pools.back());
        InitializePool(pools.back());
    }
}

// Returns the new copy inactive and already listed in the pool; placing and activating it is left
// to PickFrom. The container and the name counter come from the instance, so without one nothing
// is built.
GameObject* PoolManager::AddObjectToPoolSingleType(Pool& pool) {
    if (!instance || pool.objectToPool.empty()) return nullptr;
    GameObject* go = instance->MakeCopy(pool, pool.objectToPool);
    if (!go) return nullptr;
    go->name = go->name + " e" + std::to_string(++instance->createdObjectsAmount);
    go->SetActive(false);
    pool.pooledObjects.emplace_back(go);
    return go;
}

GameObject* PoolManager::AddObjectToPoolMultiType(Pool& pool, int templateIndex) {
    if (!instance || templateIndex < 0 || templateIndex >= static_cast<int>(pool.objectsToPoolList.size()) ||
        pool.objectsToPoolList[templateIndex].empty())
        return nullptr;
    // The outer list may be shorter than the template list, for instance when the pool was never
    // prewarmed.
    if (static_cast<int>(pool.multiPooledObjects.size()) <= templateIndex)
        pool.multiPooledObjects.resize(templateIndex + 1);
    GameObject* go = instance->MakeCopy(pool, pool.objectsToPoolList[templateIndex]);
    if (!go) return nullptr;
    go->name = go->name + " e" + std::to_string(++instance->createdObjectsAmount);
    go->SetActive(false);
    pool.multiPooledObjects[templateIndex].emplace_back(go);
    return go;
}

Transform* PoolManager::ObjectsContainerTransform() {
    return instance && instance->objectsContainer ? instance->objectsContainer->transform() : nullptr;
}

void PoolManager::ChangePrefab(const std::string& poolName, const std::string& templateName) {
    for (auto& p : pools) {
        if (p.name != poolName) continue;
        // The old copies must be destroyed before PrewarmSingle, which would merely drop its
        // references and leave them in the scene.
        p.ClearPool();
        p.objectToPool = templateName;
        PrewarmSingle(p);
    }
}

// ---- Pool ----

int Pool::DrawTemplateIndex() {
    // Picks the first index whose running sum of weights reaches r. With weights 30 and 70, r = 30
    // gives index 0 and r = 31 gives index 1, as 30 falls short and 100 does not. If the weights
    // add up to less than r, say 20 and 30 against 80, an error is logged and index 0 is used.
    int r = engine::Random::Range(0, 101);
    int sum = 0, index = -1;
    for (size_t i = 0; i < weightsList.size(); ++i) {
        sum += weightsList[i];
        if (sum >= r) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        engine::Debug::LogError("[Pool Manager] Random value(" + std::to_string(r) +
                                ") is out of weights sum range at pool: " + Quoted(name));
        index = 0;
    }
    engine::Debug::Log("Random index: " + std::to_string(index));
    return index;
}

// Takes the first free copy, or grows the pool when all are busy and willGrow is set. A
// templateIndex of -1 means a Single pool. With activateObject false the copy stays free, so the
// caller must activate it before the next pick or may be given the same one again.
GameObject* Pool::PickFrom(std::vector<Ref<GameObject>>& list, int templateIndex,
                           std::optional<engine::Vector3> position, bool activateObject, bool hierarchy) {
    GameObject* pick = nullptr;
    for (auto& r : list) {
        // A reference can be empty when its object was destroyed elsewhere; such entries are
        // passed over, not removed.
        if (r && !InUse(r.get(), hierarchy)) {
            pick = r.get();
            break;
        }
    }
    if (!pick) {
        if (!willGrow) return nullptr;
        pick = templateIndex < 0 ? PoolManager::AddObjectToPoolSingleType(*this)
                                 : PoolManager::AddObjectToPoolMultiType(*this, templateIndex);
        if (!pick) return nullptr;
    }
    // Placed before activation, so code that runs on activation already sees the new position.
    Place(pick, position);
    pick->SetActive(activateObject);
    return pick;
}

GameObject* Pool::Pick(std::optional<engine::Vector3> position, bool activateObject, bool hierarchy) {
    if (poolType == PoolType::Single) {
        if (objectToPool.empty()) {
            engine::Debug::LogWarning("[PoolManager] pool " + Quoted(name) + " has no template; nothing handed out");
            return nullptr;
        }
        return PickFrom(pooledObjects, -1, position, activateObject, hierarchy);
    }
    int index = DrawTemplateIndex();
    // The index was drawn from the weights, which may outnumber the templates, so it is checked
    // against the template list here.
    if (index >= static_cast<int>(objectsToPoolList.size()) || objectsToPoolList[index].empty()) {
        engine::Debug::LogWarning("[PoolManager] pool " + Quoted(name) + " has no template at index " +
                                  std::to_string(index) + "; nothing handed out");
        return nullptr;
    }
    // Sized before PickFrom takes a reference to the inner list, so that growth finds its slot
    // there and does not resize the outer list under that reference.
    if (static_cast<int>(multiPooledObjects.size()) <= index) multiPooledObjects.resize(index + 1);
    return PickFrom(multiPooledObjects[index], index, position, activateObject, hierarchy);
}

GameObject* Pool::GetPooledObject(bool activateObject) { return Pick(std::nullopt, activateObject, false); }
GameObject* Pool::GetPooledObject(engine::Vector3 position, bool activateObject) {
    return Pick(position, activateObject, false);
}
GameObject* Pool::GetHierarchyPooledObject(bool activateObject) { return Pick(std::nullopt, activateObject, true); }
GameObject* Pool::GetHierarchyPooledObject(engine::Vector3 position, bool activateObject) {
    return Pick(position, activateObject, true);
}

GameObject* Pool::GetPooledObjectByName(const std::string& templateName, bool activateObject) {
    // A Single pool ignores the name and hands out its one template.
    if (poolType == PoolType::Single) return GetPooledObject(activateObject);
    for (size_t i = 0; i < objectsToPoolList.size(); ++i) {
        // The first matching template is used even if its copies are all busy; an unknown name
        // gives null without a log line.
        if (objectsToPoolList[i] != templateName) continue;
        if (multiPooledObjects.size() <= i) multiPooledObjects.resize(i + 1);
        return PickFrom(multiPooledObjects[i], static_cast<int>(i), std::nullopt, activateObject, false);
    }
    return nullptr;
}

void Pool::ReturnToPoolEverything() {
    for (auto& r : pooledObjects)
        if (r) r->SetActive(false);
}

void Pool::ClearPool() {
    for (auto& r : pooledObjects)
        if (r) engine::Destroy(r.get());
    pooledObjects.clear();
}

// ---- PoolSimple ----

PoolSimple::PoolSimple(std::string poolName, std::string templateName, int size, bool grow, Transform* container,
                       bool prewarm)
    : name(std::move(poolName)),
      objectToPool(std::move(templateName)),
      poolSize(size),
      willGrow(grow),
      objectsContainer(container) {
    if (prewarm) InitializePool();
}

void PoolSimple::InitializePool() {
    // As in PrewarmSingle, earlier copies are forgotten, not destroyed.
    pooledObjects.clear();
    if (objectToPool.empty()) return;
    for (int i = 0; i < poolSize; ++i) {
        GameObject* go = engine::Instantiate(objectToPool, objectsContainer.get());
        if (!go) return;
        go->SetActive(false);
        pooledObjects.emplace_back(go);
        InitGameObject(go);
    }
}

GameObject* PoolSimple::AddObjectToPool() {
    if (objectToPool.empty()) return nullptr;
    GameObject* go = engine::Instantiate(objectToPool, objectsContainer.get());
    if (!go) return nullptr;
    go->SetActive(false);
    pooledObjects.emplace_back(go);
    // InitGameObject runs once for each copy, after it is inactive and listed, both here and in
    // InitializePool.
    InitGameObject(go);
    return go;
}

// Returns an index without reserving the copy: until it is activated, another call can return the
// same one. The flag is the inverse of the one InUse takes.
int PoolSimple::GetPooledObjectIndex(bool checkTypeActiveSelf) {
    for (size_t i = 0; i < pooledObjects.size(); ++i) {
        auto& r = pooledObjects[i];
        if (r && !InUse(r.get(), !checkTypeActiveSelf)) return static_cast<int>(i);
    }
    // A grown copy is appended, so its index is the last: with three busy copies the new one is at
    // 3.
    if (willGrow && AddObjectToPool()) return static_cast<int>(pooledObjects.size()) - 1;
    return -1;
}

GameObject* PoolSimple::Take(bool checkTypeActiveSelf, std::optional<engine::Vector3> position, bool activate) {
    int i = GetPooledObjectIndex(checkTypeActiveSelf);
    if (i < 0) return nullptr;
    GameObject* go = pooledObjects[i].get();
    // Activates first and places second, the other way round from Pool::PickFrom, which matters to
    // code that runs on activation and reads the position.
    go->SetActive(activate);
    Place(go, position);
    return go;
}

GameObject* PoolSimple::GetPooledObject(bool activateObject) { return Take(true, std::nullopt, activateObject); }
GameObject* PoolSimple::GetPooledObject(engine::Vector3 position, bool activateObject) {
    return Take(true, position, activateObject);
}
GameObject* PoolSimple::GetHierarchyPooledObject(bool activateObject) {
    return Take(false, std::nullopt, activateObject);
}
GameObject* PoolSimple::GetHierarchyPooledObject(engine::Vector3 position, bool activateObject) {
    return Take(false, position, activateObject);
}

void PoolSimple::ReturnToPoolEverything() {
    for (auto& r : pooledObjects)
        if (r) r->SetActive(false);
}
