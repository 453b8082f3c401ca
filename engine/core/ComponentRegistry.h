#pragma once
#include <cstddef>
#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;

// Components by type, for the searches of the loaded objects (FindObjectOfType and friends). A type
// gets its list on its first search (one scan of the objects); from then on the list is kept as
// components are attached and destroyed, in creation order: objects as created, then each object's
// components in the order they were added. Activity is left to the reader.
class ComponentRegistry {
public:
    using Match = bool (*)(const Component*);

    // Live components of the type `key` stands for (`match` tells one from another), in creation order.
    const std::vector<Component*>& Of(std::type_index key, Match match, const std::vector<GameObject*>& objects);
    // Called once a component is on its object, and when it is destroyed (before it is freed).
    void Added(Component* c);
    void Removed(Component* c);

private:
    struct List {
        Match match;
        std::vector<Component*> members;
    };
    // The lists a concrete type belongs to, found once per concrete type and list count.
    const std::vector<List*>& ListsOf(const Component* c);

    std::unordered_map<std::type_index, List> lists_;
    std::vector<List*> order_;
    std::unordered_map<std::type_index, std::vector<List*>> kinds_;
    size_t kindsAt_ = 0; // list count when kinds_ was filled
};

} // namespace engine
