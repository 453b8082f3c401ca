#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {

class SpriteRenderer;
class TextMesh;

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

enum class WrapMode { Once, Loop, PingPong, ClampForever };

// Keyframed float curve with Hermite segments.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    float Evaluate(float time) const;
    int AddKey(float time, float value); // index of the new key
    int AddKey(const Keyframe& k);
    void RemoveKey(int index);
    int length() const { return static_cast<int>(keys_.size()); }
    const std::vector<Keyframe>& keys() const { return keys_; }
    const Keyframe& operator[](int i) const { return keys_.at(static_cast<size_t>(i)); }
    WrapMode preWrapMode = WrapMode::ClampForever, postWrapMode = WrapMode::ClampForever;

private:
    std::vector<Keyframe> keys_;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

// Components that want animation events implement this; every such component on the animated
// object receives each event.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

// Animated properties: "localPosition.x|y", "localScale.x|y", "localScale" (both), "localEulerZ",
// "color.r|g|b|a" (sprite renderer or text mesh), "active" (> 0.5 shows the object).
struct AnimationBinding {
    std::string path; // child path from the animated object ("" for itself)
    std::string property;
    AnimationCurve curve;
};

class AnimationClip {
public:
    std::string name;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationBinding> bindings;
    std::vector<AnimationEvent> events;
    float frameRate = 60;
    // Longest curve or last event; at least `minLength`. Kept until the clip changes (SetCurve,
    // AddEvent, a binding or event added or removed, `minLength` set).
    float length() const {
        const LengthCache& c = length_;
        if (c.revision == revision_ && c.bindings == bindings.size() && c.events == events.size() &&
            c.minLength == minLength)
            return c.length;
        return Relength();
    }
    float minLength = 0;
    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }

    AnimationClip& SetCurve(const std::string& path, const std::string& property, AnimationCurve curve);
    AnimationClip& AddEvent(AnimationEvent e);
    // Applies the clip at `time` (already wrapped) to `root`; weight < 1 blends from the current values.
    void SampleAnimation(GameObject* root, float time, float weight = 1) const;
    // Counts SetCurve and AddEvent calls: what is kept about the clip's curves follows it.
    uint64_t revision() const { return revision_; }

private:
    float ComputeLength() const;
    float Relength() const; // works the length out again and keeps it
    uint64_t revision_ = 0; // SetCurve and AddEvent
    struct LengthCache {
        uint64_t revision = ~0ull;
        size_t bindings = 0, events = 0;
        float minLength = 0, length = 0;
    };
    mutable LengthCache length_;
};

// What a clip's bindings point at under one animated object, kept by the component that plays the
// clip so a sample does not look its bones up by name. Looked up again when the object's subtree
// changes (an object joins, leaves, reorders, turns on or off, gains or loses a component) or the
// clip gains or loses bindings or has a curve set (SetCurve); renaming a bone alone does not rebind
// it, nor does editing a bound curve's keys in place.
class AnimationBindings {
public:
    // Applies `clip` at `time` (already wrapped) to `root`, as AnimationClip::SampleAnimation does.
    void Sample(const std::shared_ptr<AnimationClip>& clip, GameObject* root, float time, float weight = 1);
    void Clear() { clips_.clear(); }

private:
    struct Target {
        GameObject* go = nullptr; // null: the bone is missing and the binding is skipped
        SpriteRenderer* sprite = nullptr; // what a colour binding drives (a sprite first, else a text)
        TextMesh* text = nullptr;
        uint8_t property = 0;
        // A show/hide binding whose curve shows (1) or hides (0) at every time; -1: evaluated.
        int8_t flat = -1;
    };
    struct Bound {
        std::shared_ptr<AnimationClip> clip; // held so its address is not reused while bound
        GameObject* root = nullptr;
        uint64_t stamp = 0, revision = 0;
        size_t bindings = 0;
        std::vector<Target> targets;
    };
    void Bind(Bound& b, GameObject* root) const;
    std::vector<Bound> clips_;
    size_t last_ = 0; // the clip sampled last: most players sample one clip frame after frame
};

float WrapTime(float t, float length, WrapMode mode);
// Fires events whose time lies in (from, to] for a playhead that moved forward; handles wraps.
void FireClipEvents(const AnimationClip& clip, GameObject* go, float from, float to, bool looping,
                    const Event<const AnimationEvent&>* also = nullptr);

struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0, speed = 1, weight = 1;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Once;
    float length() const { return clip ? clip->length() : 0; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
};

// Plays clips by name on its object.
class Animation : public Component {
public:
    std::shared_ptr<AnimationClip> clip; // default clip
    bool playAutomatically = true;
    void AddClip(std::shared_ptr<AnimationClip> c, const std::string& name);
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;
    bool Play();
    bool Play(const std::string& name);
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;
    // Samples the current pose now without advancing.
    void Sample();
    AnimationState* operator[](const std::string& name);
    Event<const AnimationEvent&> onEvent;

    void Start() override;
    void Update() override;

private:
    std::map<std::string, AnimationState> states_;
    AnimationBindings bindings_;
};

// ---- state machine --------------------------------------------------------------------------

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};
struct AnimatorTransition {
    std::string from; // "" = any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1; // normalized
    bool canTransitionToSelf = false;
};
struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> motion;
    float speed = 1;
    bool loop = false;
};
struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1;
    std::vector<AnimatorState> states;
    std::string defaultState; // first state when empty
    std::vector<AnimatorTransition> transitions;
};
enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultValue = 0;
};
// Shared description of a state machine (one per kind of animated object).
struct AnimatorController {
    std::string name;
    std::vector<AnimatorControllerLayer> layers;
    std::vector<AnimatorControllerParameter> parameters;
};

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0; // whole loops included, like the engine reports
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    float speed = 1;
    bool keepStateOnDisable = false;
    // Set by an owner that knows none of it is seen: states, times and events run on, no pose is
    // written. Cleared again, Update(0) writes the pose of the moment.
    bool offScreen = false;

    void SetController(std::shared_ptr<AnimatorController> c);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    int layerCount() const;
    int GetLayerIndex(const std::string& layerName) const;
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Jumps to a state; layer -1 picks the first layer holding it; normalizedTime < 0 keeps the
    // current time when the state is already playing, else starts it from its beginning.
    void Play(const std::string& state, int layer = -1, float normalizedTime = -1);
    bool HasState(int layer, const std::string& state) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // Back to the default states and parameter values.
    void Rebind();
    // Advances by `dt` (0 applies the current pose now).
    void Update(float dt);
    Event<const AnimationEvent&> onEvent;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct LayerRuntime {
        int state = -1;
        float time = 0;
        float weight = 1;
        // The state and parameter edit count at which no transition could fire (see Update).
        int settledState = -1;
        uint64_t settledEdits = 0;
    };
    // A layer's transitions with their states and parameters looked up once, by index.
    struct CompiledCondition {
        AnimatorConditionMode mode;
        int parameter; // -1: not a parameter of the controller (reads 0)
        float threshold;
    };
    struct CompiledTransition {
        bool fromAny;
        int from;      // first state of that name; -2 when no state has it
        int to;        // -1 when no state has the name
        bool hasExitTime, canTransitionToSelf;
        float exitTime;
        std::vector<CompiledCondition> conditions;
    };
    struct CompiledLayer {
        size_t states = 0, transitions = 0;
        int emptyName = -1;         // the state whose name is empty, if any (what "no state" reads as)
        std::vector<int> nameOf;    // per state: the first state of the same name
        std::vector<char> exitTimed; // per state: a transition out of it waits for an exit time
        std::vector<CompiledTransition> list;
    };
    const AnimatorState* StateOf(int layer) const;
    // The state a layer is in; the layer is in range and in a state.
    const AnimatorState* StateIn(int layer) const {
        const auto i = static_cast<size_t>(layer);
        return &runtimeAnimatorController->layers[i].states[static_cast<size_t>(layers_[i].state)];
    }
    int FindState(int layer, const std::string& name) const;
    int ParameterIndex(const std::string& name) const;
    bool SameParameterNames() const;
    void ClearParameters();
    // Compiled for this controller and this parameter index (its lists' sizes aside).
    bool CompiledForThis() const {
        return compiledFor_ == runtimeAnimatorController.get() && compiledIndex_ == paramIndexes_;
    }
    bool CompiledIsCurrent() const;
    void Compile();
    bool Conditions(const CompiledTransition& t);
    void EnterState(int layer, int state, float normalizedTime);
    std::vector<LayerRuntime> layers_;
    std::map<std::string, int> paramIndex_;
    std::vector<std::string> paramNames_; // the controller's parameter names the index was built from
    std::vector<int> paramSlots_;         // per controller parameter, its place in paramValues_
    std::vector<float> paramValues_;
    std::vector<AnimatorControllerParameterType> paramTypes_;
    uint64_t paramIndexes_ = 0; // counts builds of the parameter index
    uint64_t edits_ = 1; // counts changes of parameters, states and compiled transitions
    const AnimatorController* compiledFor_ = nullptr;
    uint64_t compiledIndex_ = 0;
    std::vector<CompiledLayer> compiled_;
    bool bound_ = false;
    AnimationBindings bindings_;
};

// ---- skeletal-style animation ---------------------------------------------------------------

// Named animations over the bones (child transforms) of a body.
struct SkeletonData {
    std::string name;
    std::map<std::string, std::shared_ptr<AnimationClip>> animations;
    std::string defaultAnimation;
    bool HasAnimation(const std::string& n) const { return animations.count(n) > 0; }
};

class SkeletonAnimation : public Component {
public:
    std::shared_ptr<SkeletonData> skeletonDataAsset;
    std::string AnimationName; // the animation playing (or to play first)
    bool loop = true;
    float timeScale = 1;
    // Plays `name` now on track 0; false (logged) when the skeleton has no such animation.
    bool SetAnimation(int track, const std::string& name, bool loop);
    // Queues `name` to follow the current one-shot animation.
    void AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
    // Re-reads the skeleton data and restarts its animation.
    void Initialize(bool overwrite);
    float trackTime() const { return time_; }
    bool isComplete() const;
    Event<const std::string&> complete; // a one-shot ended or a loop wrapped
    Event<const AnimationEvent&> onEvent;

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<AnimationClip> current_;
    AnimationBindings bindings_;
    float time_ = 0;
    bool done_ = false;
    struct Queued {
        std::string name;
        bool loop;
        float delay;
    };
    std::vector<Queued> queue_;
};

} // namespace engine
