#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

// Angles, time texts and transform helpers shared by game code.
class Utils {
public:
    // Counter-clockwise from straight up, in (0, 360]: up 360, left 90, down 180, right 270.
    static float ToAngle(engine::Vector2 v);
    static engine::Vector2 Rotate(engine::Vector2 v, float degrees);
    static std::string CalTime(double seconds);
    static std::string CalTimeDay(double seconds);
    static std::string CalTimeDayToSec(double seconds);
    static void ResetTransform(engine::Transform* t);
    static void CloneTransform(engine::Transform* own, const engine::Transform* target);
    static std::vector<engine::Transform*> GetAllChilds(const engine::Transform* t);
    static void SetGlobalScale(engine::Transform* t, engine::Vector3 scale);
    // Only the object's own layer; `alls` has no effect.
    static void SetLayer(engine::GameObject* go, const std::string& layerName, bool alls = false);
    // The object and every descendant; with `alls` also their sorting-layer names (sprite and
    // particle renderers, sorting groups).
    static void SetLayerAllChild(engine::GameObject* go, const std::string& layerName, bool alls = false);
    static void CopyRectTransform(engine::Transform* own, const engine::Transform* target);

    template <class T>
    static void Shuffle(std::vector<T>& list) {
        size_t n = list.size();
        while (n > 1) {
            size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(rng());
            --n;
            std::swap(list[k], list[n]);
        }
    }

    static std::mt19937& rng();
};

namespace engine {
class ParticleSystem;
}

// Restarts a one-shot effect.
class ParticleSystemUtil {
public:
    // When `active` and the effect does not loop: simulate it from its start (children included) and
    // play it. Never stops an effect.
    static engine::ParticleSystem* SetActive(engine::ParticleSystem* effect, bool active);
};
