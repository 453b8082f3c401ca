/*
 * Keeps one sorted list of live components for each type that has been searched. The first search
 * scans the objects; after that Added and Removed update the lists whose match accepts the
 * component. ListsOf remembers which lists a concrete type belongs to, so attaching or destroying
 * seldom has to run the match functions.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
// Creation order: the object's id (ids grow as objects are created), then the order of attachment.
bool Before(const Component* a, const Component* b) {
    int ga = a->gameObject()->GetInstanceID(), gb = b->gameObject()->GetInstanceID();
    return ga != gb ? ga < gb : a->attachOrder() < b->attachOrder();
}
} // namespace

const std::vector<Component*>& ComponentRegistry::Of(std::type_index key, Match match,
                                                     const std::vector<GameObject*>& objects) {
    auto it = lists_.find(key);
    if (it != lists_.end()) return it->second.members;
    List& list = lists_.emplace(key, List{match, {}}).first->second;
    // Pointers to map elements survive rehashing, so order_ and kinds_ can hold them while lists_
    // grows.
    order_.push_back(&list);
    // The list comes out sorted only if the objects arrive in id order and their components in
    // attach order; the binary searches below count on it.
    for (auto* go : objects) {
        if (go->destroyed()) continue;
        for (auto& c : go->components())
            if (!c->destroyed() && match(c.get())) list.members.push_back(c.get());
    }
    return list.members;
}

const std::vector<ComponentRegistry::List*>& ComponentRegistry::ListsOf(const Component* c) {
    // Lists are added but never dropped, so a changed count is enough to show that the remembered
    // answers may lack a list.
    if (kindsAt_ != order_.size()) {
        kinds_.clear();
        kindsAt_ = order_.size();
    }
    auto key = std::type_index(typeid(*c));
    auto it = kinds_.find(key);
    if (it != kinds_.end()) return it->second;
    std::vector<List*> in;
    for (List* l : order_)
        if (l->match(c)) in.push_back(l);
    return kinds_.emplace(key, std::move(in)).first->second;
}

void ComponentRegistry::Added(Component* c) {
    // Nothing has been searched yet; the first search will find this component by its scan.
    if (order_.empty()) return;
    for (List* l : ListsOf(c)) {
        auto& m = l->members;
        // Almost always the newest: appended; a component added to an older object goes in its place.
        if (m.empty() || Before(m.back(), c)) m.push_back(c);
        else m.insert(std::upper_bound(m.begin(), m.end(), c, Before), c);
    }
}

void ComponentRegistry::Removed(Component* c) {
    if (order_.empty()) return;
    for (List* l : ListsOf(c)) {
        auto& m = l->members;
        // Before reads the component's object and attach order, so both must still be valid when
        // this is called.
        auto it = std::lower_bound(m.begin(), m.end(), c, Before);
        if (it != m.end() && *it == c) m.erase(it);
        else m.erase(std::remove(m.begin(), m.end(), c), m.end()); // never expected; keeps the list true
    }
}

namespace detail {
const std::vector<Component*>& ComponentsOfType(std::type_index key, bool (*match)(const Component*)) {
    static const std::vector<Component*> none;
    if (!Runtime::HasCurrent()) return none;
    Runtime& rt = Runtime::Current();
    return rt.Registry().Of(key, match, rt.allObjects());
}
} // namespace detail

} // namespace engine
