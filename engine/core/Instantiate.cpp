/*
 * Builds game objects either by running a factory registered under a name or by copying a live
 * object with its children. Both ways work between BeginConstruction and EndConstruction on the
 * current Runtime, so components wake only once the outermost construction ends. A copy takes two
 * passes: the tree is duplicated while a map from old to new is filled, then the copied components
 * get that map to remap themselves.
 */
#include <unordered_map>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
// A function-local static is built on first use, so templates can be registered during static
// initialisation in any order.
std::unordered_map<std::string, TemplateFactory>& Templates() {
    static std::unordered_map<std::string, TemplateFactory> t;
    return t;
}
} // namespace


// Registering a name again replaces its earlier factory.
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
    // Nests around the inner call's own pair (depth 1, 2, 1, 0), so Awake runs after the position
    // and rotation are set.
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
        // The new object already got its Transform from CreateWith.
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
    // Waits for the whole tree, since a component may refer to an object copied after it.
    for (Component* copy : copies) copy->RemapClone(map);
    rt.EndConstruction();
    return go;
}
} // namespace engine
