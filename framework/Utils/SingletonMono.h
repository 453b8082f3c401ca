#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/Utils/TypeName.h"

namespace Korvalkit::Utils::detail {

inline bool ApplicationRunning() { return engine::Runtime::HasCurrent() && engine::Application::isPlaying(); }

// Find-or-create shared by the global component singletons.
template <class T>
T* FindOrCreate(engine::Ref<T>& stored, bool keepCreated) {
    if (!ApplicationRunning()) return nullptr;
    if (stored) return stored.get();
    stored.Reset(engine::FindObjectOfType<T>());
    if (!stored) {
        engine::GameObject* go = engine::GameObject::Create("[@" + ShortTypeName<T>() + "]");
        if (keepCreated) engine::DontDestroyOnLoad(go);
        stored.Reset(go->AddComponent<T>());
    }
    return stored.get();
}

} // namespace Korvalkit::Utils::detail

// Base of the game's managers: one component reached from anywhere, found in the loaded scenes or
// created on first use. A created one is not kept across scene loads.
template <class T>
class SingletonMono : public engine::Component {
public:
    static T* Instance() { return Korvalkit::Utils::detail::FindOrCreate(singleton, false); }
    static T* instance() { return Instance(); }
    static T* GetInstance(bool autoNew) {
        if (!Korvalkit::Utils::detail::ApplicationRunning()) return nullptr;
        if (!autoNew) return singleton.get();
        singleton.Reset();
        return Instance();
    }
    static bool IsInstanceValid() { return static_cast<bool>(singleton); }

private:
    static inline engine::Ref<T> singleton;
};

// Like SingletonMono, but an instance the accessor creates survives scene loads.
template <class T>
class SingletonMonoDontDestroy : public engine::Component {
public:
    static T* Instance() { return Korvalkit::Utils::detail::FindOrCreate(singleton, true); }
    static bool IsInstanceValid() { return static_cast<bool>(singleton); }

private:
    static inline engine::Ref<T> singleton;
};

// Plain object singleton created on first read.
template <class T>
class Singleton {
public:
    static T* Instance() {
        if (!singleton) singleton.reset(new T());
        return singleton.get();
    }
    static T* instance() { return Instance(); }

protected:
    Singleton() = default;

private:
    static inline std::unique_ptr<T> singleton;
};

namespace Korvalkit::Utils::detail {

// The first live instance registers itself (kept when it is a root); later ones destroy their object;
// after every scene load every other instance is destroyed at once. Access only finds.
template <class T>
class RegisteringSingleton : public engine::Component {
public:
    static T* instance() {
        if (!singleton) singleton.Reset(engine::FindObjectOfType<T>());
        return singleton.get();
    }

    void Awake() override {
        if (!singleton || singleton.get() == static_cast<T*>(this)) {
            singleton.Reset(static_cast<T*>(this));
            if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
        } else {
            engine::Destroy(gameObject());
        }
        auto& rt = engine::Runtime::Current();
        runtime_ = &rt;
        levelLoaded_ =
            rt.sceneLoaded.Add([this](engine::Runtime::Scene scene, int mode) { OnEventLevelWasLoaded(scene, mode); });
    }
    void OnDestroy() override {
        if (levelLoaded_ && engine::Runtime::HasCurrent() && &engine::Runtime::Current() == runtime_)
            runtime_->sceneLoaded.Remove(levelLoaded_);
        levelLoaded_ = 0;
    }
    virtual void OnEventLevelWasLoaded(engine::Runtime::Scene scene, int mode) {
        for (T* other : engine::FindObjectsOfType<T>())
            if (other != singleton.get()) engine::DestroyImmediate(other->gameObject());
    }

protected:
    RegisteringSingleton() = default;
    static inline engine::Ref<T> singleton;

private:
    engine::Runtime* runtime_ = nullptr;
    int levelLoaded_ = 0;
};

template <class T>
class PlainSingleton {
public:
    static T* instance() {
        static T one;
        return &one;
    }
};

} // namespace Korvalkit::Utils::detail

namespace Korvalkit::GUI {
template <class T>
class SingletonMono : public Korvalkit::Utils::detail::RegisteringSingleton<T> {
protected:
    SingletonMono() = default;
};
template <class T>
class Singleton : public Korvalkit::Utils::detail::PlainSingleton<T> {};
} // namespace Korvalkit::GUI

namespace Korvalkit::Utils {
template <class T>
class SingletonMono : public detail::RegisteringSingleton<T> {
public:
    static T* Instance() { return detail::RegisteringSingleton<T>::instance(); }

protected:
    SingletonMono() = default;
};
template <class T>
class Singleton : public detail::PlainSingleton<T> {
public:
    static T* Instance() { return detail::PlainSingleton<T>::instance(); }
};
} // namespace Korvalkit::Utils
