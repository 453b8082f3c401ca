/*
 * Keeps reusable copies of named engine templates, so that a request can be met with an inactive
 * copy instead of a new one. The manager owns its pools in a deque and finds them through a name
 * map of plain pointers, while a per-level cache keeps lists of pool sizes and counts. The
 * stand-alone pool holds its own list and calls virtual steps that a subclass can extend. The
 * component variant uses those steps to build a second list in the same order, so one index serves
 * both.
 */
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

enum class PoolType { Single = 0, Multiple = 1 };

// One named pool of copies of a template (Single) or of several templates picked by weight
// (Multiple). Templates are named engine templates; a copy is free while it is inactive.
class Pool {
public:
    std::string name;
    std::string objectToPool;
    std::vector<std::string> objectsToPoolList;
    std::vector<int> weightsList;
    int poolSize = 10;
    bool willGrow = true;
    PoolType poolType = PoolType::Single;
    engine::Ref<engine::Transform> objectsContainer;
    std::vector<engine::Ref<engine::GameObject>> pooledObjects;
    std::vector<std::vector<engine::Ref<engine::GameObject>>> multiPooledObjects;

    engine::GameObject* GetPooledObject(bool activateObject = true);
    engine::GameObject* GetPooledObject(engine::Vector3 position, bool activateObject = true);
    engine::GameObject* GetHierarchyPooledObject(bool activateObject = true);
    engine::GameObject* GetHierarchyPooledObject(engine::Vector3 position, bool activateObject = true);
    engine::GameObject* GetPooledObjectByName(const std::string& templateName, bool activateObject = true);
    void ReturnToPoolEverything();
    void ClearPool();

private:
    // An empty `position` means that none was given, which keeps it distinct from the origin, a
    // real position.
    engine::GameObject* Pick(std::optional<engine::Vector3> position, bool activateObject, bool hierarchy);
    // `list` has the type of `pooledObjects` and of one inner list of `multiPooledObjects`, so the
    // same routine can serve both pool types.
    engine::GameObject* PickFrom(std::vector<engine::Ref<engine::GameObject>>& list, int templateIndex,
                                 std::optional<engine::Vector3> position, bool activateObject, bool hierarchy);
    int DrawTemplateIndex();
};

struct PoolCache {
    std::string poolName;
    bool ignoreCache = false;
    int poolSize = 0;
    int updatesCount = 0;
};

class PoolManagerCache {
public:
    std::map<std::string, std::vector<PoolCache>> levels;
    // Null means the level was never stored, while a level stored with no pools gives a pointer to
    // an empty vector. The pointer leads into the map: UpdateCache for that level changes the
    // vector behind it, and DeleteCache leaves it dangling.
    const std::vector<PoolCache>* GetPoolCache(const std::string& levelId) const {
        auto it = levels.find(levelId);
        return it == levels.end() ? nullptr : &it->second;
    }
    bool IsEmpty() const { return levels.empty(); }
    bool ContainsLevel(const std::string& levelId) const { return levels.count(levelId) > 0; }
    void UpdateCache(const std::string& levelId, std::vector<PoolCache> list) { levels[levelId] = std::move(list); }
    void DeleteCache(const std::string& levelId) { levels.erase(levelId); }
};

// Holds the configured pools, prewarms them and finds them by name.
class PoolManager : public engine::Component {
public:
    static inline engine::Ref<PoolManager> instance;
    static inline const std::string CACHE_FILE_NAME = "PoolManagerCache";

    engine::Ref<engine::GameObject> objectsContainer;
    std::deque<Pool> pools; // stable addresses: the index points into it
    // Non-owning pointers into `pools`. Adding at either end of the deque keeps them valid, but
    // erasing from its middle or replacing it does not, so the map must then be rebuilt. A name
    // has one entry, so only one of two pools sharing a name can be found.
    std::map<std::string, Pool*> poolsDictionary;
    bool isInited = false;
    int createdObjectsAmount = 0;
    PoolManagerCache cache;
    std::string currentCacheId;

    // The manager that woke last becomes `instance`, replacing an earlier one.
    void Awake() override { instance.Reset(this); }

    static Pool* GetPoolByName(const std::string& poolName);
    void Init();
    void AddPools(const std::vector<Pool>& newPools);
    void InitializePool(Pool& pool);
    static engine::GameObject* AddObjectToPoolSingleType(Pool& pool);
    static engine::GameObject* AddObjectToPoolMultiType(Pool& pool, int templateIndex);
    static engine::Transform* ObjectsContainerTransform();
    void ChangePrefab(const std::string& poolName, const std::string& templateName);

private:
    void PrewarmSingle(Pool& pool);
    void PrewarmMultiple(Pool& pool);
    engine::GameObject* MakeCopy(Pool& pool, const std::string& templateName);
    engine::Transform* ContainerFor(const Pool& pool) const;
    void Reindex();
};

// A stand-alone pool that needs no manager.
class PoolSimple {
public:
    std::string name;
    std::string objectToPool;
    int poolSize = 10;
    bool willGrow = true;
    engine::Ref<engine::Transform> objectsContainer;
    std::vector<engine::Ref<engine::GameObject>> pooledObjects;

    PoolSimple() = default;
    // Pass false for `prewarm` from a derived class that overrides the virtual steps: while this
    // constructor runs, virtual calls still reach PoolSimple's own versions, so the derived ones
    // would be missed.
    PoolSimple(std::string poolName, std::string templateName, int size, bool grow, engine::Transform* container,
               bool prewarm = true);
    virtual ~PoolSimple() = default;

    virtual void InitializePool();
    engine::GameObject* GetPooledObject(bool activateObject = true);
    engine::GameObject* GetPooledObject(engine::Vector3 position, bool activateObject = true);
    engine::GameObject* GetHierarchyPooledObject(bool activateObject = true);
    engine::GameObject* GetHierarchyPooledObject(engine::Vector3 position, bool activateObject = true);
    int GetPooledObjectIndex(bool checkTypeActiveSelf);
    engine::GameObject* AddObjectToPool();
    void ReturnToPoolEverything();

protected:
    virtual void InitGameObject(engine::GameObject* go) {}

private:
    engine::GameObject* Take(bool checkTypeActiveSelf, std::optional<engine::Vector3> position, bool activate);
};

// Remembers the T of each copy when it is made, so a later request needs no component lookup.
template <class T>
class PoolSimpleComponent : public PoolSimple {
public:
    PoolSimpleComponent() = default;
    // Prewarms here, once the override that records components is in place.
    PoolSimpleComponent(std::string poolName, std::string templateName, int size, bool grow,
                        engine::Transform* container)
        : PoolSimple(std::move(poolName), std::move(templateName), size, grow, container, false) {
        // A class derived further would not have its own overrides called from here.
        InitializePool();
    }
    // Read with an index from GetPooledObjectIndex, so entry i must belong to `pooledObjects[i]`.
    std::vector<engine::Ref<T>> pooledComponents;

    // The component of a free copy (not activated), or null.
    T* GetPooledComponent(bool checkTypeActiveSelf) {
        int i = GetPooledObjectIndex(checkTypeActiveSelf);
        // With three entries, index 2 gives the last one, while -1 or 3 gives null.
        return i < 0 || i >= static_cast<int>(pooledComponents.size()) ? nullptr : pooledComponents[i].get();
    }

protected:
    void InitializePool() override {
        // Must come before the base call, which refills the list through InitGameObject. Left-over
        // entries would shift the new ones away from their objects.
        pooledComponents.clear();
        PoolSimple::InitializePool();
    }
    void InitGameObject(engine::GameObject* go) override {
        // A copy without a T still adds a null entry to hold its place: if the second of three
        // copies lacks it, index 2 still finds the third copy's component.
        pooledComponents.push_back(engine::Ref<T>(go ? go->GetComponent<T>() : nullptr));
    }
};
