#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;

enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};
enum class LoopType { Restart, Yoyo, Incremental };

// Eased 0..1 progress (overshooting eases leave the range).
float EaseValue(Ease ease, float t);
// "OutBack", "linear", ... (case-insensitive); Unset for unknown names.
Ease EaseFromName(const std::string& name);

struct TweenData;

// A handle to a running tween or sequence; copies share the tween. An empty handle ignores calls.
// Tweens advance after LateUpdate and die with their target object.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenData> d) : d_(std::move(d)) {}

    Tween& SetEase(Ease e);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart); // -1 loops forever
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTarget(const void* target);
    Tween& SetId(const std::string& id);
    // Ties the tween's life to an object besides its target.
    Tween& SetLink(const Object* owner);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);

    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    void Restart();
    void Goto(float seconds, bool andPlay = false);
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    const void* target() const;
    explicit operator bool() const { return IsActive(); }
    const std::shared_ptr<TweenData>& data() const { return d_; }

    // Transform tweens (world or local position, scale, z rotation in degrees).
    static Tween Move(Transform* t, Vector3 to, float duration);
    static Tween MoveX(Transform* t, float to, float duration);
    static Tween MoveY(Transform* t, float to, float duration);
    static Tween LocalMove(Transform* t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform* t, float to, float duration);
    static Tween LocalMoveY(Transform* t, float to, float duration);
    static Tween Scale(Transform* t, Vector3 to, float duration);
    static Tween Scale(Transform* t, float to, float duration);
    static Tween Rotate(Transform* t, float toZ, float duration);
    static Tween LocalRotate(Transform* t, float toZ, float duration);
    // Arcs to `to` with `numJumps` hops of `power` height.
    static Tween Jump(Transform* t, Vector3 to, float power, int numJumps, float duration);
    static Tween LocalJump(Transform* t, Vector3 to, float power, int numJumps, float duration);
    static Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    static Tween OrthoSize(Camera* cam, float to, float duration);

    // Colour and fade for anything with `color()`/`SetColor(Color)` or a public `color` field (sprites,
    // texts, images), or with `alpha()`/`SetAlpha(float)` or a public `alpha` field (canvas groups).
    template <class T>
    static Tween ColorTo(T* obj, Color to, float duration) {
        if (!obj) return {};
        if constexpr (requires {
                          obj->SetColor(Color{});
                          obj->color();
                      }) {
            return ToColor([obj] { return obj->color(); }, [obj](Color c) { obj->SetColor(c); }, to, duration, obj,
                           obj);
        } else {
            return ToColor([obj] { return obj->color; }, [obj](Color c) { obj->color = c; }, to, duration, obj, obj);
        }
    }
    template <class T>
    static Tween Fade(T* obj, float to, float duration) {
        if (!obj) return {};
        if constexpr (requires {
                          obj->SetAlpha(0.f);
                          obj->alpha();
                      }) {
            return ToFloat([obj] { return obj->alpha(); }, [obj](float a) { obj->SetAlpha(a); }, to, duration, obj,
                           obj);
        } else if constexpr (requires { obj->alpha = 0.f; }) {
            return ToFloat([obj] { return obj->alpha; }, [obj](float a) { obj->alpha = a; }, to, duration, obj, obj);
        } else if constexpr (requires {
                                 obj->SetColor(Color{});
                                 obj->color();
                             }) {
            return ToFloat([obj] { return obj->color().a; },
                           [obj](float a) {
                               Color c = obj->color();
                               c.a = a;
                               obj->SetColor(c);
                           },
                           to, duration, obj, obj);
        } else {
            return ToFloat([obj] { return obj->color.a; }, [obj](float a) { obj->color.a = a; }, to, duration, obj,
                           obj);
        }
    }

    // Value tweens with getter/setter. `target` (optional) is what Kill(target) matches,
    // `life` (optional) kills the tween when that object dies.
    static Tween ToFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                         const void* target = nullptr, const Object* life = nullptr);
    static Tween ToVector2(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration,
                           const void* target = nullptr, const Object* life = nullptr);
    static Tween ToVector3(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration,
                           const void* target = nullptr, const Object* life = nullptr);
    static Tween ToColor(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                         const void* target = nullptr, const Object* life = nullptr);
    // From a fixed start value to an end value, reporting each step.
    static Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue);
    // Calls `fn` after `delay` seconds. Its target is the tween itself unless SetTarget says otherwise.
    static Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);

    // Global controls; return how many tweens they touched.
    static int Kill(const void* target, bool complete = false);
    static int KillById(const std::string& id, bool complete = false);
    static int Complete(const void* target);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    static int TotalPlayingTweens();
    // Advances every tween (the PostLateUpdate hook calls it once per frame).
    static void UpdateAll(float scaledDelta, float unscaledDelta);

protected:
    std::shared_ptr<TweenData> d_;
};

// A timeline of tweens and callbacks, played as one tween.
class Sequence : public Tween {
public:
    Sequence();
    Sequence& Append(const Tween& t);
    Sequence& Join(const Tween& t); // starts with the last appended/joined tween
    Sequence& Insert(float atPosition, const Tween& t);
    Sequence& Prepend(const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atPosition, std::function<void()> fn);
};

} // namespace engine
