#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

/*
 * The components of one type on an object and everything below it, hidden ones too, in the order
 * GetComponentsInChildren gives them, as last found. The object's own components are read each time;
 * each child's part is found again only when that child's shape stamp changes or the children change,
 * so an object that is only moved under another parent (which changes its own stamp) walks nothing.
 */
template <class T>
class SubtreeComponents {
public:
    const std::vector<T*>& Of(const engine::GameObject* go) {
        const std::vector<engine::Transform*>& children = go->transform()->children();
        if (go != owner_ || !Current(children)) Rebuild(go, children);
        all_ = go->GetComponents<T>();
        all_.insert(all_.end(), below_.begin(), below_.end());
        return all_;
    }

private:
    struct Part {
        const engine::Transform* child = nullptr;
        uint64_t stamp = 0;
    };
    bool Current(const std::vector<engine::Transform*>& children) const {
        if (children.size() != parts_.size()) return false;
        for (size_t k = 0; k < children.size(); ++k)
            if (children[k] != parts_[k].child || children[k]->subtreeShapeStamp() != parts_[k].stamp) return false;
        return true;
    }
    void Rebuild(const engine::GameObject* go, const std::vector<engine::Transform*>& children) {
        owner_ = go;
        parts_.clear();
        below_.clear();
        for (const engine::Transform* child : children) {
            parts_.push_back({child, child->subtreeShapeStamp()});
            for (T* c : child->gameObject()->template GetComponentsInChildren<T>(true)) below_.push_back(c);
        }
    }
    const engine::GameObject* owner_ = nullptr;
    std::vector<Part> parts_;
    std::vector<T*> below_; // the children's parts, in order
    std::vector<T*> all_;
};
