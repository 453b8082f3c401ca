/*
 * Backs several small helper classes: gated logging, angle and time formatting, transform and
 * layer changes, random picks and effect restarts. Transform and layer helpers change the objects
 * handed to them and return without effect on a null one. Randomness comes from two separate
 * generators: Utils::rng() feeds the Shuffle template, while RandomHelper draws through XRandom.
 * Reseeding XRandom therefore makes RandomHelper repeatable for the same calls in the same order,
 * but leaves Shuffle unaffected.
 */
#include "framework/Utils/Utils.h"

#include "engine/core/Debug.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "engine/ui/RectTransform.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/Debug.h"
#include "framework/Utils/Development.h"
#include "framework/Utils/RandomHelper.h"
#include "framework/Utils/XRandom.h"

void Development::Log(const std::string& text, LogType type) {
    // The switch silences errors too, not just plain messages.
    if (!isEnableDebug) return;
    if (type == LogType::Warning) engine::Debug::LogWarning(text);
    else if (type == LogType::Log) engine::Debug::Log(text);
    else engine::Debug::LogError(text);
}

float Utils::ToAngle(engine::Vector2 v) {
    // The swapped arguments (x before y) measure from straight up, clockwise positive; the
    // branches below turn that round. Right gives 90, hence 270; left gives -90, hence 90; the
    // zero vector gives 0, hence 360.
    float a = std::atan2(v.x, v.y) * 57.29578f;
    if (a < 0) return -a;
    if (a < 360) return 360 - a;
    return a;
}

engine::Vector2 Utils::Rotate(engine::Vector2 v, float degrees) {
    float r = degrees * 0.017453292f;
    float c = std::cos(r), s = std::sin(r);
    // Positive degrees turn counter-clockwise: (1, 0) by 90 becomes about (0, 1).
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

namespace {
std::string Two(long long v) {
    char buf[32];
    // Two is a minimum width, so 7 gives "07" and 120 stays "120".
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}
} // namespace

std::string Utils::CalTime(double seconds) {
    // Fractions are cut, not rounded: 3599.9 gives "59:59", and the hour field first appears at
    // 3600 as "01:00:00".
    long long t = static_cast<long long>(seconds);
    long long h = t / 3600, m = (t % 3600) / 60, s = t % 60;
    if (t < 3600) return Two(m) + ":" + Two(s);
    return Two(h) + ":" + Two(m) + ":" + Two(s);
}

std::string Utils::CalTimeDay(double seconds) {
    long long d = static_cast<long long>(seconds / 86400);
    // The remainder within the day is taken before dividing: 93784 s is 1 day and 7384 s, giving
    // "1d02h". The day count is not padded.
    long long h = static_cast<long long>(std::fmod(seconds, 86400.0) / 3600);
    return std::to_string(d) + "d" + (h > 0 ? Two(h) : std::string("00")) + "h";
}

std::string Utils::CalTimeDayToSec(double seconds) {
    long long d = static_cast<long long>(seconds / 86400);
    long long h = static_cast<long long>(std::fmod(seconds, 86400.0) / 3600);
    long long t = static_cast<long long>(seconds);
    // Minutes and seconds come from the whole total, since days and hours are multiples of 3600:
    // 93784 gives "01D 02H 03M 04S".
    long long m = (t % 3600) / 60, s = t % 60;
    return Two(d) + "D " + Two(h) + "H " + Two(m) + "M " + Two(s) + "S";
}

void Utils::ResetTransform(engine::Transform* t) {
    if (!t) return;
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    t->SetLocalEulerZ(0);
}

void Utils::CloneTransform(engine::Transform* own, const engine::Transform* target) {
    if (!own || !target) return;
    // Local values are copied, so the two match in the world only when their parents' transforms
    // agree.
    own->SetLocalPosition(target->localPosition());
    own->SetLocalScale(target->localScale());
    own->SetLocalEulerZ(target->localEulerZ());
}

std::vector<engine::Transform*> Utils::GetAllChilds(const engine::Transform* t) {
    std::vector<engine::Transform*> out;
    if (!t) return out;
    // Depth first: each child is followed by its own descendants before its next sibling. The
    // starting transform itself is not in the list.
    for (auto* child : t->children()) {
        out.push_back(child);
        auto deeper = GetAllChilds(child);
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}

void Utils::SetGlobalScale(engine::Transform* t, engine::Vector3 scale) {
    if (!t) return;
    // With a local scale of 1, lossyScale() reads what the parents contribute. Under a parent
    // scale of 2, a wanted 3 becomes a local 1.5.
    t->SetLocalScale({1, 1, 1});
    engine::Vector3 w = t->lossyScale();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; }; // a zero parent scale keeps the raw value
    t->SetLocalScale({div(scale.x, w.x), div(scale.y, w.y), div(scale.z, w.z)});
}

std::mt19937& Utils::rng() {
    // Seeded once, on the first call; later calls continue the same sequence.
    static std::mt19937 gen(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return gen;
}

std::mt19937& XRandom::random() {
    // Low 32 bits of the UTC time in 100 ns ticks since year 1.
    static std::mt19937 gen([] {
        constexpr long long epochTicks = 621355968000000000LL;
        auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // The unsigned cast makes the narrowing keep exactly the low 32 bits.
        return static_cast<uint32_t>(static_cast<unsigned long long>(ns / 100 + epochTicks));
    }());
    return gen;
}

void XRandom::Seed(uint32_t seed) { random().seed(seed); }
int XRandom::NextInt() { return std::uniform_int_distribution<int>(0, 2147483646)(random()); }
float XRandom::NextFloat() {
    float f = std::generate_canonical<float, 24>(random());
    // Rounding in generate_canonical can yield 1 in some libraries; the largest float below 1
    // replaces it to keep the range half-open.
    return f >= 1.f ? 0.99999994f : f;
}
int XRandom::Range(int min, int max) {
    // This guard also keeps the distribution's bounds ordered, which the standard requires.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(random());
}

// The 0.f selects the float overload of Range. With a total of 100, a chance of 25 succeeds about
// one time in four.
bool RandomHelper::Chance(float chance, float total) { return XRandom::Range(0.f, total) <= chance; }

std::vector<int> RandomHelper::ShuffledIndices(int length) {
    std::vector<int> a;
    for (int i = 0; i < length; ++i) a.push_back(i);
    // Only swaps are made, so every index stays present exactly once; a length of zero or less
    // gives an empty list.
    for (int i = 0; i < length; ++i) std::swap(a[i], a[XRandom::Range(0, length)]);
    return a;
}

int RandomHelper::WeightedChoice(const std::vector<float>& weights) {
    if (weights.empty()) throw InvalidOperationException();
    int count = static_cast<int>(weights.size());
    if (count == 1) return 0;
    float sum = 0;
    for (float w : weights) sum += w;
    if (sum <= 0) return XRandom::Range(0, count);
    float r = XRandom::NextFloat() * sum;
    // Each weight takes a slice of [0, sum). For weights {1, 3} and r = 3.5 visited as 1, 0: 3.5
    // is not below 3, 0.5 remains, and index 0 wins.
    for (int k : ShuffledIndices(count)) {
        if (r < weights[k]) return k;
        r -= weights[k];
    }
    // Reached when rounding in the subtractions leaves r past the last slice.
    return XRandom::Range(0, count);
}

namespace {
int LayerOf(const std::string& name) {
    int layer = engine::LayerMask::NameToLayer(name);
    if (layer < 0) engine::Debug::LogWarning("[Utils] unknown layer '" + name + "'; using Default");
    return layer < 0 ? 0 : layer;
}
void SetLayerTree(engine::GameObject* go, int layer, const std::string& name, bool alls) {
    go->layer = layer;
    if (alls) {
        // The name is written as given, even when LayerOf fell back to layer 0 for it.
        if (auto* r = go->GetComponent<engine::SpriteRenderer>()) r->sortingLayerName = name;
        if (auto* r = go->GetComponent<engine::ParticleSystemRenderer>()) r->sortingLayerName = name;
        if (auto* g = go->GetComponent<engine::SortingGroup>()) g->sortingLayerName = name;
    }
    for (auto* child : go->transform()->children()) SetLayerTree(child->gameObject(), layer, name, alls);
}
} // namespace

void Utils::SetLayer(engine::GameObject* go, const std::string& layerName, bool) {
    if (go) go->layer = LayerOf(layerName);
}

void Utils::SetLayerAllChild(engine::GameObject* go, const std::string& layerName, bool alls) {
    // The layer is looked up once before the recursion, so an unknown name warns once per call,
    // not once per child.
    if (go) SetLayerTree(go, LayerOf(layerName), layerName, alls);
}

void Utils::CopyRectTransform(engine::Transform* own, const engine::Transform* target) {
    auto* to = dynamic_cast<engine::ui::RectTransform*>(own);
    auto* from = dynamic_cast<const engine::ui::RectTransform*>(target);
    // dynamic_cast gives null for a null or a non-RectTransform, so either case copies nothing.
    if (!to || !from) return;
    to->SetAnchors(from->anchorMin(), from->anchorMax());
    to->SetAnchoredPosition(from->anchoredPosition());
    to->SetSizeDelta(from->sizeDelta());
}

engine::ParticleSystem* ParticleSystemUtil::SetActive(engine::ParticleSystem* effect, bool active) {
    if (effect && active && !effect->main.loop) {
        effect->Simulate(0, true, true);
        effect->Play();
    }
    return effect;
}
