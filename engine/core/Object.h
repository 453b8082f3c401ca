#pragma once
#include <memory>
#include <string>

namespace engine {

// Base of game objects and components: a name and a liveness token that weak handles watch.
class Object {
public:
    explicit Object(std::string objName = "") : name(std::move(objName)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    // False once destroyed (immediately or at the end of the frame it was destroyed in).
    bool alive() const { return static_cast<bool>(token_); }
    std::weak_ptr<int> token() const { return token_; }
    int GetInstanceID() const { return instanceId_; }

protected:
    friend class Runtime;
    void KillToken() { token_.reset(); }

private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    int instanceId_ = NextId();
    static int NextId() {
        static int next = 0;
        return ++next;
    }
};

// Weak handle to an Object: reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    Ref(const Ref<U>& other) {
        Reset(static_cast<T*>(other.get()));
    }

    void Reset(T* target = nullptr) {
        if (target && target->alive()) {
            ptr_ = target;
            token_ = target->token();
        } else {
            ptr_ = nullptr;
            token_.reset();
        }
    }
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<int> token_;
};

} // namespace engine
